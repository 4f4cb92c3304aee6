// The library frame: the output object (mixer, reverb, filter pool) and the
// system context (levels, set-up copy, pause and mode state), start-up,
// update, shutdown, and the global settings.
#include "sound/library/sound_library.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "sound/library/buses.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/mixer/reverb.h"
#include "sound/library/mixer_setup.h"
#include "sound/library/mixer_setup_text.h"
#include "sound/library/panner.h"
#include "sound/library/sound_3d.h"
#include "sound/library/sound_bank.h"
#include "sound/library/sound_util.h"
#include "sound/library/stream_file.h"
#include "sound/library/stream_player.h"
#include "sound/library/voices.h"

using namespace sound::library;

namespace {

// The size is rounded up because std::aligned_alloc wants a multiple of the alignment: 1 becomes
// 16, 17 becomes 32. A request for 0 bytes still gets a 16-byte block.
void* DefaultAlloc(size_t bytes) {
  size_t rounded = (bytes + 15) & ~size_t(15);
  return std::aligned_alloc(16, rounded == 0 ? 16 : rounded);
}
void DefaultFree(void* p) { std::free(p); }

// Block allocates through the first pointer and releases through the second as they stand at that
// moment, so the two must be changed as a pair and not while a block from the old pair is alive.
WoSoundAllocFn gAlloc = DefaultAlloc;
WoSoundFreeFn gFree = DefaultFree;

// A block from the library's allocator, handed back through its free
// callback.
struct Block {
  void* p = nullptr;
  // The memory comes back zeroed. When the allocator fails, p stays null and nothing is thrown, so
  // users must test p before handing it on.
  explicit Block(size_t bytes) : p(gAlloc(bytes)) {
    if (p) std::memset(p, 0, bytes);
  }
  ~Block() {
    if (p) gFree(p);
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
};

// The output: FX bus 0's reverb state; the mixer voices, the wave table
// and the filter pool live with the voice and bank tables.
struct WoSoundOutput {
  std::unique_ptr<Block> reverb;
};

// These positions index both the context's globals and the set-up's globals, which ApplySetup
// copies one for one. A new or moved entry has to change in both arrays and in the default row
// below.
enum GlobalIndex { kGHeadroom, kGZero, kGRear, kGTargetGain, kGTargetPoint, kGWii };

struct WoSoundContext {
  uint32_t voiceIdCounter = 0;
  int32_t outputMode = 4;
  int32_t busMeterEnabled = 1;
  int32_t micMode = 0;
  int32_t paused = 0;
  int32_t pauseEverything = 0;
  // In GlobalIndex order. The getters at the end repeat these numbers as their fallbacks, so a
  // level reads the same without a context as in a fresh one.
  float globals[6] = {12.0f, -90.0f, -3.0f, -45.0f, 0.1f, 0.0f};
  int32_t lastRandomPitch = 0;
  WoSoundMixerSetup setup{};
};

std::unique_ptr<WoSoundOutput> gOutput;
std::unique_ptr<WoSoundContext> gContext;
// Kept outside the context so that the query works with no library set up, and atomic so that
// another thread may ask.
std::atomic<bool> gSuspended{false};
// The pause calls decide by this flag; the context's paused field is set alongside it. It outlives
// the context, which is why woSoundTerm clears it by hand.
int32_t gVoicesPaused = 0;

// True from the moment woSoundInit makes the output, thus also after a refused set-up. Calls that
// need set-up values test gContext instead.
bool Ready() { return gOutput != nullptr; }

// Puts the decoded set-up into force for woSoundInit and both load calls. It stops at the first
// error and does not roll back: a failure in the voice groups comes after the buses, levels and
// speaker layouts have already changed.
uint32_t ApplySetup() {
  WoSoundContext& c = *gContext;
  const WoSoundMixerSetup& s = c.setup;
  woSoundApplyBusSetup();
  for (int g = 0; g < 6; ++g) c.globals[g] = s.globals[g];
  // At most ten layouts are passed on, however many the set-up counts. The angle at index 3 is
  // left out of both calls.
  int32_t modes = s.outputModeCount < 10 ? s.outputModeCount : 10;
  for (int32_t i = 0; i < modes; ++i) {
    const int32_t* a = s.outputModes[i].angles;
    uint32_t r = woSoundSetSpeakerLayout(i, float(a[0]), float(a[1]), float(a[2]), float(a[4]), float(a[5]));
    if (r != 0) return r;
    woSoundSetSpeakerLayoutInt(i, a[0], a[1], a[2], a[4], a[5]);
  }
  // Mode 4 exists from five modes upwards. With fewer, the mode chosen earlier stays current.
  if (s.outputModeCount > 4) {
    c.outputMode = 4;
    woSoundSelectSpeakerLayout(4);
  }
  if (uint32_t r = LoadVoiceGroups(s); r != 0) return r;
  if (s.compressorCount > 16 || s.compressorCount < 0) return kWoSoundFailed;
  return 0;
}

}  // namespace

namespace sound::library {
// Points into the context itself, so a later load changes what the holder sees, and woSoundTerm
// leaves the pointer dangling.
const WoSoundMixerSetup* CurrentSetup() { return gContext ? &gContext->setup : nullptr; }
void* ReverbState() { return gOutput && gOutput->reverb ? gOutput->reverb->p : nullptr; }
}  // namespace sound::library

// ---- lifetime and frame ---------------------------------------------------------

uint32_t woSoundInit(const void* setup, size_t size, void* const* window) {
  // Checked before anything is touched, so a second start-up leaves the running library and its
  // set-up as they were.
  if (gOutput) return kWoSoundAlreadySetUp;
  gOutput = std::make_unique<WoSoundOutput>();
  // The output: the mixer on the library's memory callbacks, FX bus 0's
  // reverb and the filter pool.
  woMixSetAlloc(gAlloc);
  // The mixer gets both callbacks before it starts, so that its start-up can already use them.
  // Changing the library's allocator later does not pass the new one to the mixer.
  woMixSetFree(gFree);
  if (!woMixInitWindow(window ? *window : nullptr)) return kWoSoundFailed;
  gSuspended.store(false);
  InstallDefaultStreamFiles();
  gOutput->reverb = std::make_unique<Block>(woMixReverbSize());
  // Without memory for the reverb, start-up goes on and FX bus 0 simply gets no effect here;
  // ReverbState then returns null.
  if (gOutput->reverb->p) {
    woMixReverbInit(gOutput->reverb->p);
    woMixSetFxBusEffect(0, 0, ChunkId("FRVB"), gOutput->reverb->p);
  }
  if (!gContext) gContext = std::make_unique<WoSoundContext>();
  // The tables have to exist before the set-up is applied, because ApplySetup writes into the bus
  // tables and loads the voice groups.
  CreateBankTables();
  CreateVoiceTables();
  ResetBusTables();
  ResetPanner();
  gContext->outputMode = 4;
  gContext->voiceIdCounter = 0;
  // A null block counts as empty whatever size says. An error here or in ApplySetup returns with
  // output, context and tables in place, and woSoundTerm has to release them.
  if (uint32_t r = DecodeMixerSetup(base::ByteView(setup, setup ? size : 0), gContext->setup); r != 0) return r;
  if (uint32_t r = ApplySetup(); r != 0) return r;
  ClearVoiceQueue();
  // Presets go on after the set-up is in force. From then on woSoundUpdate reapplies just those
  // buses whose effect is marked as changed.
  for (int32_t i = 0; i < woSoundGetFxBusCount(); ++i) ApplyFxBusPreset(i);
  return 0;
}

uint32_t woSoundInitNoWindow(const void* setup, size_t size) { return woSoundInit(setup, size, nullptr); }

// Takes things down in dependency order: voices stop before their tables go, and the mixer ends
// before gOutput is reset, because FX bus 0 was given the memory of the reverb block that gOutput
// owns. The allocator callbacks survive for the next start-up.
uint32_t woSoundTerm() {
  if (!gOutput) return kWoSoundNotSetUp;
  woSoundStopAllNow();
  FreeReservedSlots();
  DestroyBankTables();
  DestroyVoiceTables();
  gContext.reset();
  ReleaseDefaultStreamFiles();
  woMixTerm();
  gOutput.reset();
  ResetBusTables();
  gVoicesPaused = 0;
  gSuspended.store(false);
  return 0;
}

uint32_t woSoundUpdate(uint32_t ms) {
  if (!Ready()) return kWoSoundNotSetUp;
  if (ms == 0) return kWoSoundFailed;
  // Anything above the int32_t range is capped, since a plain cast could turn a huge step
  // negative: 0x80000000 ms becomes 0x7fffffff.
  int32_t t = ms > 0x7fffffffu ? 0x7fffffff : int32_t(ms);
  // 1: voice fades. 2: bus volume and mute fades.
  StepVoiceFades(t);
  StepBusFades(t);
  // 3: bus meters and compressors; every playing stream player meters its
  // last total level on its bus.
  if (BusMeterEnabled()) {
    StartBusMeter();
    // Tells FinishBusMeter whether any player supplied a level this frame. It is called even when
    // none did, so the meters still see the time pass.
    bool metered = false;
    for (int32_t i = 0; i < woStreamGetCount(); ++i) {
      float db = 0;
      // A non-zero result means there is no level to read, and the player is left out of the
      // metering.
      if (woStreamGetTotalDb(i, &db) != 0) continue;
      MeterBusLevel(uint32_t(woStreamGetBus(i)), db);
      metered = true;
    }
    FinishBusMeter(t, metered);
  }
  // 4-7: voice times, delayed starts, prepared layers and mixer voices.
  StepVoices(t);
  // 8: FX bus effects that changed.
  for (int32_t i = 0; i < woSoundGetFxBusCount(); ++i)
    if (woSoundTakeFxBusEffectChanged(i)) ApplyFxBusPreset(i);
  // 9: every voice's mix values. 10: the 3D update interval.
  MixVoices();
  woSound3DSetUpdateInterval(float(t));
  return 0;
}

uint32_t woSoundStartOutput(void* const* window) {
  if (!Ready()) return kWoSoundNotSetUp;
  // The parameter points at the window handle; a null pointer is passed on as a null window.
  woMixRestart(window ? *window : nullptr);
  gSuspended.store(false);  // attaching starts the engine
  return 0;
}

uint32_t woSoundSuspendOutput() {
  if (!Ready()) return kWoSoundNotSetUp;
  woMixSuspend();
  gSuspended.store(true);
  return 0;
}

uint32_t woSoundResumeOutput() {
  if (!Ready()) return kWoSoundNotSetUp;
  woMixResume();
  gSuspended.store(false);
  return 0;
}

bool woSoundIsOutputSuspended() { return gSuspended.load(); }
bool woSoundIsInitialised() { return Ready(); }

// ---- set-up -------------------------------------------------------------------------

uint32_t woSoundLoadMixerSetup(const void* setup, size_t size) {
  if (!gContext) return kWoSoundNotSetUp;
  // A decoding error returns before ApplySetup, so the tables and speaker layouts stay as they
  // were.
  if (uint32_t r = DecodeMixerSetup(base::ByteView(setup, setup ? size : 0), gContext->setup); r != 0) return r;
  return ApplySetup();
}

uint32_t woSoundLoadMixerSetupText(const char* text, size_t size) {
  if (!gContext) return kWoSoundNotSetUp;
  if (text == nullptr) return kSetupMissing;
  if (uint32_t r = ParseMixerSetupText(std::string_view(text, size), gContext->setup); r != 0) return r;
  return ApplySetup();
}

// Without a context these counts read 0, so a loop over them does nothing.
int32_t woSoundGetSetupBusCount() { return gContext ? gContext->setup.busCount : 0; }
int32_t woSoundGetSetupFxBusCount() { return gContext ? gContext->setup.fxBusCount : 0; }
int32_t woSoundGetFxCount() { return gContext ? gContext->setup.effectCount : 0; }
int32_t woSoundGetOutputModeCount() { return gContext ? gContext->setup.outputModeCount : 0; }
int32_t woSoundGetCompressorCount() { return gContext ? gContext->setup.compressorCount : 0; }
int32_t woSoundGetMicCurveCount() { return gContext ? gContext->setup.micCurveCount : 0; }

// ---- global state ---------------------------------------------------------------------

// The voices a pause stops come with the voice table; the flags are kept here.
uint32_t woSoundPauseAll() {
  if (!gContext) return kWoSoundNotSetUp;
  // Pauses do not nest: a second one fails without touching the voices, and one resume ends the
  // pause.
  if (gVoicesPaused) return kWoSoundFailed;
  gVoicesPaused = 1;
  PauseAllVoices();
  gContext->paused = 1;
  return 0;
}

uint32_t woSoundResumeAll() {
  if (!gContext) return kWoSoundNotSetUp;
  if (!gVoicesPaused) return kWoSoundFailed;
  gVoicesPaused = 0;
  ResumeAllVoices();
  gContext->paused = 0;
  return 0;
}

int32_t WoSoundIsPaused() { return gVoicesPaused; }

void woSoundSetPauseAllMode(int32_t mode) {
  if (gContext) gContext->pauseEverything = mode;
  // The voice table is told even when there is no context to keep the mode in.
  SetVoicePauseEverything(mode);
}

uint32_t woSoundSetMasterVolume(float linear) {
  if (!gContext) return kWoSoundNotSetUp;
  // Negative input is refused here, but there is no upper check: with the default curve 1.1
  // converts to +5 dB. The master volume is simply bus 0's volume.
  if (linear < 0.0f) return kWoSoundBadVolume;
  return woSoundSetBusVolume(0, woSoundLinearToDecibel(linear));
}

float woSoundGetMasterVolume() { return woSoundDecibelToLinear(woSoundGetBusVolume(0)); }

uint32_t woSoundSetOutputMode(int32_t mode) {
  if (!gContext) return kWoSoundNotSetUp;
  // The limit is the loaded set-up's own count: ten modes allow 0 to 9.
  if (mode < 0 || mode >= gContext->setup.outputModeCount) return kWoSoundBadOutputMode;
  gContext->outputMode = mode;
  woSoundSelectSpeakerLayout(mode);
  return 0;
}

int32_t woSoundGetOutputMode() { return gContext ? gContext->outputMode : 0; }

namespace {
// The caller works out ok beforehand. A missing context is reported ahead of a bad value, and a
// refused value leaves the old one standing.
uint32_t SetGlobal(int index, float value, bool ok) {
  if (!gContext) return kWoSoundNotSetUp;
  if (!ok) return kWoSoundBadGlobal;
  gContext->globals[index] = value;
  return 0;
}
float Global(int index, float fallback) { return gContext ? gContext->globals[index] : fallback; }
}  // namespace

uint32_t woSoundSetHeadroom(float db) { return SetGlobal(kGHeadroom, db, db >= 0.0f); }
uint32_t woSoundSetZeroLevel(float db) { return SetGlobal(kGZero, db, true); }
uint32_t woSoundSetDownmixRearVolOffset(float db) { return SetGlobal(kGRear, db, true); }
uint32_t woSoundSetProgVolTargetGain(float db) {
  // The context is tested first because this argument is evaluated before SetGlobal runs its own
  // check. The knee may not lie below the zero level: with -90 there, -95 is refused.
  return SetGlobal(kGTargetGain, db, gContext && db >= gContext->globals[kGZero]);
}
uint32_t woSoundSetProgVolTargetPoint(float p) { return SetGlobal(kGTargetPoint, p, p >= 0.0f && p <= 1.0f); }
uint32_t woSoundSetWiiControllerGain(float v) { return SetGlobal(kGWii, v, true); }
float woSoundGetHeadroom() { return Global(kGHeadroom, 12.0f); }
float woSoundGetZeroLevel() { return Global(kGZero, -90.0f); }
float woSoundGetDownmixRearVolOffset() { return Global(kGRear, -3.0f); }
float woSoundGetProgVolTargetGain() { return Global(kGTargetGain, -45.0f); }
float woSoundGetProgVolTargetPoint() { return Global(kGTargetPoint, 0.1f); }
float woSoundGetWiiControllerGain() { return Global(kGWii, 0.0f); }

void woSoundEnableMicMode() {
  if (gContext) gContext->micMode = 1;
}
void woSoundDisableMicMode() {
  if (gContext) gContext->micMode = 0;
}

uint32_t woSoundGetMicGain(int32_t curve, float azimuth, float* out) {
  if (out == nullptr) return kWoSoundFailed;
  *out = 0.0f;
  // The test against 8 bounds the index even when the set-up counts more curves. The output was
  // zeroed above, so a caller that ignores the failure reads 0.
  if (!gContext || gContext->micMode != 1 || curve < 0 || curve >= gContext->setup.micCurveCount || curve >= 8)
    return kWoSoundFailed;
  const auto& c = gContext->setup.micCurves[curve];
  return woSoundMicCurveGain(azimuth, c.levels, c.offsetDb, out);
}

// The program volume curve: a line from ZERO_LEVEL at 0 to the knee
// (PROG_VOL_TARGET_POINT, PROG_VOL_TARGET_GAIN), then a line to 0 dB at 1.
float woSoundLinearToDecibel(float x) {
  // With the defaults (-90, -45, 0.1), 0.05 lies on the lower line: 45 / 0.1 * 0.05 - 90 = -67.5
  // dB. 0.55 lies on the upper one: -45 / -0.9 * -0.45 = -22.5 dB. Both lines give -45 at the
  // knee.
  float z = woSoundGetZeroLevel(), g = woSoundGetProgVolTargetGain(), p = woSoundGetProgVolTargetPoint();
  if (x <= 0.0f) return z;
  if (x <= p) return (g - z) / p * x + z;
  return g / (p - 1.0f) * (x - 1.0f);
}

// The inverse of the curve above, split at the knee's gain instead of its point: -67.5 gives 0.1 /
// 45 * 22.5 = 0.05, and -22.5 gives 1 - 0.45 = 0.55. Levels at or below the zero level all become
// 0.
float woSoundDecibelToLinear(float d) {
  float z = woSoundGetZeroLevel(), g = woSoundGetProgVolTargetGain(), p = woSoundGetProgVolTargetPoint();
  if (d <= z) return 0.0f;
  if (d <= g) return p / (g - z) * (d - z);
  return (p - 1.0f) * d / g + 1.0f;
}

// Null brings the default back; pass null to both setters together, so that blocks are freed by
// the partner of what made them.
void woSoundSetAllocator(WoSoundAllocFn fn) { gAlloc = fn ? fn : DefaultAlloc; }
void woSoundSetFree(WoSoundFreeFn fn) { gFree = fn ? fn : DefaultFree; }
WoSoundAllocFn woSoundGetAllocator() { return gAlloc; }
WoSoundFreeFn woSoundGetFree() { return gFree; }
