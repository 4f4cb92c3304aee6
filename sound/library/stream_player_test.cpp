// Stream players: set-up, opening by bank entry and whole file, playing to
// the end and looping, stopping, pausing and fading, and the errors that
// only the last result reports.
#include "sound/library/stream_player.h"

#include <gtest/gtest.h>

#include <string>

#include "sound/library/panner.h"
#include "sound/library/stream_player_test_util.h"
#include "tools/sound_writer.h"
#include "tools/stream_bank_writer.h"

using namespace sound::library;
using namespace sound::library::test;

namespace {

// Mono samples that never repeat within 127 frames and are never 0.
std::vector<int16_t> Pattern(size_t n, int seed = 0) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = int16_t(1 + (i + size_t(seed) * 13) % 127);
  return s;
}
std::vector<int32_t> Wide(const std::vector<int16_t>& s) { return std::vector<int32_t>(s.begin(), s.end()); }

MemoryStreamFiles& Files() { return MemoryStreamFiles::Get(); }

// Asked to stop: stopping, or already idle again.
bool Stopping(int32_t i) {
  int32_t s = woStreamGetState(i);
  return s == kWoStreamStateStopping || s == kWoStreamStateIdle;
}

// ---- set-up and the invalid index ----

TEST(StreamPlayerSetup, CountsAndInvalidIndices) {
  EXPECT_EQ(woStreamTerm(), 0x80000029u);
  EXPECT_EQ(woStreamGetLastResult(0), 0x80000029u);
  EXPECT_EQ(woStreamGetLastResult(0), 0u);  // the same error once
  for (int32_t bad : {9, -1}) EXPECT_EQ(woStreamInit(bad), 0x80000000u) << bad;
  EXPECT_EQ(woStreamInit(0), 0u);
  EXPECT_EQ(woStreamGetCount(), 0);
  ASSERT_EQ(woStreamInit(2), 0u);
  EXPECT_EQ(woStreamInit(2), 0x80000028u);
  EXPECT_EQ(woStreamPlay(2, "x", 0, 0), 0x8000000au);
  EXPECT_EQ(woStreamIsReady(2), 1);
  EXPECT_EQ(woStreamIsOpen(2), 0);
  EXPECT_EQ(woStreamIsPaused(-3), 0);
  EXPECT_EQ(woStreamGetLastResult(5), 0x8000000au);
  EXPECT_EQ(woStreamGetLastResult(5), 0u);
  EXPECT_EQ(woStreamGetLastResult(0), 0u);
  EXPECT_EQ(woStreamGetLastResult(5), 0x8000000au);  // reported again after a valid call
  EXPECT_EQ(woStreamStop(-1), 0u);
  EXPECT_EQ(woStreamStop(0), 0x8000000bu);
  EXPECT_EQ(woStreamGetLastResult(0), 0x8000000bu);
  EXPECT_EQ(woStreamFadeOut(1, 100), 0x8000000bu);
  EXPECT_EQ(woStreamSetVolumeFade(1, 0.5f, 100), 0x80000000u);
  EXPECT_EQ(woStreamSetSpeakerGains(0, nullptr, 6), 0x80000000u);
  float row[6] = {};
  EXPECT_EQ(woStreamSetSpeakerGainRow(0, row, 6, 6), 0x80000000u);
  EXPECT_EQ(woStreamGetVolumeDb(0, nullptr), 0x80000000u);
  EXPECT_EQ(woStreamGetTotalDb(0, row), 0x80000000u);
  // Without buffers nothing can stream: refused.
  EXPECT_EQ(woStreamPlay(0, "x", 0, 0), 0x80000000u);
  EXPECT_EQ(woStreamTerm(), 0u);
  EXPECT_EQ(woStreamGetCount(), 0);
}

TEST(StreamPlayerSetup, TicksAndSpeakerRows) {
  struct {
    float ms;
    int32_t ticks;
  } ticks[] = {{0, 0}, {5.0f, 0}, {5.333f, 1}, {10.7f, 2}, {100, 18}, {1000, 187}};
  for (auto t : ticks) EXPECT_EQ(StreamTicks(t.ms), t.ticks) << t.ms;
  // FL 0, FR 1, C 2, LFE 3, SL 4, SR 5; none beyond six channels.
  std::vector<std::vector<int32_t>> rows = {
      {2}, {0, 1}, {0, 1, 2}, {0, 1, 4, 5}, {0, 1, 4, 5, 2}, {0, 1, 2, 3, 4, 5}, {-1, -1, -1, -1, -1, -1, -1}};
  for (uint32_t n = 1; n <= rows.size(); ++n)
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(StreamSpeakerOf(n, i), rows[n - 1][i]) << n << " " << i;
}

