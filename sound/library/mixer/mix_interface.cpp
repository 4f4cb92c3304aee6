// The mixer's flat interface over the one engine object, with the index
// checks the callers rely on and the effect-instance table.
#include "sound/library/mixer/mix_interface.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace sound::library::mixer;

namespace {

constexpr uint32_t kChannels = 192;
constexpr uint32_t kBuses = 8;
// Also the limit woMixSetSendTarget checks against.
constexpr uint32_t kFxBuses = 10;

// std::aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32. A
// request for 0 bytes gets a 16-byte block.
void* DefaultAlloc(size_t bytes) {
  size_t rounded = (bytes + 15) & ~size_t(15);
  return std::aligned_alloc(16, rounded == 0 ? 16 : rounded);
}
void DefaultFree(void* block) { std::free(block); }

// Allocation and release are set separately, so a caller that replaces one has to replace the
// other with its match, or blocks reach a function that did not make them.
MixAllocFn gAlloc = DefaultAlloc;
MixFreeFn gFree = DefaultFree;
// Reads gFree at each call, so a pointer got from woMixGetFree follows later changes. It also
// keeps null away from a caller's own free function.
void MixRelease(void* block) {
  if (block) gFree(block);
}

// Null before the init and after woMixTerm. The functions below test it and fall back to 0, null,
// false or -1 where they have something to answer.
std::unique_ptr<VoiceCallback> gEngine;
std::unique_ptr<EffectInstances> gInstances;

// The sign is tested before the cast, since -1 from a failed claim would otherwise become a huge
// index. The upper bound is left to the engine, and callers treat null as "no such channel".
MixerChannel* Ch(int32_t channel) {
  if (!gEngine || channel < 0) return nullptr;
  return gEngine->Channel(uint32_t(channel));
}
MixNode* Bus(uint32_t bus) { return gEngine ? gEngine->Bus(bus) : nullptr; }
MixNode* FxBus(uint32_t fxBus) { return gEngine ? gEngine->FxBus(fxBus) : nullptr; }

// Either out pointer may be null. Without a slot, the ones given are set to null, so the caller
// never reads stale values.
void GetSlot(const MixerChannel::CallbackSlot* slot, ChannelCallback* fn, void** user) {
  if (fn) *fn = slot ? slot->fn : nullptr;
  if (user) *user = slot ? slot->user : nullptr;
}

}  // namespace

namespace sound::library::mixer {
VoiceCallback* MixEngine() { return gEngine.get(); }
}  // namespace sound::library::mixer

// ---- life cycle and output ---------------------------------------------------

bool woMixInitWindow(void* window) {
  // A second init keeps the running engine with its channels and ignores the new window.
  if (gEngine) return true;
  gEngine = std::make_unique<VoiceCallback>();
  gEngine->Init(kChannels, kBuses, kFxBuses, window);
  gInstances = std::make_unique<EffectInstances>(kEffectInstanceCount);
  return true;
}

bool woMixInit() { return woMixInitWindow(nullptr); }

// Once both are gone, the calls here work as before the init, and another init builds a fresh
// engine.
void woMixTerm() {
  gInstances.reset();  // terms every used instance
  gEngine.reset();     // stops the output and frees the records
}

// Answers true without an engine too, so the result does not tell whether an output was
// reattached. Suspend and resume behave alike.
bool woMixRestart(void* window) {
  if (gEngine) gEngine->ReattachOutput(window);
  return true;
}

bool woMixSuspend() {
  if (gEngine) gEngine->SuspendOutput();
  return true;
}

bool woMixResume() {
  if (gEngine) gEngine->ResumeOutput();
  return true;
}

// Null brings the default back instead of leaving no allocator.
void woMixSetAlloc(MixAllocFn fn) { gAlloc = fn ? fn : DefaultAlloc; }
void woMixSetFree(MixFreeFn fn) { gFree = fn ? fn : DefaultFree; }
MixAllocFn woMixGetAlloc() { return gAlloc; }
MixFreeFn woMixGetFree() { return MixRelease; }

void woMixSetTickCallback(BlockCallback fn, void* user) {
  // Without an engine the callback is dropped, not remembered, so it has to be set after the init.
  if (gEngine) gEngine->SetBlockCallback(fn, user);
}

