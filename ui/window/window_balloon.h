// What the window manager needs of an emotion balloon: its update and draw,
// its screen depth for the draw order, its model release and its flags
// (4 finished, 5 held by a script wait), priority and enabled switch. The
// balloons themselves come with the window kinds.
#pragma once
#include <cstdint>

class CEmotionalBalloon {
 public:
  static constexpr int kFlagCount = 8;
  static constexpr int kFlagFinished = 4, kFlagHeld = 5;

  CEmotionalBalloon() = default;
  virtual ~CEmotionalBalloon() = default;
  CEmotionalBalloon(const CEmotionalBalloon&) = delete;
  CEmotionalBalloon& operator=(const CEmotionalBalloon&) = delete;

  virtual void Update() {}
  virtual void Draw() {}
  virtual float GetScreenDepth() const { return 0.0f; }
  virtual void ReleaseModel() {}

  bool GetFlag(int index) const { return index >= 0 && index < kFlagCount && flags_[index]; }
  void SetFlag(int index, bool on) {
    if (index >= 0 && index < kFlagCount) flags_[index] = on;
  }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  int32_t GetPriority() const { return priority_; }
  void SetPriority(int32_t priority) { priority_ = priority; }
  uint64_t GetChara() const { return chara_; }
  void SetChara(uint64_t chara) { chara_ = chara; }

 private:
  bool flags_[kFlagCount] = {};
  bool enabled_ = true;
  int32_t priority_ = 0;
  uint64_t chara_ = 0;
};