// ---- opening ----

TEST_F(StreamPlayers, BankEntriesAndHeaderOnly) {
  Files().Put("bank", tools::WriteStreamBank({tools::StreamPcmEntry(Pattern(4000), 1, 48000),
                                              tools::StreamPcmEntry(Pattern(4000), 1, 48000)}));
  Files().Put("empty", tools::WriteStreamBank({}));
  EXPECT_EQ(woStreamReadBankHeader(0, "bank", 0), 2u);
  EXPECT_EQ(woStreamGetLastResult(0), 0u);
  EXPECT_EQ(woStreamReadBankHeader(0, "empty", 0), 0u);
  EXPECT_EQ(woStreamGetLastResult(0), 0x80000045u);

  // An entry index equal to the count: the open succeeds, the reader
  // finds the fault.
  EXPECT_EQ(woStreamPlay(0, "bank", 0, 2), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamGetState(0) == 0; }));
  EXPECT_EQ(woStreamGetLastResult(0), 0x80000045u);
  EXPECT_EQ(woStreamGetLastResult(0), 0u);
}

TEST_F(StreamPlayers, ReaderErrorsReachTheLastResult) {
  tools::StreamBankEntry at3 = tools::StreamPcmEntry(Pattern(100), 1, 48000);
  at3.tag = "at3";
  tools::Bytes unknown(2048, 0x55);
  tools::WavDesc noWave;
  noWave.samples = Pattern(100);
  tools::Bytes riff = tools::WriteWav(noWave);
  std::memcpy(riff.data() + 8, "WAVX", 4);
  Files().Put("at3", tools::WriteStreamBank({at3}));
  Files().Put("unknown", unknown);
  Files().Put("riff", riff);
  tools::Bytes cut = tools::WriteStreamBank({at3, at3});
  cut.resize(36);  // the second entry's offset is missing
  Files().Put("cut", cut);
  struct {
    const char* name;
    int32_t entry;
    uint32_t result;
  } cases[] = {{"missing", -1, 0x8000000du},
               {"unknown", -1, 0x80000047u},
               {"at3", 0, 0x80000046u},
               {"riff", -1, 0x80000046u},
               {"cut", 1, 0x80000044u}};
  for (auto c : cases) {
    EXPECT_EQ(woStreamPlay(1, c.name, 0, c.entry), 0u);
    ASSERT_TRUE(WaitFor([] { return woStreamGetState(1) == 0; })) << c.name;
    EXPECT_EQ(woStreamGetLastResult(1), c.result) << c.name;
  }
  // Names the player cannot hold are refused, not cut.
  EXPECT_EQ(woStreamPlayFile(1, std::string(256, 'a').c_str(), 0), 0x80000000u);
  EXPECT_EQ(woStreamPlayFile(1, nullptr, 0), 0x80000000u);
}

// ---- playing ----

TEST_F(StreamPlayers, UnloopedSoundPlaysToItsEndAndEnds) {
  std::vector<int16_t> src = Pattern(10000);
  Files().Put("bank", tools::WriteStreamBank(
                          {tools::StreamPcmEntry(Pattern(300), 1, 48000), tools::StreamPcmEntry(src, 1, 48000)}));
  static int ends;
  ends = 0;
  woStreamSetEndCallback(
      3, [](int32_t i, void* u) { ends += i == 3 && u == &ends; }, &ends);
  ASSERT_EQ(woStreamPrepare(3, "bank", 0, 1), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamIsReady(3) == 1; }));
  EXPECT_EQ(woStreamGetState(3), kWoStreamStatePrepared);
  EXPECT_EQ(woStreamGetLength(3), 10000u);
  EXPECT_EQ(woStreamGetLengthMs(3), 208u);
  Route(3, 2);
  ASSERT_EQ(woStreamStart(3), 0u);
  EXPECT_EQ(woStreamGetState(3), kWoStreamStatePlaying);
  // Opening a playing player fails and leaves it playing.
  EXPECT_EQ(woStreamPlay(3, "bank", 0, 0), 0x80000000u);
  EXPECT_EQ(woStreamGetState(3), kWoStreamStatePlaying);
  ASSERT_TRUE(PumpFed([] { return woStreamGetState(3) == 0; }));
  EXPECT_EQ(ends, 1);
  EXPECT_GE(FindRun(Column(2), Wide(src)), 0);
  EXPECT_EQ(woStreamGetLastResult(3), 0x80000000u);  // the refused open
}

