// The poker start and end over the engine's own tasks and file handles: the
// pack and the textures in a scratch data folder, loaded in the background,
// the game built and left from its first question (cancel held), the
// refusals, the match mode, the return to title and the files that cannot
// be used; the counters, the save block and the script commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "minigame/poker/poker_commands.h"
#include "minigame/poker/poker_game.h"
#include "minigame/poker/poker_test_fixture.h"
#include "script/command_table.h"

namespace {

using PokerSessionTest = PokerFixture;

// ---- counters ---------------------------------------------------------------------------

TEST_F(PokerSessionTest, CountersStayWithinTheirLimits) {
  struct Case {
    int32_t index, start, delta, expected;
  };
  const Case cases[] = {
      {0, 99995000, 10000, 99999999},  // the item adding 10000 near the top
      {0, 99999999, 1, 99999999},
      {0, 30, -31, 0},
      {0, 0, INT32_MIN, 0},
      {0, 99999998, INT32_MAX, 99999999},
      {15, 5, 7, 12},
      {16, 99999999, -1, 99999998},
      {17, 0, 5, 0},  // no such counter
      {-1, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SetMiniGameValue(c.index, c.start);
    EXPECT_EQ(c.expected, AddMiniGameValue(c.index, c.delta)) << c.index << " " << c.start << " " << c.delta;
    EXPECT_EQ(c.expected, GetMiniGameValue(c.index)) << c.index;
  }
  SetMiniGameValue(3, -7);
  EXPECT_EQ(0, GetMiniGameValue(3));
  SetMiniGameValue(3, 2000000000);
  EXPECT_EQ(kMiniGameValueMax, GetMiniGameValue(3));
}

TEST_F(PokerSessionTest, CountersLiveInTheirBlockWords) {
  for (int32_t i = 0; i < 16; ++i) SetMiniGameValue(i, 1000 + i);
  SetMiniGameValue(16, 4242);
  const uint8_t* block = GetPokerSaveBlock();
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(uint32_t(1000 + i), base::LoadU32LE(block + 4 * i)) << i;
  for (int32_t i = 5; i < 16; ++i) EXPECT_EQ(uint32_t(1000 + i), base::LoadU32LE(block + 4 * (i + 3))) << i;
  for (int32_t w : {5, 6, 7, 19, 31}) EXPECT_EQ(0u, base::LoadU32LE(block + 4 * w)) << w;
  for (int32_t w = 0; w < 32; ++w) EXPECT_NE(4242u, base::LoadU32LE(block + 4 * w)) << "counter 16 is not saved";
}

TEST_F(PokerSessionTest, CoinsReachingTheThresholdSetTheAchievement) {
  SetMiniGameValue(kMiniGameCoins, 99999998);
  EXPECT_EQ(0, game::online::GetFlag(kCoinAchievement));
  AddMiniGameValue(kMiniGameCoins, 1);
  EXPECT_EQ(1, game::online::GetFlag(kCoinAchievement));

  // A lower threshold through the script command counts from the next
  // change of the coins; lowering it alone earns nothing.
  SetAchievementFlag(kCoinAchievement, 0);
  SetMiniGameValue(kMiniGameCoins, 600);
  RegisterPokerCommands();
  uint64_t args[2] = {4, 500};
  ScriptCall call;
  call.id = 485;
  call.argc = 2;
  call.args = args;
  script::CallCommand(&call);
  EXPECT_EQ(500, GetMiniGameValue(kMiniGameCoinThreshold));
  EXPECT_EQ(0, game::online::GetFlag(kCoinAchievement));
  AddMiniGameValue(kMiniGameCoins, -200);
  EXPECT_EQ(0, game::online::GetFlag(kCoinAchievement)) << "400 is below 500";
  AddMiniGameValue(kMiniGameCoins, 100);
  EXPECT_EQ(1, game::online::GetFlag(kCoinAchievement));
}

// ---- the save block ---------------------------------------------------------------------

TEST_F(PokerSessionTest, LoadCopiesAtMost128BytesZeroesTheRestAndClampsCounters) {
  struct Case {
    const char* name;
    size_t size;
  };
  std::array<int32_t, 32> words{};
  for (int32_t i = 0; i < 32; ++i) words[size_t(i)] = 100 + i;
  words[0] = -5;          // coins below 0
  words[9] = 200000000;   // counter 6 above the maximum
  words[6] = -77;         // an unused word is kept as stored
  words[30] = 300000000;  // and so is this one
  tools::Bytes stored = tools::WriteMg2PokerBlock(words);
  stored.resize(200, 0xEE);  // a longer stored block: the rest is not copied
  const Case cases[] = {{"nothing", 0}, {"one word", 4}, {"ten words", 40}, {"the block", 128}, {"longer", 200}};
  for (const Case& c : cases) {
    for (int32_t i = 0; i < 16; ++i) SetMiniGameValue(i, 9);
    ASSERT_TRUE(PokerSaveBlockCallback(1, nullptr, c.size ? stored.data() : nullptr, uint32_t(c.size), 0)) << c.name;
    const uint8_t* block = GetPokerSaveBlock();
    const size_t copied = std::min<size_t>(c.size, 128);
    for (size_t w = 0; w < 32; ++w) {
      int32_t expected = 4 * w < copied ? words[w] : 0;
      if (w == 0 && copied > 0) expected = 0;
      if (w == 9 && copied > 36) expected = kMiniGameValueMax;
      EXPECT_EQ(expected, int32_t(base::LoadU32LE(block + 4 * w))) << c.name << " word " << w;
    }
  }
  // Save hands the block out as loaded; reset leaves it alone.
  ASSERT_TRUE(PokerSaveBlockCallback(1, nullptr, stored.data(), 128, 0));
  ASSERT_TRUE(PokerSaveBlockCallback(0, nullptr, nullptr, 0, 0));
  tools::Bytes saved(128, 0);
  ASSERT_TRUE(PokerSaveBlockCallback(2, nullptr, saved.data(), 128, 0));
  EXPECT_EQ(0, std::memcmp(saved.data(), GetPokerSaveBlock(), 128));
  EXPECT_EQ(uint32_t(-77), base::LoadU32LE(saved.data() + 24));
  EXPECT_EQ(uint32_t(107), base::LoadU32LE(saved.data() + 28));
}

// ---- the script commands ----------------------------------------------------------------

uint64_t Call(int32_t id, int32_t selector, int32_t value = 0) {
  uint64_t args[2] = {uint64_t(int64_t(selector)), uint64_t(int64_t(value))};
  ScriptCall call;
  call.id = id;
  call.argc = 2;
  call.args = args;
  return script::CallCommand(&call);
}

TEST_F(PokerSessionTest, ScriptCommandSelectors) {
  RegisterPokerCommands();
  EXPECT_STREQ("get_mg2_param", script::CommandName(484));
  EXPECT_STREQ("set_mg2_param", script::CommandName(485));
  struct Set {
    int32_t selector, value;
  };
  for (const Set& s : {Set{1, 1234}, Set{4, 777}, Set{1001, 5}, Set{1002, 12}, Set{1003, 3000}, Set{2, 9}, Set{3, 9},
                       Set{1004, 9}, Set{0, 9}})
    EXPECT_EQ(0u, Call(485, s.selector, s.value)) << s.selector;
  SetMiniGameResult(1);
  struct Get {
    int32_t selector;
    int64_t expected;
  };
  const Get gets[] = {{1, 1234},    {2, 99999999}, {3, 99999999 - 1234},
                      {4, 777},     {1001, 1},     {1002, 12},
                      {1003, 3000}, {1004, 1},     {0, 0},
                      {5, 0},       {1005, 0},     {-1, 0}};
  for (const Get& g : gets) EXPECT_EQ(g.expected, int64_t(Call(484, g.selector))) << g.selector;
  EXPECT_EQ(1234, PokerGetParam(11)) << "turning match mode on keeps the coins to restore";
  // Out-of-range values are clamped like any other change.
  Call(485, 1, -50);
  EXPECT_EQ(0, int64_t(Call(484, 1)));
  Call(485, 1, 2000000000);
  EXPECT_EQ(0, int64_t(Call(484, 3)));
}

// ---- start and end ----------------------------------------------------------------------

TEST_F(PokerSessionTest, EachRefusingFlagLeavesEverythingAsItWas) {
  const int flags[] = {22, 2, 3, 17, 10, 21, 13, 14, 23, 15, 9, 18, 20};
  for (int flag : flags) {
    ResetSystemFlags();
    SetSystemFlag(flag, 1);
    if (flag == 17 || flag == 10) {
      EXPECT_TRUE(GetSystemFlag(kFlagSaveInfoBusy)) << "1025 follows " << flag;
    }
    gCalls.clear();
    StartPoker();
    Frames(2);
    EXPECT_TRUE(gCalls.empty()) << flag;
    EXPECT_EQ(flag == kFlagMiniGame, GetSystemFlag(kFlagMiniGame)) << flag;
    EXPECT_EQ(0, GetControlLockCount()) << flag;
    EXPECT_EQ(0, FileHandleCount()) << flag;
    EXPECT_FALSE(IsPokerLoading()) << flag;
  }
  // The control lock alone does not refuse.
  ResetSystemFlags();
  SetSystemFlag(kFlagControlLock, 1);
  StartPoker();
  EXPECT_TRUE(GetSystemFlag(kFlagMiniGame));
  EXPECT_EQ(2, GetControlLockCount());
  RunToEnd();
  EXPECT_EQ(1, GetControlLockCount()) << "the lock taken before poker stays";
}

TEST_F(PokerSessionTest, APlainVisitLoadsBuildsAndEndsCleanly) {
  SetMiniGameValue(kMiniGameCoins, 321);
  SetMiniGameResult(1);  // left from an earlier match
  gFadeAlpha = 0.5f;
  StartPoker();
  EXPECT_TRUE(GetSystemFlag(kFlagMiniGame));
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(0, GetMiniGameResult()) << "cleared when poker loads";
  EXPECT_EQ(3u, FileHandleCount());
  ASSERT_EQ(1u, gCalls.size());
  EXPECT_EQ("fade out 0.500000 4278190080", gCalls[0]);
  // Loaded and built, but the work task waits for the fade to cover the
  // screen: the game does not end before.
  for (int n = 0; n < kLoadFrames && (IsPokerLoading() || !GetPokerGame()); ++n) Frames(1);
  ASSERT_NE(nullptr, GetPokerGame());
  EXPECT_FALSE(IsPokerLoading());
  Frames(5);
  EXPECT_TRUE(IsPokerRunning());
  EXPECT_EQ(0, FileHandleCount()) << "every file handle released once built";
  const MG2::PokerGame* game = GetPokerGame();
  EXPECT_STREQ("poker", game->node.name);
  EXPECT_EQ(-1, game->state);
  EXPECT_EQ(0, game->requestedState);
  EXPECT_EQ(-1, game->drawLimit);
  EXPECT_NE(nullptr, game->deck);
  EXPECT_EQ(nullptr, game->hand);
  EXPECT_NE(nullptr, GetPokerHand());
  EXPECT_EQ(-1, PokerGetParam(1));
  EXPECT_EQ(0, PokerGetParam(10)) << "the draw count while running";
  // The texture table: the dictionary's names upper-cased, then the shared
  // "U_COMALLINFO03"; names match exactly.
  EXPECT_EQ(8, GetPokerTextureCount());
  EXPECT_NE(nullptr, FindPokerTexture("MG2_CARDS"));
  EXPECT_NE(nullptr, FindPokerTexture("MG2_EXTRA"));
  EXPECT_EQ(nullptr, FindPokerTexture("mg2_Extra"));
  EXPECT_NE(nullptr, FindPokerTexture("MG2_HELP2"));
  EXPECT_NE(nullptr, FindPokerTexture("U_COMALLINFO03"));
  EXPECT_EQ(nullptr, FindPokerTexture("MG2_CARD"));
  EXPECT_TRUE(FindPokerTexture("MG2_CARDS")->IsValid());

  gFadeAlpha = 1.0f;
  RunToEnd();
  EXPECT_FALSE(GetSystemFlag(kFlagMiniGame));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_EQ(0, GetControlLockCount());
  EXPECT_EQ(nullptr, GetPokerGame());
  EXPECT_EQ(0, GetPokerTextureCount());
  EXPECT_EQ(321, GetMiniGameValue(kMiniGameCoins));
  EXPECT_EQ(0, GetMiniGameResult());
  const std::vector<std::string> expected = {"fade out 0.500000 4278190080",
                                             "capture",
                                             "fade in 0.500000",  // the game's own fade in and out
                                             "fade out 0.500000 4278190080",
                                             "restore",
                                             "fade in 0.500000",
                                             "suspend 11 0"};
  EXPECT_EQ(expected, gCalls);
  EXPECT_EQ(0, EndLines());
  // Ended once: a second end and later frames do nothing.
  EndPoker();
  Frames(3);
  EXPECT_EQ(expected, gCalls);
  // And it starts again.
  StartPoker();
  EXPECT_TRUE(GetSystemFlag(kFlagMiniGame));
  RunToEnd();
  EXPECT_EQ(14u, gCalls.size());
}

TEST_F(PokerSessionTest, AMatchRestoresTheCoinsWhateverItsResult) {
  RegisterPokerCommands();
  SetMiniGameValue(kMiniGameCoins, 500);
  SetMiniGameValue(kMiniGameCoinThreshold, 450);
  SetAchievementFlag(kCoinAchievement, 0);
  gFadeAlpha = 0.0f;
  StartPoker();
  // The script turns match mode on once poker has loaded (loading resets
  // the match parameters), the match's coins come and go.
  Call(485, 1001, 1);
  Call(485, 1002, 5);
  Call(485, 1003, 1000);
  EXPECT_EQ(500, PokerGetParam(11));
  EXPECT_EQ(5, int64_t(Call(484, 1002)));
  // The match's coins run out: the game leaves through its no-coins
  // notice, and the result stays as set.
  SetMiniGameValue(kMiniGameCoins, 0);
  SetMiniGameResult(1);
  gFadeAlpha = 1.0f;
  RunToEnd();
  EXPECT_EQ(500, GetMiniGameValue(kMiniGameCoins));
  EXPECT_EQ(1, GetMiniGameResult());
  EXPECT_EQ(1, int64_t(Call(484, 1004)));
  EXPECT_EQ(1, game::online::GetFlag(kCoinAchievement)) << "restored coins at the threshold";

  // Without match mode the coins stay as the game left them.
  StartPoker();
  SetMiniGameValue(kMiniGameCoins, 41);
  RunToEnd();
  EXPECT_EQ(41, GetMiniGameValue(kMiniGameCoins));
  EXPECT_EQ(0, PokerGetParam(7));
  EXPECT_EQ(-1, PokerGetParam(8));
  EXPECT_EQ(100, PokerGetParam(9));
}

TEST_F(PokerSessionTest, AReturnToTitleEndsPokerCleanly) {
  struct Case {
    const char* name;
    float alpha;
    int frames;
  };
  // While loading and while the game waits on the fade.
  for (const Case& c : {Case{"loading", 0.0f, 0}, Case{"built", 0.0f, 400}}) {
    ResetSystemFlags();
    gCalls.clear();
    gFadeAlpha = c.alpha;
    StartPoker();
    if (c.frames) {
      for (int n = 0; n < kLoadFrames && !GetPokerGame(); ++n) Frames(1);
      ASSERT_NE(nullptr, GetPokerGame()) << c.name;
    }
    SetSystemFlag(kFlagReturnToTitle, 1);
    EXPECT_FALSE(GetSystemFlag(kFlagMiniGame)) << c.name;
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock)) << c.name;
    EXPECT_EQ(nullptr, GetPokerGame()) << c.name;
    EXPECT_FALSE(IsPokerLoading()) << c.name;
    // A read cut off while under way gives its slot back once the file
    // system has taken the cancel.
    for (int n = 0; n < kLoadFrames && FileHandleCount() != 0; ++n) Frames(1);
    EXPECT_EQ(0, FileHandleCount()) << c.name;
    EXPECT_EQ("suspend 11 0", gCalls.back()) << c.name;
    EXPECT_EQ(0, EndLines()) << c.name;
  }
}

