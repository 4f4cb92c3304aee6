// Voices: bank sounds played as layered voices under one voice id in 192
// voice slots, with voice-limit groups, priorities and stealing, delayed and
// chained layers, stops, per-voice parameters, pause, volume fades, queries
// and reserved slots; the 3D play and update calls that place them.
#pragma once
#include <cstdint>

#include "sound/library/sound_3d.h"

// A forward declaration is enough here because LoadVoiceGroups takes the set-up by reference. Code
// that reads its fields must include the full definition itself.
struct WoSoundMixerSetup;

// Each code in this list has the top bit set, so none can be confused with 0, the success result.
// Compare them as uint32_t, since the same bits in an int32_t are negative.
constexpr uint32_t kWoSoundNoSlotForPriority = 0x80000010u;
constexpr uint32_t kWoSoundGroupEmpty = 0x80000011u;
// Also the answer for an id that was valid once: after woSoundStopNow(id), a woSoundStop(id)
// returns this. Callers that hold ids for long must expect it.
constexpr uint32_t kWoSoundBadId = 0x80000012u;
constexpr uint32_t kWoSoundRejected = 0x80000013u;
constexpr uint32_t kWoSoundBadGroup = 0x80000014u;
// Returned when the id pointer is null. The id counter has already moved on by then, so if this
// happens on the first play, the next successful one gets 2 and not 1.
constexpr uint32_t kWoSoundNoIdPlace = 0x80000015u;
constexpr uint32_t kWoSoundBadSlot = 0x80000016u;
// Only values below 0 are refused. Volume 0 is valid and gives a silent voice that still holds its
// slot.
constexpr uint32_t kWoSoundNegativeVolume = 0x80000018u;
constexpr uint32_t kWoSoundNegativeSend = 0x80000019u;
constexpr uint32_t kWoSoundGroupOld = 0x80000043u;
constexpr uint32_t kWoSoundLayerDelays = 0x8000004bu;

// No member has a default initialiser, so a local block declared without braces holds
// indeterminate values. Set every field before passing it to a play call.
struct WoSoundPlayParams {
  float volume;
  float pan;
  int32_t pitch;
  float fxSend;
  float lowPass;
  float highPass;
  int32_t group;
};
void woSoundInitPlayParams(WoSoundPlayParams* p);

// Group -1 keeps the group stored in the sound. A lowPass of 0.5 asks for one of 32 filter blocks;
// when they are used up the voice still plays, without a filter. Null listener and source make a
// plain voice without 3D placement.
uint32_t woSoundPlayFull(int32_t bank, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                         float fxSendDb, float lowPass, float highPass, const WoSound3DListener* listener,
                         const WoSound3DSource* source, uint32_t* id);
// The ById forms look up the id written in the bank's data and return kWoSoundNoBankId if no
// loaded bank has it. The other forms take the slot from woSoundLoadBank. Both are int32_t, so the
// compiler does not catch a mix-up.
uint32_t woSoundPlayFullById(int32_t bankId, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                             float fxSendDb, float lowPass, float highPass, const WoSound3DListener* listener,
                             const WoSound3DSource* source, uint32_t* id);
// A result of 0 does not mean that something is heard: a layer refused by its group, its priority
// or its probability still gives 0 and a new id. Ask woSoundIsAlive to find out. Ids count up and
// go from 0xFFFFFFFF to 1, because 0 is not a valid id.
uint32_t woSoundPlaySimple(int32_t bank, int32_t sound, uint32_t* id);
uint32_t woSoundPlaySimpleById(int32_t bankId, int32_t sound, uint32_t* id);
// A negative volume is refused before an id is taken, so the counter and the caller's id stay as
// they were.
uint32_t woSoundPlay(int32_t bank, int32_t sound, float volume, float pan, int32_t pitch, uint32_t* id);
uint32_t woSoundPlayById(int32_t bankId, int32_t sound, float volume, float pan, int32_t pitch, uint32_t* id);
uint32_t woSoundPlayInGroup(int32_t bank, int32_t sound, int32_t group, uint32_t* id);
uint32_t woSoundPlayInGroupById(int32_t bankId, int32_t sound, int32_t group, uint32_t* id);
uint32_t woSoundPlayEx(int32_t bank, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                       uint32_t* id);
uint32_t woSoundPlayExById(int32_t bankId, int32_t sound, int32_t group, float volume, float pan, int32_t pitch,
                           uint32_t* id);
uint32_t woSoundPlayWithParams(int32_t bank, int32_t sound, const WoSoundPlayParams* p, uint32_t* id);
uint32_t woSoundPlayWithParamsById(int32_t bankId, int32_t sound, const WoSoundPlayParams* p, uint32_t* id);
uint32_t woSoundPlayFadeIn(int32_t bank, int32_t sound, float volume, int32_t ms, uint32_t* id);
uint32_t woSoundPlayFadeInById(int32_t bankId, int32_t sound, float volume, int32_t ms, uint32_t* id);
uint32_t woSoundPlayFadeInEx(int32_t bank, int32_t sound, float volume, float pan, int32_t pitch, int32_t ms,
                             uint32_t* id);