void woMixGetTickCallback(BlockCallback* fn, void** user) {
  if (fn) *fn = gEngine ? gEngine->blockCallback() : nullptr;
  if (user) *user = gEngine ? gEngine->blockUser() : nullptr;
}

// The master volume is simply the volume of bus 0; setting either one changes the other.
void woMixSetMasterVolume(float volume) { woMixSetBusVolume(0, volume); }
float woMixGetMasterVolume() { return woMixGetBusVolume(0); }
uint32_t woMixGetOutputChannels() { return kOutputChannels; }

// ---- statistics ----------------------------------------------------------------

uint32_t woMixGetBusCount() { return kBuses; }
// A fixed table size, answered even before the init; channels in use are counted separately.
uint32_t woMixGetChannelCount() { return kChannels; }
uint32_t woMixGetTickCount() { return gEngine ? gEngine->BlockCounter() : 0; }
double woMixGetLastTickTime() { return gEngine ? gEngine->LastTickTime() : 0; }
double woMixGetAverageTickTime() { return gEngine ? gEngine->AverageTickTime() : 0; }
double woMixGetPeakTickTime() { return gEngine ? gEngine->PeakTickTime() : 0; }
uint32_t woMixGetAllocFailures() { return gEngine ? gEngine->AllocFailures() : 0; }
uint32_t woMixGetChannelsInUse() { return gEngine ? gEngine->ChannelsInUse() : 0; }
const float* woMixGetOutputBlock() { return gEngine ? gEngine->OutputBlock() : nullptr; }

// ---- channels --------------------------------------------------------------------

int32_t woMixAllocChannel() { return gEngine ? gEngine->AllocChannel() : -1; }
int32_t woMixFreeChannel(int32_t channel) { return gEngine ? gEngine->FreeChannel(channel) : -1; }

int32_t woMixSetSample(int32_t channel, uint32_t format, const void* image, uint32_t imageSize, void* data,
                       uint32_t dataSize) {
  MixerChannel* c = Ch(channel);
  // The final false marks a sample held in memory. In the stream variant below, true makes `data`
  // a ring that woMixSubmit fills.
  return c ? c->SetSource(format, image, imageSize, data, dataSize, false) : kMixBadChannel;
}

int32_t woMixSetStream(int32_t channel, uint32_t format, const void* header, uint32_t headerSize, void* ring,
                       uint32_t ringSize) {
  MixerChannel* c = Ch(channel);
  return c ? c->SetSource(format, header, headerSize, ring, ringSize, true) : kMixBadChannel;
}

uint32_t woMixSubmit(int32_t channel, const void* data, uint32_t size, uint32_t flag) {
  MixerChannel* c = Ch(channel);
  // 0 stands for a missing channel as well as for data the channel did not take.
  return c ? c->Submit(data, size, flag) : 0;
}

uint32_t woMixGetFreeSpace(int32_t channel) {
  MixerChannel* c = Ch(channel);
  return c ? c->FreeSpace() : 0;
}

void woMixPlay(int32_t channel) {
  if (MixerChannel* c = Ch(channel)) c->Play();
}
void woMixStop(int32_t channel) {
  if (MixerChannel* c = Ch(channel)) c->Stop();
}
void woMixPause(int32_t channel, bool on) {
  if (MixerChannel* c = Ch(channel)) c->Pause(on);
}

bool woMixIsBusy(int32_t channel) {
  MixerChannel* c = Ch(channel);
  return c && c->IsBusy();
}

bool woMixIsPaused(int32_t channel) {
  MixerChannel* c = Ch(channel);
  return c && c->IsPaused();
}

bool woMixIsFinished(int32_t channel) {
  MixerChannel* c = Ch(channel);
  // All of these must hold: neither the current nor the prior state is playing, and the decoder
  // reported its end. A channel that is stopped with any other end status is not finished.
  return c && c->state.load() != kChannelPlaying && c->priorState.load() != kChannelPlaying &&
         c->endStatus.load() == kDecodeEnded;
}

// A channel the mixer does not have belongs to no caller: released.
bool woMixCompleteRelease(int32_t channel, uint32_t serial) {
  // Only negative indices are answered here; an index past the table goes on to the engine.
  if (!gEngine || channel < 0) return true;
  return gEngine->CompleteRelease(uint32_t(channel), serial);
}

