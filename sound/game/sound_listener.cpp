/*
 * Holds the one listener record that 3D sound is computed against, and the effect and volume of
 * each reverb bus. UpdateSoundListener derives position and facing from the camera or the field
 * player into gGame, in game space, then passes them through SetListener, which mirrors x into
 * gListener for the library. The reverb half keeps its settings in gReverb, so repeated requests
 * can be skipped and a suspended volume brought back. InitReverbs has to run before
 * SetReverbIfChanged accepts an effect of 0 or above, because the effect count starts at 0.
 */
#include "sound/game/sound_listener.h"

#include "engine/math.h"
#include "engine/sysflag.h"
#include "sound/game/sound_services.h"
#include "sound/library/buses.h"
#include "sound/library/sound_library.h"

namespace {

// Library space, x negated; GetListenerPosition mirrors again to return game space.
WoSound3DListener gListener{{}, {}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, 0};

struct GameListener {
  int32_t kind = kListenerReset;
  float position[3] = {};
  float front[3] = {0.0f, 0.0f, 1.0f};
  float top[3] = {0.0f, 1.0f, 0.0f};
} gGame;

// Effect -1 means the bus has none. Volumes are percentages, and remembered is bus 0's volume from
// before a suspend.
struct ReverbState {
  ReverbSetting buses[kReverbBuses] = {{-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}};
  int32_t effectCount = 0;
  bool suspended = false;
  float remembered = 0.0f;
} gReverb;

}  // namespace

// ---- listener record ----

void SetListenerPosition(const float* position) { MirrorX(gListener.position, position); }
void SetListenerVelocity(const float* velocity) { MirrorX(gListener.velocity, velocity); }
void SetListenerOrientation(const float* front, const float* top) {
  MirrorX(gListener.front, front);
  MirrorX(gListener.up, top);
}
// Leaves micCurve as it was; SetListenerResetMic also puts it back to 0.
void SetListener(const float* position, const float* velocity, const float* front, const float* top) {
  SetListenerPosition(position);
  SetListenerVelocity(velocity);
  SetListenerOrientation(front, top);
}
void SetListenerResetMic(const float* position, const float* velocity, const float* front, const float* top) {
  SetListener(position, velocity, front, top);
  gListener.micCurve = 0;
}
void SetListenerMicCurve(int32_t curve) { gListener.micCurve = curve; }
void GetListenerPosition(float* out) { MirrorX(out, gListener.position); }
// Points at the live record, so later setter calls show through it.
const WoSound3DListener* GetSoundListener() { return &gListener; }

// ---- game-side listener ----

void ResetSoundListener() {
  gGame = GameListener{};
  const float zero[3] = {};
  SetListener(gGame.position, zero, gGame.front, gGame.top);
}

// Without camera data the previous gGame values are submitted again. Velocity is always zero.
void UpdateSoundListener() {
  const auto& services = sound::game::GetGameSoundServices();
  sound::game::SoundCameraData camera{};
  if (services.cameraGetData && services.cameraGetData(&camera)) {
    const Vec3 eye{camera.eye[0], camera.eye[1], camera.eye[2]};
    const Vec3 target{camera.target[0], camera.target[1], camera.target[2]};
    Vec3 d{};
    Vec3Sub(&d, &target, &eye);
    const bool atCamera = GetSystemFlag(kFlagBattle) || GetSystemFlag(kFlagBootLogos) || GetSystemFlag(kFlagTitle) ||
                          (services.isEventRunning && services.isEventRunning());
    Vec3 front{};
    if (atCamera) {
      Vec3Normalize(&front, &d);
      for (int i = 0; i < 3; ++i) {
        gGame.top[i] = camera.up[i];
        gGame.position[i] = camera.eye[i];
      }
      gGame.kind = kListenerCamera;
    } else {
      // Dropping y keeps the field listener level however the camera tilts: a d of (300, -300,
      // 400) becomes (300, 0, 400), giving a front of (0.6, 0, 0.8).
      const Vec3 flat{d.x, 0.0f, d.z};
      Vec3Normalize(&front, &flat);
      gGame.top[0] = 0.0f;
      gGame.top[1] = 1.0f;
      gGame.top[2] = 0.0f;
      gGame.kind = kListenerCharacter;
      float p[3];
      // With no player position the last one stays, although kind and facing have already changed.
      if (services.fieldPlayerPosition && services.fieldPlayerPosition(p)) {
        gGame.position[0] = p[0];
        gGame.position[1] = p[1] + 170.0f;
        gGame.position[2] = p[2];
      }
    }
    gGame.front[0] = front.x;
    gGame.front[1] = front.y;
    gGame.front[2] = front.z;
  }
  const float zero[3] = {};
  SetListener(gGame.position, zero, gGame.front, gGame.top);
}

