// A stream on a stream channel, driven by its key.
#include "sound/game/stream_base.h"

#include "sound/game/game_sound.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/stream_channel.h"
#include "sound/library/sound_library.h"

namespace KW {

// Pan is the one value kept: an idle object still reports the last pan it was given.
void CStreamBase::Reset() {
  channel = nullptr;
  key = 0;
  volume = 100.0f;
  priority = 0;
  prepared = false;
  paused = false;
  playTime = 0;
}

// Only an idle object may search, so a prepared one must be stopped before it can take another
// label. The outputs are written on success alone.
bool CStreamBase::Find(const char* label, StreamChannel** channelOut, int32_t* index, int32_t* english) const {
  if (channel != nullptr || key != 0 || label == nullptr) return false;
  const VoiceLabelEntry* entry = GetVoiceLabelDictionary()->Find(label);
  if (entry == nullptr || entry->channel < 0) return false;
  StreamChannel* c = GetStreamChannel(uint32_t(entry->channel));
  if (c == nullptr) return false;
  *channelOut = c;
  *index = entry->index;
  *english = entry->englishIndex;
  return true;
}

// OnStart fires even when the channel then refuses the stream; OnStarted follows only a successful
// play.
bool CStreamBase::Play(const char* label, int16_t newPriority, float newVolume, float newPan, int32_t fadeIn) {
  StreamChannel* c = nullptr;
  int32_t index = 0, english = -1;
  if (!Find(label, &c, &index, &english)) return false;
  OnStart();
  if (!StreamChannel::PlayStream(c, this, index, english, newPriority, newVolume, newPan, float(fadeIn))) {
    channel = nullptr;
    return false;
  }
  OnStarted();
  volume = newVolume;
  pan = newPan;
  playTime = 0;
  return true;
}

// PrepareStream writes the key, the prepared flag and volume 0 into this object; the audible
// volume comes with Start.
bool CStreamBase::Prepare(const char* label, int16_t newPriority) {
  StreamChannel* c = nullptr;
  int32_t index = 0, english = -1;
  if (!Find(label, &c, &index, &english)) return false;
  if (!StreamChannel::PrepareStream(c, this, index, english, newPriority)) {
    channel = nullptr;
    return false;
  }
  return true;
}

bool CStreamBase::Start(float newVolume, float newPan, int32_t fadeIn) {
  if (!prepared || !Attached()) return false;
  OnStart();
  channel->StartByKey(key, newVolume, newPan, float(fadeIn));
  OnStarted();
  volume = newVolume;
  pan = newPan;
  playTime = 0;
  return true;
}

// With nothing prepared the answer is true, so a caller waiting on it is not held up.
bool CStreamBase::IsReady() {
  if (prepared && Attached()) return channel->IsReadyByKey(key);
  return true;
}

// The key is given up at once, even with a fade: the player fades on without a record while this
// object can already play again.
void CStreamBase::Stop(int32_t fade) {
  if (!Attached()) return;
  channel->StopByKey(key, float(fade));
  Reset();
}

void CStreamBase::StopNow() {
  if (Attached()) Stop(0);
}

// The flag follows only a pause the channel accepted; PauseByKey refuses on a channel opened
// without pauseExempt, and the old flag is returned.
bool CStreamBase::SetPause(bool pause) {
  if (Attached() && channel->PauseByKey(key, pause)) paused = pause;
  return paused;
}

bool CStreamBase::SetVolume(float newVolume, int32_t fade) {
  if (!Attached() || !channel->SetVolumeByKey(key, newVolume, float(fade))) return false;
  volume = newVolume;
  return true;
}

bool CStreamBase::SetPan(float newPan) {
  if (!Attached() || !channel->SetPanByKey(key, newPan)) return false;
  pan = newPan;
  return true;
}

// Asking can change the object: a key the channel no longer knows resets it.
bool CStreamBase::IsActive() {
  if (!Attached()) return false;
  if (channel->HasKey(key)) return true;
  Reset();
  return false;
}

void CStreamBase::Update() {
  if (!Attached()) return;
  if (!channel->HasKey(key)) {
    Reset();
    return;
  }
  // Reap sets the started flag once the player is seen playing, so the time spent opening the file
  // is not counted.
  if (WoSoundIsPaused() == 0 && !paused && channel->IsStartedByKey(key)) playTime += uint32_t(GetSoundFrameStep());
}

const uint8_t* CStreamBase::GetCue() { return Attached() ? channel->FindCue(key) : nullptr; }

}  // namespace KW