uint32_t woMixGetPassCount() { return gEngine ? gEngine->PassCount() : 0; }

bool woMixIsReleased(int32_t channel, uint32_t serial) {
  MixerChannel* c = Ch(channel);
  // A missing channel counts as released, as in woMixCompleteRelease, so a caller polling for the
  // release does not wait forever.
  return !c || c->IsReleased(serial);
}

uint32_t woMixGetSerial(int32_t channel) {
  MixerChannel* c = Ch(channel);
  // 0 means no channel.
  return c ? c->serial : 0;
}

uint32_t woMixGetPosition(int32_t channel) {
  MixerChannel* c = Ch(channel);
  return c ? c->Position() : 0;
}

float woMixGetPlayTime(int32_t channel) {
  MixerChannel* c = Ch(channel);
  // Counts whole decoded blocks, so the answer moves in steps of 5.3333335: three blocks give 16.
  return c ? float(c->blocksDecoded.load()) * 5.3333335f : 0.0f;
}

void woMixSetVolume(int32_t channel, float volume) {
  if (MixerChannel* c = Ch(channel)) c->node.volume = volume;
}

float woMixGetVolume(int32_t channel) {
  MixerChannel* c = Ch(channel);
  return c ? c->node.volume : 0.0f;
}

void woMixSetRate(int32_t channel, float rate) {
  // SetRate clamps against the source's sample rate, so woMixGetRate may answer less than was
  // asked: 8 at 48000 Hz reads back as 4.
  if (MixerChannel* c = Ch(channel)) c->SetRate(rate);
}

float woMixGetRate(int32_t channel) {
  MixerChannel* c = Ch(channel);
  return c ? c->pitch : 0.0f;
}

void woMixSetGainRow(int32_t channel, const float* gains, uint32_t count, uint32_t row) {
  MixerChannel* c = Ch(channel);
  if (c && gains) c->SetGainRow(gains, count, row);
}

void woMixSetGains(int32_t channel, const float* gains, uint32_t count) { woMixSetGainRow(channel, gains, count, 0); }

void woMixSetGain(int32_t channel, float value, uint32_t row, uint32_t output) {
  if (MixerChannel* c = Ch(channel)) c->SetGain(value, row, output);
}

// A target outside the FX buses would name no node: refused.
void woMixSetSendTarget(int32_t channel, uint32_t fxBus) {
  MixerChannel* c = Ch(channel);
  // A refused target leaves the previous one in place. With ten FX buses, 0 to 9 are accepted.
  if (c && fxBus < kFxBuses) c->node.sendTargetId = fxBus;
}

void woMixSetSendLevel(int32_t channel, float level) {
  if (MixerChannel* c = Ch(channel)) c->node.sendLevel = level;
}

uint32_t woMixSetEffect(int32_t channel, uint32_t slot, uint32_t code, void* params) {
  MixerChannel* c = Ch(channel);
  // && binds tighter than ?:, so a missing channel and a refused effect both give 0.
  return c && c->node.SetEffect(slot, code, params) ? 1 : 0;
}

void woMixClearEffects(int32_t channel) {
  if (MixerChannel* c = Ch(channel)) c->node.ClearEffects();
}

void woMixSetUpdateCallback(int32_t channel, ChannelCallback fn, void* user) {
  // The public names differ from the fields: update is blockCallback and event is loopCallback.
  // Setter and getter have to use the same field.
  if (MixerChannel* c = Ch(channel)) c->blockCallback = {fn, user};
}
void woMixSetEndCallback(int32_t channel, ChannelCallback fn, void* user) {
  if (MixerChannel* c = Ch(channel)) c->endCallback = {fn, user};
}
void woMixSetEventCallback(int32_t channel, ChannelCallback fn, void* user) {
  if (MixerChannel* c = Ch(channel)) c->loopCallback = {fn, user};
}

void woMixGetUpdateCallback(int32_t channel, ChannelCallback* fn, void** user) {
  MixerChannel* c = Ch(channel);
  GetSlot(c ? &c->blockCallback : nullptr, fn, user);
}
void woMixGetEndCallback(int32_t channel, ChannelCallback* fn, void** user) {
  MixerChannel* c = Ch(channel);
  GetSlot(c ? &c->endCallback : nullptr, fn, user);
}
void woMixGetEventCallback(int32_t channel, ChannelCallback* fn, void** user) {
  MixerChannel* c = Ch(channel);
  GetSlot(c ? &c->loopCallback : nullptr, fn, user);
}

