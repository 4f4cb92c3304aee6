/*
 * Keeps the sounds of one effect in fixed slots and mixes them once per frame. PlaySe takes a slot
 * index from the free list, starts a play in the pool and lists the sound under a new id. Update
 * works out the shared volume factor, then steps each listed sound, and those that finish are
 * unlisted and their slots given back. Stop marks the task as ending, and later Updates carry out
 * the fade before everything is stopped. Once stopped, the task refuses new sounds.
 */
#include "battle/present/effect_sound.h"

#include <algorithm>
#include <cstring>

#include "battle/present/effect_manager.h"
#include "sound/game/se_pool.h"

namespace BTL {

EffectSoundPool::~EffectSoundPool() = default;

namespace {
class GameSePool : public EffectSoundPool {
 public:
  GameSePool() { pool_.Init(32); }
  // The wrapped pool is given volume before pan, the reverse of this interface's order.
  uint16_t Play(const char* label, uint16_t priority, float pan, float volume) override {
    return pool_.Play(label, int16_t(priority), volume, pan, 0, 0, 0);
  }
  uint16_t Play3D(const char* label, const Vec3& p, uint16_t priority, float volume) override {
    const float pos[3] = {p.x, p.y, p.z}, zero[3] = {0, 0, 0};
    return pool_.Play3D(label, pos, zero, zero, int16_t(priority), volume, 0, 0, 0);
  }
  void Stop(uint16_t id) override { pool_.Stop(id, 0); }
  bool IsPlaying(uint16_t id) const override { return pool_.IsPlaying(id); }
  void SetVolume(uint16_t id, float v) override { pool_.SetVolume(id, v, 0); }
  void SetPan(uint16_t id, float pan) override { pool_.SetPan(id, pan); }
  void SetPosition(uint16_t id, const Vec3& p) override {
    const float pos[3] = {p.x, p.y, p.z}, zero[3] = {0, 0, 0};
    pool_.SetPosition(id, pos, zero, zero);
  }
  void Update() override { pool_.Update(); }

