/*
 * Checks the cooldown, the env values, the work tick, the notice layout and the gates of the skit
 * system. Each test that touches shared state first makes a SkitGuard, which installs the fake
 * world and clears the flags, the list and the system's values. The tests then call the work
 * function directly, so one call stands for one frame. Random results are made repeatable by
 * seeding the engine's generator.
 */
#include "field/skit/skit_system.h"

#include <gtest/gtest.h>

#include "engine/crt.h"
#include "engine/task.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_test_util.h"

namespace {

using F = ChatFact;

// The seed whose first rand() gives `value` (found by walking the generator).
unsigned SeedFor(int value) {
  // The search has no end of its own, so `value` must be a number that some seed gives first.
  for (unsigned seed = 0;; ++seed) {
    engine::srand(seed);
    if (engine::rand() == value) {
      // The trial above used up the number, so the seed is set again for the caller to draw it.
      engine::srand(seed);
      return seed;
    }
  }
}

TEST(SkitSystem, CooldownFromTheRandomGenerator) {
  SkitGuard g;
  SetChatEnv(2, 300);
  SetChatEnv(3, 600);
  for (int r : {1000, 100}) {  // both give 400 (100: f = -200, 600 - 200)
    SeedFor(r);
    ChatStartCooldown();
    EXPECT_EQ(GetChatEnv(1), 400) << r;
    EXPECT_FALSE(GetChatSystemValues().cooldownOver);
  }
  SetChatEnv(3, 300);  // value 3 not above value 2: value 2
  SeedFor(1000);
  ChatStartCooldown();
  EXPECT_EQ(GetChatEnv(1), 300);
  SetChatEnv(2, 0);
  SetChatEnv(3, 0);
  // Needs no seed: with an empty range the random number does not enter the result.
  ChatStartCooldown();
  EXPECT_EQ(GetChatEnv(1), 0);
}

TEST(SkitSystem, EnvValues) {
  SkitGuard g;
  EXPECT_EQ(GetChatEnv(5), 9999999);
  EXPECT_EQ(GetChatEnv(12), 1);
  SetChatEnv(12, 0);
  EXPECT_EQ(GetChatEnv(12), 0);
  // Any value other than 0 enables the system, and it reads back as 1, not as 5.
  SetChatEnv(12, 5);
  EXPECT_EQ(GetChatEnv(12), 1);
  SetChatEnv(8, 1);
  EXPECT_EQ(g.world.Get(F::GameFlag, 4019, 0), 1);
  EXPECT_EQ(g.world.Get(F::GameFlag, 3523, 0), 1);
  SetChatEnv(8, 0);
  EXPECT_EQ(g.world.Get(F::GameFlag, 3520, 0), 0);
  // Selectors 4 and 13 have no case and read 0.
  EXPECT_EQ(GetChatEnv(4), 0);
  EXPECT_EQ(GetChatEnv(13), 0);
}

// Each flag skips the countdown branch, so the 3 frames stay while the tick goes on and sets
// cooldownOver. With both flags clear, the next tick counts to 2 and takes cooldownOver back.
TEST(SkitSystem, NoCountDownDuringASkitOrAPause) {
  SkitGuard g;
  SetChatEnv(1, 3);
  for (int flag : {kFlagSkit, kFlagPaused}) {
    SetSystemFlag(flag, 1);
    ChatSystemWork(0);
    EXPECT_EQ(GetChatEnv(1), 3) << flag;
    EXPECT_TRUE(GetChatSystemValues().cooldownOver) << flag;
    SetSystemFlag(flag, 0);
  }
  ChatSystemWork(0);
  EXPECT_EQ(GetChatEnv(1), 2);
  EXPECT_FALSE(GetChatSystemValues().cooldownOver);
}

TEST(SkitSystem, NoStartOnAChangedTick) {
  SkitGuard g;
  TaskSystemInit();
  // Operations that load and open nothing, so the player can become busy without skit files.
  struct NoLoads {
    static uint64_t Load(const char*, bool, void (*)(uint64_t)) { return 0; }
    static bool Busy(uint64_t) { return false; }
    static const void* Data(uint64_t, size_t*) { return nullptr; }
    static void Release(uint64_t) {}
    static int32_t Open() { return -1; }
    static bool IsOpen(int32_t) { return false; }
    static void Close(int32_t) {}
    static int32_t Result() { return -1; }
  };
  // Static, so it outlives the pointer given to the player; the null at the end of the test takes
  // that pointer back.
  static const ChatPlayerOps ops{NoLoads::Load, NoLoads::Busy,   NoLoads::Data,  NoLoads::Release,
                                 NoLoads::Open, NoLoads::IsOpen, NoLoads::Close, NoLoads::Result};
  SetChatPlayerOps(&ops);
  tools::SkitListDesc d;
  d.records = {SkitRecord("VC001", 1)};
  d.schedule = {{0, 1000, {0}}};
  ASSERT_TRUE(g.Load(d));
  SetSystemFlag(kFlagGameRunning, 1);
  // The action is held from the first tick on, so only the rules of the work task can delay the
  // start.
  g.world.Set(F::ActionHeld, 1, kChatStartAction);
  // Ticks: reset, schedule, begin, 2 scan steps; the rebuild's tick
  // reports the change and starts nothing; the next one starts.
  for (int i = 0; i < 5; ++i) ChatSystemWork(0);
  EXPECT_FALSE(IsChatPlayerBusy());
  ChatSystemWork(0);
  EXPECT_TRUE(IsChatOfferValid());
  EXPECT_FALSE(IsChatPlayerBusy());
  EXPECT_EQ(GetChatNotice().state, 3);  // appearing
  EXPECT_EQ(GetChatNotice().holdLength, 10);
  // The fade keeps it from starting.
  g.world.fade = 0.5f;
  ChatSystemWork(0);
  EXPECT_FALSE(IsChatPlayerBusy());
  g.world.fade = 0.0f;
  // The notice is still in its hold of ten calls here, yet the skit starts: a start does not wait
  // for the notice.
  ChatSystemWork(0);
  EXPECT_TRUE(IsChatPlayerBusy());
  EXPECT_EQ(GetChatPlayer().flags, 0x30u);
  StopChatPlayer(false);
  SetChatPlayerOps(nullptr);
}

TEST(SkitSystem, NoticeLayout) {
  PromptGlyph key;
  key.width = 80;
  key.height = 40;
  key.iconTexture = 2;
  const ChatNoticeLayout l = ComputeChatNoticeLayout(key, 200);
  EXPECT_NEAR(l.plateWidth, 298.2f, 1e-3);
  EXPECT_NEAR(l.plateWidth + 16, 314.2f, 1e-3);
  EXPECT_NEAR(l.titleX, 74.0f, 1e-4);
  EXPECT_STREQ(l.glyphTexture, "U_VRAXFONTPC");
  // 0.6 * 80 = 48, so the glyph ends at 68 and the title begins 6 further right, at 74.
  EXPECT_FLOAT_EQ(l.glyphX1, 20 + 48);
  PromptGlyph pad;
  pad.width = pad.height = 50;
  pad.iconTexture = 1;
  const ChatNoticeLayout p = ComputeChatNoticeLayout(pad, 100);
  EXPECT_FLOAT_EQ(p.titleX, 84);
  EXPECT_FLOAT_EQ(p.glyphX0, 35);
  EXPECT_FLOAT_EQ(p.glyphY1, 618 + 40);
  EXPECT_STREQ(p.glyphTexture, "U_ICONBTNPS300");
  pad.iconTexture = 0;
  EXPECT_STREQ(ComputeChatNoticeLayout(pad, 0).glyphTexture, "U_ICONBTN36000");
}

TEST(SkitSystem, NoticeGates) {
  SkitGuard g;
  g.world.Set(F::ConfigNotice, 1);
  SetSystemFlag(kFlagGameRunning, 1);
  // Set by hand because no work tick runs in this test.
  GetChatSystemValues().cooldownOver = true;
  EXPECT_TRUE(ChatMayShowNotice());
  g.world.Set(F::ConfigNotice, 0);  // the switch off: no notice, the start still allowed
  EXPECT_FALSE(ChatMayShowNotice());
  EXPECT_TRUE(ChatMayStart());
  g.world.Set(F::ConfigNotice, 1);
  for (int flag : {10, 2, 3, 4, 22}) {
    SetSystemFlag(flag, 1);
    EXPECT_FALSE(ChatMayShowNotice()) << flag;
    SetSystemFlag(flag, 0);
  }
  // cooldownOver is still true, so this shows that a remaining count hides the notice on its own.
  GetChatSystemValues().cooldown = 1;
  EXPECT_FALSE(ChatMayShowNotice());
}

}  // namespace
