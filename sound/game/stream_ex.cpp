#include "sound/game/stream_ex.h"

#include <cstdio>

#include "sound/game/game_sound.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/stream_channel.h"
#include "sound/library/sound_library.h"

namespace KW {

namespace {

void ResetStream(CStreamBase* s) { *s = CStreamBase{}; }

bool StreamAlive(CStreamBase* s) {
  if (s->key == 0 || s->channel == nullptr) return false;
  if (s->channel->HasKey(s->key)) return true;
  ResetStream(s);
  return false;
}

void StopStream(CStreamBase* s, int32_t fade) {
  if (s->key != 0 && s->channel != nullptr) s->channel->StopByKey(s->key, float(fade));
  ResetStream(s);
}

StreamChannel* ChannelOf(const VoiceLabelEntry* entry) {
  return entry && entry->channel >= 0 ? GetStreamChannel(uint32_t(entry->channel)) : nullptr;
}

}  // namespace

CStreamEx::~CStreamEx() {
  delete stream_;
  delete track_;
}

void CStreamEx::Init() {
  delete stream_;
  delete track_;
  stream_ = nullptr;
  track_ = nullptr;
  active_ = isSe_ = paused_ = prepared_ = false;
  priority_ = 0;
  label_[0] = '\0';
}

void CStreamEx::Release() {
  if (stream_) {
    StopStream(stream_, 0);
    delete stream_;
    stream_ = nullptr;
  }
  if (track_) {
    track_->Stop(128);
    delete track_;
    track_ = nullptr;
  }
  active_ = isSe_ = paused_ = false;
  label_[0] = '\0';
}

void CStreamEx::Update() {
  if (!active_) return;
  bool ended = false;
  if (stream_) {
    if (StreamAlive(stream_)) {
      if (WoSoundIsPaused() == 0 && !stream_->paused && stream_->channel->IsStartedByKey(stream_->key))
        stream_->playTime += uint32_t(GetSoundFrameStep());
    } else {
      ended = true;
    }
  }
  if (track_) {
    track_->Update();
    if (!track_->IsPlaying()) {
      Release();
      return;
    }
  } else if (ended) {
    Release();
  }
}

bool CStreamEx::BeginRequest(int16_t priority) {
  if (!active_) return true;
  if (priority < priority_) return false;
  Release();
  return true;
}

bool CStreamEx::Play(const char* label, int16_t priority, float volume, float pan, int32_t fadeIn) {
  if (label == nullptr || !BeginRequest(priority)) return false;
  bool ok = false;
  if (GetSeLabelDictionary()->Find(label)) {
    track_ = new CSeTrack2D;
    track_->Reset();
    ok = track_->Play(label, volume, fadeIn, pan, 0);
    isSe_ = true;
  } else if (const VoiceLabelEntry* entry = GetVoiceLabelDictionary()->Find(label)) {
    stream_ = new CStreamBase;
    ok = StreamChannel::PlayStream(ChannelOf(entry), stream_, entry->index, entry->englishIndex, priority, volume, pan,
                                   float(fadeIn));
    isSe_ = false;
  }
  if (!ok) {
    Release();
    return false;
  }
  active_ = true;
  priority_ = priority;
  std::snprintf(label_, sizeof label_, "%s", label);
  return true;
}

void CStreamEx::Stop(int32_t fade) {
  if (!active_) return;
  if (stream_) StopStream(stream_, fade);
  if (track_) track_->Stop(fade);
  Release();
}

bool CStreamEx::SetPause(bool pause) {
  if (!active_) return false;
  if (stream_ && stream_->channel && stream_->channel->PauseByKey(stream_->key, pause)) stream_->paused = pause;
  if (track_) track_->SetPause(pause);
  paused_ = pause;
  return paused_;
}

bool CStreamEx::Prepare(const char* label, int16_t priority) {
  if (label == nullptr || !BeginRequest(priority)) return false;
  if (GetSeLabelDictionary()->Find(label)) return false;
  const VoiceLabelEntry* entry = GetVoiceLabelDictionary()->Find(label);
  if (entry == nullptr) return false;
  stream_ = new CStreamBase;
  if (!StreamChannel::PrepareStream(ChannelOf(entry), stream_, entry->index, entry->englishIndex, priority)) {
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
  if (stream_ && stream_->prepared && stream_->channel &&
      stream_->channel->StartByKey(stream_->key, volume, pan, float(fadeIn))) {
    stream_->volume = volume;
    stream_->pan = pan;
    stream_->playTime = 0;
    ok = true;
  }
  if (track_ && track_->Play(label_, volume, fadeIn, pan, 0)) ok = true;
  if (ok) prepared_ = false;
  return ok;
}

bool CStreamEx::IsReady() {
  if (!prepared_ || !stream_ || track_) return true;
  if (!stream_->prepared || stream_->key == 0 || stream_->channel == nullptr) return true;
  return stream_->channel->IsReadyByKey(stream_->key);
}

bool CStreamEx::SetVolume(float volume, int32_t fade) {
  if (!active_) return false;
  bool ok = false;
  if (stream_ && stream_->channel && stream_->channel->SetVolumeByKey(stream_->key, volume, float(fade))) {
    stream_->volume = volume;
    ok = true;
  }
  if (track_ && track_->SetVolume(volume, fade)) ok = true;
  return ok;
}

float CStreamEx::GetVolume() const {
  if (!active_) return 0.0f;
  if (track_) return track_->GetVolume();
  return stream_ ? stream_->volume : 0.0f;
}

bool CStreamEx::SetPan(float pan) {
  if (!active_) return true;
  if (stream_ && stream_->channel && stream_->channel->SetPanByKey(stream_->key, pan)) stream_->pan = pan;
  if (track_) track_->SetPan(pan);
  return true;
}

float CStreamEx::GetPan() const {
  if (!active_) return 0.0f;
  if (track_) return track_->GetPan();
  return stream_ ? stream_->pan : 0.0f;
}

uint32_t CStreamEx::GetPlayTime() const {
  if (!active_) return 0;
  if (track_) return uint32_t(track_->GetPlayTime());
  return stream_ ? stream_->playTime : 0;
}

const uint8_t* CStreamEx::GetCue() const {
  if (!active_ || stream_ == nullptr || stream_->key == 0 || stream_->channel == nullptr) return nullptr;
  return stream_->channel->FindCue(stream_->key);
}

uint32_t StreamSlotGetPlayTime(const CStreamEx* slot) { return slot ? slot->GetPlayTime() : 0; }
const uint8_t* StreamSlotGetCue(CStreamEx* slot) { return slot ? slot->GetCue() : nullptr; }

}  // namespace KW
