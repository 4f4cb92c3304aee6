/*
 * Connects game sound, the music gate, the message windows and the sound check to the functions
 * that serve them. Each group of hooks is filled in a local struct and handed over in one call,
 * and small adapters convert arguments or turn a speaker's character handle into a voice channel
 * key. Key 0 stands for no speaker, and the voice adapters test it before they touch a channel.
 */
#include "app/sound_hooks.h"

#include "field/map/field_system.h"
#include "game/state/config_data.h"
#include "game/state/movie_sound_gate.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/movie/movie_player.h"
#include "menu/book/book_data.h"
#include "script/sound_commands/sound_check_script.h"
#include "script/sound_commands/sound_commands.h"
#include "sound/game/music.h"
#include "sound/game/se_pool.h"
#include "sound/game/sound_check.h"
#include "sound/game/sound_services.h"
#include "sound/game/sound_waits.h"
#include "sound/game/voice_channel.h"
#include "ui/text/text_language.h"
#include "ui/window/window_services.h"

namespace {

// The numbers do not follow the getters' order: 2 reads GetFloat116 and 3 reads GetFloat112. An
// index outside 0 to 5 gives 100.
float SoundSetting(int index) {
  const CConfigData* c = CConfigData::Get();
  switch (index) {
    case 0: return c->GetFloat104();
    case 1: return c->GetFloat108();
    case 2: return c->GetFloat116();
    case 3: return c->GetFloat112();
    case 4: return c->GetVolume();
    case 5: return c->GetFloat120();
    default: return 100.0f;
  }
}

bool FieldCamera(sound::game::SoundCameraData* out) {
  const float* data = CameraGetData(gCurrentFieldCamera);
  // Without camera data the result is false and the caller's struct keeps its old values.
  if (data == nullptr) return false;
  for (int i = 0; i < 3; ++i) {
    // The vectors start four floats apart, so target y is data[5] and up z is data[10]; data[3]
    // and data[7] are skipped.
    out->eye[i] = data[i];
    out->target[i] = data[4 + i];
    out->up[i] = data[8 + i];
  }
  return true;
}

// The message windows' SE pool.
SePool gWindowPool;

// A window's speaker speaks on the voice channel keyed by its person id. A
// window without a valid character has person id 0: its voice requests are
// refused and its text goes on without voice.
uint32_t SpeakerKey(uint64_t chara) {
  if (chara == 0) return 0;
  CharaHandle handle{chara};
  const int32_t person = GetCharaPersonId(&handle);
  return person > 0 ? uint32_t(person) : 0;
}

void InstallWindowVoiceHooks(ui::window::WindowSoundHooks* w) {
  w->charaVoicePlaying = [](uint64_t chara) {
    const uint32_t key = SpeakerKey(chara);
    return key != 0 && IsVoicePlaying(key);
  };
  w->charaVoiceRequest = [](uint64_t chara) {
    const uint32_t key = SpeakerKey(chara);
    return key != 0 && IsVoiceKeyInUse(key);
  };
  w->charaVoiceLabelKey = [](uint64_t chara, uint32_t* out) {
    const uint32_t key = SpeakerKey(chara);
    // The value goes through a byte, so 0x107 enters the lookup as 7. The caller's variable is
    // written back only when the lookup succeeds.
    uint8_t mouth = uint8_t(*out);
    if (key == 0 || !GetVoiceMouthValue(key, &mouth)) return false;
    *out = mouth;
    return true;
  };
  w->voicePrepare = [](uint64_t chara, const char* label) {
    const uint32_t key = SpeakerKey(chara);
    // The tests run left to right, so neither a missing speaker nor a null label reaches the voice
    // channels.
    return key != 0 && label != nullptr && PrepareVoiceById(key, label, 0);
  };
  w->voiceReady = [](uint64_t chara) {
    const uint32_t key = SpeakerKey(chara);
    return key != 0 && IsVoiceReady(key);
  };
  w->voiceStart = [](uint64_t chara) {
    if (const uint32_t key = SpeakerKey(chara)) StartPreparedVoice(key);
  };
  w->voiceStop = [](uint64_t chara) {
    if (const uint32_t key = SpeakerKey(chara)) StopVoiceById(key);
  };
}

}  // namespace

void InstallGameSoundHooks() {
  sound::game::GameSoundServices s;
  s.getAudioLanguage = GetAudioLanguage;
  s.getSoundSetting = SoundSetting;
  s.getMovieSetting = [] { return CConfigData::Get()->GetFloat276(); };
  s.soundTheaterIsReady = SoundTheaterIsReady;
  s.cameraGetData = FieldCamera;
  s.isEventRunning = IsEventRunning;
  s.setMovieVolume = [](float v) { GetMoviePlayer().SetVolume(v); };
  sound::game::SetGameSoundServices(s);

  sound::game::MusicGateHooks gate;
  gate.isSpecialMusic = IsSpecialMusic;
  gate.wait = [] { MovieSoundGate::Wait(); };
  gate.open = MovieSoundGate::Open;
  sound::game::SetMusicGateHooks(gate);

  // Begins with a copy of the hooks already set, so members not assigned here survive the final
  // set call.
  ui::window::WindowSoundHooks w = ui::window::GetWindowSoundHooks();
  // A count of 0 or less still gives the pool one voice; the test comes before the cast, which
  // would turn -1 into a huge unsigned count.
  w.seStart = [](int voices) { gWindowPool.Init(uint32_t(voices > 0 ? voices : 1)); };
  w.seEnd = [] { gWindowPool.Destroy(); };
  w.seUpdate = [] { gWindowPool.Update(); };
  w.sePlay = [](const char* label, int volume) { return gWindowPool.Play(label, 0, float(volume), 0.0f, 0, 0, 0); };
  w.seIsPlaying = [](uint16_t id) { return gWindowPool.IsPlaying(id); };
  w.seStop = [](uint16_t id) { gWindowPool.Stop(id, 0); };
  InstallWindowVoiceHooks(&w);
  ui::window::SetWindowSoundHooks(w);

  // The sound commands of the command table, and the wait on a playing
  // label reading its label from script memory.
  script::sound_commands::RegisterSoundCommands();
  sound::game::SetWaitLabelReader(script::sound_commands::ReadWaitLabel);
  // The sound check's scripts run through the same command table.
  sound::game::SoundCheckScriptHooks check;
  check.start = script::sound_commands::StartSoundCheckScript;
  check.step = script::sound_commands::StepSoundCheckScript;
  check.stop = script::sound_commands::StopSoundCheckScript;
  sound::game::SetSoundCheckScriptHooks(check);
}