TEST_F(PokerSessionTest, FilesThatCannotBeUsedEndTheMiniGameSayingWhyOnce) {
  struct Case {
    const char* name;
    void (*damage)(PokerFixture* t);
    const char* file;
  };
  const Case cases[] = {
      {"no pack", [](PokerFixture* t) { std::filesystem::remove(t->sim.folder.root() + "/mg/mg2.dat"); }, "mg/mg2.dat"},
      {"pack entry table past the pack",
       [](PokerFixture* t) {
         tools::Mg2PackOptions o;
         o.damagedTable = true;
         t->WritePack(tools::WriteMg2Pack(tools::PokerLayoutImage(), o));
       },
       "mg/mg2.dat"},
      {"not a pack", [](PokerFixture* t) { t->WritePack(tools::Bytes(64, 0x41)); }, "mg/mg2.dat"},
      {"layout refused", [](PokerFixture* t) { t->WritePack(tools::WriteMg2Pack(tools::Bytes(16, 0x20))); },
       "mg/mg2.dat entry 0"},
      {"no texture header",
       [](PokerFixture* t) { std::filesystem::remove(t->sim.folder.root() + "/UI/MiniGamePoker.txm"); },
       "UI/MiniGamePoker.txm"},
      {"no texture data",
       [](PokerFixture* t) { std::filesystem::remove(t->sim.folder.root() + "/UI/MiniGamePoker.txv"); },
       "UI/MiniGamePoker.txv"},
      {"damaged texture header",
       [](PokerFixture* t) {
         tools::TextureBlockFiles f = tools::WritePokerTextures(tools::DemoPokerTextureNames());
         base::StoreU32BE(f.header.data() + 12, 1000);
         t->WriteTextures(f);
       },
       "UI/MiniGamePoker.txm"},
  };
  for (const Case& c : cases) {
    WritePack(tools::WriteMg2Pack(tools::PokerLayoutImage()));
    WriteTextures(Textures());
    c.damage(this);
    gCalls.clear();
    gLog.clear();
    gFadeAlpha = 0.0f;  // the end comes from the load, not from the flow
    StartPoker();
    RunToEnd();
    EXPECT_FALSE(GetSystemFlag(kFlagMiniGame)) << c.name;
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock)) << c.name;
    EXPECT_EQ(nullptr, GetPokerGame()) << c.name;
    EXPECT_EQ("suspend 11 0", gCalls.back()) << c.name;
    EXPECT_EQ(1, EndLines()) << c.name;
    std::string line;
    for (const std::string& l : gLog)
      if (l.find("the mini-game ends") != std::string::npos) line = l;
    EXPECT_EQ(0u, line.find(std::string("poker: ") + c.file + ":")) << c.name << ": " << line;
    Frames(10);
    EXPECT_EQ(1, EndLines()) << c.name;
    EXPECT_EQ(0, FileHandleCount()) << c.name << ": every handle released";
  }
}

}  // namespace