uint32_t woSoundPlayFadeInExById(int32_t bankId, int32_t sound, float volume, float pan, int32_t pitch, int32_t ms,
                                 uint32_t* id);

// Begins the release, which woSoundUpdate then carries out. With a release time of 0 the voice is
// silent after the next update and its slot free after the one following. A layer chained to the
// release still starts later, so the id can stay alive.
uint32_t woSoundStop(uint32_t id);
// Ends the voice inside the call, with no update needed: woSoundIsFinished is 1 straight
// afterwards.
uint32_t woSoundStopNow(uint32_t id);
uint32_t woSoundStopGroup(int32_t group);
uint32_t woSoundStopBank(int32_t slot);
uint32_t woSoundStopBankById(int32_t bankId);
uint32_t woSoundStopAll();
uint32_t woSoundStopAllNow();
// With a volume already at 0 there is nothing to fade, so the voice is stopping at once instead of
// after ms.
uint32_t woSoundStopFade(uint32_t id, int32_t ms);

// The mixed gain follows at the next woSoundUpdate. Volume 0 mutes the voice without stopping it.
uint32_t woSoundSetVolume(uint32_t id, float volume);
// During a fade this is the volume reached so far: 0.75 halfway from 1.0 to 0.5.
uint32_t woSoundGetVolume(uint32_t id, float* out);
uint32_t woSoundSetVolumeDb(uint32_t id, float db);
uint32_t woSoundGetVolumeDb(uint32_t id, float* out);
uint32_t woSoundSetPan(uint32_t id, float pan);
uint32_t woSoundGetPan(uint32_t id, float* out);
uint32_t woSoundSetPitch(uint32_t id, int32_t cents);
uint32_t woSoundGetPitch(uint32_t id, int32_t* out);
uint32_t woSoundSetFxSend(uint32_t id, float linear);
uint32_t woSoundGetFxSend(uint32_t id, float* out);
uint32_t woSoundSetFxSendDb(uint32_t id, float db);
uint32_t woSoundGetFxSendDb(uint32_t id, float* out);
// 1.0 is the open filter and the top of the range; 1.5 returns kWoSoundFailed.
uint32_t woSoundSetLowPass(uint32_t id, float v);
uint32_t woSoundGetLowPass(uint32_t id, float* out);
uint32_t woSoundSetHighPass(uint32_t id, float v);
uint32_t woSoundGetHighPass(uint32_t id, float* out);
uint32_t woSoundSetParams(uint32_t id, float volume, float pan, int32_t pitch);
uint32_t woSoundSetParamsDb(uint32_t id, float db, float pan, int32_t pitch);
uint32_t woSoundSetParamsEx(uint32_t id, float volume, float pan, int32_t pitch, float fxSendDb);
uint32_t woSoundUpdate3DVoice(uint32_t id, float volume, float pan, int32_t pitch, float fxSendDb,
                              const WoSound3DListener* listener, const WoSound3DSource* source);
uint32_t woSoundUpdate3DVoiceDb(uint32_t id, float db, float pan, int32_t pitch, float fxSendDb,
                                const WoSound3DListener* listener, const WoSound3DSource* source);
// Moves in a straight line, by the time passed to woSoundUpdate. Unlike woSoundSetVolume, an
// unknown id returns 0 and not kWoSoundBadId.
uint32_t woSoundFadeVolume(uint32_t id, float target, int32_t ms);
uint32_t woSoundCancelFade(uint32_t id);
uint32_t woSoundRelease(uint32_t id);
uint32_t woSoundPause(uint32_t id);
// During a global pause this returns 0, but the voice stays paused until woSoundResumeAll.
uint32_t woSoundResume(uint32_t id);

// Also 1 while the id has no voice at all and only a queued layer is waiting to start.
int32_t woSoundIsAlive(uint32_t id);
// Not the plain opposite of woSoundIsAlive: an id that was never issued is not finished either. An
// issued id whose layers were all refused is finished from the start.
int32_t woSoundIsFinished(uint32_t id);
int32_t woSoundIsPausedId(uint32_t id);
int32_t woSoundIsStopping(uint32_t id);
int32_t woSoundIsLooping(uint32_t id);
int32_t woSoundIsFadeDone(uint32_t id);
uint32_t woSoundGetGroup(uint32_t id, int32_t soundNumber, int32_t* out);
// Stealing puts a new id into the same slot, so keep ids, not slot numbers, to follow a sound.
uint32_t woSoundGetSlotId(int32_t slot);
uint32_t woSoundGetSlotState(int32_t slot, int32_t* out);
int32_t woSoundGetVoiceCount();
// Takes the bank's id although the name has no ById; woSoundIsWavePlaying below takes the slot.
int32_t woSoundIsSoundPlaying(int32_t bankId, int32_t sound);
int32_t woSoundIsSoundLayerPlaying(int32_t bankId, int32_t sound);
int32_t woSoundIsBankPlaying(int32_t bankId);
int32_t woSoundIsWavePlaying(int32_t bank, int32_t sound);
int32_t woSoundIsWavePlayingById(int32_t bankId, int32_t sound);

