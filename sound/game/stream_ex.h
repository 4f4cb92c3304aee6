// The general sound slot the game holds: given a label, it plays it as a
// sound effect on its own 2D track when the SE dictionary knows the label,
// else as a stream on the stream channel the voice dictionary names, so
// callers need not care which kind a label is. A streamed label can also be
// prepared (opened and buffered) and started later.
#pragma once
#include <cstdint>

#include "sound/game/se_track.h"
#include "sound/game/stream_base.h"

namespace KW {

class CStreamEx {
 public:
  CStreamEx() = default;
  CStreamEx(const CStreamEx&) = delete;
  CStreamEx& operator=(const CStreamEx&) = delete;
  virtual ~CStreamEx();
  // Idle: no sound, flags clear, label empty.
  virtual void Init();
  // Stops a stream at once and an SE with a 128 ms fade, and goes idle
  // (the prepared flag stays).
  virtual void Release();
  // Once per frame: counts play time; goes idle when the sound has ended.
  virtual void Update();
  virtual bool IsActive() const { return active_; }
  virtual bool IsPaused() const { return paused_; }
  // True when the label started. A request of lower priority than the
  // sound playing is refused; otherwise the old sound is released first.
  virtual bool Play(const char* label, int16_t priority, float volume, float pan, int32_t fadeIn);
  virtual void Stop(int32_t fade);
  virtual bool SetPause(bool pause);
  // Streams only: an SE label cannot be prepared.
  virtual bool Prepare(const char* label, int16_t priority);
  virtual bool Start(float volume, float pan, int32_t fadeIn);
  virtual bool IsReady();
  virtual bool SetVolume(float volume, int32_t fade);
  virtual float GetVolume() const;
  virtual bool SetPan(float pan);
  virtual float GetPan() const;
  // The label playing ("" when idle).
  virtual const char* GetLabel() const { return label_; }

  uint32_t GetPlayTime() const;
  const uint8_t* GetCue() const;

 private:
  bool BeginRequest(int16_t priority);

  bool active_ = false;
  bool isSe_ = false;
  bool paused_ = false;
  bool prepared_ = false;
  int16_t priority_ = 0;
  char label_[48] = {};
  CStreamBase* stream_ = nullptr;
  CSeTrack2D* track_ = nullptr;
};

// Milliseconds the slot's sound has played; 0 when idle.
uint32_t StreamSlotGetPlayTime(const CStreamEx* slot);
// The lip-sync cue of the slot's stream, or null.
const uint8_t* StreamSlotGetCue(CStreamEx* slot);

}  // namespace KW
