// The mixer's flat interface: what voices, stream players and the library
// frame call with a channel, bus or FX-bus index. Every call forwards to the
// one process-wide mixer engine. Indices are checked here: a channel, bus,
// row, output or slot outside its range changes nothing, and getters answer
// 0 (or false, or null) for it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/library/mixer/decoder.h"
#include "sound/library/mixer/effect.h"
#include "sound/library/mixer/engine.h"

namespace sound::library::mixer {

using MixAllocFn = void* (*)(size_t bytes);
using MixFreeFn = void (*)(void* block);

// A channel index or source call with a channel the mixer does not have.
constexpr int32_t kMixBadChannel = static_cast<int32_t>(0x80000003u);
constexpr uint32_t kLhpfSize = 80;
constexpr uint32_t kEffectInstanceCount = 2;

// The engine behind the interface; null before woMixInit and after woMixTerm.
VoiceCallback* MixEngine();

}  // namespace sound::library::mixer

// ---- life cycle and output ---------------------------------------------------
bool woMixInitWindow(void* window);
bool woMixInit();
void woMixTerm();
bool woMixRestart(void* window);
bool woMixSuspend();
bool woMixResume();
void woMixSetAlloc(sound::library::mixer::MixAllocFn fn);
void woMixSetFree(sound::library::mixer::MixFreeFn fn);
sound::library::mixer::MixAllocFn woMixGetAlloc();
// The mixer's release routine: hands a block back to the free callback.
sound::library::mixer::MixFreeFn woMixGetFree();
void woMixSetTickCallback(sound::library::mixer::BlockCallback fn, void* user);
void woMixGetTickCallback(sound::library::mixer::BlockCallback* fn, void** user);
void woMixSetMasterVolume(float volume);
float woMixGetMasterVolume();
uint32_t woMixGetOutputChannels();

// ---- statistics ----------------------------------------------------------------
uint32_t woMixGetBusCount();
uint32_t woMixGetChannelCount();
uint32_t woMixGetTickCount();
double woMixGetLastTickTime();
double woMixGetAverageTickTime();
double woMixGetPeakTickTime();
uint32_t woMixGetAllocFailures();
uint32_t woMixGetChannelsInUse();
// The 8192-byte block mixed last (256 frames x 8 floats); null without a mixer.
const float* woMixGetOutputBlock();

// ---- channels --------------------------------------------------------------------
int32_t woMixAllocChannel();
int32_t woMixFreeChannel(int32_t channel);
int32_t woMixSetSample(int32_t channel, uint32_t format, const void* image, uint32_t imageSize, void* data,
                       uint32_t dataSize);
int32_t woMixSetStream(int32_t channel, uint32_t format, const void* header, uint32_t headerSize, void* ring,
                       uint32_t ringSize);
uint32_t woMixSubmit(int32_t channel, const void* data, uint32_t size, uint32_t flag);
uint32_t woMixGetFreeSpace(int32_t channel);
void woMixPlay(int32_t channel);
void woMixStop(int32_t channel);
void woMixPause(int32_t channel, bool on);
bool woMixIsBusy(int32_t channel);
bool woMixIsPaused(int32_t channel);
bool woMixIsFinished(int32_t channel);
bool woMixIsReleased(int32_t channel, uint32_t serial);
// Completes a requested release between mixing passes, on the caller's
// thread; true when the channel is released.
bool woMixCompleteRelease(int32_t channel, uint32_t serial);
// Mixing passes made since the engine was made (0 without a mixer).
uint32_t woMixGetPassCount();
uint32_t woMixGetSerial(int32_t channel);
uint32_t woMixGetPosition(int32_t channel);
float woMixGetPlayTime(int32_t channel);  // milliseconds
void woMixSetVolume(int32_t channel, float volume);
float woMixGetVolume(int32_t channel);
void woMixSetRate(int32_t channel, float rate);
float woMixGetRate(int32_t channel);
void woMixSetGainRow(int32_t channel, const float* gains, uint32_t count, uint32_t row);
void woMixSetGains(int32_t channel, const float* gains, uint32_t count);
void woMixSetGain(int32_t channel, float value, uint32_t row, uint32_t output);
void woMixSetSendTarget(int32_t channel, uint32_t fxBus);
void woMixSetSendLevel(int32_t channel, float level);
uint32_t woMixSetEffect(int32_t channel, uint32_t slot, uint32_t code, void* params);
void woMixClearEffects(int32_t channel);
void woMixSetUpdateCallback(int32_t channel, sound::library::mixer::ChannelCallback fn, void* user);
void woMixSetEndCallback(int32_t channel, sound::library::mixer::ChannelCallback fn, void* user);
void woMixSetEventCallback(int32_t channel, sound::library::mixer::ChannelCallback fn, void* user);
void woMixGetUpdateCallback(int32_t channel, sound::library::mixer::ChannelCallback* fn, void** user);
void woMixGetEndCallback(int32_t channel, sound::library::mixer::ChannelCallback* fn, void** user);
void woMixGetEventCallback(int32_t channel, sound::library::mixer::ChannelCallback* fn, void** user);
MixerChannel* woMixGetChannel(int32_t channel);

// ---- buses and FX buses ------------------------------------------------------------
void woMixSetBusVolume(uint32_t bus, float volume);
float woMixGetBusVolume(uint32_t bus);
uint32_t woMixSetBusEffect(uint32_t bus, uint32_t slot, uint32_t code, void* params);
uint32_t woMixSetFxBusEffect(uint32_t fxBus, uint32_t slot, uint32_t code, void* params);
void woMixClearBusEffects(uint32_t bus);
void woMixClearFxBusEffects(uint32_t fxBus);
void woMixSetFxBusVolume(uint32_t fxBus, float volume);

// ---- effect instances (slots 0..1) ---------------------------------------------------
uint32_t woMixCreateEffect(uint32_t slot, uint32_t code, void* params);
void woMixDestroyEffect(uint32_t slot);
uint32_t woMixUpdateEffect(uint32_t slot, const void* params);
bool woMixIsEffectUsed(uint32_t slot);
void woMixAttachEffect(uint32_t fxBus, uint32_t slot);

// ---- registries and the "LHPF" block ---------------------------------------------------
uint32_t woMixRegisterDecoder(const sound::library::mixer::DecoderEntry& entry);
uint32_t woMixRegisterEffect(const sound::library::mixer::EffectEntry& entry);
uint32_t woMixLhpfSize();
void woMixLhpfInit(void* block);
void woMixLhpfSet(void* block, float low, float high);
