// One output block: every live channel decoded, resampled, spread over the
// 8 outputs by its gain matrix with a ramp, run through its effects and
// summed into the bus accumulator (and a send accumulator); FX-bus node 0
// then bus node 0 into the master accumulator. No clipping: the block is
// float and unbounded.
#include <algorithm>
#include <cstring>

#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/engine.h"
#include "sound/library/mixer/mix_buffers.h"

using namespace sound::library::mixer;

namespace {

constexpr uint32_t kBlockFloats = kBlockFrames * kOutputChannels;

void Scale(float* out, const float* in, float gain) {
  VolumeParams v;
  std::fill(v.current, v.current + 8, gain);
  std::fill(v.target, v.target + 8, gain);
  VolumeProcess(out, in, kBlockFrames, &v);
}

// Runs a node's slots from work[cur] on, alternating buffers; answers the
// index of the buffer that holds the result. A slot without a parameter
// block is skipped.
int RunSlots(const MixNode& node, MixBuffers& b, int cur) {
  for (uint32_t s = 0; s < kEffectSlots; ++s) {
    uint32_t tag = node.effectTags[s];
    if (tag == 0 || node.effectParams[s] == nullptr) continue;
    const EffectEntry* e = FindEffect(tag);
    if (e == nullptr || e->process == nullptr) continue;
    e->process(b.work[cur ^ 1], b.work[cur], kBlockFrames, node.effectParams[s]);
    cur ^= 1;
  }
  return cur;
}

}  // namespace

void VoiceCallback::MixBlock() {
  if (!buffers_) return;
  MixBuffers& b = *buffers_;
  std::memset(b.master, 0, sizeof b.master);
  std::memset(b.bus, 0, sizeof b.bus);
  std::memset(b.send, 0, sizeof b.send);
  b.sendId[0] = b.sendId[1] = -1;
  for (uint32_t i = 0; i < channelCount_; ++i) MixChannel(channels_[i]);
  if (fxBusCount_ > 0 && busCount_ > 0) MixNodes();
  std::memcpy(output_.get(), b.master, kBlockBytes);
}

void VoiceCallback::MixChannel(MixerChannel& ch) {
  if (!ch.claimed.load(std::memory_order_acquire)) return;
  int32_t state = ch.state.load(std::memory_order_acquire);
  if (state == 0 && ch.priorState.load(std::memory_order_relaxed) == 0) return;
  MixBuffers& b = *buffers_;
  const DecoderEntry* decoder = ch.source ? FindDecoder(ch.decoderTag) : nullptr;

  std::memcpy(b.decode, ch.history, sizeof ch.history);
  // Source frames this block needs.
  // At most the rate clamp's 1024 source frames a block: the rate and pitch
  // are set on other threads, and a source attached at a higher rate can be
  // seen here before its pitch is clamped again.
  constexpr double kMaxRateTimesPitch = double(kMixRate) * kMaxSourceFramesPerBlock / kBlockFrames;
  double rateTimesPitch = double(ch.sourceRate) * double(ch.pitch);
  uint64_t R = rateTimesPitch > 0 ? static_cast<uint64_t>(std::min(rateTimesPitch, kMaxRateTimesPitch)) : 0;
  uint64_t T = R * kBlockFrames + ch.phase;
  uint64_t whole = T / kMixRate;
  uint32_t newPhase = static_cast<uint32_t>(T % kMixRate);
  uint32_t extra = (newPhase != 0) + ((R * (kBlockFrames - 1) + ch.phase) % kMixRate != 0);
  int64_t wanted = int64_t(whole) - ch.carry + extra;
  uint32_t n = static_cast<uint32_t>(std::clamp<int64_t>(wanted, 0, kMaxDecodeRequest));
  std::memset(b.decode + size_t(2 + n) * 8, 0, 2 * 8 * sizeof(float));

  int32_t status = 0;
  uint32_t got = 0;
  if (decoder && n > 0) got = decoder->decode(ch.decoderState, DecodeTarget{b.decode + 16, n}, &status);
  if (got > 0) {
    ch.framesDecoded.fetch_add(got, std::memory_order_relaxed);
    ch.blocksDecoded.fetch_add(1, std::memory_order_relaxed);
    std::memcpy(ch.history, b.decode + size_t(n) * 8, sizeof ch.history);
  } else {
    std::memset(b.decode, 0, size_t(kMaxSourceFramesPerBlock) * 8 * sizeof(float));
  }

  int32_t endStatus = 0;
  if (status == kDecodeEnded) {
    endStatus = 1;
  } else if (status == kDecodeLooped) {
    ++ch.loopCount;
    endStatus = (ch.loopLimit == -1 || int64_t(ch.loopCount) <= ch.loopLimit) ? 2 : 1;
  }
  if (endStatus == 1) ch.phase = ch.carry = 0;
  ch.endStatus.store(endStatus, std::memory_order_release);
  ch.priorState.store(state, std::memory_order_release);

  PitchParams pitch;
  pitch.passThrough = 0;
  pitch.position = float(ch.phase) / float(kMixRate);
  pitch.step = float(R) / float(kMixRate);
  PitchProcess(b.work[0], b.decode + size_t(2 - std::min<uint32_t>(ch.carry, 2)) * 8, kBlockFrames, &pitch);
  ch.phase = newPhase;
  ch.carry = extra;

  // Gain matrix with a linear ramp from the gains reached last block.
  float* out = b.work[1];
  std::memset(out, 0, kBlockFloats * sizeof(float));
  const float* in = b.work[0];
  float v = ch.node.volume;
  uint32_t sources = std::min<uint32_t>(ch.sourceChannels, 8);
  for (uint32_t j = 0; j < sources; ++j) {
    for (uint32_t c = 0; c < 8; ++c) {
      float start = ch.currentGains[j][c];
      float end = v * ch.targetGains[j][c];
      float step = (end - start) / float(kBlockFrames);
      if (start == 0.0f && end == 0.0f) continue;
      for (uint32_t k = 0; k < kBlockFrames; ++k) out[k * 8 + c] += (start + float(k + 1) * step) * in[k * 8 + j];
      ch.currentGains[j][c] = end;
    }
  }
  int cur = RunSlots(ch.node, b, 1);
  MixAdd(b.bus, b.work[cur], kBlockFrames, nullptr);

  if (ch.node.sendLevel > 0.0f) {
    Scale(b.work[cur ^ 1], b.work[cur], ch.node.sendLevel);
    int64_t id = ch.node.sendTargetId;
    int slot = -1;
    for (int s = 0; s < 2 && slot < 0; ++s)
      if (b.sendId[s] == id) slot = s;
    for (int s = 0; s < 2 && slot < 0; ++s)
      if (b.sendId[s] == -1) {
        b.sendId[s] = id;
        slot = s;
      }
    if (slot >= 0) MixAdd(b.send[slot], b.work[cur ^ 1], kBlockFrames, nullptr);
  }
}

void VoiceCallback::MixNodes() {
  MixBuffers& b = *buffers_;
  const MixNode& fx = fxBuses_[0];
  bool any = false;
  for (uint32_t s = 0; s < kEffectSlots; ++s) any = any || fx.effectTags[s] != 0;
  Scale(b.work[0], b.send[0], any ? fx.volume : 0.0f);
  int cur = RunSlots(fx, b, 0);
  MixAdd(b.bus, b.work[cur], kBlockFrames, nullptr);

  const MixNode& bus = buses_[0];
  Scale(b.work[0], b.bus, bus.volume);
  cur = RunSlots(bus, b, 0);
  MixAdd(b.master, b.work[cur], kBlockFrames, nullptr);
}
