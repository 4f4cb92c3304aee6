// Voice channels: three sound slots for the spoken lines of scripts,
// message windows and the sound theater, each played or prepared under the
// caller's key, with a lip-sync track on the line's cue for the mouth value
// at the play time. Work thread only.
#pragma once
#include <cstdint>

#include "sound/game/stream_channel.h"
#include "sound/game/stream_ex.h"

constexpr int32_t kVoiceChannels = 3;
// Flags bit 0: the prepared line may not be started (and is never ready).
constexpr uint32_t kVoiceNoStart = 1;

struct VoiceChannel {
  bool inUse = false;
  bool prepared = false;
  uint32_t key = 0;
  KW::CStreamEx stream;
  LipSyncTrack lipSync;
  uint32_t flags = 0;
};

void InitVoiceChannels();
void StopAllVoices();
void UpdateVoiceChannels();
// A key already in use takes its own record over (its line stops); else the
// first free record; false when none is free or the label does not play.
bool PlayVoiceById(uint32_t key, const char* label, uint32_t flags);
bool PrepareVoiceById(uint32_t key, const char* label, uint32_t flags);
bool StartPreparedVoice(uint32_t key);
bool IsVoiceReady(uint32_t key);
bool StopVoiceById(uint32_t key);
bool IsVoicePlaying(uint32_t key);
bool IsVoiceKeyInUse(uint32_t key);
// The mouth value (0-3) at the line's play time; false unless the key's
// line plays. `out` is left alone while the play time is still 0.
bool GetVoiceMouthValue(uint32_t key, uint8_t* out);
const VoiceChannel* GetVoiceChannel(int32_t index);

// The commands voice (key, label, flags) and voice_is_play (key).
int64_t VoiceCommand(uint32_t key, const char* label, uint32_t flags);
int64_t VoiceIsPlayCommand(uint32_t key);
