// Eight stream players at once, each with its reader thread on file
// callbacks that answer after random delays, and the mixing thread run on
// demand: every player's output is its source, no block lost, repeated or
// reordered. A fade set by the caller's thread in the instant the mixing
// thread ends the previous one is kept. Built under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound/library/stream_player.h"
#include "sound/library/stream_player_test_util.h"
#include "tools/stream_bank_writer.h"

using namespace sound::library;
using namespace sound::library::test;

namespace {

// Players 0-3 on outputs 0-3 with values 1..127, players 4-7 on the same
// outputs with values that are multiples of 256, so each output holds two
// players' samples that can be told apart.
std::vector<int16_t> Source(int32_t player, size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) {
    int v = 1 + int((i + size_t(player) * 31) % 127);
    s[i] = int16_t(player < 4 ? v : v * 256);
  }
  return s;
}

TEST_F(StreamPlayers, EightPlayersWithSlowReadsPlayTheirSourcesExactly) {
  std::vector<std::vector<int16_t>> sources;
  std::vector<tools::StreamBankEntry> entries;
  for (int32_t p = 0; p < 8; ++p) {
    sources.push_back(Source(p, 9000 + size_t(p) * 1700));
    entries.push_back(tools::StreamPcmEntry(sources.back(), 1, 48000));
  }
  MemoryStreamFiles::Get().Put("voices", tools::WriteStreamBank(entries));
  MemoryStreamFiles::Get().SetMaxDelay(3000);
  for (int32_t p = 0; p < 8; ++p) ASSERT_EQ(woStreamPrepare(p, "voices", 0, p), 0u);
  ASSERT_TRUE(WaitFor([] {
    for (int32_t p = 0; p < 8; ++p)
      if (!woStreamIsReady(p)) return false;
    return true;
  }));
  for (int32_t p = 0; p < 8; ++p) Route(p, uint32_t(p % 4));
  ASSERT_EQ(woStreamStart(-1), 0u);
  ASSERT_TRUE(PumpFed([] {
    for (int32_t p = 0; p < 8; ++p)
      if (woStreamGetState(p) != 0) return false;
    return true;
  }));
  for (int32_t p = 0; p < 8; ++p) {
    std::vector<int32_t> got = Column(uint32_t(p % 4));
    for (int32_t& v : got) v = p < 4 ? v % 256 : (v / 256) * 256;
    std::vector<int32_t> want(sources[p].begin(), sources[p].end());
    EXPECT_GE(FindRun(got, want), 0) << "player " << p;
    EXPECT_EQ(woStreamGetLastResult(p), 0u);
  }
}

// The caller's thread asks for a fade-out just as the mixing thread ends a
// one-tick fade-in: the fade-out runs and stops the looping sound, which
// would otherwise play on after its owner let it go.
TEST_F(StreamPlayers, FadeOutSetAsTheFadeInEndsStopsThePlayer) {
  std::vector<int16_t> src = Source(0, 3000);
  MemoryStreamFiles::Get().Put("loop", tools::WriteStreamBank({tools::StreamPcmEntry(src, 1, 48000, 0, 3000)}));
  static std::atomic<int> ticks;
  static std::atomic<uint32_t> fadeOut;
  ticks = 0;
  fadeOut = ~0u;
  SetStreamFadeTickHookForTest([](int32_t player) {
    if (player == 0 && ticks.fetch_add(1) == 0) fadeOut = woStreamFadeOut(0, 54.0f);
  });
  struct Unhook {
    ~Unhook() { SetStreamFadeTickHookForTest(nullptr); }
  } unhook;
  ASSERT_EQ(woStreamPlayFadeIn(0, "loop", 0, 0, 6.0f), 0u);
  ASSERT_TRUE(PumpUntil([] { return ticks.load() > 0; }));
  EXPECT_EQ(fadeOut.load(), 0u);
  // Ten ticks of fade-out, then the stop.
  EXPECT_TRUE(PumpUntil([] { return woStreamGetState(0) == kWoStreamStateIdle; }, 400));
  EXPECT_EQ(ticks.load(), 11);
}

// The caller's thread reads the queued bytes while the reader thread feeds
// a looping sound whose loop is shorter than a block (every submit wraps
// the ring) and the mixing thread drains it: the count never exceeds the
// ring, and ThreadSanitizer finds the reads ordered with the writer's.
TEST_F(StreamPlayers, QueuedBytesReadWhileTheRingWrapsAndDrains) {
  std::vector<int16_t> src = Source(0, 3000);
  MemoryStreamFiles::Get().Put("loop", tools::WriteStreamBank({tools::StreamPcmEntry(src, 1, 48000, 2000, 700)}));
  submitBytes[0] = 700 * 2;
  ASSERT_EQ(woStreamPlay(0, "loop", 0, 0), 0u);
  uint32_t most = 0;
  int reads = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (int i = 0; i < 50; ++i) {
          most = std::max(most, woStreamGetQueuedBytes(0));
          ++reads;
        }
        return reads >= 50 * 300;
      },
      400));
  EXPECT_GT(most, 0u);
  EXPECT_LE(most, kTestBlockBytes * kTestRingBlocks);
  ASSERT_EQ(woStreamStop(0), 0u);
  EXPECT_TRUE(WaitFor([] { return woStreamGetState(0) == kWoStreamStateIdle; }) ||
              PumpUntil([] { return woStreamGetState(0) == kWoStreamStateIdle; }));
}

}  // namespace
