// Voice mixing: a voice's mix values (dry gain, pitch, send, filters and the
// 6 x 6 speaker matrix) from its sound, the bus chains, the program curve
// and its 3D placement; the 192 mixer voices that start, drive, pause, stop
// and release the mixer channels, with the filter pool.
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "sound/library/buses.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/panner.h"
#include "sound/library/sound_library.h"
#include "sound/library/sound_util.h"
#include "sound/library/voice_table.h"

namespace sound::library {
namespace {

// Turns a sound's settings into mixer channel settings and keeps them current while the voice
// runs. PrepareLayer chooses a slot, draws the random values and fills a MixParams through
// Compute; StartDescriptor then claims a channel for that slot and pushes the values to it.
// ProcessVoices later recomputes each running voice from the values stored at its start, and
// ServiceMixVoices gives finished channels back. A voice and its mixer voice share one slot index
// in the voice tables, and a mixer voice goes from active to freed to reset.
VoiceTables& T() { return *Voices(); }

SoundRandom RandomOf(const SoundEntry& s) {
  SoundRandom r;
  r.flags = s.U32(kERandomFlags);
  r.baseVolumeDb = s.F32(kEBaseVolume);
  r.basePitchCents = s.I32(kEBasePitch);
  r.basePan = s.F32(kEBasePan);
  r.basePanDepth = s.F32(kEBasePanDepth);
  r.pitchRangeCents = s.I32(kEPitchRange);
  r.volumeRangeDb = s.F32(kEVolumeRange);
  r.panRange = s.F32(kEPanRange);
  r.panDepthRange = s.F32(kEPanDepthRange);
  return r;
}

// What one computation of mix values needs beyond the sound.
struct MixInputs {
  const VoiceParamBlock* params;
  // Drawn once in PrepareLayer and kept in the Voice, so that recomputing the mix does not change
  // them from pass to pass.
  float randomVolume, randomPitch, randomPan, panDepth, centreMix;
  int32_t channels;
  const WoSound3DResult* result3D;  // null for a 2D voice
  // Negative for no microphone curve; read only when result3D is set.
  int32_t micCurve;
};

// Works in decibels: L is the full level with the bus chain, and ownLevel is the same without it.
// With a random volume of 2, a voice volume worth -6 dB, a chain level of 2 and no other offsets,
// L is -2 and ownLevel is -4; a headroom H of 6 then makes the dry gain that of -8 dB. Fades are
// not applied here, and the slot and loop fields of d are left for the caller.
uint32_t Compute(const SoundEntry& S, const MixInputs& in, MixParams* d, float* ownLevel) {
  const float Z = woSoundGetZeroLevel(), H = woSoundGetHeadroom(), G = woSoundGetProgVolTargetGain();
  int32_t bus = S.I32(kEBus);
  WoSoundChainInfo chain{};
  if (bus < 0) return kWoSoundBadBus;
  if (uint32_t r = woSoundGetBusChainInfo(uint32_t(bus), &chain); r != 0) return r;
  const VoiceParamBlock& p = *in.params;
  float L, gain;
  // Any one of these silences the voice. A volume of zero or below is caught here and so is never
  // converted to decibels.
  if (woSoundGetMasterVolume() <= 0.0f || chain.level <= Z || p.volume <= 0.0f ||
      woSoundIsBusChainMuted(uint32_t(bus))) {
    L = Z;
    *ownLevel = Z - chain.level;
    gain = 0.0f;
  } else {
    L = in.randomVolume + woSoundLinearToDecibel(p.volume) + chain.level;
    // The loudness offset is decided on the level before the 3D and microphone parts are added, so
    // distance does not switch it on or off.
    if (L > G) L += S.F32(kELoudness);
    if (in.result3D) {
      L += in.result3D->level;
      float mic = 0;
      if (in.micCurve >= 0 && woSoundGetMicGain(in.micCurve, in.result3D->azimuth, &mic) == 0) L += mic;
    }
    *ownLevel = L - chain.level;
    gain = woSoundDbToGain(L - H);
  }
  float Lh = L - H;
  d->dryGain = gain;
  d->dryGainDb = woSoundGainToDb(gain);
  float doppler = in.result3D ? woSoundRatioToCents(in.result3D->pitchRatio) : 0.0f;
  float scale = S.F32(kEPitchScale);
  // A negative pitch scale is replaced by 1, while 0 is passed on as it is.
  d->pitch = woSoundSumPitch(in.randomPitch, p.pitch, chain.pitch, doppler, scale >= 0.0f ? scale : 1.0f);
  float lfeOffset = S.F32(kELfeOffset);
  std::memset(d->matrix, 0, sizeof d->matrix);
  if (!in.result3D) {
    float pan = in.randomPan + p.pan + chain.pan;
    woSoundPanChannels(in.channels, pan, S.F32(kEStereoWidth), in.panDepth, in.centreMix,
                       woSoundDbToGain(Lh + lfeOffset), &d->matrix[0][0]);
  } else {
    std::memcpy(d->matrix, in.result3D->gains, sizeof d->matrix);
    // Column 3 is the LFE output. Its 3D gain goes through decibels so that the voice level and
    // the LFE offset can be added to it.
    for (auto& row : d->matrix) row[3] = woSoundDbToGain(woSoundGainToDb(row[3]) + Lh + lfeOffset);
  }
  // The LFE channel of a six-channel source feeds the LFE output at full gain. This must follow
  // both branches, since each of them writes the whole matrix.
  if (in.channels == 6) d->matrix[3][3] = 1.0f;
  int32_t fxBus = S.I32(kEFxBus);
  d->sendLevel = 0.0f;
  if (fxBus >= 0) {
    float FX = woSoundGetFxBusChainVolume(fxBus);
    // The dry level only decides whether there is a send at all; it is not part of the sum N.
    if (!(FX <= Z || p.fxSend <= Z || Lh <= Z || woSoundIsFxBusChainMuted(fxBus))) {
      float N = FX + S.F32(kEFxSendOffset) + p.fxSend + (in.result3D ? in.result3D->send : 0.0f);
      d->sendLevel = woSoundDbToGain(N);
    }
  }
  // The lowest limit wins, and 1 means fully open. Sound, voice and 3D placement can therefore
  // each close a filter further but never reopen it.
  float lp = std::fmin(p.lowPass, S.F32(kELowPass)), hp = std::fmin(p.highPass, S.F32(kEHighPass));
  if (in.result3D) {
    lp = std::fmin(lp, in.result3D->lowPassLimit);
    hp = std::fmin(hp, in.result3D->highPassLimit);
  }
  d->lowPass = lp > 1.0f ? 1.0f : lp;
  d->highPass = hp > 1.0f ? 1.0f : hp;
  d->channels = in.channels;
  d->fxBus = fxBus;
  return 0;
}

// NaN needs its own test because both range comparisons are false for it and it would pass
// through.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)); }

// ---- mixer voices ------------------------------------------------------------

void SetVolume(int32_t i, float v) {
  MixVoice& m = T().mix[i];
  if (!m.active) return;
  v = Clamp01(v);
  // Skipping an equal value is sound because StartMixVoice sends the stored volume to each new
  // channel, so slot and channel agree.
  if (v == m.volume) return;
  m.volume = v;
  woMixSetVolume(m.channel, v);
}

void SetRate(int32_t i, float cents) {
  MixVoice& m = T().mix[i];
  if (!m.active) return;
  // 1200 cents are one octave: 1200 gives a rate of 2, and -1200 gives 0.5.
  float rate = std::exp2(cents / 1200.0f);
  if (rate == m.rate) return;
  m.rate = rate;
  woMixSetRate(m.channel, rate);
}

// May be called before the slot has a channel: the bus is stored and StartMixVoice sends it. A
// negative bus keeps the earlier one.
void SetFxBus(int32_t i, int32_t fxBus) {
  MixVoice& m = T().mix[i];
  if (fxBus < 0) return;
  m.fxBus = fxBus;
  if (m.channel >= 0) woMixSetSendTarget(m.channel, uint32_t(fxBus));
}

// Takes a filter block from the pool only when a filter first closes below 1. The voice then keeps
// it, even if both filters open again, until MixVoiceReset returns it.
void ApplyFilter(int32_t i) {
  VoiceTables& t = T();
  MixVoice& m = t.mix[i];
  if (m.channel < 0) return;
  if (m.filter < 0) {
    if (m.lowPass >= 1.0f && m.highPass >= 1.0f) return;
    if (!t.filterPool) return;
    for (int32_t b = 0; b < kFilterBlocks; ++b)
      if (!t.filterInUse[b]) {
        t.filterInUse[b] = 1;
        m.filter = b;
        void* block = t.filterPool + size_t(b) * t.filterStride;
        // The block is initialised and given its values before it is attached to the channel.
        woMixLhpfInit(block);
        woMixLhpfSet(block, m.lowPass, m.highPass);
        woMixSetEffect(m.channel, 0, ChunkId("LHPF"), block);
        return;
      }
    return;  // the pool is exhausted: the voice plays unfiltered
  }
  woMixLhpfSet(t.filterPool + size_t(m.filter) * t.filterStride, m.lowPass, m.highPass);
}

void SetFilters(int32_t i, float lp, float hp) {
  MixVoice& m = T().mix[i];
  bool changed = lp != m.lowPass || hp != m.highPass;
  m.lowPass = lp;
  m.highPass = hp;
  // A voice that found the pool empty tries again only when one of its filter values changes.
  if (changed) ApplyFilter(i);
}

// Rows are sent on every call, without comparing them with the last ones. Rows at or beyond the
// channel count are not written.
void SetMatrix(int32_t i, const float (&matrix)[6][6], int32_t channels) {
  MixVoice& m = T().mix[i];
  if (!m.active) return;
  int32_t rows = channels < 0 ? 0 : (channels > 6 ? 6 : channels);
  for (int32_t r = 0; r < rows; ++r) {
    float row[6];
    for (int c = 0; c < 6; ++c) row[c] = Clamp01(matrix[r][c]);
    woMixSetGainRow(m.channel, row, 6, uint32_t(r));
  }
}

// Starts slot i's mixer voice on a channel; 0, kWoSoundUnplayable or
// kWoSoundFailed.
uint32_t StartMixVoice(int32_t i, int32_t formatType, int32_t handle, uint32_t loopStart, uint32_t loopLength) {
  VoiceTables& t = T();
  MixVoice& m = t.mix[i];
  // A slot that still holds a channel gives it up first. A channel already freed must not be freed
  // again, but the reset is needed in both cases to return the filter block.
  if (m.channel >= 0) {
    if (!m.freed) {
      if (m.active) woMixStop(m.channel);
      m.paused = 0;
      woMixFreeChannel(m.channel);
    }
    MixVoiceReset(i);
  }
  const WaveEntry* w = Wave(handle);
  if (handle > 4095 || !w) return kWoSoundFailed;
  const SoundEntry& e = w->sound;
  const uint8_t* f = e.format;
  uint32_t n = e.formatSize;
  uint8_t header[64] = {};
  uint32_t headerSize = 0;
  uint32_t tag = 0;
  switch (formatType) {
    case 1: {
      if (!f || n < 14) return kWoSoundUnplayable;
      uint32_t channels = base::LoadU16LE(f + 2), align = base::LoadU16LE(f + 12);
      if (channels == 0 || align == 0) return kWoSoundUnplayable;
      // The frame size is taken from 16-bit samples and not from the alignment field, which is
      // only checked for 0. In stereo a frame is 4 bytes, so a loop start at byte 400 becomes
      // frame 100.
      uint32_t frameBytes = 2 * channels;
      base::StoreU32LE(header, channels);
      base::StoreU32LE(header + 4, base::LoadU32LE(f + 4));
      base::StoreU32LE(header + 8, w->dataSize / frameBytes);
      base::StoreU32LE(header + 12, loopStart / frameBytes);
      base::StoreU32LE(header + 16, loopLength / frameBytes);
      headerSize = 20;
      tag = ChunkId("PCM ");
      break;
    }
    case 2:
      if (!f || n < 4) return kWoSoundUnplayable;
      std::memcpy(header, "VAGp", 4);
      base::StoreU32LE(header + 16, base::LoadU32LE(f));
      // Each 16-byte block holds 28 samples, so byte 160 becomes sample 280. The product is formed
      // in 64 bits because a large offset times 28 would overflow 32.
      base::StoreU32LE(header + 20, uint32_t(uint64_t(loopStart) * 28 / 16));
      base::StoreU32LE(header + 24, uint32_t(uint64_t(loopLength) * 28 / 16));
      headerSize = 64;
      tag = ChunkId("VAG ");
      break;
    case 7:
      if (!f || n < 64) return kWoSoundFailed;
      std::memcpy(header, f, 64);
      headerSize = 64;
      tag = ChunkId("IS14");
      break;
    default: return kWoSoundUnplayable;
  }
  // The header is complete by now, so an unplayable format has returned without claiming a
  // channel.
  int32_t ch = woMixAllocChannel();
  if (ch < 0) return kWoSoundFailed;
  if (woMixSetSample(ch, tag, header, headerSize, w->data, w->dataSize) != 0) {
    // The slot does not own this channel yet, so ServiceMixVoices would not see it; the release is
    // completed here instead.
    woMixFreeChannel(ch);
    woMixCompleteRelease(ch, woMixGetSerial(ch));
    return kWoSoundFailed;
  }
  m.channel = ch;
  // Volume, send bus, send level and rate survive MixVoiceReset, so the new channel has to be
  // given the slot's stored values.
  woMixSetVolume(ch, m.volume);
  if (m.fxBus >= 0) woMixSetSendTarget(ch, uint32_t(m.fxBus));
  woMixSetSendLevel(ch, m.sendLevel);
  woMixSetRate(ch, m.rate);
  // Kept with the channel number because the later release checks ask for both.
  m.serial = woMixGetSerial(ch);
  m.active = 1;
  m.formatType = formatType;
  m.waveHandle = handle;
  m.paused = 0;
  return 0;
}

// Volume, rate and matrix are ignored while the slot is inactive, so this has to follow a
// successful StartMixVoice.
void Push(int32_t i, const MixParams& d) {
  SetVolume(i, d.dryGain);
  SetRate(i, d.pitch);
  MixVoiceSetSendLevel(i, d.sendLevel);
  SetFilters(i, d.lowPass, d.highPass);
  SetMatrix(i, d.matrix, d.channels);
}

}  // namespace

void MixVoiceSetSendLevel(int32_t i, float level) {
  MixVoice& m = T().mix[i];
  m.sendLevel = Clamp01(level);
  if (m.channel >= 0) woMixSetSendLevel(m.channel, m.sendLevel);
}

// Forgets the channel without telling the mixer, so the channel must be freed first or its number
// is lost. The stored volume, rate, send values and pause flag are left alone.
void MixVoiceReset(int32_t i) {
  VoiceTables& t = T();
  MixVoice& m = t.mix[i];
  if (m.filter >= 0) t.filterInUse[m.filter] = 0;
  m.filter = -1;
  m.lowPass = m.highPass = 1.0f;
  m.channel = -1;
  m.serial = 0;
  m.freed = 0;
  m.active = 0;
  m.formatType = -1;
}

void MixVoicePlay(int32_t i) {
  if (T().mix[i].channel >= 0) woMixPlay(T().mix[i].channel);
}

// The channel stays claimed; ServiceMixVoices frees it once it is no longer busy.
void MixVoiceStop(int32_t i) {
  MixVoice& m = T().mix[i];
  if (m.channel < 0) return;
  woMixStop(m.channel);
  m.paused = 0;
}

void MixVoicePause(int32_t i, bool on) {
  MixVoice& m = T().mix[i];
  if (m.channel < 0 || (on ? m.paused : !m.paused)) return;
  woMixPause(m.channel, on);
  m.paused = on ? 1 : 0;
}

// Blocks the calling thread until the channel is released. The reset comes last, so the filter
// block returns to the pool only when the mixer has finished with the channel.
void MixVoiceStopNow(int32_t i) {
  MixVoice& m = T().mix[i];
  if (m.channel < 0) return;
  MixVoiceSetSendLevel(i, 0.0f);
  MixVoiceStop(i);
  if (m.active) {
    if (!m.freed) woMixFreeChannel(m.channel);
    m.freed = 1;
    // Every 5 ms until the mixing thread confirms; while it makes no passes
    // (no output, suspended, or a device not pulling) the release is
    // completed here, between passes.
    uint32_t passes = woMixGetPassCount();
    while (!woMixIsReleased(m.channel, m.serial)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (woMixGetPassCount() == passes && woMixCompleteRelease(m.channel, m.serial)) break;
      passes = woMixGetPassCount();
    }
  }
  MixVoiceReset(i);
}

uint32_t PrepareLayer(int32_t bankSlot, int32_t soundIndex, const SoundEntry& S, int32_t group,
                      const VoiceParamBlock& params, uint32_t id, bool is3D, const WoSound3DListener* listener,
                      const WoSound3DSource* source, MixParams* d) {
  VoiceTables& t = T();
  int32_t channels = woSoundChannelsOfFormat(S.FormatType(), S.format, S.formatSize);
  SoundRandom rnd = RandomOf(S);
  float panDepth = woSoundRandomPanDepth(rnd);
  float centre = S.F32(kECentreMix);
  WoSound3DResult res = Default3DResult();
  // The 3D result is needed before the slot is chosen, because its priority factor takes part in
  // the choice.
  if (is3D && woSound3DCalcChannels(channels, listener, source, S.I32(kE3DSet), S.F32(kEStereoWidth), panDepth, centre,
                                    &res) != 0)
    return kWoSound3DCalcFailed;
  int32_t slot = -1;
  if (uint32_t r = ChooseSlot(S, group, is3D ? res.priorityFactor : 1.0f, bankSlot, soundIndex, id, &slot); r != 0)
    return r;
  float randomVolume = woSoundRandomVolume(rnd);
  // Compute makes the same bus check, but a bad bus has to return before the pitch draw, which is
  // handed the shared lastRandomPitch.
  int32_t bus = S.I32(kEBus);
  WoSoundChainInfo chain{};
  if (bus < 0) return kWoSoundBadBus;
  if (uint32_t r = woSoundGetBusChainInfo(uint32_t(bus), &chain); r != 0) return r;
  float randomPitch = woSoundRandomPitch(&t.lastRandomPitch, rnd);
  float randomPan = is3D ? 0.0f : woSoundRandomPan(rnd);
  MixInputs in{&params,
               randomVolume,
               randomPitch,
               randomPan,
               panDepth,
               centre,
               channels,
               is3D ? &res : nullptr,
               is3D ? listener->micCurve : -1};
  float own = 0;
  if (uint32_t r = Compute(S, in, d, &own); r != 0) return r;
  // A sound with an attack starts silent; ComputeVoiceMix raises the gain on later passes.
  if (S.I32(kEAttack) > 0) d->dryGain = 0.0f;
  // Everything ComputeVoiceMix needs to repeat this computation is stored in the voice.
  Voice& v = t.voices[slot];
  v.randomVolume = randomVolume;
  v.randomPan = randomPan;
  v.randomPitch = randomPitch;
  v.panDepth = panDepth;
  v.centreMix = centre;
  v.is3D = is3D ? 1 : 0;
  if (is3D) {
    v.result3D = res;
    v.listener = *listener;
    v.source = *source;
  }
  v.channels = channels;
  v.gain = d->dryGain;
  v.ownLevel = own;
  v.pitch = d->pitch;
  v.params = params;
  d->done = 0;
  d->formatType = S.FormatType();
  d->loopStart = S.U32(kELoopStart);
  d->loopLength = S.U32(kELoopLength);
  d->bankSlot = bankSlot;
  d->soundIndex = soundIndex;
  d->voiceSlot = slot;
  return 0;
}

uint32_t StartDescriptor(const MixParams& d) {
  int32_t handle = -1;
  if (uint32_t r = BankWaveHandle(d.bankSlot, d.soundIndex, &handle); r != 0) return r;
  int32_t i = d.voiceSlot;
  // The send bus and level are stored in the slot first, so that StartMixVoice sets them on the
  // channel as it claims it. Push follows once the slot is active, and playing comes last, so the
  // sound does not start with the values of an earlier voice.
  SetFxBus(i, d.fxBus);
  MixVoiceSetSendLevel(i, d.sendLevel);
  if (uint32_t r = StartMixVoice(i, d.formatType, handle, d.loopStart, d.loopLength); r != 0) return r;
  Push(i, d);
  VoiceTables& t = T();
  Voice& v = t.voices[i];
  // While everything is paused, a new pausable voice starts out paused, with its real state saved
  // beside it.
  if (t.paused && v.state != kPaused && VoicePausable(v)) {
    v.savedState = v.state;
    v.state = kPaused;
  }
  if (v.state == kPaused)
    MixVoicePause(i, true);
  else
    MixVoicePlay(i);
  return 0;
}

// Repeats Compute from the stored values and then applies the fades. A gain of 0.8 halfway through
// both, with factors of 0.5 each, becomes 0.2. The format, loop and bank fields of d are not
// filled, so the result is for Push and not for StartDescriptor.
uint32_t ComputeVoiceMix(int32_t slot, MixParams* d) {
  const Voice& v = T().voices[slot];
  if (v.state == kFree || v.state == kReserved || !v.sound) return kWoSoundFailed;
  MixInputs in{&v.params,          v.randomVolume, v.randomPitch, v.randomPan,
               v.panDepth,         v.centreMix,    v.channels,    v.is3D ? &v.result3D : nullptr,
               v.listener.micCurve};
  float own = 0;
  if (Compute(v.sound, in, d, &own) != 0) return kWoSoundFailed;
  d->done = 0;
  d->dryGain *= woSoundFadeInFactor(v.sound.I32(kEAttack), v.playTime);
  // A release time above 0 means the voice is fading out; a factor of 0 or less marks it done.
  if (v.releaseTime > 0) {
    float f = woSoundFadeOutFactor(v.sound.I32(kERelease), v.releaseTime);
    if (f <= 0.0f) {
      d->done = 1;
      d->dryGain = 0.0f;
    } else {
      d->dryGain *= f;
    }
  }
  // Compute set this from the gain before the fades, so it has to be derived again.
  d->dryGainDb = woSoundGainToDb(d->dryGain);
  d->voiceSlot = slot;
  return 0;
}

// Releases without waiting, in steps over several calls: a channel that is no longer busy is
// freed, and a later call resets the slot once the release is confirmed.
void ServiceMixVoices() {
  VoiceTables& t = T();
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    MixVoice& m = t.mix[i];
    if (!m.active) continue;
    if (m.freed) {
      if (woMixIsReleased(m.channel, m.serial)) MixVoiceReset(i);
    } else if (!woMixIsBusy(m.channel)) {
      woMixFreeChannel(m.channel);
      m.freed = 1;
    }
  }
}

