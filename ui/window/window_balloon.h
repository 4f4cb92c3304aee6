// Emotion balloons: a small animated model (fifteen designs) over a
// character's head bone, or at a fixed point, shown for a lifetime or
// until stopped. Each frame the balloon places itself on the screen,
// plays its animation (looping or once), counts its lifetime and marks
// itself finished; the window manager owns balloons under ids, updates
// them and draws them far first.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/math.h"
#include "gfx/model/sys_model.h"

// The creation record: eight 32-bit words.
struct BalloonParams {
  int32_t kind = 0;
  uint32_t flags = 0;  // 0x1 loop, 0x2 freeze on screen, 0x4 fixed position, 0x8 world placement
  int32_t word2 = 0;
  int32_t lifetime = 0;  // frames; 0 or less: until stopped
  int32_t personId = 0;
  float x = 0, y = 0, z = 0;  // the fixed position
};

class CEmotionalBalloon {
 public:
  static constexpr int kFlagCount = 12;
  static constexpr int kFlagDistanceScale = 1, kFlagEnabled = 3, kFlagFinished = 4, kFlagHeld = 5, kFlagLoop = 6,
                       kFlagScreen = 7, kFlagFrozen = 8;
  static constexpr int32_t kDefaultBone = 4118, kFallbackBone = 4096;

  CEmotionalBalloon();
  virtual ~CEmotionalBalloon();
  CEmotionalBalloon(const CEmotionalBalloon&) = delete;
  CEmotionalBalloon& operator=(const CEmotionalBalloon&) = delete;

  bool Init(const BalloonParams& params);
  void SetModelKind(int32_t kind);
  virtual void Update();
  virtual void Draw();
  // The bone's screen depth (the draw order: far first).
  virtual float GetScreenDepth() const { return boneScreen_.z; }
  virtual void ReleaseModel();
  void Release() { ReleaseModel(); }

  int GetValue(int index) const { return index >= 0 && index < 4 ? values_[index] : 0; }
  void SetValue(int index, int value) {
    if (index >= 0 && index < 4) values_[index] = value;
  }
  bool GetFlag(int index) const { return index >= 0 && index < kFlagCount && flags_[index]; }
  void SetFlag(int index, bool on) {
    if (index < 0 || index >= kFlagCount || flags_[index] == on) return;
    flags_[index] = on;
    matrixDirty_ = true;
  }
  bool IsEnabled() const { return GetFlag(kFlagEnabled); }
  void SetEnabled(bool on) { SetFlag(kFlagEnabled, on); }
  bool IsFinished() const { return GetFlag(kFlagFinished); }
  void SetFinished(bool on) { SetFlag(kFlagFinished, on); }
  bool IsHeld() const { return GetFlag(kFlagHeld); }
  void SetHeld(bool on) { SetFlag(kFlagHeld, on); }
  int32_t GetPriority() const { return priority_; }
  void SetPriority(int32_t priority) { priority_ = priority; }
  uint64_t GetChara() const { return chara_; }
  void SetChara(uint64_t chara) { chara_ = chara; }
  float GetScale() const { return scale_; }
  void SetScale(float s) {
    if (s > 0 && s != scale_) scale_ = s, matrixDirty_ = true;
  }
  int32_t GetBone() const { return bone_; }
  void SetBone(int32_t bone) { bone_ = bone; }
  void SetScreenOffset(const Vec3& v) {
    screenOffset_ = v;
    matrixDirty_ = true;
  }
  void SetWorldOffset(const Vec3& v) { worldOffset_ = v; }
  void SetLoopFrames(float start, float end) {
    loopStart_ = start > end ? end : start;
    loopEnd_ = end;
  }
  float GetLoopStart() const { return loopStart_; }
  float GetLoopEnd() const { return loopEnd_; }
  bool IsLoop() const { return GetFlag(kFlagLoop); }
  void SetLoop(bool on);
  int32_t GetKind() const { return kind_; }
  int32_t GetPositionMode() const { return positionMode_; }
  void SetOnScreen(bool on) { onScreen_ = on; }
  bool IsOnScreen() const { return onScreen_; }
  void RequestStop() { stopRequested_ = true; }
  int32_t GetLifetime() const { return lifetime_; }
  int32_t GetFrameCounter() const { return counter_; }
  bool IsStopOnRequest() const { return stopOnRequest_; }
  uint32_t GetFlagsWord() const { return flagsWord_; }
  int32_t GetWord2() const { return word2_; }
  const Vec3& GetScreenPosition() const { return placed_; }
  const Matrix4& GetDrawMatrix() const { return matrix_; }
  bool HasModel() const { return modelMade_ && model_.instance() != nullptr; }
  const CSysModelObj& GetModel() const { return model_; }
  bool IsUpdated() const { return updated_; }

