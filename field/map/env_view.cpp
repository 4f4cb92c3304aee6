// The environment views' shared rules: fade clock, fade state and names.
#include "field/map/env_view.h"

#include <cstring>

#include "engine/math.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/game_data.h"

// Runs the timing, naming, byte-order and blending rules that the environment views share.
// EnvCrossFade::Start stamps a fade with EnvViewClock, and Progress measures against the same
// clock to give a fraction t, which can then weight EnvLerpFloat and EnvLerpInt field by field.
// EnvStrings keeps the bounds check on name offsets in one place, so callers get either a
// terminated text or null.
uint64_t EnvViewClock() {
  if (GetSystemFlag(kFlagGameRunning)) return GetGameData().GetPlayTime();
  return uint64_t(TaskQueueGetFrameCount(1));
}

void EnvCrossFade::Start(const uint8_t* own, const uint8_t* previousImage, size_t previousImageSize, float seconds) {
  // Written as !(seconds > 0) so that a NaN time is refused along with zero and negative ones. A
  // refused call leaves a fade already running untouched.
  if (own == nullptr || !(seconds > 0.0f) || previousImage == nullptr || previousImage == own) return;
  // Frames, truncated; times beyond any clock run as long as the clock can.
  const float frames = seconds * 60.0f;
  start = EnvViewClock();
  // 0.5 seconds gives 30 frames. The bound lies just under 2^64, because converting a larger float
  // to uint64_t is undefined.
  duration = frames < 1.8e19f ? uint64_t(frames) : UINT64_MAX;
  previous = previousImage;
  previousSize = previousImageSize;
}

bool EnvCrossFade::Progress(float* t) const {
  const uint64_t elapsed = EnvViewClock() - start;
  // The elapsed test also covers a duration of 0, so the division below never has a zero divisor.
  if (previous == nullptr || elapsed >= duration) return false;
  if (t) *t = float(double(elapsed) / double(duration));
  return true;
}

const char* EnvStrings::Name(uint64_t field) const {
  if (field == 0 || field > kEnvStringOffsetLimit) return nullptr;
  const char* s = nullptr;
  return area_.CString(size_t(field), &s) ? s : nullptr;
}

bool EnvStrings::Valid(uint64_t field) const {
  // No name counts as valid here, while Name returns null for the same fields.
  if (field == 0 || field > kEnvStringOffsetLimit) return true;
  const char* s = nullptr;
  return area_.CString(size_t(field), &s);
}

bool EnvReadsSwapped(const uint8_t* word) {
  // Stored bytes 00 00 00 01 read 0x01000000 against 1, so the result is true. A word that reads
  // the same both ways gives false.
  const uint32_t v = base::LoadU32LE(word);
  return v > base::LoadU32BE(word);
}

bool EnvNamesEqual(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

void EnvLerpFloat(uint8_t* out, const uint8_t* previous, const uint8_t* current, size_t at, float t) {
  const float a = base::LoadF32LE(previous + at), b = base::LoadF32LE(current + at);
  base::StoreF32LE(out + at, (1.0f - t) * a + t * b);
}

void EnvLerpInt(uint8_t* out, const uint8_t* previous, const uint8_t* current, size_t at, float t) {
  const float a = float(int32_t(base::LoadU32LE(previous + at))), b = float(int32_t(base::LoadU32LE(current + at)));
  // Fading 10 to 20 at t = 0.25 gives 12.5, stored as 12.
  base::StoreU32LE(out + at, uint32_t(SaturateToInt((1.0f - t) * a + t * b)));
}