// Hands out the engine's own record, which is gone after woMixTerm, so the pointer must not be
// kept past it.
MixerChannel* woMixGetChannel(int32_t channel) { return Ch(channel); }

// ---- buses and FX buses ------------------------------------------------------------

void woMixSetBusVolume(uint32_t bus, float volume) {
  if (MixNode* n = Bus(bus)) n->volume = volume;
}

float woMixGetBusVolume(uint32_t bus) {
  MixNode* n = Bus(bus);
  // 0 is also the answer for a missing bus, so it does not prove that the bus is muted.
  return n ? n->volume : 0.0f;
}

uint32_t woMixSetBusEffect(uint32_t bus, uint32_t slot, uint32_t code, void* params) {
  MixNode* n = Bus(bus);
  return n && n->SetEffect(slot, code, params) ? 1 : 0;
}

uint32_t woMixSetFxBusEffect(uint32_t fxBus, uint32_t slot, uint32_t code, void* params) {
  MixNode* n = FxBus(fxBus);
  return n && n->SetEffect(slot, code, params) ? 1 : 0;
}

void woMixClearBusEffects(uint32_t bus) {
  if (MixNode* n = Bus(bus)) n->ClearEffects();
}
void woMixClearFxBusEffects(uint32_t fxBus) {
  if (MixNode* n = FxBus(fxBus)) n->ClearEffects();
}
void woMixSetFxBusVolume(uint32_t fxBus, float volume) {
  if (MixNode* n = FxBus(fxBus)) n->volume = volume;
}

// ---- effect instances --------------------------------------------------------------

uint32_t woMixCreateEffect(uint32_t slot, uint32_t code, void* params) {
  // The instance table exists only between init and term; outside that, creating and updating
  // answer 0.
  return gInstances ? gInstances->Create(slot, code, params) : 0;
}
void woMixDestroyEffect(uint32_t slot) {
  if (gInstances) gInstances->Destroy(slot);
}
uint32_t woMixUpdateEffect(uint32_t slot, const void* params) {
  return gInstances ? gInstances->Update(slot, params) : 0;
}
bool woMixIsEffectUsed(uint32_t slot) { return gInstances && gInstances->IsUsed(slot); }

void woMixAttachEffect(uint32_t fxBus, uint32_t slot) {
  MixNode* n = FxBus(fxBus);
  // Always uses effect slot 0 of the FX bus and replaces what was there. An unused instance
  // changes nothing. The node is given the instance's own state, not a copy made here, so the
  // instance has to outlive the attachment.
  if (n && gInstances && gInstances->IsUsed(slot)) n->SetEffect(0, gInstances->Tag(slot), gInstances->State(slot));
}

// ---- registries and the "LHPF" block ---------------------------------------------------

uint32_t woMixRegisterDecoder(const DecoderEntry& entry) { return RegisterDecoder(entry); }
uint32_t woMixRegisterEffect(const EffectEntry& entry) { return RegisterEffect(entry); }
// Callers provide the block themselves and need this size, because woMixLhpfInit clears that many
// bytes.
uint32_t woMixLhpfSize() { return kLhpfSize; }

void woMixLhpfInit(void* block) {
  if (block == nullptr) return;
  // woMixLhpfSet writes only the four coefficients, so the rest of the block gets its starting
  // zeros here and nowhere else in these functions.
  std::memset(block, 0, kLhpfSize);
  woMixLhpfSet(block, 1.0f, 1.0f);
}

// Leaves everything but the coefficients as it is, so the values can be changed later without
// clearing the block again.
void woMixLhpfSet(void* block, float low, float high) {
  if (block == nullptr) return;
  LhpfParams* p = static_cast<LhpfParams*>(block);
  LhpfPair lowPair = LhpfCoefficients(low);
  // The second control runs the other way: high 1.0 asks for the coefficients of 0, and high 0.25
  // for those of 0.75.
  LhpfPair highPair = LhpfCoefficients(1.0f - high);
  p->g1 = lowPair.g;
  p->k1 = lowPair.k;
  p->g2 = highPair.g;
  p->k2 = highPair.k;
}
