// The music player: cross-fades, the event skip, the battle index, both
// slots busy, the end of a piece, and the gate of the special pieces.
#include "sound/game/music.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "engine/sysflag.h"
#include "platform/win32/thread.h"
#include "sound/game/music_test_util.h"
#include "sound/game/stream_ex.h"

using sound::game::test::MusicFixture;

namespace {

struct Music : MusicFixture {
  void TearDown() override {
    SetSystemFlag(kFlagEventSkippable, 0);
    MusicFixture::TearDown();
  }
  static std::string Label() {
    char label[64];
    GetMusicLabel(label, sizeof label);
    return label;
  }
};

TEST_F(Music, ANewPieceCrossFadesWithTheOld) {
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(Label(), "");
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 80));
  const int32_t field = PlayerOf("MUS_FIELD");
  ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));
  EXPECT_TRUE(IsMusicLabel("MUS_FIELD"));
  EXPECT_FALSE(IsMusicLabel("mus_field"));  // case counts
  EXPECT_EQ(GetMusicVolume(), 80.0f);

  ASSERT_TRUE(PlayMusic("MUS_OTHER", 0, 100));
  EXPECT_EQ(Label(), "MUS_OTHER");
  const int32_t other = PlayerOf("MUS_OTHER");
  ASSERT_GE(other, 0);
  EXPECT_NE(other, field);
  // The old piece fades out over 100 ms on its player while the new starts.
  EXPECT_TRUE(GetStreamPlayerEntry(field)->fading);
  ASSERT_TRUE(FramesUntil([&] { return Playing(other); }));
  ASSERT_TRUE(FramesUntil([&] { return woStreamGetState(field) == kWoStreamStateIdle; }, 30));

  // The fade variant stops the old piece over its own fade.
  ASSERT_TRUE(PlayMusicFade("MUS_FIELD", 0, 100));
  EXPECT_FALSE(GetStreamPlayerEntry(other)->fading);
  StopAllMusic(0);
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(FindFreeMusicObject() != nullptr, true);
}

TEST_F(Music, DuringAnEventSkipTheOldPieceStopsWithoutFade) {
  for (bool skip : {false, true}) {
    SetSystemFlag(kFlagEventSkippable, skip ? 1 : 0);
    ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
    const int32_t field = PlayerOf("MUS_FIELD");
    ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));  // a stream still opening stops at once
    ASSERT_TRUE(PlayMusicFade("MUS_OTHER", 500, 100));
    EXPECT_EQ(GetStreamPlayerEntry(field)->fading, !skip) << skip;
    StopAllMusic(0);
    ASSERT_TRUE(MusicPlayersIdle());
  }
}

TEST_F(Music, TheBattleIndexPausesTheFieldMusicAndResumesIt) {
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
  const int32_t field = PlayerOf("MUS_FIELD");
  ASSERT_TRUE(FramesUntil([&] { return Playing(field); }));
  SelectMusicSlot(1, false);
  EXPECT_EQ(GetMusicIndex(), 1);
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(woStreamIsPaused(field), 1);
  ASSERT_TRUE(PlayMusic("MUS_OTHER", 0, 100));
  const int32_t battle = PlayerOf("MUS_OTHER");
  ASSERT_TRUE(FramesUntil([&] { return Playing(battle); }));
  // Pause and resume act on the battle music only.
  PauseMusic();
  EXPECT_TRUE(IsMusicPaused());
  ResumeMusic();
  EXPECT_FALSE(IsMusicPaused());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(GameFrame());  // the mixer has taken the pause
  const uint32_t before = woStreamGetPositionMs(field);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(GameFrame());
  EXPECT_EQ(woStreamGetPositionMs(field), before);  // held where it was

  SelectMusicSlot(0, false);
  EXPECT_EQ(GetMusicIndex(), 0);
  EXPECT_EQ(PlayerOf("MUS_OTHER"), -1);  // stopped at once
  EXPECT_FALSE(GetStreamPlayerEntry(battle)->fading);
  EXPECT_EQ(Label(), "MUS_FIELD");
  EXPECT_FALSE(IsMusicPaused());
  EXPECT_EQ(woStreamIsPaused(field), 0);
  SelectMusicSlot(0, false);  // the current index: nothing
  SelectMusicSlot(2, false);  // no such index
  EXPECT_EQ(GetMusicIndex(), 0);

  // With carry the playing piece moves to the new index.
  SelectMusicSlot(1, true);
  EXPECT_EQ(Label(), "MUS_FIELD");
  EXPECT_EQ(woStreamIsPaused(field), 0);
  SelectMusicSlot(0, true);
  EXPECT_EQ(Label(), "MUS_FIELD");
}

TEST_F(Music, BothSlotsBusyRefusesANewPiece) {
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));
  SelectMusicSlot(1, false);
  // The other slot taken by a sound of its own.
  KW::CStreamEx* other = FindFreeMusicObject();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->Play("MUS_OTHER", 0, 100, 0, 0));
  EXPECT_EQ(FindFreeMusicObject(), nullptr);
  EXPECT_FALSE(PlayMusic("MUS_B01_NOR_CAP1", 0, 100));
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(PlayerOf("MUS_B01_NOR_CAP1"), -1);
}