void ProcessVoices() {
  VoiceTables& t = T();
  MixParams d;
  for (int32_t i = 0; i < kVoiceSlots; ++i) {
    Voice& v = t.voices[i];
    // A reserved slot may have no active mixer voice yet, and the check below would reset it.
    if (v.state == kReserved) continue;
    const MixVoice& m = t.mix[i];
    if (m.active) {
      // A freed channel counts as finished. A voice still starting or paused is kept although its
      // channel is not busy.
      bool busy = !m.freed && woMixIsBusy(m.channel);
      if (v.state == kStarting && busy)
        v.state = kPlaying;
      else if (!busy && v.state != kFree && v.state != kStarting && v.state != kPaused)
        ResetVoice(i);
    } else if (v.state != kFree) {
      ResetVoice(i);
    }
    // Tested again because the resets above may just have emptied the slot.
    if (v.state == kFree) continue;
    if (ComputeVoiceMix(i, &d) != 0) continue;
    v.gain = d.dryGain;
    v.pitch = d.pitch;
    if (d.done) {
      // The voice is not reset here; a later pass does that when it finds the channel no longer
      // busy.
      MixVoiceSetSendLevel(i, 0.0f);
      MixVoiceStop(i);
    } else {
      Push(i, d);
    }
  }
}

}  // namespace sound::library
