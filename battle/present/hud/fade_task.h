// Full-screen fades and flashes of the battle HUD. A fade task holds any
// number of fades, each named by a key (scripts use unit ids), and flushes
// (fade out, hold, fade in) on 32 reserved keys with bit 31 set. It steps in
// a scheduler task of its own on the work queue and draws every live fade
// with its draw priority from one on the draw-list queue; while the game is
// paused or the battle menu is up the fades stand still.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/task.h"
#include "engine/task.h"
#include "gfx/device/front/sys_primitive.h"

namespace BTL {

class CBtl2DFadeTask : public CTask {
 public:
  struct Fade {
    int32_t key;
    uint32_t color;      // 0x00RRGGBB
    uint32_t direction;  // 0 towards opaque, 1 towards clear
    uint32_t frame;
    uint32_t duration;
    float start;
  };
  struct FlushRecord {
    int32_t key;
    uint32_t out, hold, in;
    uint8_t started;
  };
  static constexpr int kFlushKeys = 32;

  CBtl2DFadeTask(CTask* parent, int32_t priority);
  ~CBtl2DFadeTask() override;

  void FadeOut(int32_t key, uint32_t frames, uint32_t color);
  void FadeIn(int32_t key, uint32_t frames);
  // False (nothing started) when all 32 flush keys are in use.
  bool Flush(uint32_t outFrames, uint32_t holdFrames, uint32_t inFrames, uint32_t color);

  void Prepare() override { CheckFreeze(); }
  void CheckFreeze();
  // The scheduler tasks' bodies.
  void Step();
  void Render();

  static float CurrentAlpha(const Fade& f);
  bool IsFrozen() const { return frozen_ != 0; }
  int32_t GetPriority() const { return priority_; }
  const std::vector<Fade>& GetFades() const { return fades_; }
  const std::vector<FlushRecord>& GetFlushes() const { return flushes_; }
  size_t GetFreeKeyCount() const { return freeKeys_.size(); }

 private:
  Fade* Find(int32_t key);

  int32_t frozen_ = 0;
  int32_t priority_ = 0;
  std::vector<Fade> fades_;
  std::vector<FlushRecord> flushes_;
  std::vector<int32_t> freeKeys_;
  SysPrimitiveVertex quad_[4] = {};
  TaskHandle update_ = 0;
  TaskHandle render_ = 0;
};

}  // namespace BTL
