// The 3D listener and the four reverbs. The listener record is kept in
// library space (x negated) and handed to every 3D call; once per frame the
// game places it at the camera (battle, boot logos, events) or 170 units
// above the field player, looking along the camera's heading. The reverbs
// are the effect entries and volumes of FX buses 0-3, kept so that scripts
// can change, fade, suspend and restore them cheaply.
#pragma once
#include <cstdint>

#include "sound/library/sound_3d.h"

// Game space to library space and back: x negated (the change is its own
// inverse). Nothing for a null out.
inline void MirrorX(float* out, const float* in) {
  if (out == nullptr) return;
  out[0] = -in[0];
  out[1] = in[1];
  out[2] = in[2];
}

// ---- listener record (game-space arguments) ----
void SetListenerPosition(const float* position);
void SetListenerVelocity(const float* velocity);
void SetListenerOrientation(const float* front, const float* top);
void SetListener(const float* position, const float* velocity, const float* front, const float* top);
// SetListener with the microphone curve index set to 0.
void SetListenerResetMic(const float* position, const float* velocity, const float* front, const float* top);
void SetListenerMicCurve(int32_t curve);
void GetListenerPosition(float* out);
// The library-space record.
const WoSound3DListener* GetSoundListener();

// ---- game-side listener ----
enum SoundListenerKind : int32_t { kListenerReset = 0, kListenerCamera = 1, kListenerCharacter = 2 };
void ResetSoundListener();
void UpdateSoundListener();
int32_t GetSoundListenerKind();
void GetSoundListenerPosition(float* out);

// ---- reverbs ----
constexpr int32_t kReverbBuses = 4;
bool SetReverbIfChanged(uint32_t bus, int32_t effect, float volume);
struct ReverbSetting {
  int32_t effect;
  float volume;
};
void SetReverb(uint32_t bus, const ReverbSetting& setting);
void ClearReverb(uint32_t bus);
bool ClearReverbChecked(uint32_t bus);
bool FadeReverbVolume(uint32_t bus, float volume, int32_t fade);
int32_t GetReverbEffect(uint32_t bus);
float GetReverbVolume(uint32_t bus);
void ResetReverbs();
void InitReverbs();
int32_t GetReverbEffectCount();

void InitGameReverb();
void TermGameReverb();
void ClearAllReverbs();
void SetAllReverbs(int32_t effect, float volume);
bool IsReverbOff();
int32_t GetMainReverbEffect();
float GetMainReverbVolume();
bool SuspendReverb(int32_t fade);
bool RestoreReverb(int32_t fade);
bool IsReverbSuspended();
