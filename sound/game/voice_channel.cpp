/*
 * Keeps spoken lines in a fixed array of records that are found by scanning for the caller's key.
 * Playing and preparing both get a record from Take and mark it in use after the stream has
 * accepted the label, so a refused label leaves the record free. UpdateVoiceChannels must run
 * regularly, as it steps the streams and frees the records of lines that have ended.
 */
#include "sound/game/voice_channel.h"

#include "sound/game/game_sound.h"

namespace {

VoiceChannel gVoices[kVoiceChannels];

void Clear(VoiceChannel* v) {
  if (v->stream.IsActive()) v->stream.Stop(0);
  LipSyncTrack::Reset(&v->lipSync);
  v->inUse = false;
  v->prepared = false;
  v->key = 0;
  v->flags = 0;
}

VoiceChannel* Find(uint32_t key) {
  for (VoiceChannel& v : gVoices)
    if (v.inUse && v.key == key) return &v;
  return nullptr;
}

// The record for a new line under `key`: its own, cleared, or a free one.
VoiceChannel* Take(uint32_t key) {
  // The key's own record is looked for first, so one key never holds two. The old line is gone
  // even if the new label is then refused.
  if (VoiceChannel* v = Find(key)) {
    Clear(v);
    return v;
  }
  for (VoiceChannel& v : gVoices)
    if (!v.inUse) return &v;
  return nullptr;
}

}  // namespace

void InitVoiceChannels() {
  for (VoiceChannel& v : gVoices) {
    v.stream.Init();
    Clear(&v);
  }
}

void StopAllVoices() {
  for (VoiceChannel& v : gVoices) Clear(&v);
}

void UpdateVoiceChannels() {
  for (VoiceChannel& v : gVoices) {
    if (!v.inUse) continue;
    v.stream.Update();
    // The test ignores the prepared flag, so a prepared line whose stream went inactive loses its
    // record too.
    if (!v.stream.IsActive()) Clear(&v);
  }
}

bool PlayVoiceById(uint32_t key, const char* label, uint32_t flags) {
  VoiceChannel* v = Take(key);
  if (v == nullptr) return false;
  char copy[64];
  CopySoundLabel(copy, sizeof copy, label);
  if (!v->stream.Play(copy, 0, 100.0f, 0.0f, 0)) return false;
  v->inUse = true;
  v->key = key;
  v->flags = flags;
  LipSyncTrack::Attach(&v->lipSync, StreamSlotGetCue(&v->stream), 60);
  return true;
}

bool PrepareVoiceById(uint32_t key, const char* label, uint32_t flags) {
  VoiceChannel* v = Take(key);
  if (v == nullptr) return false;
  char copy[64];
  CopySoundLabel(copy, sizeof copy, label);
  if (!v->stream.Prepare(copy, 0)) return false;
  v->inUse = true;
  v->prepared = true;
  v->key = key;
  v->flags = flags;
  LipSyncTrack::Attach(&v->lipSync, StreamSlotGetCue(&v->stream), 60);
  return true;
}

bool StartPreparedVoice(uint32_t key) {
  VoiceChannel* v = Find(key);
  if (v == nullptr || (v->flags & kVoiceNoStart) != 0) return false;
  // A refused start leaves prepared set, so the key keeps its record.
  if (!v->stream.Start(100.0f, 0.0f, 0)) return false;
  v->prepared = false;
  return true;
}

bool IsVoiceReady(uint32_t key) {
  VoiceChannel* v = Find(key);
  return v && v->prepared && (v->flags & kVoiceNoStart) == 0 && v->stream.IsReady();
}

bool StopVoiceById(uint32_t key) {
  VoiceChannel* v = Find(key);
  if (v == nullptr) return false;
  Clear(v);
  return true;
}

bool IsVoicePlaying(uint32_t key) {
  VoiceChannel* v = Find(key);
  // Judged by the record, not the stream: an ended line counts as playing until
  // UpdateVoiceChannels clears it.
  return v && !v->prepared;
}

bool IsVoiceKeyInUse(uint32_t key) { return Find(key) != nullptr; }

bool GetVoiceMouthValue(uint32_t key, uint8_t* out) {
  VoiceChannel* v = Find(key);
  // Unlike IsVoicePlaying this also asks the stream, so an ended line gives false before its
  // record is cleared.
  if (v == nullptr || v->prepared || !v->stream.IsActive()) return false;
  const uint32_t ms = StreamSlotGetPlayTime(&v->stream);
  if (ms != 0 && out) *out = uint8_t(LipSyncTrack::GetAtTime(&v->lipSync, ms));
  return true;
}

const VoiceChannel* GetVoiceChannel(int32_t index) {
  return index >= 0 && index < kVoiceChannels ? &gVoices[index] : nullptr;
}

int64_t VoiceCommand(uint32_t key, const char* label, uint32_t flags) { return PlayVoiceById(key, label, flags); }
int64_t VoiceIsPlayCommand(uint32_t key) { return IsVoicePlaying(key); }
