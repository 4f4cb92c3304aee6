/*
 * Steps one camera quake frame by frame. SetActQuakeStep and EndQuakeOver set up a glide of
 * amplitudes and period from their current values to a target, and Step advances that glide, makes
 * a noise or sine offset from the result, scales it for the fade and hands it to the camera. Both
 * setters restart the same counter, so a later call replaces an unfinished glide. The hold count
 * decides whether the quake outlives its length.
 */
#include "battle/present/camera_quake.h"

#include <algorithm>
#include <cmath>

#include "battle/present/camera_task.h"
#include "engine/math.h"

namespace BTL {
namespace {
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

CBtlCameraQuakeTask::CBtlCameraQuakeTask(CTask* parent, int32_t id) : CTask(parent), id_(id) {}

void CBtlCameraQuakeTask::SetActQuakeStep(float ampX, float ampY, float period, int32_t frames) {
  count_ = 0;
  fade_ = 0;
  length_ = frames > 0 ? uint32_t(frames) : 0u;
  for (int i = 0; i < 3; ++i) start_[i] = cur_[i];
  target_[0] = Finite(ampX);
  target_[1] = Finite(ampY);
  target_[2] = Finite(period);
  if (length_ == 0) {
    // No later Step would apply a glide of zero frames, so the target is taken here and the wave
    // rescaled at once.
    for (int i = 0; i < 3; ++i) cur_[i] = target_[i];
    if (cur_[2] > 1.0f) Retime();
  }
}

void CBtlCameraQuakeTask::EndQuakeOver(int32_t frames, int32_t fade) {
  SetActQuakeStep(cur_[0], cur_[1], cur_[2], frames);
  // The fade is capped at the length, so with 10 frames and a fade of 30 the offset starts near
  // full strength, at 9/10 on the first step.
  fade_ = std::min(fade > 0 ? uint32_t(fade) : 0u, length_);
}

void CBtlCameraQuakeTask::UnholdQuake() {
  if (holds_ > 0) --holds_;
  // Clearing the id makes IsHeldActQuake false, so Step may end the quake once its length has run.
  if (holds_ == 0) id_ = 0;
}

// Keeps each axis's place in its wave when the period changes; a first use
// starts at a random place of a wave one period long.
void CBtlCameraQuakeTask::Retime() {
  const float p = cur_[2];
  for (int a = 0; a < 2; ++a) {
    if (lastPeriod_[a] == 0.0f) {
      phase_[a] = float(RandNext()) * 4.656613e-10f * p;
      wave_[a] = p;
    } else {
      const float k = p / lastPeriod_[a];
      phase_[a] *= k;
      wave_[a] *= k;
    }
    lastPeriod_[a] = p;
  }
}

void CBtlCameraQuakeTask::Step(CBtlCameraTask* camera) {
  if (count_ < length_) {
    ++count_;
    if (count_ == length_) {
      for (int i = 0; i < 3; ++i) cur_[i] = target_[i];
    } else {
      const float t = float(count_) / float(length_);
      for (int i = 0; i < 3; ++i) cur_[i] = start_[i] + (target_[i] - start_[i]) * t;
    }
    if (cur_[2] <= 1.0f) {
      // A zero last period makes the next Retime start a new wave instead of scaling an old one.
      for (int a = 0; a < 2; ++a) phase_[a] = wave_[a] = lastPeriod_[a] = 0.0f;
    } else {
      Retime();
    }
  }
  // The step that reaches the length ends an unheld quake without an offset, so 40 frames give 39
  // offsets.
  if (count_ >= length_ && !IsHeldActQuake()) {
    AddFlags(kDead);
    return;
  }
  const float period = cur_[2];
  for (int a = 0; a < 2; ++a) {
    const float amp = cur_[a];
    if (period <= 1.0f) {
      out_[a] = (float(RandNext()) * 9.313226e-10f - 1.0f) * amp;
    } else {
      phase_[a] += 1.0f;
      if (phase_[a] >= wave_[a]) {
        // The overshoot carries over as a share of the wave: phase 20.5 in a wave of 20 gives
        // 0.025, which is phase 0.6 in a new wave of 24.
        const float r = wave_[a] > 0.0f ? (phase_[a] - wave_[a]) / wave_[a] : 0.0f;
        wave_[a] = (float(RandNext()) * 4.656613e-10f * 0.5f + 0.75f) * period;
        phase_[a] = wave_[a] * r;
      }
      out_[a] = wave_[a] > 0.0f ? FastSin(phase_[a] * kTwoPi / wave_[a]) * amp : 0.0f;
    }
  }
  if (fade_ != 0 && length_ - count_ < fade_) {
    const float k = float(length_ - count_) / float(fade_);
    out_[0] *= k;
    out_[1] *= k;
  }
  if (camera) camera->AddQuakeOffset(out_[0], out_[1]);
}

}  // namespace BTL