uint32_t woSoundReserveSlot(int32_t slot);
// Plays pass over the reserved slot until woSoundReleaseSlot gives it back.
uint32_t woSoundReserveAnySlot(int32_t* out);
uint32_t woSoundReleaseSlot(int32_t slot);

// ---- 3D play and update ----
uint32_t woSound3DPlaySimple(int32_t bank, int32_t sound, const WoSound3DListener* l, const float* position,
                             const float* velocity, float cone, uint32_t* id);
// Position and velocity point to three floats each. A null listener or velocity is an error, but a
// 3D system that has not been set up is not: the call returns 0 and the id is not alive.
uint32_t woSound3DPlaySimpleById(int32_t bankId, int32_t sound, const WoSound3DListener* l, const float* position,
                                 const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlay(int32_t bank, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                       const float* position, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayById(int32_t bankId, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                           const float* position, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayInGroup(int32_t bank, int32_t sound, int32_t group, const WoSound3DListener* l,
                              const float* position, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayInGroupById(int32_t bankId, int32_t sound, int32_t group, const WoSound3DListener* l,
                                  const float* position, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayWithParams(int32_t bank, int32_t sound, const WoSoundPlayParams* p, const WoSound3DListener* l,
                                 const float* position, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayWithParamsById(int32_t bankId, int32_t sound, const WoSoundPlayParams* p,
                                     const WoSound3DListener* l, const float* position, const float* velocity,
                                     float cone, uint32_t* id);
// The two ends are reduced to one source position. Ends (-10, 0, 20) and (10, 0, 20) heard from
// the origin give x = 0.
uint32_t woSound3DPlayLineSimple(int32_t bank, int32_t sound, const WoSound3DListener* l, const float* start,
                                 const float* end, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayLineSimpleById(int32_t bankId, int32_t sound, const WoSound3DListener* l, const float* start,
                                     const float* end, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayLine(int32_t bank, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                           const float* start, const float* end, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayLineById(int32_t bankId, int32_t sound, float volume, int32_t pitch, const WoSound3DListener* l,
                               const float* start, const float* end, const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayLineWithParams(int32_t bank, int32_t sound, const WoSoundPlayParams* p,
                                     const WoSound3DListener* l, const float* start, const float* end,
                                     const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DPlayLineWithParamsById(int32_t bankId, int32_t sound, const WoSoundPlayParams* p,
                                         const WoSound3DListener* l, const float* start, const float* end,
                                         const float* velocity, float cone, uint32_t* id);
uint32_t woSound3DUpdateVoiceFull(uint32_t id, float volume, int32_t pitch, float fxSendDb, const WoSound3DListener* l,
                                  const float* position, const float* velocity, float cone);
uint32_t woSound3DUpdateVoiceVolume(uint32_t id, float volume, int32_t pitch, const WoSound3DListener* l,
                                    const float* position, const float* velocity, float cone);
// Call it again whenever listener or source moves; the gain changes at the next woSoundUpdate. A
// listener whose front vector is zero gives kWoSound3DCalcFailed.
uint32_t woSound3DUpdateVoice(uint32_t id, const WoSound3DListener* l, const float* position, const float* velocity,
                              float cone);
uint32_t woSound3DUpdateLine(uint32_t id, const WoSound3DListener* l, const float* start, const float* end,
                             const float* velocity, float cone);
uint32_t woSound3DUpdateLineVolume(uint32_t id, float volume, int32_t pitch, const WoSound3DListener* l,
                                   const float* start, const float* end, const float* velocity, float cone);
uint32_t woSound3DStop(uint32_t id);
uint32_t woSound3DStopLine(uint32_t id);

namespace sound::library {
// The voice tables for the library's lifetime (the filter pool from the
// library's allocator).
void CreateVoiceTables();
void DestroyVoiceTables();
// The set-up's voice-limit groups; kWoSoundBadGroup for more than 64.
uint32_t LoadVoiceGroups(const WoSoundMixerSetup& setup);
void ClearVoiceQueue();
// Stops a bank slot's voices at once and drops its queued layers.
void StopBankVoicesNow(int32_t slot);
// Update steps: 1 the voice fades; 4-7 play and release times, the queue,
// queued layers started, mixer voices serviced; 9 every slot's mix values.
void StepVoiceFades(int32_t ms);
// Runs between the fades and MixVoices, so that faded volumes and newly started layers are in the
// values mixed by the same update.
void StepVoices(int32_t ms);
void MixVoices();
// The global pause of the voices (woSoundPauseAll / woSoundResumeAll).
void PauseAllVoices();
void ResumeAllVoices();
void SetVoicePauseEverything(int32_t mode);
// Reserved slots back to free (library end).
void FreeReservedSlots();
}  // namespace sound::library