TEST_F(StreamPlayers, LoopingSoundCallsItsLoopPointAtEveryPass) {
  // Frames 0..2999, looping over 1000..2999.
  std::vector<int16_t> src = Pattern(3000);
  Files().Put("bank", tools::WriteStreamBank({tools::StreamPcmEntry(src, 1, 48000, 1000, 2000)}));
  static std::atomic<int> loops;
  loops = 0;
  woStreamSetEventCallback(
      0, [](int32_t, void*, uint32_t flags) { loops += flags == 2; }, nullptr);
  ASSERT_EQ(woStreamPrepare(0, "bank", 0, 0), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamIsReady(0) == 1; }));
  Route(0, 0);
  submitBytes[0] = 2 * 2000;  // a lap a submit
  woStreamStart(0);
  ASSERT_TRUE(PumpFed([] { return loops.load() >= 4; }));
  EXPECT_EQ(woStreamGetState(0), kWoStreamStatePlaying);
  // Played: the lead-in, then 1000..2999 again and again.
  std::vector<int32_t> expect = Wide(src);
  for (int pass = 0; pass < 3; ++pass) expect.insert(expect.end(), src.begin() + 1000, src.end());
  std::vector<int32_t> got = Column(0);
  EXPECT_GE(FindRun(got, expect), 0);
  EXPECT_EQ(woStreamStop(0), 0u);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0; }));
}

TEST_F(StreamPlayers, StoppingPlayerIsWaitedForThenReopened) {
  Files().Put("bank", tools::WriteStreamBank({tools::StreamPcmEntry(Pattern(48000), 1, 48000)}));
  ASSERT_EQ(woStreamPlay(2, "bank", 0, 0), 0u);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(2) == kWoStreamStatePlaying; }));
  EXPECT_EQ(woStreamStop(2), 0u);
  EXPECT_TRUE(Stopping(2));
  EXPECT_EQ(woStreamPlay(2, "bank", 0, 0), 0u);  // waits for the reader to finish
  EXPECT_EQ(woStreamIsOpen(2), 1);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(2) == kWoStreamStatePlaying; }));
  EXPECT_EQ(woStreamStop(-1), 0u);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(2) == 0; }));
}

TEST_F(StreamPlayers, PauseNeedsPermissionOrTheOverride) {
  tools::StreamBankEntry locked = tools::StreamPcmEntry(Pattern(48000), 1, 48000);
  locked.sound.flags = 0;
  Files().Put("bank", tools::WriteStreamBank({tools::StreamPcmEntry(Pattern(48000), 1, 48000), locked}));
  ASSERT_EQ(woStreamPlay(0, "bank", 0, 0), 0u);
  ASSERT_EQ(woStreamPlay(1, "bank", 0, 1), 0u);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 3 && woStreamGetState(1) == 3; }));
  EXPECT_EQ(woStreamPause(-1, 1), 0u);
  EXPECT_EQ(woStreamGetState(0), kWoStreamStatePaused);
  EXPECT_EQ(woStreamIsPaused(0), 1);
  EXPECT_EQ(woStreamIsPaused(1), 0);  // its sound forbids pausing
  woStreamSetPauseOverride(1);
  EXPECT_EQ(woStreamPause(1, 1), 0u);
  EXPECT_EQ(woStreamIsPaused(1), 1);
  Pump();  // the block that fades the channel out
  uint32_t at = woStreamGetPosition(0);
  Pump();
  EXPECT_EQ(woStreamGetPosition(0), at);
  // A fade-out of a paused player stops it at once.
  EXPECT_EQ(woStreamFadeOut(0, 500), 0u);
  EXPECT_TRUE(Stopping(0));
  woStreamSetPauseOverride(0);
  woStreamStop(-1);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0 && woStreamGetState(1) == 0; }));
}

TEST_F(StreamPlayers, FadesByTicks) {
  Files().Put("bank", tools::WriteStreamBank({tools::StreamPcmEntry(Pattern(96000), 1, 48000)}));
  ASSERT_EQ(woStreamPlayFadeIn(0, "bank", 0, 0, 53.33f), 0u);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStatePlaying; }));
  float total = 0;
  ASSERT_EQ(woStreamGetTotalDb(0, &total), 0u);
  EXPECT_LT(total, -20.0f);  // the fade level starts at 0
  for (int i = 0; i < 12; ++i) Pump();
  ASSERT_EQ(woStreamGetTotalDb(0, &total), 0u);
  EXPECT_FLOAT_EQ(total, 0.0f);
  // A fade-out below one tick stops at once; a second fade-out is refused.
  ASSERT_EQ(woStreamSetVolumeFade(0, 0.5f, 100), 0u);
  EXPECT_EQ(woStreamFadeOut(0, 100), 0u);
  EXPECT_EQ(woStreamFadeOut(0, 100), 0x80000000u);
  EXPECT_EQ(woStreamSetVolumeFade(0, 0.5f, 100), 0x80000000u);
  // The fade ends by the mixing ticks; the reader thread then gives the
  // channel back in its own time.
  ASSERT_TRUE(PumpUntil([] { return Stopping(0); }, 40));
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0; }));
  ASSERT_EQ(woStreamPlay(0, "bank", 0, 0), 0u);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStatePlaying; }));
  EXPECT_EQ(woStreamFadeOut(0, 5.0f), 0u);
  EXPECT_TRUE(Stopping(0));
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0; }));
  // A fade-out while opening stops at once as well.
  Files().SetMaxDelay(20000);
  ASSERT_EQ(woStreamPlay(0, "bank", 0, 0), 0u);
  EXPECT_EQ(woStreamFadeOut(0, 500), 0u);
  EXPECT_TRUE(Stopping(0));
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0; }));
}

