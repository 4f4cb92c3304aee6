// The general sound slot the game holds: given a label, it plays it as a
// sound effect on its own 2D track. Streamed labels (music, voice lines)
// join when the stream objects come with the music; until then a label only
// the voice dictionary knows fails to play, like a label in neither
// dictionary.
#pragma once
#include <cstdint>

#include "sound/game/se_track.h"

namespace KW {

class CStreamEx {
 public:
  virtual ~CStreamEx() = default;
  // Idle: no sound, flags clear, label empty.
  virtual void Init();
  // Stops a playing sound with a 128 ms fade and goes idle.
  virtual void Release();
  // Once per frame: goes idle when the sound has ended.
  virtual void Update();
  virtual bool IsActive() const { return active_; }
  // True when the label started; the slot's old sound is released first.
  // The priority matters to streams only.
  virtual bool Play(const char* label, int16_t priority, float volume, float pan, int32_t fadeIn);
  // The label playing ("" when idle).
  virtual const char* GetLabel() const { return label_; }

 private:
  CSeTrack2D track_;
  bool active_ = false;
  char label_[48] = {};
};

}  // namespace KW
