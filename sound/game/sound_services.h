// What game sound asks of the layers above it, in one hook table that the
// start-up installs: the voice language, the player's sound settings, the
// sound theater, the field camera, events, the field player's position and
// the movie player's volume. Without a hook each answers "nothing":
// language 0, settings at 100, no theater, no camera, no event, no player,
// and the movie volume goes nowhere.
#pragma once
#include <cstdint>

namespace sound::game {

// The first three vectors of a camera's parameter block.
struct SoundCameraData {
  float eye[3];
  float target[3];
  float up[3];
};

struct GameSoundServices {
  int (*getAudioLanguage)() = nullptr;
  // The six volume settings in percent, in the order the sound task reads
  // them (GetFloat104, 108, 116, 112, GetVolume, GetFloat120), and the
  // movie volume (GetFloat276).
  float (*getSoundSetting)(int index) = nullptr;
  float (*getMovieSetting)() = nullptr;
  bool (*soundTheaterIsReady)() = nullptr;
  // The current field camera's data; false without a valid camera.
  bool (*cameraGetData)(SoundCameraData* out) = nullptr;
  bool (*isEventRunning)() = nullptr;
  // The field player character's position (bone 0); false when it cannot
  // be read.
  bool (*fieldPlayerPosition)(float* out) = nullptr;
  void (*setMovieVolume)(float linear) = nullptr;
};
void SetGameSoundServices(const GameSoundServices& services);
const GameSoundServices& GetGameSoundServices();

}  // namespace sound::game