TEST_F(Music, AnEndedPieceFreesItsSlotAndStopsPlayingTheFrameAfter) {
  ASSERT_TRUE(PlayMusic("MUS_SHORT", 0, 100));
  KW::CStreamEx* slot = nullptr;
  ASSERT_TRUE(FramesUntil([&] {
    slot = FindFreeMusicObject();
    return slot && std::string(slot->GetLabel()).empty() && PlayerOf("MUS_SHORT") == -1;
  }));
  // The frame that found the end freed the slot; the index lets go of it
  // in the next one.
  EXPECT_TRUE(IsMusicPlaying());
  ASSERT_TRUE(GameFrame());
  EXPECT_FALSE(IsMusicPlaying());
  EXPECT_EQ(GetMusicVolume(), 0.0f);
  // A failed play leaves the index on an idle slot until the next frame.
  EXPECT_FALSE(PlayMusic("NOT_A_LABEL", 0, 100));
  EXPECT_TRUE(IsMusicPlaying());
  ASSERT_TRUE(GameFrame());
  EXPECT_FALSE(IsMusicPlaying());
}

// A gate as the game state keeps it: a flag that starts open, taken by a
// wait and given back by an open, with the times and threads recorded.
struct TestGate {
  std::mutex lock;
  std::condition_variable wake;
  bool held = false;
  int waits = 0;
  int opens = 0;
  std::string opener;
  std::chrono::steady_clock::time_point openedAt;

  static TestGate& Get() {
    static TestGate gate;
    return gate;
  }
  static void Install() {
    TestGate& g = Get();
    std::lock_guard<std::mutex> l(g.lock);
    g.held = false;
    g.waits = g.opens = 0;
    g.opener.clear();
    sound::game::MusicGateHooks hooks;
    hooks.isSpecialMusic = [](const char* label) {
      return std::string(label) == "MUS_C07_MIV" || std::string(label) == "MUS_E19_LAST01";
    };
    hooks.wait = [] {
      TestGate& t = Get();
      std::unique_lock<std::mutex> l(t.lock);
      t.wake.wait(l, [&] { return !t.held; });
      t.held = true;
      ++t.waits;
    };
    hooks.open = [] {
      TestGate& t = Get();
      {
        std::lock_guard<std::mutex> l(t.lock);
        t.held = false;
        ++t.opens;
        char name[32];
        platform::win32::GetCurrentThreadName(name, sizeof name);
        t.opener = name;
        t.openedAt = std::chrono::steady_clock::now();
      }
      t.wake.notify_one();
    };
    sound::game::SetMusicGateHooks(hooks);
  }
  bool Held() {
    std::lock_guard<std::mutex> l(lock);
    return held;
  }
};

TEST_F(Music, ASpecialPieceWaitsUntilThePreviousOneHasFadedOut) {
  TestGate::Install();
  TestGate& gate = TestGate::Get();
  ASSERT_TRUE(PlayMusic("MUS_C07_MIV", 0, 100));
  EXPECT_EQ(gate.waits, 1);
  EXPECT_TRUE(gate.Held());

  StopMusic(150);
  EXPECT_STREQ(sound::game::MusicUnlockerName(), "RecordingUnlockerThread");
  EXPECT_EQ(sound::game::MusicUnlockerStackSize(), 8192u);
  // The next special piece is held until the unlocker has slept the fade
  // and opened the gate: it starts only after that.
  ASSERT_TRUE(PlayMusic("MUS_E19_LAST01", 0, 100));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(gate.waits, 2);
  EXPECT_EQ(gate.opens, 1);
  EXPECT_EQ(gate.opener, std::string("RecordingUnlockerThread").substr(0, 15));
  EXPECT_LE(gate.openedAt, started);

  // A normal piece leaves the gate alone.
  ASSERT_TRUE(PlayMusic("MUS_FIELD", 0, 100));  // stops the special one
  sound::game::WaitMusicUnlocker();
  EXPECT_EQ(gate.opens, 2);
  EXPECT_FALSE(gate.Held());
  StopMusic(150);
  sound::game::WaitMusicUnlocker();
  EXPECT_EQ(gate.opens, 2);
  EXPECT_EQ(gate.waits, 2);

  // Stopping everything lets go of the gate as well; a negative fade
  // opens it at once.
  ASSERT_TRUE(PlayMusic("MUS_C07_MIV", 0, 100));
  StopAllMusic(-1);
  sound::game::WaitMusicUnlocker();
  EXPECT_EQ(gate.opens, 3);
  EXPECT_FALSE(gate.Held());
}

TEST_F(Music, WithoutGateHooksNoPieceIsSpecial) {
  ASSERT_TRUE(PlayMusic("MUS_C07_MIV", 0, 100));
  StopMusic(5000);
  ASSERT_TRUE(PlayMusic("MUS_C07_MIV", 0, 100));  // no wait
}

}  // namespace
