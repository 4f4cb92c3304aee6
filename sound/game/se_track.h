// Sound-effect tracks: the game's handle on one sound effect played by the
// library, by label. A plain track (KW::CSeTrack2D), a 3D track placed at a
// point (KW::CSeTrack3D) and a line track heard from the point of a segment
// nearest to the listener (KW::CSeTrackLine). The positional parts,
// KW::CTrack3D and KW::CTrackLine, work out the cone angle and 3D level for
// the current listener.
//
// Every position, velocity and direction a track keeps is in library space
// (x negated); setters take and getters give game space. Volumes are in
// percent, fades in milliseconds, pitch offsets in cents.
#pragma once
#include <cstdint>

#include "sound/game/label_dictionary.h"
#include "sound/library/sound_3d.h"

namespace KW {

class CSeTrackBase {
 public:
  virtual ~CSeTrackBase() = default;
  virtual void Reset();
  virtual bool Stop(int32_t fade) = 0;
  // False without a label; otherwise the volume is kept and true.
  virtual bool SetVolume(float volume, int32_t fade);
  virtual float GetVolume() const { return volume_; }
  // The paused flag after the call (false without a label).
  virtual bool SetPause(bool pause);
  virtual bool IsFadeDone() const;
  virtual bool IsLooped() const { return looped_ != 0; }
  virtual bool IsPlaying() const;
  virtual void Update() = 0;

  int32_t GetPlayTime() const { return playTime_; }
  int32_t GetPitch() const { return pitch_; }
  uint32_t GetVoiceId() const { return voice_; }
  const SeLabelEntry* GetLabelEntry() const { return label_; }
  bool IsPaused() const { return paused_ != 0; }

 protected:
  // Play steps 1-3: the old sound stopped, the label looked up, volume,
  // pitch and loop flag kept. False (the track idle) without the label.
  bool BeginPlay(const char* label, float volume, int32_t pitch);
  // Play steps 5-6 once the library answered: a fade-in, or the reset of a
  // refused play.
  bool FinishPlay(uint32_t result, float volume, int32_t fadeIn);
  void CountPlayTime();
  // The stop of a dead or alive voice: 2D behaviour (Stop 2D).
  void ResetBase();

  uint32_t voice_ = 0;
  int32_t pitch_ = 0;
  float volume_ = 100.0f;
  uint8_t looped_ = 0;
  uint8_t paused_ = 0;
  int32_t playTime_ = 0;
  const SeLabelEntry* label_ = nullptr;
};

class CSeTrack2D : public CSeTrackBase {
 public:
  void Reset() override;
  bool Stop(int32_t fade) override;
  void Update() override;
  virtual bool SetPan(float pan);
  virtual float GetPan() const { return pan_; }
  bool Play(const char* label, float volume, int32_t fadeIn, float pan, int32_t pitch);

 private:
  float pan_ = 0.0f;
};

class CTrack3D {
 public:
  virtual ~CTrack3D() = default;
  virtual void Reset();
  virtual void Calc();
  virtual void SetCurve(int32_t set) { set_ = set; }
  virtual void Set(const float* position, const float* direction, const float* velocity);
  virtual void SetPosition(const float* position);
  virtual void SetDirection(const float* direction);
  virtual void SetVelocity(const float* velocity);
  virtual void Get(float* position, float* direction, float* velocity) const;
  virtual const WoSound3DResult& GetResult() const { return result_; }
  virtual float GetAzimuth() const { return result_.azimuth; }
  virtual float GetLevel() const { return level_; }
  virtual float GetAngle() const { return angle_; }

  // Library space, for the play and update calls.
  const float* LibraryPosition() const { return position_; }
  const float* LibraryVelocity() const { return velocity_; }
  int32_t GetCurve() const { return set_; }

 protected:
  // Resets the positional part only.
  void ResetPlace();

  float position_[3] = {};
  float velocity_[3] = {};
  float direction_[3] = {-1.0f, 0.0f, 0.0f};
  float angle_ = 0.0f;
  float level_ = 0.0f;
  int32_t set_ = -1;
  WoSound3DResult result_{};
};

class CTrackLine {
 public:
  virtual ~CTrackLine() = default;
  virtual void Reset();
  virtual void Calc();
  virtual void SetCurve(int32_t set) { inner_.SetCurve(set); }
  virtual void Set(const float* start, const float* end, const float* direction, const float* velocity);
  virtual void SetLine(const float* start, const float* end);
  virtual void SetDirection(const float* direction) { inner_.SetDirection(direction); }
  virtual void SetVelocity(const float* velocity);
  // Start and end only when both are given.
  virtual void Get(float* start, float* end, float* direction, float* velocity) const;
  virtual const WoSound3DResult& GetResult() const { return inner_.GetResult(); }
  virtual float GetAzimuth() const { return inner_.GetAzimuth(); }
  virtual float GetLevel() const { return inner_.GetLevel(); }

  // The nearest point in game space.
  const float* GetNearest() const { return nearest_; }

 protected:
  void ResetLine();

  CTrack3D inner_;
  float start_[3] = {};
  float end_[3] = {};
  float nearest_[3] = {};
  float velocity_[3] = {};  // game space, unconverted
  float angle_ = 0.0f;
};

class CSeTrack3D : public CSeTrackBase, public CTrack3D {
 public:
  void Reset() override;
  bool Stop(int32_t fade) override;
  void Update() override;
  bool Play(const char* label, float volume, int32_t pitch, int32_t fadeIn);
};

class CSeTrackLine : public CSeTrackBase, public CTrackLine {
 public:
  void Reset() override;
  bool Stop(int32_t fade) override;
  void Update() override;
  bool Play(const char* label, float volume, int32_t fadeIn, int32_t pitch);
};

}  // namespace KW

const SeLabelEntry* FindSeLabel(const char* label);
bool IsSeLabelLooped(const SeLabelEntry* entry);
bool IsSeAlive(uint32_t voice);
bool IsSeStopped(uint32_t voice);
