/*
 * Binds a sound label to a library voice and keeps the volume, pause, play time and placement that
 * go with it. Play runs in three steps: BeginPlay looks up the label, the class starts its own
 * kind of voice, and FinishPlay begins a fade-in or resets on failure. A non-null label_ marks a
 * track in use, and Reset clears it. 3D and line tracks compute the cone angle before the voice
 * starts and again in each Update while it lives. Positions are stored with x negated for the
 * library and negated back on reading.
 */
#include "sound/game/se_track.h"

#include <cmath>

#include "sound/game/game_sound.h"
#include "sound/game/sound_listener.h"
#include "sound/library/sound_bank.h"
#include "sound/library/sound_library.h"
#include "sound/library/voices.h"

const SeLabelEntry* FindSeLabel(const char* label) { return label ? GetSeLabelDictionary()->Find(label) : nullptr; }
// The entry's bank is the library's bank slot.
bool IsSeLabelLooped(const SeLabelEntry* entry) { return entry && woSoundIsLoopSound(entry->bank, entry->sound) > 0; }
bool IsSeAlive(uint32_t voice) { return woSoundIsAlive(voice) > 0; }
bool IsSeStopped(uint32_t voice) { return woSoundIsFadeDone(voice) > 0; }

namespace KW {

// ---- base ----

void CSeTrackBase::ResetBase() {
  label_ = nullptr;
  voice_ = 0;
  pitch_ = 0;
  looped_ = 0;
  paused_ = 0;
  playTime_ = 0;
  volume_ = 100.0f;
}

void CSeTrackBase::Reset() { ResetBase(); }

// Callers work in 0 to 100, the library in 0 to 1. volume_ takes the target at once, even while a
// fade is still on its way there.
bool CSeTrackBase::SetVolume(float volume, int32_t fade) {
  if (label_ == nullptr) return false;
  if (fade > 0)
    woSoundFadeVolume(voice_, volume / 100.0f, fade);
  else
    woSoundSetVolume(voice_, volume / 100.0f);
  volume_ = volume;
  return true;
}

// Pausing silences the voice but leaves volume_ alone, so that resuming can restore it. The
// library is called just on a change of state.
bool CSeTrackBase::SetPause(bool pause) {
  if (label_ == nullptr) return false;
  if (pause && !paused_) {
    paused_ = 1;
    woSoundSetPitch(voice_, 9999);
    woSoundSetVolume(voice_, 0.0f);
  } else if (!pause && paused_) {
    paused_ = 0;
    woSoundSetPitch(voice_, 0);
    woSoundSetVolume(voice_, volume_ / 100.0f);
  }
  return paused_ != 0;
}

bool CSeTrackBase::IsFadeDone() const { return label_ == nullptr || IsSeStopped(voice_); }
bool CSeTrackBase::IsPlaying() const { return label_ != nullptr && IsSeAlive(voice_); }

void CSeTrackBase::CountPlayTime() {
  if (label_ && IsSeAlive(voice_) && WoSoundIsPaused() == 0 && !paused_) playTime_ += GetSoundFrameStep();
}

// A track still in use is stopped and reset first, even if the new label is then not found. voice_
// is filled in later by the library's play call, whose result must go to FinishPlay.
bool CSeTrackBase::BeginPlay(const char* label, float volume, int32_t pitch) {
  if (label_ != nullptr) {
    Stop(0);
    Reset();
  }
  const SeLabelEntry* entry = FindSeLabel(label);
  if (entry == nullptr) return false;
  label_ = entry;
  volume_ = volume;
  pitch_ = pitch;
  looped_ = IsSeLabelLooped(entry) ? 1 : 0;
  return true;
}

// A result of 0 is success. Without a fade-in the voice already started at its full volume and
// nothing more is sent. With one it started at 0 and rises from here: volume 80 and 500 ms give a
// fade to 0.8.
bool CSeTrackBase::FinishPlay(uint32_t result, float volume, int32_t fadeIn) {
  if (result != 0) {
    Reset();
    return false;
  }
  if (fadeIn > 0) SetVolume(volume, fadeIn);
  return true;
}

// ---- 2D ----

void CSeTrack2D::Reset() {
  ResetBase();
  pan_ = 0.0f;
}

bool CSeTrack2D::Play(const char* label, float volume, int32_t fadeIn, float pan, int32_t pitch) {
  if (!BeginPlay(label, volume, pitch)) return false;
  pan_ = pan;
  const float start = fadeIn > 0 ? 0.0f : volume / 100.0f;
  const uint32_t r = woSoundPlay(label_->bank, label_->sound, start, pan, pitch, &voice_);
  return FinishPlay(r, volume, fadeIn);
}

bool CSeTrack2D::Stop(int32_t fade) {
  if (label_ == nullptr) return false;
  if (!IsSeAlive(voice_)) return true;  // the next Update resets the track
  const uint32_t r = fade > 0 ? woSoundStopFade(voice_, fade) : woSoundStop(voice_);
  if (r != 0) return false;
  Reset();
  return true;
}

void CSeTrack2D::Update() {
  // Reset clears label_, so the count below skips an ended voice.
  if (label_ && !IsSeAlive(voice_)) Reset();
  CountPlayTime();
}

bool CSeTrack2D::SetPan(float pan) {
  if (label_ == nullptr || !IsSeAlive(voice_)) return false;
  pan_ = pan;
  return woSoundSetPan(voice_, pan) == 0;
}

// ---- 3D placement ----

void CTrack3D::ResetPlace() {
  for (int i = 0; i < 3; ++i) position_[i] = velocity_[i] = 0.0f;
  const float ahead[3] = {1.0f, 0.0f, 0.0f};
  MirrorX(direction_, ahead);
  set_ = -1;
}

void CTrack3D::Reset() { ResetPlace(); }

void CTrack3D::Calc() {
  const WoSound3DListener* l = GetSoundListener();
  // A zero direction has no cone axis, so the angle is set to 0 without asking the library.
  if (direction_[0] == 0.0f && direction_[1] == 0.0f && direction_[2] == 0.0f) {
    angle_ = 0.0f;
  } else if (woSound3DConeAngle(l->position, position_, direction_, &angle_) != 0) {
    // In a CSeTrack3D this runs the derived Reset, which also clears label_; Play and Update
    // detect the failure by that.
    Reset();
    return;
  }
  WoSound3DSource source{};
  for (int i = 0; i < 3; ++i) {
    source.position[i] = position_[i];
    source.velocity[i] = velocity_[i];
  }
  source.coneAngle = angle_;
  woSound3DCalc(l, &source, set_ == -1 ? 0 : set_, 0.0f, 0.0f, &result_);
  // A round trip through decibels: a gain of 0.1 becomes -20 dB and comes back as a level of 0.1.
  level_ = woSoundDecibelToLinear(20.0f * std::log10(result_.gain));
}

void CTrack3D::Set(const float* position, const float* direction, const float* velocity) {
  SetPosition(position);
  SetDirection(direction);
  SetVelocity(velocity);
}
void CTrack3D::SetPosition(const float* position) { MirrorX(position_, position); }
void CTrack3D::SetDirection(const float* direction) { MirrorX(direction_, direction); }
void CTrack3D::SetVelocity(const float* velocity) { MirrorX(velocity_, velocity); }

void CTrack3D::Get(float* position, float* direction, float* velocity) const {
  MirrorX(position, position_);
  MirrorX(direction, direction_);
  MirrorX(velocity, velocity_);
}

// ---- line placement ----

void CTrackLine::ResetLine() {
  for (int i = 0; i < 3; ++i) start_[i] = end_[i] = 0.0f;
  inner_.Reset();
}

void CTrackLine::Reset() { ResetLine(); }

void CTrackLine::Calc() {
  float nearest[3];
  woSound3DNearestOnLine(GetSoundListener()->position, start_, end_, nearest);
  // start_ and end_ are mirrored, so the point found is in library space. nearest_ keeps it in the
  // caller's space, and SetPosition mirrors it again for inner_.
  MirrorX(nearest_, nearest);
  inner_.SetPosition(nearest_);
  // inner_ is a separate object, so a failed cone angle resets inner_ and not the label of the
  // line track.
  inner_.Calc();
  angle_ = inner_.GetAngle();
}

void CTrackLine::Set(const float* start, const float* end, const float* direction, const float* velocity) {
  SetLine(start, end);
  for (int i = 0; i < 3; ++i) velocity_[i] = velocity[i];
  inner_.SetDirection(direction);
  inner_.SetVelocity(velocity);
}

void CTrackLine::SetLine(const float* start, const float* end) {
  MirrorX(start_, start);
  MirrorX(end_, end);
}

void CTrackLine::SetVelocity(const float* velocity) {
  inner_.SetVelocity(velocity);
  for (int i = 0; i < 3; ++i) velocity_[i] = velocity[i];
}

void CTrackLine::Get(float* start, float* end, float* direction, float* velocity) const {
  // Start and end are written as a pair: if either is null, neither is.
  if (start && end) {
    MirrorX(start, start_);
    MirrorX(end, end_);
  }
  inner_.Get(nullptr, direction, velocity);
}

// ---- 3D and line SE tracks ----

void CSeTrack3D::Reset() {
  ResetBase();
  ResetPlace();
}

bool CSeTrack3D::Play(const char* label, float volume, int32_t pitch, int32_t fadeIn) {
  if (!BeginPlay(label, volume, pitch)) return false;
  // Must come before Calc, which uses the set, and after BeginPlay, whose reset would clear it.
  SetCurve(woSoundGet3DSet(label_->bank, label_->sound));
  const SeLabelEntry* entry = label_;
  CTrack3D::Calc();
  if (label_ == nullptr) return false;  // the cone angle failed: reset
  const float start = fadeIn > 0 ? 0.0f : volume / 100.0f;
  const uint32_t r =
      woSound3DPlay(entry->bank, entry->sound, start, pitch, GetSoundListener(), position_, velocity_, angle_, &voice_);
  return FinishPlay(r, volume, fadeIn);
}

// Unlike in the 2D track, an ended voice resets the track right here instead of at the next
// Update.
bool CSeTrack3D::Stop(int32_t fade) {
  if (label_ == nullptr) return false;
  if (IsSeAlive(voice_)) {
    const uint32_t r = fade > 0 ? woSoundStopFade(voice_, fade) : woSound3DStop(voice_);
    if (r != 0) return false;
  }
  Reset();
  return true;
}

void CSeTrack3D::Update() {
  if (label_ == nullptr) return;
  CountPlayTime();
  if (!IsSeAlive(voice_)) {
    Reset();
    return;
  }
  CTrack3D::Calc();
  // A failed angle has reset voice_ too, so there is no voice left to update.
  if (label_ == nullptr) return;
  woSound3DUpdateVoice(voice_, GetSoundListener(), position_, velocity_, angle_);
}

void CSeTrackLine::Reset() {
  ResetBase();
  ResetLine();
}

bool CSeTrackLine::Play(const char* label, float volume, int32_t fadeIn, int32_t pitch) {
  if (!BeginPlay(label, volume, pitch)) return false;
  SetCurve(woSoundGet3DSet(label_->bank, label_->sound));
  CTrackLine::Calc();
  const float start = fadeIn > 0 ? 0.0f : volume / 100.0f;
  const uint32_t r = woSound3DPlayLine(label_->bank, label_->sound, start, pitch, GetSoundListener(), start_, end_,
                                       velocity_, angle_, &voice_);
  return FinishPlay(r, volume, fadeIn);
}

// The unnamed argument is the fade. A line voice stops without one, so the end fade of a pool slot
// has no effect on line sounds.
bool CSeTrackLine::Stop(int32_t) {
  if (label_ == nullptr) return false;
  if (IsSeAlive(voice_) && woSound3DStopLine(voice_) != 0) return false;
  Reset();
  return true;
}

void CSeTrackLine::Update() {
  if (label_ && IsSeAlive(voice_)) {
    CTrackLine::Calc();
    woSound3DUpdateLine(voice_, GetSoundListener(), start_, end_, velocity_, angle_);
  } else if (label_) {
    Reset();
  }
  CountPlayTime();
}

}  // namespace KW