  void UpdateScreenPlacement();
  // True while the draw matrix must be built again before it is used: every
  // setter of its inputs (placed point, screen offset, scale, flags) sets it.
  bool IsMatrixDirty() const { return matrixDirty_; }
  void UpdateWorldPlacement() { UpdateScreenPlacement(); }

 private:
  Vec3 charaPoint_{0, 0, 0};
  Vec3 bonePoint_{0, 0, 0};
  Vec3 charaScreen_{0, 0, 0};
  Vec3 boneScreen_{0, 0, 0};
  Vec3 placed_{0, 0, 0};
  Vec3 screenOffset_{0, 0, 0};
  Vec3 worldOffset_{0, 0, 0};
  Matrix4 matrix_{};
  bool matrixDirty_ = true;
  int32_t values_[4] = {};
  bool flags_[kFlagCount] = {};
  int32_t kind_ = 0;
  int32_t positionMode_ = 0;
  Vec3 fixed_{0, 0, 0};
  float loopStart_ = -1.0f;
  float loopEnd_ = -1.0f;
  int32_t lifetime_ = -1;
  int32_t counter_ = 0;
  bool lifetimeOver_ = false;
  float scale_ = 1.0f;
  bool stopOnRequest_ = false;
  bool stopRequested_ = false;
  int32_t bone_ = kDefaultBone;
  CSysModelObj model_;
  bool modelMade_ = false;
  uint32_t flagsWord_ = 0;
  int32_t word2_ = 0;
  bool onScreen_ = true;
  bool updated_ = false;
  uint64_t chara_ = 0;
  int32_t priority_ = 0;
};

// The resource-set model index of a design: EB01-EB14 for kinds 2-15, EB00
// for any other kind.
int BalloonModelIndex(int32_t kind);
// A balloon made from the record (not entered).
std::unique_ptr<CEmotionalBalloon> CreateBalloon(const BalloonParams& params);
// A balloon of a motion-table entry: no fixed position, the entry's bone
// (word 2) and screen offset (word 3, -word 4, word 5).
std::unique_ptr<CEmotionalBalloon> CreateBalloonFromEntry(BalloonParams params, const int32_t record[6]);
// The battle data's motion table as balloons read it: the record count of
// a set (0 when the set is missing) and its record `index` (words 0-5);
// and a character's model name (the default set name).
struct BalloonDataHooks {
  int (*setRecordCount)(const char* set) = nullptr;
  bool (*setRecord)(const char* set, int index, int32_t out[6]) = nullptr;
  const char* (*charaModelName)(uint64_t chara) = nullptr;
};
void SetBalloonDataHooks(const BalloonDataHooks& hooks);
// A balloon placed from a motion-table record: null without a character of
// the person id; a plain balloon when the set (null: the character's model
// name) or its record is missing; else the record's bone and world offset
// (words 3-5 as floats) and no screen offset.
std::unique_ptr<CEmotionalBalloon> CreateBalloonFromFile(const BalloonParams& params, const char* set, int index);
// Makes and enters a balloon over a character (or at `point` when given);
// writes the id, -1 when the entry was refused.
bool OpenBalloonForChara(int32_t* outId, int32_t id, int32_t kind, uint32_t flags, int32_t lifetime, uint64_t chara,
                         const Vec3* point);