 private:
  SePool pool_;
};
}  // namespace

EffectSoundPool* MakeEffectSePool() { return new GameSePool(); }

// The free list is filled from 15 down to 0, so back() hands out slot 0 first.
CBtlEffectSeTask::CBtlEffectSeTask(EffectSoundPool* pool) : pool_(pool) {
  playing_.reserve(kSounds);
  for (uint32_t i = kSounds; i > 0; --i) free_.push_back(i - 1);
}

// Plays are stopped through the pool, so this has to come before the pool is deleted.
CBtlEffectSeTask::~CBtlEffectSeTask() {
  if (!IsStopped()) Stop(true);
  delete pool_;
}

// Fade-out wins over fade-in when both apply. With duration 60, fade-out 20 and volume 100, frame
// 50 leaves 10 frames, which gives 10 / 20 x 100 = 50. Both branches imply a non-zero divisor.
float CBtlEffectSeTask::SoundVolume(const Sound& s) const {
  float v = s.p.volume;
  if (s.p.duration != 0 && s.p.duration - s.frame < s.p.fadeOut && s.frame <= s.p.duration)
    v = float(s.p.duration - s.frame) / float(s.p.fadeOut) * s.p.volume;
  else if (s.frame < s.p.fadeIn)
    v = float(s.frame) / float(s.p.fadeIn) * s.p.volume;
  // A stop fade scales the volume found above: started at frame 10 over 20 frames, frame 15 leaves
  // 15 and gives a factor of 0.75.
  if (s.fading && s.fadeLength != 0) {
    const float left = float(s.fadeStart) + float(s.fadeLength) - float(s.frame);
    if (left >= 0.0f) v *= left / float(s.fadeLength);
  }
  return v * factor_;
}

uint16_t CBtlEffectSeTask::StartPlay(Sound& s) {
  if (pool_ == nullptr) return 0;
  const float v = SoundVolume(s);
  return s.flat ? pool_->Play(s.p.label, s.p.priority, 0.0f, v) : pool_->Play3D(s.p.label, s.position, s.p.priority, v);
}

uint32_t CBtlEffectSeTask::PlaySe(const EffectSeParams& p) {
  if (IsStopped() || playing_.size() >= kSounds || free_.empty()) return 0;
  const uint32_t id = counter_ + 1;
  const uint32_t index = free_.back();
  Sound& s = sounds_[index];
  s = Sound();
  s.inUse = true;
  s.flat = (flags_ & kFlat) != 0;
  s.p = p;
  s.p.label[sizeof s.p.label - 1] = 0;  // a label not ended within its 128 bytes is cut
  s.ids[0] = StartPlay(s);
  // A repeating sound is kept even when its first play got no id, since a later interval can start
  // one.
  s.playing = s.p.repeat != 0 || s.ids[0] != 0;
  if (!s.playing) {
    s = Sound();
    return 0;
  }
  free_.pop_back();
  playing_.push_back({id, index});
  counter_ = id;
  return id;
}

void CBtlEffectSeTask::StopPlays(Sound& s) {
  for (uint16_t& id : s.ids) {
    if (id != 0 && pool_ != nullptr) pool_->Stop(id);
    id = 0;
  }
}

// Entry i is erased in place and the next one moves into its position, so loops calling this must
// not advance i.
void CBtlEffectSeTask::Unlist(size_t i) {
  Sound& s = sounds_[playing_[i].index];
  StopPlays(s);
  s = Sound();
  free_.push_back(playing_[i].index);
  playing_.erase(playing_.begin() + long(i));
}

void CBtlEffectSeTask::StopEverything() {
  while (!playing_.empty()) Unlist(playing_.size() - 1);
  flags_ |= kStopped;
}

// Returns false when the sound is over, which makes Update unlist it.
bool CBtlEffectSeTask::UpdateSound(Sound& s, const Matrix4* object) {
  if (!s.playing) return false;
  if ((s.p.duration != 0 && s.frame >= s.p.duration) || (s.fadeStart != 0 && s.frame >= s.fadeStart + s.fadeLength)) {
    StopPlays(s);
    return false;
  }
  if (s.p.repeat == 0) {
    if (pool_ == nullptr || !pool_->IsPlaying(s.ids[0])) {
      s.playing = s.fading = false;
      return false;
    }
  } else {
    // Ids of finished plays are cleared here so that the repeat below can fill them again.
    for (uint16_t& id : s.ids)
      if (id != 0 && (pool_ == nullptr || !pool_->IsPlaying(id))) id = 0;
  }
  if (!s.flat) {
    if (s.p.follow != 0 && scenes_ != nullptr) {
      // A followed scene object (or one of its bones, looked up once; a
      // missing bone stops the position).
      Matrix4 m;
      bool have = false;
      if (s.p.followBone != 0) {
        if (s.bone == -2) s.bone = scenes_->FindSceneBone(s.p.follow, s.p.followBone);
        have = s.bone >= 0 && scenes_->GetSceneBoneMatrix(s.p.follow, s.bone, &m);
      } else {
        have = scenes_->GetSceneMatrix(s.p.follow, &m);
      }
      if (have) Vec3TransformCoord(&s.position, &s.p.offset, &m);
    } else if (object != nullptr) {
      Vec3TransformCoord(&s.position, &s.p.offset, object);
    }
  }
  const float v = SoundVolume(s);
  for (uint16_t id : s.ids) {
    if (id == 0 || pool_ == nullptr) continue;
    if (s.flat)
      pool_->SetPan(id, 0.0f);
    else
      pool_->SetPosition(id, s.position);
    pool_->SetVolume(id, v);
  }
  // Frame 0 is left out because PlaySe already started that play. Interval 30 starts at frames 30,
  // 60 and 90, and a repeat is skipped while all four ids are in use.
  if (s.p.repeat != 0 && s.frame != 0 && s.frame % s.p.repeat == 0) {
    for (uint16_t& id : s.ids)
      if (id == 0) {
        id = StartPlay(s);
        break;
      }
  }
  s.frame += 1;
  return true;
}

void CBtlEffectSeTask::Update(const Matrix4* object, bool hidden, bool paused, float soundScale) {
  if (pool_ != nullptr) pool_->Update();
  if (IsStopped()) return;
  if (hidden) {
    factor_ = 0.0f;
  } else {
    factor_ = baseVolume_ * 0.01f;
    if (IsEnding() && !IsLoopMode())
      factor_ *= fadeOut_ > 0 ? float(std::max(fadeOut_ - int32_t(endingFrames_), 0)) / float(fadeOut_) : 0.0f;
    factor_ *= soundScale;
  }
  for (size_t i = 0; i < playing_.size();) {
    if (UpdateSound(sounds_[playing_[i].index], object))
      ++i;
    else
      Unlist(i);
  }
  if (IsEnding()) {
    // The test comes before the count goes up: a fade of 30 gives factors from 30/30 down to 1/30,
    // and the 31st update stops the task.
    if ((!IsLoopMode() && int32_t(endingFrames_) >= fadeOut_) || playing_.empty()) StopEverything();
    if (!paused) endingFrames_ += 1;
  }
}

// Id 0 means every listed sound. A fade already running is not restarted by a second call.
void CBtlEffectSeTask::StopSe(uint32_t id, uint32_t fade) {
  for (size_t i = 0; i < playing_.size();) {
    if (id != 0 && playing_[i].id != id) {
      ++i;
      continue;
    }
    Sound& s = sounds_[playing_[i].index];
    if (fade == 0) {
      Unlist(i);
      continue;
    }
    if (s.playing && !s.fading) {
      s.fading = true;
      s.fadeStart = s.frame;
      s.fadeLength = fade;
    }
    ++i;
  }
}

bool CBtlEffectSeTask::IsPlaySe(uint32_t id) const {
  return std::any_of(playing_.begin(), playing_.end(),
                     [&](const Listed& l) { return (id == 0 || l.id == id) && sounds_[l.index].playing; });
}

// With loop mode or a fade-out length this only marks the ending, and Update does the rest.
void CBtlEffectSeTask::Stop(bool now) {
  if (IsStopped()) return;
  if (now || (!IsLoopMode() && fadeOut_ == 0)) StopEverything();
  flags_ |= kEnding;
}

}  // namespace BTL
