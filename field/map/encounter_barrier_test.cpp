// The encounter barrier and bottles: their times (fades do not count), the
// one effect the task shows and fades out, battles releasing it, the
// delete_barrier command and the save reset.
#include "field/map/encounter_barrier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_flow_hooks.h"
#include "game/save/save_image.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "tools/save_image_writer.h"

namespace {

// Drives BottleTaskStep by hand, one call per frame, against fake hooks that log effects in a
// vector. A released effect is only marked dead and stays in the vector, so handles remain index
// plus one and the vector's size counts creations. Fades and battles are simulated through a flow
// hook and system flags, which lets the tests separate frames that count from frames that do not.
struct Effect {
  std::string name;
  bool alive;
  float factor;
};
std::vector<Effect> gEffects;  // handle = index + 1
bool gFading = false;

class EncounterBarrier : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    // Without this flag BottleTaskStep returns at once and no time would pass.
    SetSystemFlag(kFlagGameRunning, 1);
    script::ClearCommands();
    RegisterEncounterBarrierCommands();
    gEffects.clear();
    gFading = false;
    EncounterEffectHooks hooks;
    hooks.create = [](const char* name) -> uint64_t {
      // A factor of -1 marks an effect that has not been placed yet.
      gEffects.push_back({name, true, -1.0f});
      return gEffects.size();
    };
    hooks.release = [](uint64_t e) { gEffects[e - 1].alive = false; };
    hooks.isAlive = [](uint64_t e) { return e >= 1 && e <= gEffects.size() && gEffects[e - 1].alive; };
    hooks.place = [](uint64_t e, const Vec3&, float factor) { gEffects[e - 1].factor = factor; };
    SetEncounterEffectHooks(hooks);
    FieldFlowHooks flow;
    flow.isFading = [](int*) { return gFading; };
    SetFieldFlowHooks(flow);
    EncounterBarrierSaveCallback(0, nullptr, nullptr, 0, 0);
  }
  void TearDown() override {
    SetEncounterEffectHooks({});
    SetFieldFlowHooks({});
    SetSystemFlag(kFlagGameRunning, 0);
  }
  static int LiveEffects() {
    int n = 0;
    for (const Effect& e : gEffects) n += e.alive ? 1 : 0;
    return n;
  }
  static std::string Shown() {
    const char* name = GetEncounterEffectName();
    return name ? name : "";
  }
};

TEST_F(EncounterBarrier, TheBarrierLasts150FramesWithoutAFade) {
  ASSERT_TRUE(StartEncounterBarrier());
  EXPECT_TRUE(IsBottleTaskAlive());
  // Steps during a fade still reach the effect code but take nothing off the time.
  for (int i = 0; i < 10; ++i) {
    gFading = true;
    BottleTaskStep();
  }
  gFading = false;
  // After 149 counted frames about 1/60 s is left, more than the half frame that is rounded to
  // zero; the next step ends the barrier.
  for (int i = 0; i < 149; ++i) BottleTaskStep();
  EXPECT_TRUE(IsEncounterBarrierActive());
  EXPECT_EQ(Shown(), "E_A013");
  BottleTaskStep();
  EXPECT_FALSE(IsEncounterBarrierActive());
  EXPECT_EQ(LiveEffects(), 0);
  EXPECT_FALSE(IsBottleTaskAlive());
}

TEST_F(EncounterBarrier, ABottleStartedInTheBarrierShowsTheBarrierFirst) {
  StartEncounterBarrier();
  ASSERT_TRUE(StartBottle(1));
  EXPECT_TRUE(IsBottleActive(0));
  EXPECT_TRUE(IsBottleActive(1));
  EXPECT_FALSE(IsBottleActive(3));
  ASSERT_NE(GetActiveBottle(), nullptr);
  EXPECT_EQ(*GetActiveBottle(), 1);
  BottleTaskStep();
  EXPECT_EQ(Shown(), "E_A013");
  // With the step above this makes 151. The barrier ends in step 150, and the same step already
  // picks the bottle's effect because the name is chosen after the counting.
  for (int i = 0; i < 150; ++i) BottleTaskStep();
  EXPECT_EQ(Shown(), "E_A011");
  EXPECT_EQ(LiveEffects(), 1);
}