int32_t GetSoundListenerKind() { return gGame.kind; }
void GetSoundListenerPosition(float* out) {
  for (int i = 0; i < 3; ++i) out[i] = gGame.position[i];
}

// ---- reverbs ----

bool SetReverbIfChanged(uint32_t bus, int32_t effect, float volume) {
  // An effect of -1 passes even while the count is 0, so a bus can be switched off.
  if (bus >= uint32_t(kReverbBuses) || effect >= gReverb.effectCount) return false;
  ReverbSetting& r = gReverb.buses[bus];
  // An unchanged setting counts as success and makes no library call.
  if (r.effect == effect && r.volume == volume) return true;
  r = {effect, volume};
  woSoundSetFxBusEffect(int32_t(bus), effect);
  woSoundSetFxBusVolume(int32_t(bus), woSoundLinearToDecibel(volume / 100.0f));
  return true;
}

// Drives the library only: gReverb is not updated, so the getters keep reporting the earlier
// setting. The caller must pass a valid bus.
void SetReverb(uint32_t bus, const ReverbSetting& setting) {
  woSoundSetFxBusEffect(int32_t(bus), setting.effect);
  woSoundSetFxBusVolume(int32_t(bus), woSoundLinearToDecibel(setting.volume / 100.0f));
}

void ClearReverb(uint32_t bus) {
  gReverb.buses[bus] = {-1, 0.0f};
  woSoundSetFxBusEffect(int32_t(bus), -1);
  woSoundSetFxBusVolume(int32_t(bus), woSoundLinearToDecibel(0.0f));
}

bool ClearReverbChecked(uint32_t bus) {
  if (bus >= uint32_t(kReverbBuses)) return false;
  ClearReverb(bus);
  return true;
}

bool FadeReverbVolume(uint32_t bus, float volume, int32_t fade) {
  ReverbSetting& r = gReverb.buses[bus];
  if (r.effect == -1) return false;
  // The target is recorded at once, so GetReverbVolume reports the end value while the fade is
  // still running.
  r.volume = volume;
  woSoundFadeFxBusVolume(int32_t(bus), woSoundLinearToDecibel(volume / 100.0f), fade);
  return true;
}

int32_t GetReverbEffect(uint32_t bus) { return bus < uint32_t(kReverbBuses) ? gReverb.buses[bus].effect : -1; }
float GetReverbVolume(uint32_t bus) { return bus < uint32_t(kReverbBuses) ? gReverb.buses[bus].volume : 0.0f; }

void ResetReverbs() {
  for (uint32_t bus = 0; bus < uint32_t(kReverbBuses); ++bus) ClearReverb(bus);
}

void InitReverbs() {
  ResetReverbs();
  gReverb.effectCount = woSoundGetFxCount();
}

int32_t GetReverbEffectCount() { return gReverb.effectCount; }

void InitGameReverb() {
  ClearReverbChecked(0);
  gReverb.suspended = false;
  gReverb.remembered = 0.0f;
}

void TermGameReverb() { ClearReverbChecked(0); }

void ClearAllReverbs() {
  for (uint32_t bus = 0; bus < uint32_t(kReverbBuses); ++bus) ClearReverbChecked(bus);
}

void SetAllReverbs(int32_t effect, float volume) {
  // SetReverbIfChanged still applies the loaded effect count to each bus.
  if (effect >= 30) return;
  for (uint32_t bus = 0; bus < uint32_t(kReverbBuses); ++bus) SetReverbIfChanged(bus, effect, volume);
}

bool IsReverbOff() { return gReverb.buses[0].effect == -1; }
int32_t GetMainReverbEffect() { return gReverb.buses[0].effect; }
float GetMainReverbVolume() { return gReverb.buses[0].volume; }

bool SuspendReverb(int32_t fade) {
  if (!gReverb.suspended) {
    // Must be read before the fade, which overwrites the stored volume with 0. From 40, remembered
    // becomes 40 and the bus 0; the suspended flag stops a second call from remembering that 0.
    gReverb.remembered = gReverb.buses[0].volume;
    FadeReverbVolume(0, 0.0f, fade);
    gReverb.suspended = true;
  }
  return true;
}

bool RestoreReverb(int32_t fade) {
  if (gReverb.suspended) {
    FadeReverbVolume(0, gReverb.remembered, fade);
    gReverb.remembered = 0.0f;
    gReverb.suspended = false;
  }
  return true;
}

bool IsReverbSuspended() { return gReverb.suspended; }
