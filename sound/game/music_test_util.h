// Test aid of the sound slots and the music: the library on a test output
// device that mixes a block only when the test consumes one, the game's
// stream players over files in memory, a music pack on channel 0 (exempt
// from the global pause, as the game opens it), a voice pack on channel 1
// and a bank of sound effects. "BOTH" is known to the SE and the voice
// dictionary.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sound/game/game_sound_test_util.h"
#include "sound/game/music.h"
#include "sound/game/music_selection.h"
#include "sound/game/stream_channel.h"
#include "sound/library/stream_player.h"
#include "sound/library/stream_test_files.h"
#include "tools/stream_bank_writer.h"

namespace sound::game::test {

// Streams of the music pack: label and length in frames at 48000 Hz.
struct PackStream {
  const char* label;
  size_t frames;
};

inline constexpr size_t kLong = 48000 * 8;
inline constexpr size_t kShort = 4800;

struct MusicFixture : SoundFixture {
  std::vector<tools::Bytes> blocks;

  void SetUp() override {
    SoundFixture::SetUp();
    if (HasFatalFailure()) return;
    sound::library::test::MemoryStreamFiles::Install();
    sound::library::test::MemoryStreamFiles::Get().SetMaxDelay(0);
    ASSERT_TRUE(StreamPlayersInit(2, 0, 0, 6, 0, 0));
    StreamChannelsInit();
    Bank({"SE_ONE", "BOTH"}, false, 2000);
    ASSERT_TRUE(Open(0, 1, 2, true,
                     {{"MUS_FIELD", kLong},
                      {"MUS_OTHER", kLong},
                      {"MUS_SHORT", kShort},
                      {"MUS_C07_MIV", kLong},
                      {"MUS_E19_LAST01", kLong},
                      {"MUS_B01_NOR_CAP1", kLong},
                      {"MUS_B09_BOS_LLBT", kLong},
                      {"MUS_B17_WIN01", kLong},
                      {"MUS_B17_WIN02", kLong},
                      {"MUS_B18_LOSE", kLong},
                      {"STOPX", kLong}}));
    ASSERT_TRUE(Open(1, 4, 3, false, {{"VO_A", kLong}, {"BOTH", kLong}}, true));
    SetMusicGateHooks({});
    MusicInit();
    ResetMusicSelection();
  }
  void TearDown() override {
    MusicTerm();
    SetMusicGateHooks({});
    for (uint32_t i = 0; i < kStreamChannels; ++i) CloseStreamChannel(i);
    StreamPlayersTerm();
    sound::library::test::MemoryStreamFiles::Get().Clear();
    woStreamSetOpenFunc(nullptr);
    SoundFixture::TearDown();
  }

  // A pack of mono streams on `channel`, each sample value the stream's
  // number plus 100; lip-sync cues (entry i of stream n: n % 4) when asked.
  bool Open(uint32_t channel, int32_t category, int32_t capacity, bool exempt, const std::vector<PackStream>& streams,
            bool withCues = false) {
    std::vector<tools::StreamBankEntry> entries;
    std::vector<std::string> labels;
    std::vector<std::optional<tools::CueDesc>> cues;
    for (size_t i = 0; i < streams.size(); ++i) {
      entries.push_back(tools::StreamPcmEntry(std::vector<int16_t>(streams[i].frames, int16_t(100 + i)), 1, 48000));
      labels.push_back(streams[i].label);
      cues.push_back(tools::CueDesc{30, std::vector<uint8_t>(64, uint8_t(i % 4))});
    }
    const std::string name = "music_pack" + std::to_string(channel);
    sound::library::test::MemoryStreamFiles::Get().Put("Data64/stream/" + name + ".wob",
                                                       tools::WriteStreamBank(entries));
    blocks.push_back(tools::Bytes(16, 0));
    StreamPackBlocks pack;
    pack.header = blocks.back().data();
    pack.headerSize = 16;
    const std::string path = "sim:/stream/" + name + ".wob";
    pack.path = path.c_str();
    blocks.push_back(tools::WriteLabelTable(labels, true, true));
    pack.labels = blocks.back().data();
    pack.labelsSize = blocks.back().size();
    if (withCues) {
      blocks.push_back(tools::WriteCuePack(cues));
      pack.cues = blocks.back().data();
      pack.cuesSize = blocks.back().size();
    }
    return OpenStreamChannel(channel, category, capacity, pack, exempt);
  }

  // Mixes one block; false when the mixing thread did not follow.
  bool Pump() { return sound::library::mixer::test::ConsumeOne(*sound::library::mixer::MixEngine(), *device); }
  // One game frame: three blocks mixed, then the sound task's stream and
  // music steps.
  bool GameFrame() {
    for (int i = 0; i < 3; ++i)
      if (!Pump()) return false;
    SoundFrameUpdate();
    ReapStreamChannels();
    UpdateMusic();
    return true;
  }
  // Game frames until `done` (at most `frames`).
  bool FramesUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      if (!GameFrame()) return false;
    }
    return done();
  }
  // Until both music players have closed.
  bool MusicPlayersIdle() {
    return FramesUntil(
        [] { return woStreamGetState(0) == kWoStreamStateIdle && woStreamGetState(1) == kWoStreamStateIdle; });
  }
  // The library player a slot's label streams on, or -1.
  static int32_t PlayerOf(const char* label) {
    const VoiceLabelEntry* e = GetVoiceLabelDictionary()->Find(label);
    if (e == nullptr) return -1;
    StreamChannel* c = GetStreamChannel(uint32_t(e->channel));
    for (void* r = IntrusiveList::Next(&c->records, nullptr); r; r = IntrusiveList::Next(&c->records, r)) {
      auto* rec = static_cast<StreamRecord*>(r);
      if (rec->labelIndex == e->index) return rec->player;
    }
    return -1;
  }
  static bool Playing(int32_t player) { return player >= 0 && woStreamGetState(player) == kWoStreamStatePlaying; }
};

}  // namespace sound::game::test
