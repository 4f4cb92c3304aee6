// The effect registry and the built-in block effects.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/reverb.h"

namespace sound::library::mixer {
namespace {

// A fixed table with no lookup structure: count is both the number of entries in use and the next
// slot to fill. Entries are added at the end and removed just by resetting the whole table, so
// slots below count stay packed.
struct Registry {
  std::array<EffectEntry, kMaxEffects> entries{};
  uint32_t count = 0;
};
Registry gEffects;

// The pointer read here is set by IirfInit, so a block must go through that before any other Iirf
// function or IirfProcess sees it.
IirfArea* Area(void* block) { return static_cast<IirfBlock*>(block)->area; }

}  // namespace

// Scans in order of registration, so if a tag was registered twice the earlier entry wins. The
// returned pointer points into the table itself, and its contents go blank when ClearEffects runs.
const EffectEntry* FindEffect(uint32_t tag) {
  // Tag 0 stands for an empty effect slot, so it must not match an entry.
  if (tag == 0) return nullptr;
  for (const EffectEntry& e : gEffects.entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

void ClearEffects() { gEffects = Registry{}; }

void RegisterBuiltInEffects() {
  // Starting from an empty table keeps a repeated set-up from adding the same tags again. It also
  // drops whatever a caller registered earlier, so further effects have to be registered after
  // VoiceCallback::Init.
  ClearEffects();
  RegisterEffect({ChunkId("MIX "), MixAdd, 0, 0, nullptr, nullptr, nullptr});
  RegisterEffect({ChunkId("PTCH"), PitchProcess, 12, 0, nullptr, nullptr, nullptr});
  RegisterEffect({ChunkId("VOLP"), VolumeProcess, 64, 32, nullptr, nullptr, nullptr});
  // The one built-in with init, term and set functions, and so the one that
  // EffectInstances::Create accepts. The others run straight on the parameter block they are
  // handed.
  RegisterEffect({ChunkId("FRVB"), ReverbProcess, 24, 0, ReverbEffectInit, ReverbEffectTerm, ReverbEffectSet});
  RegisterEffect({ChunkId("LHPF"), LhpfProcess, 80, 64, nullptr, nullptr, nullptr});
  RegisterEffect({ChunkId("IIRF"), IirfProcess, 24, 0, nullptr, nullptr, nullptr});
}

uint32_t MixAdd(float* out, const float* in, uint32_t count, void*) {
  for (size_t i = 0, n = size_t(count) * kFrameSlots; i < n; ++i) out[i] += in[i];
  return count;
}

uint32_t PitchProcess(float* out, const float* in, uint32_t count, void* params) {
  const PitchParams* p = static_cast<const PitchParams*>(params);
  if (p->passThrough == static_cast<int32_t>(count)) {
    // The copy requires that in and out do not overlap.
    std::memcpy(out, in, size_t(count) * kFrameSlots * sizeof(float));
    return count;
  }
  float pos = p->position;
  for (uint32_t k = 0; k < count; ++k, pos += p->step) {
    uint32_t i = static_cast<uint32_t>(pos);
    float f = pos - float(i);
    const float* a = in + size_t(i) * kFrameSlots;
    // Frame i + 1 is read even when f is 0, so the input needs one valid frame beyond the last
    // whole position.
    const float* b = a + kFrameSlots;
    float* o = out + size_t(k) * kFrameSlots;
    for (uint32_t c = 0; c < kFrameSlots; ++c) o[c] = (1.0f - f) * a[c] + f * b[c];
  }
  return count;
}

// Ramps each slot's gain linearly over the block to avoid a jump. From 0 to 1 over 4 frames the
// factors are 0.25, 0.5, 0.75 and 1: k + 1 makes the last frame land on the target. Each output
// sample depends on the input sample at the same place, so in and out may be the same buffer.
uint32_t VolumeProcess(float* out, const float* in, uint32_t count, void* params) {
  VolumeParams* p = static_cast<VolumeParams*>(params);
  float step[8];
  for (int c = 0; c < 8; ++c) step[c] = (p->target[c] - p->current[c]) / float(count);
  for (uint32_t k = 0; k < count; ++k) {
    const float* i = in + size_t(k) * kFrameSlots;
    float* o = out + size_t(k) * kFrameSlots;
    for (int c = 0; c < 8; ++c) o[c] = i[c] * (p->current[c] + float(k + 1) * step[c]);
  }
  // Copying the target, rather than keeping the summed ramp, stops rounding errors from building
  // up across blocks.
  std::memcpy(p->current, p->target, sizeof p->current);
  return count;
}

// Two one-pole filters in series per slot. The first smooths the input into lp, the second smooths
// lp into hp, and subtracting hp leaves lp without its low part. The pair {1, 0} from
// LhpfCoefficients makes a stage copy its input: in the first stage that means no low-pass, in the
// second it makes hp equal lp and the output silent.
uint32_t LhpfProcess(float* out, const float* in, uint32_t count, void* params) {
  LhpfParams* p = static_cast<LhpfParams*>(params);
  for (int c = 0; c < 8; ++c) {
    float lp = p->lowState[c], hp = p->highState[c];
    for (uint32_t k = 0; k < count; ++k) {
      lp = in[size_t(k) * kFrameSlots + c] * p->g1 - lp * p->k1;
      hp = lp * p->g2 - hp * p->k2;
      out[size_t(k) * kFrameSlots + c] = lp - hp;
    }
    // The state carries over to the next block; restarting from zero each time would be heard as a
    // click at block borders.
    p->lowState[c] = lp;
    p->highState[c] = hp;
  }
  return count;
}

uint32_t IirfProcess(float* out, const float* in, uint32_t count, void* params) {
  IirfArea* a = Area(params);
  uint32_t committed = a->committedVersion.load(std::memory_order_acquire);
  // New coefficients are taken when the last commit covers the latest edit and has not been
  // applied yet. After Begin (1), Add (2) and Commit (2), with applied at 0, the copy happens
  // once. If another Begin raises the edit version to 3 first, the old filter goes on running
  // until the next commit.
  if (committed == a->editVersion.load(std::memory_order_acquire) && committed != a->appliedVersion) {
    std::memcpy(a->active, a->staging, sizeof a->active);
    a->activeOrder = a->stagingOrder;
    // The delay values were produced by the old coefficients and mean nothing to the new ones, so
    // the filter restarts from rest.
    std::memset(a->w1, 0, sizeof a->w1);
    std::memset(a->w2, 0, sizeof a->w2);
    a->appliedVersion = committed;
  }
  // Each section covers two orders. With no sections the loop is skipped and out is not written,
  // so an in-place call leaves the block as it was.
  uint32_t sections = static_cast<uint32_t>(a->activeOrder) / 2;
  if (sections > kIirfSections) sections = kIirfSections;
  for (uint32_t s = 0; s < sections; ++s) {
    const IirfSection& q = a->active[s];
    // The first section reads the input and later ones refine out in place, which is why a section
    // finishes the whole block before the next starts.
    const float* src = s == 0 ? in : out;
    for (uint32_t k = 0; k < count; ++k) {
      for (int c = 0; c < 8; ++c) {
        float& w1 = a->w1[s][c];
        float& w2 = a->w2[s][c];
        // Direct form II: one pair of delay values per section and slot serves both the feedback
        // and the feed-forward half. w2 must take the old w1 before w1 is overwritten.
        float w = src[size_t(k) * kFrameSlots + c] - q.a1 * w1 - q.a2 * w2;
        out[size_t(k) * kFrameSlots + c] = q.b0 * w + q.b1 * w1 + q.b2 * w2;
        w2 = w1;
        w1 = w;
      }
    }
  }
  return count;
}

EffectInstances::EffectInstances(uint32_t count) : instances_(new Instance[count]), count_(count) {}

// Live instances are ended through the registry, so this has to run before ClearEffects or their
// term functions are not found.
EffectInstances::~EffectInstances() {
  for (uint32_t i = 0; i < count_; ++i)
    if (instances_[i].tag != 0) Destroy(i);
  delete[] instances_;
}

uint32_t EffectInstances::Create(uint32_t index, uint32_t tag, void* argument) {
  if (index >= count_ || instances_[index].tag != 0) return 0;
  const EffectEntry* e = FindEffect(tag);
  if (e == nullptr || e->init == nullptr) return 0;
  uint32_t r = e->init(instances_[index].state, argument);
  // The low byte of the result tells success; other bits may carry more and are passed back to the
  // caller. On failure the tag stays 0 and the slot can be tried again.
  if ((r & 0xFF) == 1) instances_[index].tag = tag;
  return r;
}

void EffectInstances::Destroy(uint32_t index) {
  if (index >= count_ || instances_[index].tag == 0) return;
  const EffectEntry* e = FindEffect(instances_[index].tag);
  if (e && e->term) e->term(instances_[index].state);
  // Clearing the tag along with the state is what frees the slot for another Create.
  instances_[index] = Instance{};
}

uint32_t EffectInstances::Update(uint32_t index, const void* values) {
  if (index >= count_ || instances_[index].tag == 0) return 0;
  const EffectEntry* e = FindEffect(instances_[index].tag);
  return e && e->set ? e->set(instances_[index].state, values) : 0;
}

bool EffectInstances::IsUsed(uint32_t index) const { return index < count_ && instances_[index].tag != 0; }
uint32_t EffectInstances::Tag(uint32_t index) const { return index < count_ ? instances_[index].tag : 0; }
// Unlike Tag, this does not show whether the slot is in use: an unused slot in range still gives a
// pointer.
void* EffectInstances::State(uint32_t index) { return index < count_ ? instances_[index].state : nullptr; }

}  // namespace sound::library::mixer

using namespace sound::library::mixer;

// Returns the tag, or 0 when the table is full. It does not check for duplicates.
uint32_t RegisterEffect(const EffectEntry& entry) {
  if (gEffects.count >= kMaxEffects) return 0;
  gEffects.entries[gEffects.count++] = entry;
  return entry.tag;
}

// Maps 0..1 to a cut-off on a logarithmic scale: 0 gives 10^1.3, about 20 Hz, and 1 gives 10^4.3,
// about 20 kHz. Negative values and not-a-number count as 0. k lies between -1 and 0, and 1 + k as
// the input gain keeps the level at zero frequency at exactly 1.
LhpfPair LhpfCoefficients(float value) {
  if (value > 1.0f) return {1.0f, 0.0f};
  double f = std::pow(10.0, 3.0 * std::fmax(double(value), 0.0) + 1.3);
  double w = std::cos(2.0 * M_PI * f / 48000.0);
  double k = std::sqrt((2.0 - w) * (2.0 - w) - 1.0) - (2.0 - w);
  return {static_cast<float>(1.0 + k), static_cast<float>(k)};
}

// Callers must provide this many bytes per block, since the area is built inside the block from
// storage onwards.
uint32_t IirfSize() { return offsetof(IirfBlock, storage) + sizeof(IirfArea); }

void IirfInit(void* block) {
  IirfBlock* b = static_cast<IirfBlock*>(block);
  IirfArea* a = new (&b->storage) IirfArea;
  std::memset(static_cast<void*>(a), 0, sizeof *a);
  // This points into the block itself, so a block must not be moved or copied as bytes after this
  // call.
  b->area = a;
}

void IirfBegin(void* block) {
  IirfArea* a = Area(block);
  std::memset(a->staging, 0, sizeof a->staging);
  a->stagingOrder = 0;
  // Raising the version makes an earlier commit out of date. The audible filter is untouched until
  // IirfCommit.
  a->editVersion.fetch_add(1, std::memory_order_release);
}

// Adds order / 2 identical second-order sections behind those already staged. A refused call
// returns false and changes neither the sections nor the version.
bool IirfAdd(void* block, int32_t type, int32_t frequencyHz, int32_t qTimes1000, int32_t order, float gainDb) {
  IirfArea* a = Area(block);
  if (type < 0 || type > 3 || order < 0) return false;
  uint32_t first = static_cast<uint32_t>(a->stagingOrder) / 2;
  uint32_t n = static_cast<uint32_t>(order) / 2;
  if (n > kIirfSections || first + n > kIirfSections || int64_t(a->stagingOrder) + order > 2 * kIirfSections + 1)
    return false;
  // The gain is shared out in decibels: 12 dB at order 4 gives two sections of 6 dB, a factor of
  // about 2 each and 4 together. The test on n avoids dividing by zero at order 0.
  double G = n ? std::pow(10.0, double(gainDb) / double(n) / 20.0) : 1.0;
  double w = 2.0 * M_PI * double(frequencyHz) / 48000.0;
  double d = w * 1000.0 / double(qTimes1000);
  // p and q are the denominator and numerator of a quadratic in s, highest power first.
  // Substituting s = (1 - z^-1) / (1 + z^-1) and dividing by A gives the section below with its
  // leading feedback coefficient at 1.
  double p0 = 1, p1 = d, p2 = w * w;
  double q0 = 0, q1 = 0, q2 = 0;
  switch (type) {
    case kIirfLowPass: q2 = G * w * w; break;
    case kIirfHighPass: q0 = G; break;
    case kIirfPeaking:
      q0 = 1;
      q1 = G * d;
      q2 = w * w;
      break;
    case kIirfNotch:
      q0 = G;
      q2 = G * w * w;
      break;
  }
  double A = p0 + p1 + p2;
  IirfSection s{1.0f,
                float((2 * p2 - 2 * p0) / A),
                float((p0 - p1 + p2) / A),
                0.0f,
                float((q0 + q1 + q2) / A),
                float((2 * q2 - 2 * q0) / A),
                float((q0 - q1 + q2) / A),
                0.0f};
  for (uint32_t i = 0; i < n; ++i) a->staging[first + i] = s;
  a->stagingOrder += order;
  a->editVersion.fetch_add(1, std::memory_order_release);
  return true;
}

// Committing again without an edit in between leaves the version as it was, so IirfProcess does
// not reload and the filter history survives.
void IirfCommit(void* block) {
  IirfArea* a = Area(block);
  a->committedVersion.store(a->editVersion.load(std::memory_order_acquire), std::memory_order_release);
}
