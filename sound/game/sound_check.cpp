// The sound check, for trying the game's sound by hand and in the end-to-end
// runs: with KW_SOUND_CHECK=NAME set, once the library runs and has an
// output, "snd/NAME" plays: a WAV file or an "IS14" KRSF image on a mixer
// channel, a bank image whose sound 1 moves in 3D from the listener's left
// to its right over two seconds, or the demo stream pack ("NAME.wob") with
// music and a voice line by label. With KW_SOUND_CHECK=SE:LABEL the label
// plays through the main SE pool once its bank is registered. With
// KW_SOUND_CHECK=NAME.so the CScript image "snd/NAME.so" runs a tick a
// frame, and while voice key 1 speaks its mouth value is logged with the
// line's play time around the read.
#include "sound/game/sound_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "sound/game/label_dictionary.h"
#include "sound/game/se_pool.h"
#include "sound/game/script_se.h"
#include "sound/game/stream_channel.h"
#include "sound/game/voice_channel.h"
#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/mix_interface.h"
#include "sound/library/sound_3d.h"
#include "sound/library/sound_bank.h"
#include "sound/library/sound_library.h"
#include "sound/library/stream_player.h"
#include "sound/library/voices.h"

namespace {
std::vector<uint8_t> gCheckSound;
int32_t gCheckChannel = -1;
// The bank sound check: its voice and the time since it started.
uint32_t gCheckVoice = 0;
double gCheckMs = 0;
float gCheckPosition[3] = {};
// The SE check's label until it played.
std::string gSeLabel;
// The script check's runner and whether its script still runs.
sound::game::SoundCheckScriptHooks gScriptHooks;
std::string gScriptName;

std::vector<uint8_t> ReadGameFile(const char* name) {
  uint32_t size = 0;
  void* data = LoadFile(name, &size, false, false);
  if (data == nullptr) return {};
  std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  MemFree(data);
  return bytes;
}

// The listener: origin, facing +z, up +y.
WoSound3DListener CheckListener() {
  WoSound3DListener l{};
  l.front[2] = 1.0f;
  l.up[1] = 1.0f;
  l.micCurve = -1;
  return l;
}

// The bank check's source: 5 units ahead, 2.5 to the listener's left for
// half a second, then across to 2.5 to the right over two seconds, then
// held there.
void CheckSourceAt(double ms, float* p) {
  double t = ms < 500.0 ? 0.0 : (ms > 2500.0 ? 1.0 : (ms - 500.0) / 2000.0);
  p[0] = float(2.5 - 5.0 * t);  // the library's +x is the listener's left
  p[1] = 0.0f;
  p[2] = 5.0f;
}

void MoveCheckSource(uint32_t ms) {
  if (gCheckVoice == 0) return;
  gCheckMs += ms;
  float p[3], v[3];
  CheckSourceAt(gCheckMs, p);
  for (int i = 0; i < 3; ++i) v[i] = p[i] - gCheckPosition[i];
  std::memcpy(gCheckPosition, p, sizeof p);
  WoSound3DListener l = CheckListener();
  woSound3DUpdateVoice(gCheckVoice, &l, p, v, 0.0f);
}

// A bank image as the sound check: registered, its sound 1 played in 3D
// from the listener's left to its right.
bool StartBankCheck(const char* name) {
  int32_t slot = -1;
  uint32_t r = woSoundLoadBank(gCheckSound.data(), gCheckSound.size(), &slot);
  if (r != 0) {
    std::fprintf(stderr, "sound: sound check: snd/%s refused (0x%08x)\n", name, unsigned(r));
    gCheckSound.clear();
    return true;  // not again
  }
  WoSound3DListener l = CheckListener();
  CheckSourceAt(0, gCheckPosition);
  const float still[3] = {};
  uint32_t id = 0;
  r = woSound3DPlaySimple(slot, 1, &l, gCheckPosition, still, 0.0f, &id);
  if (r != 0 || woSoundIsAlive(id) == 0) {
    // No output yet: the bank goes, and the check runs again once the
    // output has a window.
    std::fprintf(stderr, "sound: sound check: snd/%s sound 1 did not start (0x%08x)\n", name, unsigned(r));
    woSoundUnloadBank(slot);
    return false;
  }
  gCheckVoice = id;
  gCheckMs = 0;
  std::fprintf(stderr, "sound: sound check: snd/%s sound 1 in 3D\n", name);
  return true;
}

// The stream sound check ("KW_SOUND_CHECK=SOUNDCHECK.wob"): the demo
// stream pack opens on channel 0 (music players) and channel 1 (voice
// players); "VO_CHECK_A" is found through the voice label dictionary and
// plays with "BGM_CHECK" at once, each at unity gain through a speaker
// matrix (music left and right to the front pair, the voice to the centre).
struct StreamCheck {
  std::vector<uint8_t> header, labels, voiceLabels, cues;
  KW::CStreamBase music, voice;
};
StreamCheck* gStreamCheck = nullptr;

void Unity(uint32_t key, uint32_t channels, const int* outputs) {
  int32_t player = int32_t(key >> 24);
  for (uint32_t c = 0; c < channels; ++c) {
    float row[6] = {};
    row[outputs[c]] = 1.0f;
    woStreamSetSpeakerGainRow(player, row, 6, int32_t(c));
  }
  woStreamSetVolumeDb(player, woSoundGetHeadroom());
}

bool StartStreamCheck(const char* name) {
  static StreamCheck check;
  gStreamCheck = &check;
  std::string base = "stream/" + std::string(name).substr(0, std::strlen(name) - 4);
  check.labels = ReadGameFile((base + ".lbl").c_str());
  check.voiceLabels = check.labels;
  check.cues = ReadGameFile((base + ".cue").c_str());
  check.header.assign(16, 0);
  StreamPackBlocks pack;
  pack.header = check.header.data();
  pack.headerSize = check.header.size();
  std::string path = "sim:/" + base + ".wob";
  pack.path = path.c_str();
  pack.labels = check.labels.data();
  pack.labelsSize = check.labels.size();
  pack.cues = check.cues.empty() ? nullptr : check.cues.data();
  pack.cuesSize = check.cues.size();
  // Channels the game's own packs leave free.
  const int32_t musicChannel = FindFreeStreamChannel();
  if (musicChannel < 0 || !OpenStreamChannel(uint32_t(musicChannel), 1, 1, pack, false)) return false;
  // The voice channel: the same pack (its labels already belong to the music
  // channel).
  StreamPackBlocks voices = pack;
  voices.labels = check.voiceLabels.data();
  voices.cues = nullptr;
  const int32_t voiceChannel = FindFreeStreamChannel();
  if (voiceChannel >= 0) OpenStreamChannel(uint32_t(voiceChannel), 4, 2, voices, false);
  const VoiceLabelEntry* music = GetVoiceLabelDictionary()->Find("BGM_CHECK");
  const VoiceLabelEntry* voice = GetVoiceLabelDictionary()->Find("VO_CHECK_A");
  if (music == nullptr || voice == nullptr) {
    std::fprintf(stderr, "sound: sound check: %s: labels not found\n", path.c_str());
    return true;
  }
  static const int kFront[2] = {0, 1}, kCentre[1] = {2};
  if (StreamChannel::PlayStream(GetStreamChannel(uint32_t(musicChannel)), &check.music, music->index, -1, 1, 100, 0, 0))
    Unity(check.music.key, 2, kFront);
  if (StreamChannel::PlayStream(GetStreamChannel(uint32_t(voiceChannel)), &check.voice, voice->index, -1, 1, 100, 0, 0))
    Unity(check.voice.key, 1, kCentre);
  std::fprintf(stderr, "sound: sound check: %s: music entry %d and voice entry %d\n", path.c_str(), int(music->index),
               int(voice->index));
  return true;
}

// The script check: the image handed to the runner.
void StartScriptCheck(const char* name) {
  std::vector<uint8_t> image = ReadGameFile(("snd/" + std::string(name)).c_str());
  if (image.empty()) {
    std::fprintf(stderr, "sound: sound check: snd/%s not found\n", name);
    return;
  }
  if (gScriptHooks.start == nullptr || !gScriptHooks.start(std::move(image))) {
    std::fprintf(stderr, "sound: sound check: snd/%s refused\n", name);
    return;
  }
  gScriptName = name;
  std::fprintf(stderr, "sound: sound check: snd/%s runs\n", name);
}

// One tick of the script, then voice key 1's mouth value with the play time
// read before and after it.
void StepScriptCheck() {
  if (gScriptName.empty()) return;
  if (gScriptHooks.step == nullptr || !gScriptHooks.step()) {
    std::fprintf(stderr, "sound: sound check: snd/%s ended\n", gScriptName.c_str());
    gScriptName.clear();
    return;
  }
  const VoiceChannel* voice = nullptr;
  for (int32_t i = 0; i < kVoiceChannels; ++i)
    if (const VoiceChannel* v = GetVoiceChannel(i); v->inUse && v->key == 1) voice = v;
  if (voice == nullptr) return;
  const uint32_t before = StreamSlotGetPlayTime(&voice->stream);
  uint8_t mouth = 0xFF;
  const bool read = GetVoiceMouthValue(1, &mouth);
  const uint32_t after = StreamSlotGetPlayTime(&voice->stream);
  if (read && before != 0 && mouth != 0xFF)
    std::fprintf(stderr, "sound: sound check: voice 1 mouth %u between %u and %u ms\n", unsigned(mouth),
                 unsigned(before), unsigned(after));
}

// Reports a stream the library gave up (once per frame; the game runs on).
void ReportStreamCheck() {
  if (gStreamCheck == nullptr) return;
  for (int32_t p = 0; p < woStreamGetCount(); ++p)
    if (uint32_t r = woStreamGetLastResult(p); r != 0)
      std::fprintf(stderr, "sound: stream player %d: error 0x%08x\n", int(p), unsigned(r));
}

// The sound check ("KW_SOUND_CHECK=NAME"): a bank image (first byte 1)
// plays its sound 1 in 3D; anything else plays on a mixer channel, looping
// when the file loops: a "KRSF" image through the "IS14" decoder, anything
// else as a WAV file.
void StartCheck() {
  const char* name = std::getenv("KW_SOUND_CHECK");
  if (name == nullptr || *name == '\0' || std::strchr(name, '/') || std::strchr(name, '\\')) return;
  if (std::strncmp(name, "SE:", 3) == 0) {
    gSeLabel = name + 3;
    gCheckChannel = -2;
    return;
  }
  if (std::strlen(name) > 3 && std::strcmp(name + std::strlen(name) - 3, ".so") == 0) {
    StartScriptCheck(name);
    gCheckChannel = -2;
    return;
  }
  if (std::strlen(name) > 4 && std::strcmp(name + std::strlen(name) - 4, ".wob") == 0) {
    if (StartStreamCheck(name)) gCheckChannel = -2;
    return;
  }
  gCheckSound = ReadGameFile(("snd/" + std::string(name)).c_str());
  if (gCheckSound.empty()) {
    std::fprintf(stderr, "sound: sound check: snd/%s not found\n", name);
    return;
  }
  if (woSoundIsBankImage(gCheckSound.data(), gCheckSound.size())) {
    if (StartBankCheck(name)) gCheckChannel = -2;  // done with
    return;
  }
  gCheckChannel = woMixAllocChannel();
  if (gCheckChannel < 0) return;
  const bool krsf = gCheckSound.size() >= 4 && std::memcmp(gCheckSound.data(), "KRSF", 4) == 0;
  int32_t r = woMixSetSample(gCheckChannel, krsf ? ChunkId("IS14") : ChunkId("WAV "), gCheckSound.data(),
                             uint32_t(gCheckSound.size()), nullptr, 0);
  if (r != 0) {
    std::fprintf(stderr, "sound: sound check: snd/%s refused (0x%08x)\n", name, unsigned(r));
    woMixFreeChannel(gCheckChannel);
    gCheckChannel = -1;
    return;
  }
  woMixPlay(gCheckChannel);
}

}  // namespace

void StepSoundCheck(uint32_t ms) {
  // Started from the sound task once a frame has raised the master volume;
  // a bank check that found no output yet tries again the next frame.
  if (gCheckChannel == -1 && woSoundIsInitialised()) StartCheck();
  MoveCheckSource(ms);
  ReportStreamCheck();
  StepScriptCheck();
  if (gSeLabel.empty() || GetSeLabelDictionary()->Find(gSeLabel) == nullptr) return;
  const uint16_t id = GetMainSePool()->Play(gSeLabel.c_str(), 0, 100.0f, 0.0f, 0, 0, 0);
  std::fprintf(stderr, "sound: sound check: %s %s through the main SE pool (id %u)\n", gSeLabel.c_str(),
               id ? "plays" : "did not play", unsigned(id));
  gSeLabel.clear();
}

void StopSoundCheck() {
  if (!gScriptName.empty() && gScriptHooks.stop) gScriptHooks.stop();
  gScriptName.clear();
  gStreamCheck = nullptr;
  gCheckVoice = 0;
  gCheckChannel = -1;
  gCheckSound.clear();
  gSeLabel.clear();
}

void sound::game::SetSoundCheckScriptHooks(const SoundCheckScriptHooks& hooks) { gScriptHooks = hooks; }
