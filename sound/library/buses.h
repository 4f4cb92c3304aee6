// Buses and FX buses: 64 buses and 4 FX buses (slots 64-67) with a volume
// in dB, pan and pitch offsets and a parent, summed along the chain up to
// the master bus; volume and mute fades; the FX buses' effect slots that
// choose FX bus 0's reverb preset; bus metering and sidechain compressors.
#pragma once
#include <cstdint>

constexpr uint32_t kWoSoundBadBus = 0x80000001u;
constexpr uint32_t kWoSoundBadFxCount = 0x80000005u;
constexpr uint32_t kWoSoundBadFxBus = 0x80000006u;
constexpr uint32_t kWoSoundBadEffect = 0x80000007u;
constexpr uint32_t kWoSoundAllBuses = 0xFFFF;

struct WoSoundChainInfo {
  float level;
  float pan;
  int32_t pitch;
  int32_t effectCount;
  int32_t effects[32];
  int32_t buses[32];
};

struct WoSoundCompState {
  int32_t source, target;
  float thresholdDb, attack, release, amountDb;
  int32_t active, releasing;
  float meteredDb, duckDb;
};

uint32_t woSoundSetBusParams(uint32_t bus, float volumeDb, float pan, int32_t pitch);
uint32_t woSoundSetBusVolume(uint32_t bus, float db);
float woSoundGetBusVolume(uint32_t bus);
uint32_t woSoundSetBusPan(uint32_t bus, float pan);
float woSoundGetBusPan(uint32_t bus);
uint32_t woSoundSetBusPitch(uint32_t bus, int32_t cents);
int32_t woSoundGetBusPitch(uint32_t bus);
uint32_t woSoundFadeBusVolume(uint32_t bus, float targetDb, int32_t ms);
uint32_t woSoundResetBus(uint32_t bus);
uint32_t woSoundMuteBus(uint32_t bus, int32_t ms);
uint32_t woSoundUnmuteBus(uint32_t bus, int32_t ms);
int32_t woSoundIsBusChainMuted(uint32_t bus);
float woSoundGetBusLevel(uint32_t bus);
float woSoundGetBusChainVolume(uint32_t bus);
float woSoundGetBusChainPan(uint32_t bus);
int32_t woSoundGetBusChainPitch(uint32_t bus);
uint32_t woSoundGetBusChainInfo(uint32_t bus, WoSoundChainInfo* out);
int32_t woSoundGetBusParent(uint32_t bus);
uint32_t woSoundSetBusDuck(uint32_t bus, float db);
float woSoundGetBusDuck(uint32_t bus);

uint32_t woSoundSetFxBusVolume(int32_t fxBus, float db);
float woSoundGetFxBusVolume(int32_t fxBus);
uint32_t woSoundFadeFxBusVolume(int32_t fxBus, float targetDb, int32_t ms);
uint32_t woSoundMuteFxBus(int32_t fxBus, int32_t ms);
uint32_t woSoundUnmuteFxBus(int32_t fxBus, int32_t ms);
int32_t woSoundIsFxBusChainMuted(int32_t fxBus);
float woSoundGetFxBusChainVolume(int32_t fxBus);
uint32_t woSoundSetFxBusEffect(int32_t fxBus, int32_t effect);
uint32_t woSoundSetFxBusEffectShort(int32_t fxBus, int16_t effect);
int32_t woSoundTakeFxBusEffectChanged(int32_t fxBus);
uint32_t woSoundResetFxBus(int32_t fxBus);
uint32_t woSoundSetFxBusCount(int32_t count);
int32_t woSoundGetFxBusCount();
uint32_t woSoundApplyBusSetup();
void woSoundEnableBusMeter();
void woSoundDisableBusMeter();
float woSoundGetBusMeter(uint32_t bus);
uint32_t woSoundGetCompState(int32_t index, WoSoundCompState* out);

namespace sound::library {

// One step of the volume and mute fades of all 68 slots.
void StepBusFades(int32_t ms);
// Metering and compressors for one update: levels reset, then the players
// and voices that report a level meter it (MeterBusLevel); with nothing
// metered the compressors are reset, else they run.
void StartBusMeter();
void MeterBusLevel(uint32_t bus, float levelDb);
void FinishBusMeter(int32_t ms, bool anythingMetered);
// Applies FX bus i's reverb preset (walks its chain for the first effect).
void ApplyFxBusPreset(int32_t fxBus);
// The reverb preset row as the reverb's six parameters.
bool ReverbPresetParams(int32_t preset, float out[6]);
// Clears the bus table, the effect slots, the meters and the compressors
// (library start and end).
void ResetBusTables();
bool BusMeterEnabled();

}  // namespace sound::library