TEST_F(StreamPlayers, WholeFilesTakeDefaultMixValues) {
  std::vector<int16_t> src = Pattern(6000, 3);
  tools::WavDesc wav;
  wav.samples = src;
  Files().Put("a.wav", tools::WriteWav(wav));
  tools::StreamBankEntry e = tools::StreamPcmEntry(src, 1, 48000);
  e.sound.bus = 2;
  e.sound.baseVolume = -6;
  Files().Put("bank", tools::WriteStreamBank({e}));
  ASSERT_EQ(woStreamPrepare(4, "bank", 0, 0), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamIsReady(4) == 1; }));
  EXPECT_EQ(woStreamGetBus(4), 2);
  woStreamStop(4);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(4) == 0; }));
  ASSERT_EQ(woStreamPrepareFile(4, "a.wav", 0), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamIsReady(4) == 1; }));
  EXPECT_EQ(woStreamGetBus(4), 0);
  Route(4, 1);
  woStreamStart(4);
  ASSERT_TRUE(PumpFed([] { return woStreamGetState(4) == 0; }));
  EXPECT_GE(FindRun(Column(1), Wide(src)), 0);
}

}  // namespace

namespace {

// The claimed channel whose source has `channels` channels.
MixerChannel* ChannelWith(uint32_t channels) {
  for (int32_t c = 0; c < int32_t(woMixGetChannelCount()); ++c) {
    MixerChannel* ch = woMixGetChannel(c);
    if (ch && ch->claimed.load() && ch->sourceChannels == channels) return ch;
  }
  return nullptr;
}

TEST_F(StreamPlayers, SpeakerRowsByChannelCount) {
  std::vector<int16_t> six(6 * 2000, 100), seven(7 * 2000, 100);
  Files().Put("bank",
              tools::WriteStreamBank({tools::StreamPcmEntry(six, 6, 48000), tools::StreamPcmEntry(seven, 7, 48000)}));
  ASSERT_EQ(woStreamPrepare(0, "bank", 0, 0), 0u);
  ASSERT_EQ(woStreamPrepare(1, "bank", 0, 1), 0u);
  ASSERT_TRUE(WaitFor([] { return woStreamIsReady(0) && woStreamIsReady(1); }));
  // Six channels: FL, FR, C, LFE, SL, SR; the LFE source feeds the LFE
  // only, the others are panned at their angles.
  MixerChannel* c6 = ChannelWith(6);
  ASSERT_NE(c6, nullptr);
  EXPECT_EQ(std::vector<float>(c6->targetGains[3], c6->targetGains[3] + 6), (std::vector<float>{0, 0, 0, 1, 0, 0}));
  const float angles[6] = {-30, 30, 0, 0, -110, 110};
  for (int row : {0, 1, 2, 4, 5}) {
    float want[6];
    woSoundPan(angles[row], 1.0f, 0.0f, want);
    for (int k : {0, 1, 2, 4, 5}) EXPECT_FLOAT_EQ(c6->targetGains[row][k], want[k]) << row << " " << k;
    EXPECT_LT(c6->targetGains[row][3], 1e-4f);  // nothing of the panned sources on the LFE
  }
  // Seven channels have no speaker table: silent.
  MixerChannel* c7 = ChannelWith(7);
  ASSERT_NE(c7, nullptr);
  for (int row = 0; row < 7; ++row)
    for (int k = 0; k < 6; ++k) EXPECT_EQ(c7->targetGains[row][k], 0.0f) << row << " " << k;
  woStreamStop(-1);
  ASSERT_TRUE(PumpUntil([] { return woStreamGetState(0) == 0 && woStreamGetState(1) == 0; }));
}

}  // namespace
