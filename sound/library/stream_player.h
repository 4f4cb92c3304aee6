// Stream players: up to eight players, each with a reader thread, a block
// buffer, a ring and a bank header buffer, that open a stream bank entry or
// a whole sound file through the stream file callbacks, keep their mixer
// channel's ring fed block by block, and compute gain, send, pan, pitch and
// filter from their own settings, the sound's and the bus chain's.
// Asynchronous failures are only reported through woStreamGetLastResult.
#pragma once
#include <cstdint>

constexpr uint32_t kWoStreamMaxPlayers = 8;
constexpr uint32_t kWoStreamNameMax = 255;
constexpr uint32_t kWoStreamBadIndex = 0x8000000au;
constexpr uint32_t kWoStreamIdle = 0x8000000bu;
constexpr uint32_t kWoStreamOpenFailed = 0x8000000du;
constexpr uint32_t kWoStreamReadFailed = 0x80000044u;
constexpr uint32_t kWoStreamBadEntry = 0x80000045u;
constexpr uint32_t kWoStreamNoThread = 0x80000048u;

// States reported by woStreamGetState.
constexpr int32_t kWoStreamStateIdle = 0;
constexpr int32_t kWoStreamStateOpening = 1;
constexpr int32_t kWoStreamStatePrepared = 2;
constexpr int32_t kWoStreamStatePlaying = 3;
constexpr int32_t kWoStreamStatePaused = 4;
constexpr int32_t kWoStreamStateStopping = 5;

using WoStreamEndFn = void (*)(int32_t player, void* user);
using WoStreamEventFn = void (*)(int32_t player, void* user, uint32_t flags);

// ---- set-up and tear-down ---------------------------------------------------------
uint32_t woStreamInit(int32_t count);
uint32_t woStreamSetBufferSizes(int32_t index, uint32_t bytesPerBlock, uint32_t headerEntries, int32_t unused1,
                                int32_t unused2, uint32_t blockCount);
uint32_t woStreamAllocBuffers();
uint32_t woStreamTerm();
uint32_t woStreamSetThreadPriority(int32_t priority);
uint32_t woStreamSetPauseOverride(int32_t flag);
uint32_t woStreamSetEndCallback(int32_t index, WoStreamEndFn fn, void* user);
uint32_t woStreamSetEventCallback(int32_t index, WoStreamEventFn fn, void* user);
uint32_t woStreamSetOpenParam(int32_t index, uint64_t param);

// ---- opening and starting (entry -1: the whole file) -------------------------------------
uint32_t woStreamPlay(int32_t index, const char* name, uint32_t base, int32_t entry);
uint32_t woStreamPlayAt(int32_t index, const char* name, uint32_t base, int32_t entry, uint32_t startSample);
uint32_t woStreamPlayFile(int32_t index, const char* name, uint32_t base);
uint32_t woStreamPlayFileAt(int32_t index, const char* name, uint32_t base, uint32_t startSample);
uint32_t woStreamPrepare(int32_t index, const char* name, uint32_t base, int32_t entry);
uint32_t woStreamPrepareAt(int32_t index, const char* name, uint32_t base, int32_t entry, uint32_t startSample);
uint32_t woStreamPrepareFile(int32_t index, const char* name, uint32_t base);
uint32_t woStreamPrepareFileAt(int32_t index, const char* name, uint32_t base, uint32_t startSample);
uint32_t woStreamPlayFadeIn(int32_t index, const char* name, uint32_t base, int32_t entry, float ms);
uint32_t woStreamPlayFadeInAt(int32_t index, const char* name, uint32_t base, int32_t entry, float ms,
                              uint32_t startSample);
uint32_t woStreamPlayFileFadeIn(int32_t index, const char* name, uint32_t base, float ms);
uint32_t woStreamPlayFileFadeInAt(int32_t index, const char* name, uint32_t base, float ms, uint32_t startSample);
// The entry count of the bank at `base` (read on the player's thread), or an
// error code.
uint32_t woStreamReadBankHeader(int32_t index, const char* name, uint32_t base);
uint32_t woStreamStart(int32_t index);
uint32_t woStreamFadeIn(int32_t index, float ms);

// ---- stopping, pausing, fading ---------------------------------------------------------
uint32_t woStreamStop(int32_t index);
uint32_t woStreamFadeOut(int32_t index, float ms);
uint32_t woStreamPause(int32_t index, int32_t flag);
uint32_t woStreamSetVolumeFade(int32_t index, float linear, float ms);
uint32_t woStreamCancelFade(int32_t index);

// ---- parameters -----------------------------------------------------------------------------
uint32_t woStreamSetVolume(int32_t index, float linear);
uint32_t woStreamSetVolumeDb(int32_t index, float db);
uint32_t woStreamSetSendLevel(int32_t index, float linear);
uint32_t woStreamSetSendLevelDb(int32_t index, float db);
uint32_t woStreamSetBus(int32_t index, int32_t bus);
uint32_t woStreamSetBusIndex(int32_t index, int32_t bus);
uint32_t woStreamSetSendBus(int32_t index, int32_t fxBus);
uint32_t woStreamSetPan(int32_t index, float degrees);
uint32_t woStreamSetPitch(int32_t index, int32_t cents);
uint32_t woStreamSetSpeakerGains(int32_t index, const float* gains, int32_t count);
uint32_t woStreamSetSpeakerGainRow(int32_t index, const float* gains, int32_t count, int32_t row);
uint32_t woStreamSetLowPass(int32_t index, float value);
uint32_t woStreamSetHighPass(int32_t index, float value);

// ---- queries ------------------------------------------------------------------------------------
int32_t woStreamGetState(int32_t index);
int32_t woStreamIsOpen(int32_t index);
int32_t woStreamIsReady(int32_t index);
int32_t woStreamIsPaused(int32_t index);
uint32_t woStreamGetPosition(int32_t index);
uint32_t woStreamGetPositionMs(int32_t index);
uint32_t woStreamGetLength(int32_t index);
uint32_t woStreamGetLengthMs(int32_t index);
uint32_t woStreamGetQueuedBytes(int32_t index);
uint32_t woStreamGetQueuedSamples(int32_t index);
uint32_t woStreamGetQueuedMs(int32_t index);
uint32_t woStreamGetVolume(int32_t index, float* out);
uint32_t woStreamGetVolumeDb(int32_t index, float* out);
int32_t woStreamGetBus(int32_t index);
uint32_t woStreamGetTotalDb(int32_t index, float* out);
int32_t woStreamGetHeaderValue(int32_t index);
uint32_t woStreamGetLastResult(int32_t index);
int32_t woStreamGetCount();
uint32_t woStreamUnsupported(int32_t index);

namespace sound::library {
// Mixing ticks of a time: (int)(ms / 5.333); 0 means at once.
int32_t StreamTicks(float ms);
// The speaker position of source channel `i` of a sound of `channels`
// channels (0 FL, 1 FR, 2 C, 3 LFE, 4 SL, 5 SR), or -1 (no row: silent).
int32_t StreamSpeakerOf(uint32_t channels, uint32_t i);
// Tests: runs on the mixing thread in a player's tick, between reading the
// player's fade and storing the fade's next state, as if the caller's thread
// ran at that moment; null removes it.
void SetStreamFadeTickHookForTest(void (*hook)(int32_t player));
}  // namespace sound::library
