// The general sound slot: a label as a sound effect or as a stream.
#include "sound/game/stream_ex.h"

#include <cstdio>

#include "sound/game/label_dictionary.h"

namespace KW {

// Unlike Release, this also clears the prepared flag and the priority, and it stops a sound effect
// with no fade.
void CStreamEx::Init() {
  if (stream_) stream_->StopNow();
  if (track_) track_->Stop(0);
  stream_.reset();
  track_.reset();
  active_ = isSe_ = paused_ = prepared_ = false;
  priority_ = 0;
  label_[0] = '\0';
}

void CStreamEx::Release() {
  if (stream_) {
    stream_->StopNow();
    stream_.reset();
  }
  if (track_) {
    // The track object is destroyed right after the call, yet the fade still runs, because the
    // library's voice carries it on without the track.
    track_->Stop(128);
    track_.reset();
  }
  active_ = isSe_ = paused_ = false;
  label_[0] = '\0';
}

// The slot does not notice the end of a sound by itself: until this is called, a finished sound
// keeps the slot active with its label and priority.
void CStreamEx::Update() {
  if (!active_) return;
  bool ended = false;
  if (stream_) {
    stream_->Update();
    ended = !stream_->IsActive();
  }
  if (track_) {
    track_->Update();
    if (!track_->IsPlaying()) Release();
    return;
  }
  if (ended) Release();
}

bool CStreamEx::MakeRoom(int16_t priority) {
  // Only a strictly lower priority is refused: a slot busy at 5 turns away 4 and gives way to 5.
  if (active_ && priority < priority_) return false;
  // An idle slot holds nothing to release but a stale part is let go too.
  if (active_ || stream_ || track_) Release();
  return true;
}

bool CStreamEx::Play(const char* label, int16_t priority, float volume, float pan, int32_t fadeIn) {
  // Room is made before the label is looked at. A null or unknown label that passes the priority
  // test therefore still ends the sound that was playing and leaves the slot idle.
  if (!MakeRoom(priority)) return false;
  if (label == nullptr) return false;
  bool ok = false;
  // The sound-effect dictionary is asked first, so a label known to both plays as a sound effect.
  if (GetSeLabelDictionary()->Find(label)) {
    track_ = std::make_unique<CSeTrack2D>();
    track_->Reset();
    ok = track_->Play(label, volume, fadeIn, pan, 0);
    isSe_ = true;
  } else if (GetVoiceLabelDictionary()->Find(label)) {
    stream_ = std::make_unique<CStreamBase>();
    stream_->Reset();
    ok = stream_->Play(label, priority, volume, pan, fadeIn);
    isSe_ = false;
  }
  if (!ok) {
    Release();
    return false;
  }
  active_ = true;
  priority_ = priority;
  // Keeps at most 47 characters and the terminator; the lookup and the start above used the full
  // label.
  std::snprintf(label_, sizeof label_, "%s", label);
  return true;
}

bool CStreamEx::Prepare(const char* label, int16_t priority) {
  if (!MakeRoom(priority)) return false;
  if (label == nullptr) return false;
  // This refusal also comes after MakeRoom, so the previous sound is already gone.
  if (GetSeLabelDictionary()->Find(label)) return false;
  if (!GetVoiceLabelDictionary()->Find(label)) return false;
  stream_ = std::make_unique<CStreamBase>();
  stream_->Reset();
  if (!stream_->Prepare(label, priority)) {
    Release();
    return false;
  }
  active_ = true;
  isSe_ = false;
  prepared_ = true;
  priority_ = priority;
  std::snprintf(label_, sizeof label_, "%s", label);
  return true;
}

bool CStreamEx::Start(float volume, float pan, int32_t fadeIn) {
  if (!active_ || !prepared_) return false;
  bool ok = false;
  if (stream_ && stream_->Start(volume, pan, fadeIn)) ok = true;
  if (track_ && track_->Play(label_, volume, fadeIn, pan, 0)) ok = true;
  // The flag is cleared only on success, so a start that failed can be tried again, while a second
  // start after a good one returns false.
  if (ok) prepared_ = false;
  return ok;
}

// Only a prepared stream can answer false. An idle slot and one already playing count as ready, so
// true does not mean that Start will succeed.
bool CStreamEx::IsReady() const {
  if (prepared_ && stream_ && !track_) return stream_->IsReady();
  return true;
}

void CStreamEx::Stop(int32_t fade) {
  if (!active_) return;
  if (stream_) stream_->Stop(fade);
  if (track_) track_->Stop(fade);
  Release();
}

bool CStreamEx::SetPause(bool pause) {
  if (!active_) return false;
  if (stream_) stream_->SetPause(pause);
  if (track_) track_->SetPause(pause);
  paused_ = pause;
  // False means either an idle slot or a successful resume, so the result cannot serve as a
  // success flag.
  return paused_;
}

bool CStreamEx::SetVolume(float volume, int32_t fade) {
  if (!active_) return false;
  bool ok = false;
  if (stream_ && stream_->SetVolume(volume, fade)) ok = true;
  if (track_ && track_->SetVolume(volume, fade)) ok = true;
  return ok;
}

float CStreamEx::GetVolume() const {
  if (!active_) return 0.0f;
  if (track_) return track_->GetVolume();
  return stream_ ? stream_->GetVolume() : 0.0f;
}

bool CStreamEx::SetPan(float pan) {
  if (active_) {
    if (stream_) stream_->SetPan(pan);
    if (track_) track_->SetPan(pan);
  }
  // True even for an idle slot, where the pan is dropped; SetVolume returns false there.
  return true;
}

float CStreamEx::GetPan() const {
  if (!active_) return 0.0f;
  if (track_) return track_->GetPan();
  return stream_ ? stream_->GetPan() : 0.0f;
}

uint32_t StreamSlotGetPlayTime(const CStreamEx* slot) {
  if (slot == nullptr || !slot->active_) return 0;
  if (slot->track_) return uint32_t(slot->track_->GetPlayTime());
  return slot->stream_ ? slot->stream_->GetPlayTime() : 0;
}

const uint8_t* StreamSlotGetCue(CStreamEx* slot) {
  if (slot == nullptr || !slot->active_ || !slot->stream_) return nullptr;
  return slot->stream_->GetCue();
}

}  // namespace KW
