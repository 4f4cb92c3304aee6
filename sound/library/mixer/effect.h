// Effects: block processors named by a four-character tag, the registry of
// twelve entries, the built-in "MIX ", "PTCH", "VOLP", "LHPF" and "IIRF",
// and the table of effect instances.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sound::library::mixer {

constexpr uint32_t kFrameSlots = 8;  // floats per frame

// (output frames, input frames, frame count, parameter block) -> frame count.
using EffectProcessFn = uint32_t (*)(float* out, const float* in, uint32_t count, void* params);
using EffectInitFn = uint32_t (*)(void* params, void* argument);  // low byte 1 on success
using EffectTermFn = void (*)(void* params);
using EffectSetFn = uint32_t (*)(void* params, const void* values);

struct EffectEntry {
  uint32_t tag = 0;
  EffectProcessFn process = nullptr;
  uint32_t paramSize = 0;       // descriptive: the mixer does not read it
  uint32_t settableOffset = 0;  // descriptive
  EffectInitFn init = nullptr;
  EffectTermFn term = nullptr;
  EffectSetFn set = nullptr;
};

constexpr uint32_t kMaxEffects = 12;

// Lookup over all twelve places in order; null for a tag not registered.
const EffectEntry* FindEffect(uint32_t tag);
void ClearEffects();
// Empties the registry and registers "MIX ", "PTCH", "VOLP", "FRVB", "LHPF",
// "IIRF" in that order.
void RegisterBuiltInEffects();

// ---- parameter blocks -----------------------------------------------------

struct PitchParams {
  int32_t passThrough = 0;  // when equal to the frame count the input is copied
  float step = 1.0f;        // input frames per output frame
  float position = 0.0f;    // input frames
};

struct VolumeParams {
  float current[8] = {};
  float target[8] = {};
};

struct LhpfParams {
  float lowState[8] = {};
  float highState[8] = {};
  float g1 = 1, k1 = 0;  // low-pass
  float g2 = 1, k2 = 0;  // high-pass
};
static_assert(sizeof(LhpfParams) == 80);

// The process functions of the built-in effects.
uint32_t MixAdd(float* out, const float* in, uint32_t count, void* params);
uint32_t PitchProcess(float* out, const float* in, uint32_t count, void* params);
uint32_t VolumeProcess(float* out, const float* in, uint32_t count, void* params);
uint32_t LhpfProcess(float* out, const float* in, uint32_t count, void* params);
uint32_t IirfProcess(float* out, const float* in, uint32_t count, void* params);

// ---- "IIRF" ---------------------------------------------------------------

constexpr uint32_t kIirfSections = 16;
struct IirfSection {
  float one, a1, a2, spare0, b0, b1, b2, spare1;
};
struct IirfArea {
  IirfSection active[kIirfSections];
  int32_t activeOrder;
  float w1[kIirfSections][8];
  float w2[kIirfSections][8];
  uint32_t appliedVersion;
  IirfSection staging[kIirfSections];
  int32_t stagingOrder;
  std::atomic<uint32_t> editVersion;
  std::atomic<uint32_t> committedVersion;
};
static_assert(sizeof(IirfArea) == 2068);
// The 24-byte header in front of the area; its first member points at it.
struct IirfBlock {
  IirfArea* area;
  unsigned char spare[16];
  IirfArea storage;
};

// Analog prototypes of IirfAdd.
enum IirfType : int32_t { kIirfLowPass = 0, kIirfHighPass = 1, kIirfPeaking = 2, kIirfNotch = 3 };

}  // namespace sound::library::mixer

// Filter coefficients of one low/high-pass stage for a value 0..1 (above 1:
// the stage passes its input).
struct LhpfPair {
  float g;
  float k;
};
LhpfPair LhpfCoefficients(float value);

uint32_t IirfSize();  // 2092
void IirfInit(void* block);
void IirfBegin(void* block);
// Appends order / 2 identical sections of the given prototype to the staged
// set. Refuses (false, nothing changed) a type outside 0..3, a negative
// order, or sections beyond the sixteen places.
bool IirfAdd(void* block, int32_t type, int32_t frequencyHz, int32_t qTimes1000, int32_t order, float gainDb);
void IirfCommit(void* block);

// Copies the entry into the registry and answers its tag; 0 when twelve are
// registered.
uint32_t RegisterEffect(const sound::library::mixer::EffectEntry& entry);

namespace sound::library::mixer {

// Effect instances: a small table of states of registered effects, created
// and updated by index.
class EffectInstances {
 public:
  static constexpr size_t kStateSize = 288;
  explicit EffectInstances(uint32_t count);
  ~EffectInstances();  // terms every used instance
  EffectInstances(const EffectInstances&) = delete;
  EffectInstances& operator=(const EffectInstances&) = delete;

  // Runs the effect's init on the instance; the tag is kept when the
  // result's low byte is 1. Bad index, used instance or unknown tag: 0.
  uint32_t Create(uint32_t index, uint32_t tag, void* argument);
  void Destroy(uint32_t index);
  uint32_t Update(uint32_t index, const void* values);
  bool IsUsed(uint32_t index) const;
  uint32_t Tag(uint32_t index) const;
  void* State(uint32_t index);
  uint32_t count() const { return count_; }

 private:
  struct alignas(16) Instance {
    uint32_t tag = 0;
    unsigned char state[kStateSize] = {};
  };
  Instance* instances_;
  uint32_t count_;
};

}  // namespace sound::library::mixer
