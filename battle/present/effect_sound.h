// The sounds of one battle effect: up to 16 sound effects, positional
// (following the effect object) or flat, each with a duration, fade-in,
// fade-out, repeat interval and stop fade, played through a pool of 32
// slots. The task fades and stops them when its effect ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace BTL {

// The slots the sounds play in (the game's sound-effect pool; tests give
// their own).
class EffectSoundPool {
 public:
  virtual ~EffectSoundPool();
  virtual uint16_t Play(const char* label, uint16_t priority, float pan, float volume) = 0;
  virtual uint16_t Play3D(const char* label, const Vec3& position, uint16_t priority, float volume) = 0;
  virtual void Stop(uint16_t id) = 0;
  virtual bool IsPlaying(uint16_t id) const = 0;
  virtual void SetVolume(uint16_t id, float volume) = 0;
  virtual void SetPan(uint16_t id, float pan) = 0;
  virtual void SetPosition(uint16_t id, const Vec3& position) = 0;
  virtual void Update() {}
};

// A pool of 32 slots of the game's sound-effect pool.
EffectSoundPool* MakeEffectSePool();

struct EffectSeParams {
  char label[128] = {};
  Vec3 offset{0, 0, 0};
  uint16_t priority = 0;
  float volume = 100.0f;
  uint32_t duration = 0;
  uint32_t fadeIn = 0;
  uint32_t fadeOut = 0;
  uint32_t repeat = 0;
  // A scene object the sound follows instead of the effect object (0: none)
  // and a bone of it (0: none).
  uint64_t follow = 0;
  int32_t followBone = 0;
};

class EffectObjectPort;

class CBtlEffectSeTask {
 public:
  static constexpr uint32_t kSounds = 16;
  static constexpr uint32_t kPlays = 4;

  // Owns the pool (null: none, every play refused).
  explicit CBtlEffectSeTask(EffectSoundPool* pool);
  ~CBtlEffectSeTask();

  uint32_t PlaySe(const EffectSeParams& p);
  void StopSe(uint32_t id, uint32_t fade);
  bool IsPlaySe(uint32_t id) const;
  void Stop(bool now);
  // One frame: the effect object's matrix (null when not live), whether the
  // effect is hidden or paused, and the manager's sound scale.
  void Update(const Matrix4* object, bool hidden, bool paused, float soundScale);

  void SetBaseVolume(float v) { baseVolume_ = v; }
  // Where followed scene objects and their bones are found (null: sounds
  // follow only their effect).
  void SetScenePort(EffectObjectPort* port) { scenes_ = port; }
  void SetFadeOutLength(int32_t frames) {
    if (!(flags_ & kEnding)) fadeOut_ = frames;
  }
  int32_t GetFadeOutLength() const { return fadeOut_; }
  void SetLoopMode(bool on) { flags_ = on ? flags_ | kLoop : flags_ & ~kLoop; }
  void SetFlatMode(bool on) { flags_ = on ? flags_ | kFlat : flags_ & ~kFlat; }
  bool IsLoopMode() const { return (flags_ & kLoop) != 0; }
  bool IsStopped() const { return (flags_ & kStopped) != 0; }
  bool IsEnding() const { return (flags_ & kEnding) != 0; }
  float GetVolumeFactor() const { return factor_; }
  uint32_t GetListedCount() const { return uint32_t(playing_.size()); }

 private:
  enum : uint32_t { kEnding = 1u << 0, kStopped = 1u << 1, kLoop = 1u << 2, kFlat = 1u << 31 };
  struct Sound {
    EffectSeParams p;
    uint16_t ids[kPlays] = {};
    bool inUse = false, playing = false, fading = false, flat = false;
    uint32_t frame = 0;
    uint32_t fadeStart = 0, fadeLength = 0;
    int32_t bone = -2;  // -2 not looked up, -1 not found
    Vec3 position{0, 0, 0};
  };
  struct Listed {
    uint32_t id;
    uint32_t index;
  };
  uint16_t StartPlay(Sound& s);
  bool UpdateSound(Sound& s, const Matrix4* object);
  float SoundVolume(const Sound& s) const;
  void StopPlays(Sound& s);
  void Unlist(size_t i);
  void StopEverything();

  uint32_t flags_ = 0;
  float baseVolume_ = 100.0f;
  float factor_ = 1.0f;
  uint32_t endingFrames_ = 0;
  int32_t fadeOut_ = 0;
  EffectSoundPool* pool_;
  EffectObjectPort* scenes_ = nullptr;
  uint32_t counter_ = 0;
  std::vector<Listed> playing_;
  std::vector<uint32_t> free_;
  Sound sounds_[kSounds];
};

}  // namespace BTL
