// "FRVB": the Freeverb reverb (8 damped combs and 4 all-passes per side)
// in one caller-owned block with its delay lines inline.
#pragma once
#include <atomic>
#include <cstdint>

namespace sound::library::mixer {

// Parameter block in user units.
struct ReverbParams {
  float mode = 0;  // >= 0.5 freezes the tail
  float roomSize = 0.5f;
  float damping = 0.5f;
  float wet = 1.0f / 3.0f;
  float dry = 0;
  float width = 1.0f;
};

struct ReverbComb {
  float feedback, store, damp1, damp2;
  float* buffer;
  int32_t length, index;
};
struct ReverbAllPass {
  float feedback;
  float* buffer;
  int32_t length, index;
};

constexpr int32_t kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int32_t kAllPassLengths[4] = {556, 441, 341, 225};
constexpr int32_t kStereoSpread = 23;
constexpr int32_t kReverbDelaySamples = 25450;

struct ReverbState {
  // Set by the caller; read by the mixing thread once the version moves.
  std::atomic<float> params[6];
  float gain, roomSize, roomSize1, damp, damp1, wet, wet1, wet2, dry, width, mode;
  ReverbComb combL[8], combR[8];
  ReverbAllPass allPassL[4], allPassR[4];
  float lines[kReverbDelaySamples];
  uint32_t appliedVersion;
  std::atomic<uint32_t> paramVersion;
};
static_assert(sizeof(ReverbState) == 102584);

// Effect-entry shapes of the reverb's functions.
uint32_t ReverbProcess(float* out, const float* in, uint32_t count, void* state);
uint32_t ReverbEffectInit(void* state, void* argument);
void ReverbEffectTerm(void* state);
uint32_t ReverbEffectSet(void* state, const void* values);

}  // namespace sound::library::mixer

uint32_t woMixReverbSize();  // 102584
// Initialises a caller-owned state of woMixReverbSize bytes; true.
bool woMixReverbInit(void* state);
// Copies six floats (mode, room size, damping, wet, dry, width) into the
// state; they take effect at its next processed block.
bool woMixReverbSetParams(void* state, const float* values);
