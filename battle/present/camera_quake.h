// Camera quakes: each a small battle task under the camera's quake parent
// that gives a two-axis screen offset every frame, white noise or a sine
// whose wave length wobbles, gliding to new amplitudes and fading out at
// its end. One-shot quakes end after their length; act quakes stay while
// they are held.
#pragma once
#include <cstdint>

#include "battle/core/task.h"

namespace BTL {

class CBtlCameraTask;

class CBtlCameraQuakeTask : public CTask {
 public:
  CBtlCameraQuakeTask(CTask* parent, int32_t id);

  void SetActQuakeStep(float ampX, float ampY, float period, int32_t frames);
  void EndQuakeOver(int32_t frames, int32_t fade);
  void HoldQuake() { ++holds_; }
  void UnholdQuake();
  bool IsHeldActQuake() const { return id_ != 0 && holds_ != 0; }
  int32_t GetQuakeId() const { return id_; }
  // One frame; the offsets go to the camera.
  void Step(CBtlCameraTask* camera);

  float GetAmpX() const { return cur_[0]; }
  float GetAmpY() const { return cur_[1]; }
  float GetPeriod() const { return cur_[2]; }
  float GetOffsetX() const { return out_[0]; }
  float GetOffsetY() const { return out_[1]; }
  float GetPhase(int axis) const { return phase_[axis]; }
  float GetWaveLength(int axis) const { return wave_[axis]; }
  uint32_t GetLength() const { return length_; }
  uint32_t GetFade() const { return fade_; }

 private:
  void Retime();

  int32_t id_;
  uint32_t holds_ = 0;
  uint32_t count_ = 0, length_ = 0;
  uint32_t fade_ = 0;
  float cur_[3] = {};
  float start_[3] = {};
  float target_[3] = {};
  float out_[2] = {};
  float phase_[2] = {};
  float wave_[2] = {};
  float lastPeriod_[2] = {};
};

}  // namespace BTL
