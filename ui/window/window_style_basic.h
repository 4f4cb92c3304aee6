// The speech-balloon frame of talk windows: four small models (body front
// and back, tail front and back) whose shape weights stretch the body to the
// text's size. The balloon sits above or below the speaker's head bone on
// the screen, picks the tail side that keeps it on screen, leans its tail
// toward the speaker, pops open, breathes while shown, morphs when its size
// changes and shrinks away when closed.
#pragma once
#include <cmath>
#include <cstdint>

#include "gfx/model/sys_model.h"
#include "ui/window/window_style.h"

// Moves a balloon point so that a width x height balloon with its tail on
// side `direction` (0 centre, 1 below, 2 above, 3-6 corners) stays inside
// the safe rectangle; returns 1 moved right from the left limit, 2 moved
// left, 4 moved down, 8 moved up.
uint32_t FitBalloonToScreen(Vec3* point, int direction, float width, float height);
// True for the tail directions that hang below the body's speaker (2, 5, 6, 8).
bool IsTailBelow(int direction);

class CWindowStyleBasic : public CWindowStyle {
 public:
  enum ModelRole { kBodyFront, kBodyBack, kTailFront, kTailBack, kModelCount };

  CWindowStyleBasic();
  ~CWindowStyleBasic() override;
  CWindowStyleBasic(const CWindowStyleBasic&) = delete;
  CWindowStyleBasic& operator=(const CWindowStyleBasic&) = delete;

  bool Create(const WindowStyleParams* params) override;
  void Release() override;
  int Update() override;
  void Draw() override;
  void SetWidth(int record, float w) override;
  void SetHeight(int record, float h) override;
  void SetFrameKind(int shape, int kind) override;
  int GetStyleClass() const override { return 2; }
  int OnCreated() override;
  int OnOpening() override;
  int OnOpened() override;
  int OnShown() override;
  int OnClosing() override;
  int OnClosedNotify() override;

  void LoadModels();
  void ReleaseModels();
  float GetWidthWeight() const;
  float GetHeightWeight() const;
  void GetSpeakerPoint(Vec3* out);
  int FitBalloon();
  void PlaceBalloon();
  bool IsPopDone();
  void AdjustTailStop();

  // Read-outs for the window and for checks.
  float ScaleX() const { return scale_[0]; }
  float ScaleY() const { return scale_[1]; }
  float MorphT() const { return t_; }
  const Matrix4& BodyMatrix() const { return bodyMatrix_; }
  const Matrix4& TailMatrix() const { return tailMatrix_; }
  const Vec3& BalloonPoint() const { return balloon_; }
  const Vec3& TailPoint() const { return tail_; }
  float CurrentWidthWeight() const { return weight_[0]; }
  float CurrentHeightWeight() const { return weight_[1]; }
  float LeanLeft() const { return lean_[0]; }
  float LeanRight() const { return lean_[1]; }
  float TailStopFrame() const { return tailStop_; }
  float TailSpeed() const { return tailSpeed_; }
  int ModelLoads() const { return loads_; }
  bool HasModel(int role) const { return role >= 0 && role < kModelCount && models_[role].instance() != nullptr; }

 protected:
  void Place() override { PlaceBalloon(); }

 private:
  void AdvanceModel(int role);
  float TailLength() const;

  CSysModelObj models_[kModelCount];
  bool loaded_ = false;
  bool speakerInWorld_ = false;
  int loads_ = 0;
  Vec3 balloon_{0, 0, 0};
  Vec3 tail_{0, 0, 0};
  Vec3 projected_{0, 0, 0};
  Matrix4 bodyMatrix_{};
  Matrix4 tailMatrix_{};
  // What the body and tail matrices were last built from (NaN: not built).
  struct MatrixInputs {
    float v[6];
    bool operator==(const MatrixInputs& o) const {
      for (int i = 0; i < 6; ++i)
        if (!(v[i] == o.v[i])) return false;
      return true;
    }
  };
  MatrixInputs bodyInputs_{{NAN, NAN, NAN, NAN, NAN, NAN}};
  MatrixInputs tailInputs_{{NAN, NAN, NAN, NAN, NAN, NAN}};
  float scale_[3] = {0, 0, 0};
  float target_[3] = {1, 1, 1};
  bool growing_ = true;
  float pulseAngle_ = 0;
  float step_ = 0.1f;
  float morphSize_[2] = {0, 0};
  float prevSize_[2] = {0, 0};
  float startWeight_[2] = {0, 0};
  float targetWeight_[2] = {0, 0};
  float t_ = 0;
  bool popping_ = false;
  float weight_[2] = {0, 0};
  float lean_[2] = {0, 0};
  float tailSpeed_ = 1.0f;
  float tailStop_ = 0.0f;
};
