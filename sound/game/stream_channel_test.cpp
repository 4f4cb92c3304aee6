// Stream channels: keys, player categories and buffers, displacement by
// priority, the reaper, the pause, and cue packs with lip-sync tracks.
#include "sound/game/stream_channel.h"

#include <gtest/gtest.h>

#include "sound/library/stream_player_test_util.h"
#include "tools/sound_bank_writer.h"
#include "tools/stream_bank_writer.h"

using sound::library::test::MemoryStreamFiles;

namespace {

// Runs first: the key serial is the process's.
TEST(StreamKeys, FirstSerialIsTwoAndTheSerialWrapsToOne) {
  // A key carries its player's index in the top byte and a serial in the low 24 bits, so player 3
  // with serial 2 gives 0x03000002. The exact value holds only while nothing else in the process
  // has drawn a key.
  uint32_t first = NextStreamKey(3);
  EXPECT_EQ(first, (3u << 24) | 2u);
  // Draws keys until the serial reaches 0xFFFFFF, the largest that fits in 24 bits. The loop takes
  // some 16.7 million calls, since no shorter way to the wrap is used here.
  uint32_t key = first;
  while ((key & 0xFFFFFFu) != 0xFFFFFFu) key = NextStreamKey(0);
  // The wrap goes to 1 and skips 0. With player 0 a serial of 0 would make the whole key 0, the
  // value a stream without a key holds.
  EXPECT_EQ(NextStreamKey(7), (7u << 24) | 1u);
}

// The arguments are player counts by category, starting at category 1. Here 2 + 1 + 6 makes 9, one
// above the limit, and the call refuses as a whole instead of creating the first 8, so even
// category 1 has no player to hand out.
TEST(StreamPlayerCategories, CountsAboveEightCreateNothing) {
  EXPECT_FALSE(StreamPlayersInit(2, 1, 0, 6, 0, 0));
  EXPECT_EQ(woStreamGetCount(), 0);
  EXPECT_EQ(AllocStreamPlayer(1), -1);
}

// ---- cue packs and lip sync ----

TEST(LipSync, TimesFramesAndValues) {
  // Sixty entries at a rate of 30 per second last 2000 ms. Entry i holds i % 4, so a value read
  // back tells which entry the lookup chose.
  std::vector<uint8_t> values(60);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i % 4);
  // Three slots: a usable cue, an empty one, and one whose rate is 0.
  tools::Bytes pack = tools::WriteCuePack({tools::CueDesc{30, values}, std::nullopt, tools::CueDesc{0, {1, 2}}});
  CuePack view;
  ASSERT_TRUE(CuePack::Attach(&view, pack.data(), pack.size()));
  EXPECT_EQ(CuePack::Get(&view, 1), nullptr);  // no cue
  EXPECT_EQ(CuePack::Get(&view, 3), nullptr);  // beyond the count
  LipSyncTrack t;
  // The 60 is the caller's frame rate, apart from the cue's own rate of 30. Hence 2000 ms gives
  // 120 frames while the cue holds 60 entries, and two frames share one entry.
  LipSyncTrack::Attach(&t, CuePack::Get(&view, 0), 60);
  EXPECT_EQ(LipSyncTrack::GetLengthMs(&t), 2000u);
  EXPECT_EQ(LipSyncTrack::GetFrameCount(&t), 120u);
  EXPECT_EQ(LipSyncTrack::GetAtTime(&t, 100), 3u);   // entry 100 x 60 / 2000 = 3
  EXPECT_EQ(LipSyncTrack::GetAtTime(&t, 2000), 0u);  // entry 60: past the end
  // The division rounds down: 5000 / 2000 is 2.5, which selects entry 2.
  EXPECT_EQ(LipSyncTrack::GetAtFrame(&t, 5), 2u);    // entry 5 x 1000 / 2000 = 2
  EXPECT_EQ(LipSyncTrack::GetAt(&t, 57), 1u);
  // A cue of rate 0 would divide by zero: not valid.
  LipSyncTrack zero;
  LipSyncTrack::Attach(&zero, CuePack::Get(&view, 2), 60);
  EXPECT_FALSE(zero.valid);
  EXPECT_EQ(LipSyncTrack::GetAtTime(&zero, 100), 0u);
  // Without a valid cue the two lookups differ: by time the answer is 0, by frame it is 3. A
  // caller that swaps one for the other changes what a silent mouth shows.
  EXPECT_EQ(LipSyncTrack::GetAtFrame(&zero, 1), 3u);  // without a cue
  LipSyncTrack none;
  EXPECT_EQ(LipSyncTrack::GetAtFrame(&none, 0), 3u);
  EXPECT_EQ(LipSyncTrack::GetFrameCount(&none), 0u);
}

