/*
 * Steps colours in the range 0 to 255 and writes them as 0 to 1 factors into a tint that other
 * code owns. Degeneration tasks reach the background colour through one shared pointer and lower
 * its target, so they have to run before that colour's own Update in a frame. The target stays
 * lowered until SetColor raises it again. The camera pitch and the gradation stand apart from this
 * and share no state with the colours.
 */
#include "battle/core/stage/stage_color.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/model/chara_object.h"

namespace BTL {
namespace {

BtlStageTintHooks gTintHooks;
// Not owned: whoever registers a colour has to set this back to null before the colour goes away.
CBtlBgBaseColor* gBackground = nullptr;
const float kDefaultStep = 255.0f / 30.0f;

// NaN and infinities become 0 here, as std::clamp would let a NaN through.
float Clamp255(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 255.0f) : 0.0f; }
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void SetBtlStageTintHooks(const BtlStageTintHooks& hooks) { gTintHooks = hooks; }
void SetStageBackgroundColor(CBtlBgBaseColor* colour) { gBackground = colour; }
CBtlBgBaseColor* GetStageBackgroundColor() { return gBackground; }

float* CBtlBgBaseColor::GetTint() const {
  if (target_id_ == 0) return gTintHooks.backgroundTint ? gTintHooks.backgroundTint() : nullptr;
  if (target_id_ == 1) return gCharaRenderTint;
  return nullptr;
}

// Without a tint, saved_ keeps its earlier values and the colours are set from those.
void CBtlBgBaseColor::Bind(int32_t target) {
  target_id_ = target;
  if (const float* tint = GetTint()) std::memcpy(saved_, tint, sizeof saved_);
  // The colours are clamped but saved_ is not, so Restore gives back a tint above 1 unchanged.
  for (int i = 0; i < 3; ++i) target_[i] = current_[i] = Clamp255(saved_[i] * 255.0f);
}

void CBtlBgBaseColor::Restore() {
  if (float* tint = GetTint()) std::memcpy(tint, saved_, sizeof saved_);
}

void CBtlBgBaseColor::SetColor(float r, float g, float b, bool immediate) {
  const float c[3] = {Clamp255(r), Clamp255(g), Clamp255(b)};
  std::memcpy(target_, c, sizeof c);
  if (immediate) std::memcpy(current_, c, sizeof c);
}

void CBtlBgBaseColor::SetMultiply(float r, float g, float b) {
  multiplier_[0] = Clamp01(r);
  multiplier_[1] = Clamp01(g);
  multiplier_[2] = Clamp01(b);
}

void CBtlBgBaseColor::Update() {
  // A rise stops at the target: from 0 towards 10 at speed 4.25 it goes 4.25, 8.5, 10.
  for (int i = 0; i < 3; ++i)
    current_[i] = current_[i] >= target_[i] ? target_[i] : std::min(current_[i] + speed_, target_[i]);
  Apply();
}

void CBtlBgBaseColor::Apply() {
  float* tint = GetTint();
  if (!tint) return;
  // The multiplier scales what is written and leaves current_ alone, so repeated calls do not
  // compound it.
  for (int i = 0; i < 3; ++i) tint[i] = current_[i] / 255.0f * ((flags_ & 1u) ? multiplier_[i] : 1.0f);
}

void CBtlBgBaseColor::GetColor(float* r, float* g, float* b, bool current) const {
  const float* c = GetColorValues(current);
  if (r) *r = c[0];
  if (g) *g = c[1];
  if (b) *b = c[2];
}

void CBtlBgBaseColor::LowerTarget(const float* rgb) {
  for (int i = 0; i < 3; ++i)
    if (rgb[i] <= target_[i]) target_[i] = rgb[i];
}

CBtlBgDegenerateTask::CBtlBgDegenerateTask(CTask* parent, uint32_t fromWhite) : CTask(parent), step_(kDefaultStep) {
  // With no registered background the start stays white.
  if (!(fromWhite & 1u) && gBackground) std::memcpy(current_, gBackground->GetColorValues(true), sizeof current_);
}

void CBtlBgDegenerateTask::SetColor(float r, float g, float b) {
  target_[0] = Clamp255(r);
  target_[1] = Clamp255(g);
  target_[2] = Clamp255(b);
}

void CBtlBgDegenerateTask::SetFrames(int32_t n) { step_ = 255.0f / float(n < 2 ? 1 : n); }

void CBtlBgDegenerateTask::Update() {
  // Bit 1 is set first and cleared again by a channel still short of its target. Once it stays
  // set, the stepping stops for good.
  if (!(flags_ & 2u)) {
    flags_ |= 2u;
    for (int i = 0; i < 3; ++i) {
      current_[i] = std::max(current_[i] - step_, target_[i]);
      if (current_[i] != target_[i]) flags_ &= ~2u;
    }
  }
  // Repeated after the fade has finished, which holds the background down while the task lives.
  if (gBackground) gBackground->LowerTarget(current_);
  if ((flags_ & 3u) == 3u) AddFlags(kDead);
  ++counter_;
  if (limit_ != 0 && counter_ >= limit_) AddFlags(kDead);
}

float GetCameraPitch(const Vec3& eye, const Vec3& focus) {
  // The angle between the level direction and the line of sight, by the
  // sight's rise over its level run.
  const float dx = focus.x - eye.x, dy = focus.y - eye.y, dz = focus.z - eye.z;
  const float run = std::sqrt(dx * dx + dz * dz);
  // A vertical sight, or an eye on its focus, has no level run and counts as level.
  if (run <= 0.0f) return 0.0f;
  return std::atan2(dy, run);
}

void CBtlBgGradation::Update(float pitch) {
  if (!IsBound()) return;
  value_ = pitch > 0.0f ? std::sin(pitch) * 1000.0f + base_ : base_;
}

void CBtlBgGradation::Apply(uint32_t* words) const {
  // Copies the float's bits into the third word, so the entry needs at least three words.
  if (IsBound() && words) std::memcpy(&words[2], &value_, sizeof value_);
}

}  // namespace BTL
