// The voice layer's tables, shared by the voices (play, stop, parameters,
// queue, queries) and voice mixing (mix values, mixer voices): 192 voice
// slots, the voice-limit groups, the fade records, the delayed-start queue,
// the 32 start descriptors, the 192 mixer voices and the filter pool.
#pragma once
#include <cstdint>

#include "sound/library/sound_3d.h"
#include "sound/library/sound_bank.h"

namespace sound::library {

constexpr int32_t kVoiceSlots = 192;
constexpr int32_t kVoiceGroups = 64;
constexpr int32_t kQueueEntries = 64;
constexpr int32_t kStartDescriptors = 32;
constexpr int32_t kFilterBlocks = 32;
constexpr int32_t kMaxLayerWalk = 2048;

enum VoiceState : int32_t { kFree = 0, kPlaying = 1, kStarting = 2, kReleasing = 4, kPaused = 5, kReserved = 6 };

struct VoiceParamBlock {
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t pitch = 0;
  float fxSend = 0.0f;
  float highPass = 1.0f;
  float lowPass = 1.0f;
};

WoSound3DResult Default3DResult();
WoSound3DListener DefaultListener();

struct Voice {
  uint32_t id = 0;
  int32_t bankSlot = -1;
  int32_t state = kFree;
  int32_t savedState = 0;
  int32_t released = 0;
  int32_t userPaused = 0;
  SoundEntry sound;
  int32_t soundIndex = -1;
  float randomVolume = 0, randomPan = 0, randomPitch = 0;
  float panDepth = 1.0f;
  float centreMix = 0;
  int32_t group = 0;
  int32_t is3D = 0;
  int32_t channels = 0;
  float gain = 0, ownLevel = 0, pitch = 0;
  int32_t playTime = 0, releaseTime = 0;
  WoSound3DResult result3D = Default3DResult();
  WoSound3DListener listener = DefaultListener();
  WoSound3DSource source{};
  VoiceParamBlock params;
};

struct Fade {
  float step = 0;
  int32_t timeLeft = 0;
  int32_t stopAtEnd = 0;
  uint32_t id = 0;
  float target = 0;
};

struct QueueEntry {
  uint32_t id = 0;
  int32_t bankSlot = -1;
  int32_t bankId = -1;
  int32_t soundIndex = -1;
  SoundEntry sound;
  int32_t group = -1;
  int32_t is3D = 0;
  int32_t paused = 0;
  WoSound3DListener listener = DefaultListener();
  WoSound3DSource source{};
  VoiceParamBlock params;
  // The timer.
  int32_t predecessor = -1;
  int32_t delay = 0;
  int32_t triggered = 0;
};

struct MixParams {
  float dryGain = 1.0f;
  float dryGainDb = 0;
  float pitch = 0;
  float sendLevel = 0;
  float lowPass = 1.0f;
  float highPass = 1.0f;
  float matrix[6][6] = {};
  int32_t done = 0;
  int32_t formatType = 0;
  uint32_t loopStart = 0, loopLength = 0;
  int32_t fxBus = 0;
  int32_t bankSlot = 0;
  int32_t soundIndex = 0;
  int32_t voiceSlot = 0;
  int32_t channels = 0;
};

struct MixVoice {
  int32_t channel = -1;
  uint32_t serial = 0;
  int32_t formatType = -1;
  int32_t waveHandle = 0;
  int32_t paused = 0;
  int32_t active = 0;
  int32_t freed = 0;
  float volume = 1.0f;
  float sendLevel = 0;
  int32_t fxBus = -1;
  int32_t filter = -1;
  float lowPass = 1.0f, highPass = 1.0f;
  float rate = 1.0f;
};

struct VoiceTables {
  VoiceTables() = default;
  VoiceTables(const VoiceTables&) = delete;
  VoiceTables& operator=(const VoiceTables&) = delete;
  ~VoiceTables();  // hands the filter pool back to the library's free callback

  Voice voices[kVoiceSlots];
  int32_t paused = 0;
  int32_t pauseEverything = 0;
  int32_t groupMax[kVoiceGroups] = {};
  int32_t groupOld[kVoiceGroups] = {};
  int32_t groupCount = kVoiceGroups;
  Fade fades[kVoiceSlots];
  QueueEntry queue[kQueueEntries];
  MixParams descriptors[kStartDescriptors];
  MixVoice mix[kVoiceSlots];
  uint8_t* filterPool = nullptr;  // from the library's allocator
  uint32_t filterStride = 0;
  uint8_t filterInUse[kFilterBlocks] = {};
  int32_t lastRandomPitch = 0;
};

// The tables; null while the library is not set up.
VoiceTables* Voices();
// The last voice id issued (the next play issues the one after it).
void SetLastVoiceId(uint32_t id);

// ---- voice mixing (voice_mix.cpp) ----
// Prepares one layer into descriptor `d`: slot, random draws, mix values.
uint32_t PrepareLayer(int32_t bankSlot, int32_t soundIndex, const SoundEntry& sound, int32_t group,
                      const VoiceParamBlock& params, uint32_t id, bool is3D, const WoSound3DListener* listener,
                      const WoSound3DSource* source, MixParams* d);
uint32_t StartDescriptor(const MixParams& d);
// Computes a slot's mix values from its stored values; 0x80000000 for a free
// slot or a broken chain.
uint32_t ComputeVoiceMix(int32_t slot, MixParams* out);
// Per-update processing of every slot (sync, mix values, push).
void ProcessVoices();
// Services the mixer voices (frees finished channels, resets confirmed ones).
void ServiceMixVoices();

// Mixer voice operations on slot i's mixer voice.
void MixVoiceStop(int32_t i);
void MixVoicePause(int32_t i, bool on);
void MixVoicePlay(int32_t i);
// Send 0, stop, release and wait for the mixer's confirmation.
void MixVoiceStopNow(int32_t i);
void MixVoiceReset(int32_t i);
void MixVoiceSetSendLevel(int32_t i, float level);

// ---- voices (voices.cpp) ----
// Resets slot i to its free values (a reserved slot stays reserved).
void ResetVoice(int32_t i);
// Picks a slot for a new voice (probability, group, stealing); the slot is
// reset and set starting.
uint32_t ChooseSlot(const SoundEntry& sound, int32_t group, float priorityFactor, int32_t bankSlot, int32_t soundIndex,
                    uint32_t id, int32_t* slot);
// Pauses slot i's voice as woSoundPause does.
void PauseVoiceSlot(int32_t i);
bool VoicePausable(const Voice& v);

}  // namespace sound::library