TEST(CuePacks, MagicAndBounds) {
  tools::Bytes good = tools::WriteCuePack({tools::CueDesc{30, std::vector<uint8_t>(40, 1)}});
  // Each case spoils one field of a good pack. The offsets used show the big-endian layout: count
  // at 4, table offset at 8, first table entry at 16, and the cue's entry count at 22. The table
  // offset 0xFFFFFFF0 also covers wrap-around, since adding 16 to it in 32 bits gives 0 and would
  // pass a plain bounds check.
  struct {
    const char* what;
    std::function<void(tools::Bytes&)> spoil;
  } cases[] = {
      {"magic", [](tools::Bytes& b) { b[0] = 'x'; }},
      {"count beyond the block", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 4, 1000); }},
      {"table beyond the block", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 8, 0xFFFFFFF0u); }},
      {"table over the header", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 8, 4); }},
      {"cue beyond the block", [](tools::Bytes& b) { base::StoreU32BE(b.data() + 16, uint32_t(b.size())); }},
      {"entries beyond the block", [](tools::Bytes& b) { base::StoreU16BE(b.data() + 22, 1000); }},
      {"cut header", [](tools::Bytes& b) { b.resize(12); }},
  };
  for (auto& c : cases) {
    // A fresh copy for each case keeps the spoils from adding up, so a refusal belongs to the one
    // field named in `what`.
    tools::Bytes b = good;
    c.spoil(b);
    tools::Bytes before = b;
    CuePack view;
    EXPECT_FALSE(CuePack::Attach(&view, b.data(), b.size())) << c.what;
    EXPECT_FALSE(CuePack::IsValid(&view));
    EXPECT_EQ(b, before) << c.what;  // a refused block is left as it was
  }
  CuePack view;
  EXPECT_FALSE(CuePack::Attach(&view, nullptr, 0));
  tools::Bytes b = good;
  // The unspoiled pack attaches, which shows that the refusals above come from the spoils and not
  // from the pack itself.
  ASSERT_TRUE(CuePack::Attach(&view, b.data(), b.size()));
  EXPECT_NE(CuePack::Get(&view, 0), nullptr);
}

// ---- channels over the library's players ----

struct Channels : sound::library::test::StreamPlayers {
  // Owns the header, label and cue bytes that a StreamPackBlocks only points to. They must outlive
  // Open, and as a fixture member they are destroyed after TearDown has closed the channels.
  std::vector<tools::Bytes> blocks;

