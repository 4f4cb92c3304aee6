// The sound library's frame: start-up from the mixer set-up block and the
// window, the per-frame update, the audio output's re-attach, suspend and
// resume, the global pause, master volume and output mode, the six global
// levels with the program volume curve, the memory callbacks and the
// result codes of the whole interface.
#pragma once
#include <cstddef>
#include <cstdint>

struct WoSoundMixerSetup;

constexpr uint32_t kWoSoundFailed = 0x80000000u;
constexpr uint32_t kWoSoundAlreadySetUp = 0x80000028u;
constexpr uint32_t kWoSoundNotSetUp = 0x80000029u;
constexpr uint32_t kWoSoundBadVolume = 0x8000002au;
constexpr uint32_t kWoSoundBadOutputMode = 0x8000002bu;
constexpr uint32_t kWoSoundBadGlobal = 0x8000002cu;
constexpr uint32_t kWoSoundTooManyGroups = 0x80000014u;

using WoSoundAllocFn = void* (*)(size_t bytes);
using WoSoundFreeFn = void (*)(void* block);

// Sets the library up from a mixer set-up block of `size` bytes and the
// window behind `window` (may be null: the output attaches later through
// woSoundStartOutput). 0, kWoSoundAlreadySetUp, or the set-up's error (the
// library then counts as set up; woSoundTerm releases it).
uint32_t woSoundInit(const void* setup, size_t size, void* const* window);
uint32_t woSoundInitNoWindow(const void* setup, size_t size);
uint32_t woSoundTerm();
// One frame of library work; kWoSoundFailed for 0 ms.
uint32_t woSoundUpdate(uint32_t ms);
uint32_t woSoundStartOutput(void* const* window);
uint32_t woSoundSuspendOutput();
uint32_t woSoundResumeOutput();
// The output engine is stopped by woSoundSuspendOutput (until a resume or
// a re-attach).
bool woSoundIsOutputSuspended();
bool woSoundIsInitialised();

uint32_t woSoundLoadMixerSetup(const void* setup, size_t size);
uint32_t woSoundLoadMixerSetupText(const char* text, size_t size);
int32_t woSoundGetSetupBusCount();
int32_t woSoundGetSetupFxBusCount();
int32_t woSoundGetFxCount();
int32_t woSoundGetOutputModeCount();
int32_t woSoundGetCompressorCount();
int32_t woSoundGetMicCurveCount();

uint32_t woSoundPauseAll();
uint32_t woSoundResumeAll();
int32_t WoSoundIsPaused();
void woSoundSetPauseAllMode(int32_t mode);

uint32_t woSoundSetMasterVolume(float linear);
float woSoundGetMasterVolume();
uint32_t woSoundSetOutputMode(int32_t mode);
int32_t woSoundGetOutputMode();

uint32_t woSoundSetHeadroom(float db);
uint32_t woSoundSetZeroLevel(float db);
uint32_t woSoundSetDownmixRearVolOffset(float db);
uint32_t woSoundSetProgVolTargetGain(float db);
uint32_t woSoundSetProgVolTargetPoint(float point);
uint32_t woSoundSetWiiControllerGain(float value);
float woSoundGetHeadroom();
float woSoundGetZeroLevel();  // -90 while the library is not set up
float woSoundGetDownmixRearVolOffset();
float woSoundGetProgVolTargetGain();
float woSoundGetProgVolTargetPoint();
float woSoundGetWiiControllerGain();

void woSoundEnableMicMode();
void woSoundDisableMicMode();
uint32_t woSoundGetMicGain(int32_t curve, float azimuth, float* out);

float woSoundLinearToDecibel(float linear);
float woSoundDecibelToLinear(float db);

void woSoundSetAllocator(WoSoundAllocFn fn);
void woSoundSetFree(WoSoundFreeFn fn);
WoSoundAllocFn woSoundGetAllocator();
WoSoundFreeFn woSoundGetFree();

namespace sound::library {
// The decoded set-up in force; null while the library is not set up.
const WoSoundMixerSetup* CurrentSetup();
// FX bus 0's reverb state; null while the library is not set up.
void* ReverbState();
}  // namespace sound::library
