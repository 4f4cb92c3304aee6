// The after-image blur: while enabled, every drawn frame blends the picture
// kept from the previous frame over the new one (moved by scale, rotation
// and offset about the screen centre, tinted, weighted by a strength) and
// captures the result for the next frame. Every parameter can change at
// once or over a number of update frames; a fade-out takes the strength to
// 0 and then disables the blur.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/task.h"
#include "gfx/device/texture/texture.h"

class CScreenBlur {
 public:
  // What every frame's draw command carries (80 bytes).
  struct DrawParams {
    Matrix4 transform;
    uint8_t enabled;
    uint8_t pad[3];
    float strength;
    uint32_t color;
    uint8_t spare[4];
  };
  static_assert(sizeof(DrawParams) == 80);

  CScreenBlur();
  // Creates the update and draw tasks and the capture texture.
  void Init();

  // Clears the draw side's update request (start-up).
  void Reset() { updateRequested_ = false; }
  // Cancels a fade-out, sets enabled, completes every transition.
  void Reset(bool enable);
  void FadeOut(uint32_t frames);
  void SetTarget(int32_t frames, float strength);
  void SetParamPairA(int32_t frames, float x, float y);
  void SetParamB(int32_t frames, float angle);
  void SetParamPairC(int32_t frames, float x, float y);
  void SetTint(int32_t frames, float r, float g, float b);
  void ResetStrength(int32_t frames);
  void RequestUpdate() { updateRequested_ = true; }
  bool IsUpdateRequested() const { return updateRequested_; }

  bool IsEnabled() const { return params_.enabled != 0; }
  // Current value when `current` is set, else the target.
  float GetStrength(bool current = true) const { return current ? strength_.cur[0] : strength_.target[0]; }
  float GetParamB(bool current) const { return current ? rotation_.cur[0] : rotation_.target[0]; }
  float GetParamC(bool current) const { return current ? tint_.cur[0] : tint_.target[0]; }
  float GetParamD(bool current) const { return current ? tint_.cur[1] : tint_.target[1]; }
  float GetParamE(bool current) const { return current ? tint_.cur[2] : tint_.target[2]; }
  void GetParamPairA(bool current, float* x, float* y) const;
  void GetParamPair(bool current, float* x, float* y) const;
  const DrawParams& GetDrawParams() const { return params_; }

  // Work side, once per update frame: steps the transitions and the
  // fade-out (frozen while the game is paused) and rebuilds the draw
  // parameters.
  void Update();
  // Work side: posts the frame's draw command into the "Render 2D" list.
  void DrawCommand();
  // Draw side, with a frame's copy of the parameters.
  void Draw(const DrawParams& params);

 private:
  template <int N>
  struct Track {
    float cur[N], start[N], target[N];
    uint32_t count = 0, duration = 0;
    void Set(int32_t frames, const float* value);
    void Step();
    void Complete();
  };
  void CompleteAll();
  void BuildParams();
  void BuildQuad();

  TaskHandle updateTask_ = 0;
  TaskHandle drawTask_ = 0;
  Track<1> strength_;
  float fadeStart_ = 0.0f;
  Track<1> fade_;
  Track<2> scale_;
  Track<1> rotation_;
  Track<2> offset_;
  Track<3> tint_;
  DrawParams params_{};
  Matrix4 projection_{};
  struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
  } quad_[4] = {};
  uint32_t hasPrevious_ = 0;
  KW::CCaptureTexture capture_;
  bool updateRequested_ = false;
};

// The one blur (null before InitScreenBlur); InitScreenBlur runs at start-up.
CScreenBlur* GetScreenBlur();
void InitScreenBlur();