  void SetUp() override {
    // The base fixture's players are replaced by the game's.
    sound::library::test::StreamPlayers::SetUp();
    woStreamTerm();
    // 2 + 6 uses exactly the 8 players allowed: players 0 and 1 get category 1, players 2 to 7 get
    // category 4. The player numbers written out in the tests below rest on this split.
    ASSERT_TRUE(StreamPlayersInit(2, 0, 0, 6, 0, 0));
    StreamChannelsInit();
  }
  void TearDown() override {
    // Teardown runs against the order of set-up: channels first, while the players they use still
    // exist, then the players, then the base fixture. Channels that a test never opened are closed
    // as well.
    for (uint32_t i = 0; i < kStreamChannels; ++i) CloseStreamChannel(i);
    StreamPlayersTerm();
    sound::library::test::StreamPlayers::TearDown();
  }
  // A pack of `n` streams of `frames` frames each, on `channel`.
  bool Open(uint32_t channel, int32_t category, int32_t capacity, int n, size_t frames, bool exempt = false,
            bool withCues = false) {
    std::vector<tools::StreamBankEntry> entries;
    std::vector<std::string> labels;
    std::vector<std::optional<tools::CueDesc>> cues;
    for (int i = 0; i < n; ++i) {
      // Each stream holds one constant sample value, 100 + i, at 48000 frames a second, so 96000
      // frames last 2 s and 4800 last 0.1 s. Tests choose lengths that outlast their steps.
      entries.push_back(tools::StreamPcmEntry(std::vector<int16_t>(frames, int16_t(100 + i)), 1, 48000));
      labels.push_back("S" + std::to_string(channel) + "_" + std::to_string(i));
      // Stream i has a cue filled with i % 4, so a cue's value names its stream.
      cues.push_back(tools::CueDesc{30, std::vector<uint8_t>(8, uint8_t(i % 4))});
    }
    std::string name = "pack" + std::to_string(channel);
    // The file is stored under Data64/stream but opened below through sim:/stream, so the two
    // names must stay in step for the open to find it.
    MemoryStreamFiles::Get().Put("Data64/stream/" + name + ".wob", tools::WriteStreamBank(entries));
    blocks.push_back(tools::Bytes(16, 0));
    StreamPackBlocks pack;
    pack.header = blocks.back().data();
    pack.headerSize = 16;
    std::string path = "sim:/stream/" + name + ".wob";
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
  // Shorthand for a start at volume 100 and pan 0. The stream object must not hold a key yet, or
  // the call is refused.
  static bool Play(uint32_t channel, KW::CStreamBase* s, int32_t label, int16_t priority, float fade = 0) {
    return StreamChannel::PlayStream(GetStreamChannel(channel), s, label, -1, priority, 100, 0, fade);
  }
};

TEST_F(Channels, PlayersByCategoryWithTheirRings) {
  for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(GetStreamPlayerEntry(p)->category, p < 2 ? 1 : 4);
  // 200000 frames of 16-bit samples are 400000 bytes, more than the larger ring of 131072, so the
  // fill checks below cannot run out of data first.
  ASSERT_TRUE(Open(0, 1, 2, 1, 200000));
  ASSERT_TRUE(Open(1, 4, 2, 1, 200000));
  KW::CStreamBase music, voice;
  ASSERT_TRUE(StreamChannel::PrepareStream(GetStreamChannel(0), &music, 0, -1, 1));
  ASSERT_TRUE(StreamChannel::PrepareStream(GetStreamChannel(1), &voice, 0, -1, 1));
  // The top byte of the key is the player: category 1 starts at player 0 and category 4 at player
  // 2.
  EXPECT_EQ(music.key >> 24, 0u);
  EXPECT_EQ(voice.key >> 24, 2u);
  EXPECT_TRUE(music.prepared);
  // Nothing is mixed: each ring fills to its size.
  EXPECT_TRUE(WaitFor([] { return woStreamGetQueuedBytes(0) == 4 * 32768u; }));
  EXPECT_TRUE(WaitFor([] { return woStreamGetQueuedBytes(2) == 2 * 8192u; }));
  EXPECT_TRUE(GetStreamChannel(0)->IsReadyByKey(music.key));
  EXPECT_FALSE(GetStreamChannel(0)->IsStartedByKey(music.key));
  StreamChannel::Reap(GetStreamChannel(0));  // prepared: kept
  EXPECT_TRUE(GetStreamChannel(0)->HasKey(music.key));
  EXPECT_TRUE(GetStreamChannel(0)->StartByKey(music.key, 100, 0, 0));
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStatePlaying; }));
  ReapStreamChannels();
  EXPECT_TRUE(GetStreamChannel(0)->IsStartedByKey(music.key));
  // A prepared stream whose player went idle is reaped.
  woStreamStop(2);
  // The voice was prepared but never started, so its player goes idle without any mixing and
  // WaitFor is enough. The playing music further down is waited for with PumpUntil.
  ASSERT_TRUE(WaitFor([] { return woStreamGetState(2) == 0; }));
  ReapStreamChannels();
  // Reaping undoes both halves: the channel's record goes and the player is free for the next
  // request.
  EXPECT_FALSE(GetStreamChannel(1)->HasKey(voice.key));
  EXPECT_FALSE(GetStreamPlayerEntry(2)->inUse);
  // A started stream whose player closed is reaped too.
  woStreamStop(0);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0; }));
  ReapStreamChannels();
  EXPECT_EQ(GetStreamChannel(0)->recordCount, 0);
}

