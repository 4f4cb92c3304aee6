// The general sound slot the game holds: given a label, it plays it as a
// sound effect on a 2D track of its own when the SE dictionary knows the
// label, and otherwise as a stream when the voice dictionary knows it, so
// callers need not care which kind a label is. A stream can also be
// prepared (opened and buffering) and started later. Volumes in percent,
// fades in milliseconds. Work thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "sound/game/se_track.h"
#include "sound/game/stream_base.h"

namespace KW {

class CStreamEx {
 public:
  CStreamEx() = default;
  CStreamEx(const CStreamEx&) = delete;
  CStreamEx& operator=(const CStreamEx&) = delete;
  virtual ~CStreamEx() = default;

  // Idle: no stream, no track, flags clear, label empty.
  virtual void Init();
  // Stops a stream at once and a sound effect with a 128 ms fade; the slot
  // goes idle (a prepared flag stays until the next Init or Start).
  virtual void Release();
  // Once per frame: releases the slot once its sound has ended.
  virtual void Update();
  virtual bool IsActive() const { return active_; }
  virtual bool IsPaused() const { return paused_; }
  // True when the label started. A busy slot gives way to a request of at
  // least its priority and refuses a lower one.
  virtual bool Play(const char* label, int16_t priority, float volume, float pan, int32_t fadeIn);
  virtual void Stop(int32_t fade);
  // The paused flag after the call (false when idle).
  virtual bool SetPause(bool pause);
  // Opens a streamed label without starting it; a sound-effect label
  // cannot be prepared.
  virtual bool Prepare(const char* label, int16_t priority);
  virtual bool Start(float volume, float pan, int32_t fadeIn);
  virtual bool IsReady() const;
  virtual bool SetVolume(float volume, int32_t fade);
  virtual float GetVolume() const;
  virtual bool SetPan(float pan);
  virtual float GetPan() const;
  // The label playing ("" when idle).
  virtual const char* GetLabel() const { return label_; }

  bool IsSe() const { return isSe_; }
  bool IsPrepared() const { return prepared_; }
  int16_t GetPriority() const { return priority_; }

 private:
  friend uint32_t StreamSlotGetPlayTime(const CStreamEx* slot);
  friend const uint8_t* StreamSlotGetCue(CStreamEx* slot);
  // Step 1 of a play or prepare: false when a busy slot refuses.
  bool MakeRoom(int16_t priority);

  bool active_ = false;
  bool isSe_ = false;
  bool paused_ = false;
  bool prepared_ = false;
  int16_t priority_ = 0;
  char label_[48] = {};
  std::unique_ptr<CStreamBase> stream_;
  std::unique_ptr<CSeTrack2D> track_;
};

// Milliseconds the slot's sound has played (0 when idle).
uint32_t StreamSlotGetPlayTime(const CStreamEx* slot);
// The lip-sync cue of the slot's stream, or null.
const uint8_t* StreamSlotGetCue(CStreamEx* slot);

}  // namespace KW
