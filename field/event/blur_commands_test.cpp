// The blur commands through the command table onto the one blur: clamped
// levels, transitions restarting from the current value, the timed and the
// instant end, the switch, the pause.
#include "field/event/blur_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/render/post/screen_blur.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"

namespace {

uint64_t F(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

class BlurCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    // The blur is created only when missing and is shared by the tests, so the two calls below
    // must bring it back to a known state.
    if (GetScreenBlur() == nullptr) InitScreenBlur();
    ASSERT_NE(GetScreenBlur(), nullptr);
    script::ClearCommands();
    RegisterScreenBlurCommands();
    blur = GetScreenBlur();
    Call(569, {1});
    Call(647, {0});
  }
  void TearDown() override {
    Call(569, {0});
    script::ClearCommands();
  }
  static uint64_t Call(int id, std::vector<uint64_t> args) { return script::commands::test::CallById(id, args); }
  void Update(int n) {
    for (int i = 0; i < n; ++i) blur->Update();
  }
  CScreenBlur* blur = nullptr;
};

TEST_F(BlurCommandsTest, LevelIsClampedToZeroToOne) {
  struct Case {
    float given, used;
  };
  // With 0 frames the value lands at once, so both readings of the strength must agree without an
  // update.
  for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.3f, 0.3f}}) {
    EXPECT_EQ(Call(571, {0, F(c.given)}), 0u);
    EXPECT_EQ(blur->GetStrength(true), c.used) << c.given;
    EXPECT_EQ(blur->GetStrength(false), c.used) << c.given;
  }
  Call(575, {0, F(300.0f), F(-4.0f), F(12.5f)});
  EXPECT_EQ(blur->GetParamC(true), 255.0f);
  EXPECT_EQ(blur->GetParamD(true), 0.0f);
  EXPECT_EQ(blur->GetParamE(true), 12.5f);
}

TEST_F(BlurCommandsTest, TransitionRestartsFromTheCurrentValue) {
  Call(571, {0, F(0.0f)});
  Call(571, {10, F(1.0f)});
  Update(4);
  // Four of ten frames from 0 to 1 give 0.4.
  EXPECT_NEAR(blur->GetStrength(true), 0.4f, 1e-6f);
  Call(571, {10, F(0.0f)});  // from 0.4 down, over 10 new frames
  EXPECT_NEAR(blur->GetStrength(true), 0.4f, 1e-6f);
  Update(5);
  // Half of the new ten frames, counted from 0.4: 0.4 + (0 - 0.4) * 5 / 10 = 0.2.
  EXPECT_NEAR(blur->GetStrength(true), 0.2f, 1e-6f);
  Update(5);
  EXPECT_EQ(blur->GetStrength(true), 0.0f);

  // The pairs and the angle move the same way.
  Call(572, {4, F(2.0f), F(3.0f)});
  Call(573, {4, F(1.0f)});
  Call(574, {4, F(-8.0f), F(8.0f)});
  // Two of four frames are half way. The first pair starts from 1, so 1 to 2 gives 1.5 and 1 to 3
  // gives 2; the others start from 0.
  Update(2);
  float x, y;
  blur->GetParamPairA(true, &x, &y);
  EXPECT_NEAR(x, 1.5f, 1e-6f);
  EXPECT_NEAR(y, 2.0f, 1e-6f);
  EXPECT_NEAR(blur->GetParamB(true), 0.5f, 1e-6f);
  blur->GetParamPair(true, &x, &y);
  EXPECT_NEAR(x, -4.0f, 1e-6f);
  EXPECT_NEAR(y, 4.0f, 1e-6f);
}

TEST_F(BlurCommandsTest, EndFadesOverItsFramesThenDisables) {
  Call(571, {0, F(0.6f)});
  EXPECT_TRUE(blur->IsEnabled());
  Call(570, {30});
  Update(15);
  EXPECT_TRUE(blur->IsEnabled());
  EXPECT_NEAR(blur->GetStrength(true), 0.3f, 1e-6f);
  // 29 updates in all: the blur must stay enabled until the 30th.
  Update(14);
  EXPECT_TRUE(blur->IsEnabled());
  Update(1);
  EXPECT_FALSE(blur->IsEnabled());
  EXPECT_EQ(blur->GetStrength(true), 0.0f);

  Call(569, {1});
  EXPECT_TRUE(blur->IsEnabled());
  Call(571, {20, F(0.2f)});
  Call(570, {0});  // at once: disabled, every parameter settled
  EXPECT_FALSE(blur->IsEnabled());
  // No update ran since the 20-frame move to 0.2 began, so reading 0.2 shows that the instant end
  // lands the pending move instead of zeroing the strength.
  EXPECT_EQ(blur->GetStrength(true), 0.2f);
}

TEST_F(BlurCommandsTest, SwitchSettlesAndPauseFreezes) {
  Call(571, {10, F(0.0f)});
  Call(570, {30});
  Call(569, {1});  // cancels the end fade, lands every transition
  EXPECT_TRUE(blur->IsEnabled());
  EXPECT_EQ(blur->GetStrength(true), 0.0f);
  // Forty updates outlast the 30-frame fade, which would have disabled the blur had it still been
  // pending.
  Update(40);
  EXPECT_TRUE(blur->IsEnabled());

  Call(571, {10, F(1.0f)});
  SetSystemFlag(kFlagPaused, 1);
  // Paused updates must not use up the transition: it still needs its full ten frames afterwards.
  Update(10);
  EXPECT_EQ(blur->GetStrength(true), 0.0f);
  SetSystemFlag(kFlagPaused, 0);
  Update(10);
  EXPECT_EQ(blur->GetStrength(true), 1.0f);

  Call(647, {4});  // strength back to 0.75
  Update(4);
  EXPECT_EQ(blur->GetStrength(true), 0.75f);
  Call(569, {0});
  EXPECT_FALSE(blur->IsEnabled());
}

}  // namespace