TEST_F(Channels, PriorityDisplacesTheOldestOfTheLowest) {
  // Room for three records but five streams, so the fourth request has to displace one or be
  // refused.
  ASSERT_TRUE(Open(2, 4, 3, 5, 48000));
  KW::CStreamBase a, b, c, d, e;
  ASSERT_TRUE(Play(2, &a, 0, 5));
  ASSERT_TRUE(Play(2, &b, 1, 2));
  ASSERT_TRUE(Play(2, &c, 2, 2));
  EXPECT_FALSE(Play(2, &a, 3, 9));  // already holds a key
  // The full channel holds priorities 5, 2 and 2. The lowest is 2, shared by b and c, and b is
  // older, so b goes; a request equal to the lowest is enough to displace.
  ASSERT_TRUE(Play(2, &d, 3, 2));
  StreamChannel* ch = GetStreamChannel(2);
  EXPECT_FALSE(ch->HasKey(b.key));
  EXPECT_TRUE(ch->HasKey(a.key) && ch->HasKey(c.key) && ch->HasKey(d.key));
  // Priority 1 is below the lowest held, 2, so nothing is displaced and e gets no key.
  EXPECT_FALSE(Play(2, &e, 4, 1));
  EXPECT_EQ(e.key, 0u);
  // Priority 9 would win a place, so the refusal is due to the label alone: valid ones are 0 to 4.
  // The count of 3 below shows that no record was displaced for it.
  EXPECT_FALSE(Play(2, &e, 5, 9));  // beyond the pack's labels
  EXPECT_EQ(ch->recordCount, 3);
}

TEST_F(Channels, ThirdMusicRequestTakesTheFadingPlayer) {
  // A capacity of 3 against two players of category 1 makes the players the limit, not the
  // channel's records.
  ASSERT_TRUE(Open(0, 1, 3, 3, 96000));
  KW::CStreamBase a, b, c;
  ASSERT_TRUE(Play(0, &a, 0, 1));
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStatePlaying; }));
  ASSERT_TRUE(GetStreamChannel(0)->StopByKey(a.key, 1000));
  EXPECT_TRUE(GetStreamPlayerEntry(0)->fading);
  EXPECT_EQ(woStreamGetState(0), kWoStreamStatePlaying);  // still fading out
  // Player 1 is free, so b takes it and a's fade on player 0 goes on undisturbed.
  ASSERT_TRUE(Play(0, &b, 1, 1));
  EXPECT_EQ(b.key >> 24, 1u);
  // With no free player left, the fading one is taken over before its 1000 ms are up, and its
  // fading mark is cleared.
  ASSERT_TRUE(Play(0, &c, 2, 1));
  EXPECT_EQ(c.key >> 24, 0u);
  EXPECT_FALSE(GetStreamPlayerEntry(0)->fading);
  EXPECT_TRUE(GetStreamChannel(0)->StopByKey(12345, 0));  // no record: true
}

