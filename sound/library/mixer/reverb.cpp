// Freeverb at 48 kHz with the published delay lengths.
#include "sound/library/mixer/reverb.h"

#include <cstring>
#include <new>

namespace sound::library::mixer {
namespace {

constexpr float kFixedGain = 0.015f;
constexpr float kScaleWet = 3.0f;
constexpr float kScaleDry = 2.0f;
constexpr float kScaleDamp = 0.4f;
constexpr float kScaleRoom = 0.28f;
constexpr float kOffsetRoom = 0.7f;
constexpr float kFreezeMode = 0.5f;

ReverbState* State(void* p) { return std::launder(static_cast<ReverbState*>(p)); }

void Update(ReverbState* s) {
  // Width 1 keeps each side's reverb on its own side (wet1 = wet, wet2 = 0); width 0 gives both
  // sides wet / 2 of each, which is mono.
  s->wet1 = s->wet * (s->width / 2 + 0.5f);
  s->wet2 = s->wet * (1 - s->width) / 2;
  // Frozen combs feed back at full level without damping and take no new input, so the present
  // tail goes on circulating.
  if (s->mode >= kFreezeMode) {
    s->roomSize1 = 1;
    s->damp1 = 0;
    s->gain = 0;
  } else {
    s->roomSize1 = s->roomSize;
    s->damp1 = s->damp;
    s->gain = kFixedGain;
  }
  for (ReverbComb* side : {s->combL, s->combR}) {
    for (int i = 0; i < 8; ++i) {
      side[i].feedback = s->roomSize1;
      side[i].damp1 = s->damp1;
      side[i].damp2 = 1 - s->damp1;
    }
  }
}

// The six setters in order: all but dry re-run the update.
void Apply(ReverbState* s, const float v[6]) {
  s->mode = v[0];
  Update(s);
  s->roomSize = v[1] * kScaleRoom + kOffsetRoom;
  Update(s);
  s->damp = v[2] * kScaleDamp;
  Update(s);
  s->wet = v[3] * kScaleWet;
  Update(s);
  // ReverbProcess reads dry directly and nothing is derived from it, so no update follows.
  s->dry = v[4] * kScaleDry;
  s->width = v[5];
  Update(s);
}

// Returns the sample stored length steps ago and writes back the input plus a low-passed echo.
// damp1 and damp2 add up to 1, so damping dulls the echo without raising its level.
inline float Comb(ReverbComb& c, float x) {
  float y = c.buffer[c.index];
  float store = y * c.damp2 + c.store * c.damp1;
  uint32_t bits;
  std::memcpy(&bits, &store, 4);
  // A zero exponent means zero or a denormal. Flushing it keeps a fading tail from dragging on in
  // slow denormal arithmetic.
  if ((bits & 0x7F800000u) == 0) store = 0;
  c.store = store;
  c.buffer[c.index] = x + store * c.feedback;
  if (++c.index >= c.length) c.index = 0;
  return y;
}

inline float AllPass(ReverbAllPass& a, float x) {
  float b = a.buffer[a.index];
  a.buffer[a.index] = x + b * a.feedback;
  if (++a.index >= a.length) a.index = 0;
  return b - x;
}

}  // namespace

uint32_t ReverbProcess(float* out, const float* in, uint32_t count, void* state) {
  ReverbState* s = State(state);
  if (s->paramVersion.load(std::memory_order_acquire) != s->appliedVersion) {
    float v[6];
    for (int i = 0; i < 6; ++i) v[i] = s->params[i].load(std::memory_order_relaxed);
    Apply(s, v);
    // Moves one step per block instead of jumping to the current version. After two sets the
    // values are applied in two blocks, so a set that lands during the copy is picked up by a
    // later one.
    ++s->appliedVersion;
  }
  // Cleared before in is read, so the two buffers must not overlap. Only slots 0 and 1 are filled
  // afterwards.
  std::memset(out, 0, size_t(count) * 8 * sizeof(float));
  for (uint32_t k = 0; k < count; ++k) {
    const float* i = in + size_t(k) * 8;
    float* o = out + size_t(k) * 8;
    float l = i[0], r = i[1];
    float x = (l + r) * s->gain;
    float sl = 0, sr = 0;
    for (int c = 0; c < 8; ++c) {
      sl += Comb(s->combL[c], x);
      sr += Comb(s->combR[c], x);
    }
    for (int a = 0; a < 4; ++a) {
      sl = AllPass(s->allPassL[a], sl);
      sr = AllPass(s->allPassR[a], sr);
    }
    o[0] += sl * s->wet1 + sr * s->wet2 + l * s->dry;
    o[1] += sr * s->wet1 + sl * s->wet2 + r * s->dry;
  }
  return count;
}

uint32_t ReverbEffectInit(void* state, void*) { return woMixReverbInit(state) ? 1 : 0; }
void ReverbEffectTerm(void*) {}
uint32_t ReverbEffectSet(void* state, const void* values) {
  return woMixReverbSetParams(state, static_cast<const float*>(values)) ? 1 : 0;
}

}  // namespace sound::library::mixer

using namespace sound::library::mixer;

uint32_t woMixReverbSize() { return sizeof(ReverbState); }

bool woMixReverbInit(void* state) {
  std::memset(state, 0, sizeof(ReverbState));
  ReverbState* s = new (state) ReverbState;
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  const ReverbParams defaults;
  const float p[6] = {defaults.mode, defaults.roomSize, defaults.damping, defaults.wet, defaults.dry, defaults.width};
  for (int i = 0; i < 6; ++i) s->params[i].store(p[i], std::memory_order_relaxed);
  // Every delay line is cut from this one array. Combs take 11024 + 11208 samples and all-passes
  // 1563 + 1655, exactly the 25450 of kReverbDelaySamples, so a changed length needs a new total.
  // The pointers lead into the state itself, which therefore can't be moved or copied.
  float* line = s->lines;
  for (int side = 0; side < 2; ++side) {
    ReverbComb* combs = side ? s->combR : s->combL;
    for (int i = 0; i < 8; ++i) {
      combs[i] = ReverbComb{0, 0, 0, 0, line, kCombLengths[i] + side * kStereoSpread, 0};
      line += combs[i].length;
    }
  }
  for (int side = 0; side < 2; ++side) {
    ReverbAllPass* aps = side ? s->allPassR : s->allPassL;
    for (int i = 0; i < 4; ++i) {
      aps[i] = ReverbAllPass{0.5f, line, kAllPassLengths[i] + side * kStereoSpread, 0};
      line += aps[i].length;
    }
  }
  // The model starts from its own scaled values.
  s->wet = 1.0f;
  Update(s);
  s->roomSize = 0.84f;
  Update(s);
  s->dry = 0;
  s->damp = 0.2f;
  Update(s);
  s->width = 1.0f;
  Update(s);
  s->mode = 0;
  Update(s);
  s->appliedVersion = 0;
  // One ahead of appliedVersion, so the first processed block applies the parameters held in
  // params.
  s->paramVersion.store(1, std::memory_order_release);
  return true;
}

bool woMixReverbSetParams(void* state, const float* values) {
  ReverbState* s = State(state);
  // Values first, version last with release: the mixing thread that sees the new version also sees
  // these values.
  for (int i = 0; i < 6; ++i) s->params[i].store(values[i], std::memory_order_relaxed);
  s->paramVersion.fetch_add(1, std::memory_order_release);
  return true;
}
