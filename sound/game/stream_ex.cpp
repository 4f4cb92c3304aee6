#include "sound/game/stream_ex.h"

#include <cstdio>

namespace KW {

void CStreamEx::Init() {
  track_.Reset();
  active_ = false;
  label_[0] = '\0';
}

void CStreamEx::Release() {
  if (active_) track_.Stop(128);
  Init();
}

void CStreamEx::Update() {
  if (!active_) return;
  track_.Update();
  if (!track_.IsPlaying()) Init();
}

bool CStreamEx::Play(const char* label, int16_t, float volume, float pan, int32_t fadeIn) {
  Release();
  if (!track_.Play(label, volume, fadeIn, pan, 0)) {
    Init();
    return false;
  }
  active_ = true;
  std::snprintf(label_, sizeof label_, "%s", label);
  return true;
}

}  // namespace KW