// A fading player handed to a new stream keeps the new stream's volume: the
// old sound's reader is done with the player before the hand-over,
// so its clean-up cannot reset them.
TEST_F(Channels, FadingPlayerHandedOverKeepsTheNewStreamsLevels) {
  ASSERT_TRUE(Open(0, 1, 3, 3, 96000));
  KW::CStreamBase a, b, c;
  ASSERT_TRUE(Play(0, &a, 0, 1));
  // b occupies player 1, so that c can only get the player a is fading on.
  ASSERT_TRUE(Play(0, &b, 1, 1));
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStatePlaying; }));
  // The old reader is inside a slow read when its sound is stopped, so it
  // finishes well after the new stream's levels are set.
  MemoryStreamFiles::Get().StallOnce(50000);
  // Mixing drains some of the ring, which sends the reader back to the file and into the stall.
  // The short sleep gives it time to get there before the stop.
  ASSERT_TRUE(Pump());
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(GetStreamChannel(0)->StopByKey(a.key, 1000));
  ASSERT_EQ(woStreamGetState(0), kWoStreamStatePlaying);  // fading out
  ASSERT_TRUE(StreamChannel::PlayStream(GetStreamChannel(0), &c, 2, -1, 1, 50, 0, 0));
  ASSERT_EQ(c.key >> 24, 0u);  // the fading player
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStatePlaying; }));
  float volume = 0;
  ASSERT_EQ(woStreamGetVolume(0, &volume), 0u);
  // c asked for 50 percent, so 0.5 is its own level; a played at 100, and a level left over from
  // it or reset by its clean-up would show.
  EXPECT_NEAR(volume, 0.5f, 1e-3f);
}

TEST_F(Channels, PauseExemptChannelsPlayOn) {
  // The two channels differ only in the last argument, the exemption, so different results below
  // come from it.
  ASSERT_TRUE(Open(3, 4, 2, 1, 96000, false));
  ASSERT_TRUE(Open(4, 4, 2, 1, 96000, true));
  KW::CStreamBase a, b;
  ASSERT_TRUE(Play(3, &a, 0, 1));
  ASSERT_TRUE(Play(4, &b, 0, 1));
  int32_t pa = int32_t(a.key >> 24), pb = int32_t(b.key >> 24);
  ASSERT_TRUE(PumpUntil([&] { return woStreamGetState(pa) == 3 && woStreamGetState(pb) == 3; }));
  SetStreamChannelsPaused(true);
  EXPECT_EQ(woStreamIsPaused(pa), 1);
  EXPECT_EQ(woStreamIsPaused(pb), 0);
  // While the global pause holds, a stream on a channel that is not exempt cannot be resumed by
  // key. An exempt channel still obeys a pause of its own.
  EXPECT_FALSE(GetStreamChannel(3)->PauseByKey(a.key, false));
  EXPECT_TRUE(GetStreamChannel(4)->PauseByKey(b.key, true));
  EXPECT_EQ(woStreamIsPaused(pb), 1);
  SetStreamChannelsPaused(false);
  EXPECT_EQ(woStreamIsPaused(pa), 0);
}

TEST_F(Channels, CuesByKey) {
  ASSERT_TRUE(Open(5, 4, 2, 3, 4800, false, true));
  KW::CStreamBase a;
  ASSERT_TRUE(Play(5, &a, 2, 1));
  // The lookup goes from key to record to label index, so it must give the same pointer as asking
  // for cue 2 directly.
  const uint8_t* cue = GetStreamChannel(5)->FindCue(a.key);
  ASSERT_NE(cue, nullptr);
  EXPECT_EQ(cue, GetStreamChannel(5)->GetCue(2));
  LipSyncTrack t;
  LipSyncTrack::Attach(&t, cue, 60);
  EXPECT_EQ(LipSyncTrack::GetAt(&t, 0), 2u);
  EXPECT_EQ(GetStreamChannel(5)->FindCue(0), nullptr);
  // A pack without cues: none.
  ASSERT_TRUE(Open(6, 4, 2, 1, 4800));
  KW::CStreamBase b;
  ASSERT_TRUE(Play(6, &b, 0, 1));
  EXPECT_EQ(GetStreamChannel(6)->FindCue(b.key), nullptr);
  EXPECT_FALSE(OpenStreamChannel(6, 4, 2, StreamPackBlocks{}, false));  // already open
  EXPECT_FALSE(OpenStreamChannel(16, 4, 2, StreamPackBlocks{}, false));
}

}  // namespace