TEST_F(EncounterBarrier, TheEffectFadesAndShrinksInTheLastSecond) {
  ASSERT_TRUE(StartBottle(2));
  const int frames = 3600;  // 60 s at a skill factor of 1
  for (int i = 0; i < frames - 60; ++i) BottleTaskStep();
  EXPECT_EQ(Shown(), "E_A012");
  EXPECT_FLOAT_EQ(gEffects.back().factor, 1.0f);
  // Thirty of the last sixty frames leave 0.5 s. The tolerance of 0.02 is a little over one frame.
  for (int i = 0; i < 30; ++i) BottleTaskStep();
  EXPECT_NEAR(gEffects.back().factor, 0.5f, 0.02f);
  // The limit allows one step more than the 30 expected, for the error of summing floats.
  for (int i = 0; i < 31 && IsBottleActive(0); ++i) BottleTaskStep();
  EXPECT_FALSE(IsBottleActive(0));
  EXPECT_EQ(LiveEffects(), 0);
}

TEST_F(EncounterBarrier, ABattleReleasesTheEffectButKeepsTheTime) {
  StartBottle(3);
  for (int i = 0; i < 60; ++i) BottleTaskStep();
  EXPECT_EQ(LiveEffects(), 1);
  SetSystemFlag(kFlagBattle, 1);
  for (int i = 0; i < 600; ++i) BottleTaskStep();
  EXPECT_EQ(LiveEffects(), 0);
  SetSystemFlag(kFlagBattle, 0);
  // This step counts frame 61 and creates the effect anew, hence two creations in the log.
  BottleTaskStep();
  EXPECT_EQ(Shown(), "E_A013");
  EXPECT_EQ(gEffects.size(), 2u);
  // 61 frames counted: the battle's 600 did not.
  for (int i = 0; i < 3600 - 61 - 1; ++i) BottleTaskStep();
  // 61 + 3538 = 3599 frames have counted, so the bottle is in its last frame.
  EXPECT_TRUE(IsBottleActive(3));
  for (int i = 0; i < 2 && IsBottleActive(3); ++i) BottleTaskStep();
  EXPECT_FALSE(IsBottleActive(3));
}

TEST_F(EncounterBarrier, DeleteBarrierAndTheSaveResetEndThem) {
  StartBottle(1);
  StartEncounterBarrier();
  BottleTaskStep();
  EXPECT_EQ(Shown(), "E_A013");
  EXPECT_EQ(script::commands::test::CallById(786, {}), 0u);
  EXPECT_FALSE(IsEncounterBarrierActive());
  // The command releases the effect itself, without waiting for a step; the next step then creates
  // the bottle's.
  EXPECT_EQ(LiveEffects(), 0);
  BottleTaskStep();
  EXPECT_EQ(Shown(), "E_A011");
  EncounterBarrierSaveCallback(1, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(IsBottleActive(0));
  EXPECT_EQ(LiveEffects(), 0);
  BottleTaskStep();
  // The save callback ends the times but not the task, which needs one more step to kill itself.
  EXPECT_FALSE(IsBottleTaskAlive());
  EXPECT_FALSE(StartBottle(4));
}

// A save image with its size-0 "SymbolEncount" block ends a running
// barrier and bottle as it loads.
TEST_F(EncounterBarrier, LoadingASaveEndsThemThroughTheSymbolEncountBlock) {
  // The registry is emptied before and after, so the block registered here does not reach other
  // tests.
  ResetSaveBlockRegistry();
  ASSERT_TRUE(RegisterSaveBlock("SymbolEncount", EncounterBarrierSaveCallback, 0, 128, 0));
  StartEncounterBarrier();
  StartBottle(2);
  BottleTaskStep();
  // The effect has to be alive before the load, or the count of 0 at the end would prove nothing.
  ASSERT_EQ(LiveEffects(), 1);
  const tools::Bytes image = tools::WriteSaveImage({{"SymbolEncount", {}, 128}});
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_FALSE(IsEncounterBarrierActive());
  EXPECT_FALSE(IsBottleActive(0));
  EXPECT_EQ(LiveEffects(), 0);
  ResetSaveBlockRegistry();
}

}  // namespace
