// Save points over recording scopes: the sound (and heal) on every entry,
// numbers counted once, all 89 setting the achievement, the first visit's
// tutorial and its control lock (also when a map load cuts it short), the
// talk button only while enabled, set_env 20's switch, deleting by id and
// the "SavePoint" block.
#include "field/event/save_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_test_util.h"
#include "field/event/fake_scopes_test_util.h"
#include "field/map/game_main.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "script/command_table.h"
#include "testsupport/scripted_input.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"

namespace {

using field_event_test::Call;
using field_event_test::FakeScopes;
using field_event_test::Fire;

// Sounds, heals and visits are checked through the debug lines they print, so rewording those
// messages in the save point code breaks these tests.
std::vector<std::string> gLog;
std::vector<int32_t> gScenes;

// Counts matching lines, not matches within a line. "visited" therefore gives the number of newly
// marked points.
int Count(const std::string& text) {
  int n = 0;
  for (const std::string& line : gLog) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// The save point state is one global shared by the tests, so the fixture has to bring it back to a
// known start and leave no tutorial or lock behind.
class SavePointsTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    field_event_test::InstallFakeScopes();
    // The registry is emptied before InitSavePoints registers its block, so the registration
    // doesn't meet the one from the test before.
    ResetSaveBlockRegistry();
    InitSavePoints();
    // Has to follow InitSavePoints: the flags are cleared through the registered block, and
    // InitSavePoints alone would keep those of the previous test.
    ReadSaveImage(nullptr, 0);  // a new game: nothing visited
    InitAchievementFlags();
    RegisterSavePointCommands();
    SetSystemFlagForce(kFlagControlLock, 0);
    SetSystemFlag(kFlagMapLoading, 0);
    gLog.clear();
    gScenes.clear();
    engine::file::SetDebugPrintSink([](const char* text) { gLog.push_back(text); });
    GameMainHooks hooks;
    hooks.openMenuScene = [](int32_t scene) { gScenes.push_back(scene); };
    SetGameMainHooks(hooks);
  }
  void TearDown() override {
    ReleaseSavePoints();
    // With the loading flag set, a single tutorial frame takes the early way out, whatever the
    // counter or window state, and so drops both task and lock.
    SetSystemFlag(kFlagMapLoading, 1);  // ends a tutorial still running
    if (TaskIsAlive(&GetSavePointState().tutorial)) SavePointTutorialFrame();
    SetSystemFlag(kFlagMapLoading, 0);
    SetSystemFlagForce(kFlagControlLock, 0);
    engine::file::SetDebugPrintSink(nullptr);
    SetGameMainHooks(GameMainHooks{});
    field_event_test::RemoveFakeScopes();
    script::ClearCommands();
  }
  // Takes a position in the table, not an id. After a deletion the later points move down by one.
  static uint64_t Area(size_t i) { return GetSavePointState().points[i].area; }
  // One full pass through an area: code 1 enters, code 0 leaves.
  void Visit(size_t i) {
    Fire(Area(i), 1);
    Fire(Area(i), 0);
  }
  // Ends the tutorial a first visit started: its 150 frames, then the window.
  void FinishTutorial() {
    // The last of the 150 runs opens the window. Once it is destroyed, the extra run finds the
    // counter at 150 and no window, and ends the tutorial.
    for (int f = 0; f < 150; ++f) SavePointTutorialFrame();
    GetWindowManager().DestroyAllWindows();
    SavePointTutorialFrame();
  }
  window_test::ManagerGuard windows_;
};

TEST_F(SavePointsTest, EveryEntryPlaysTheSoundAndTheHealingKindHeals) {
  // Id 7 is the healing kind and id 8 the plain one. Neither gets a number, so both keep -1.
  ASSERT_EQ(Call(340, {7, 1, 100, 0, 200, 0}), 1u);
  ASSERT_EQ(Call(340, {8, 0, 300, 0, 200, 0}), 1u);
  const auto& area = FakeScopes()[Area(0)];
  EXPECT_EQ(area.kind, 7);
  EXPECT_FLOAT_EQ(area.radius, 50.0f);
  EXPECT_FLOAT_EQ(area.centre.x, 100.0f);
  EXPECT_FLOAT_EQ(area.centre.z, 200.0f);
  EXPECT_EQ(area.iconKind, 3);
  EXPECT_EQ(area.iconSize, 128);
  EXPECT_EQ(area.flags & 1u, 1u);
  Visit(0);  // no number: sound and heal, nothing counted
  Visit(0);
  Visit(1);
  // Two visits to the healing point and one to the plain one give two sounds of the first, two
  // heals and one sound of the second.
  EXPECT_EQ(Count("SEL_KZ5_SYS_SAVE_POINT01"), 2);
  EXPECT_EQ(Count("party healed"), 2);
  EXPECT_EQ(Count("SEL_KZ5_SYS_SAVE_POINT00"), 1);
  EXPECT_EQ(Count("visited"), 0);
  EXPECT_EQ(GetSavePointState().tutorial, 0u);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(SavePointsTest, TheFirstNumberedVisitLocksControlUntilTheTutorialWindowCloses) {
  Call(340, {7, 0, 0, 0, 0, 0});
  Call(734, {7, 0});
  Fire(Area(0), 1);
  EXPECT_EQ(Count("visited 0 (1 of 89)"), 1);
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  ASSERT_NE(GetSavePointState().tutorial, 0u);
  EXPECT_TRUE(IsAtSavePoint());
  // The frames are called directly, not through the task queue, which makes the limit exact:
  // nothing after 149 runs, the window on the next.
  for (int f = 0; f < 149; ++f) SavePointTutorialFrame();
  EXPECT_EQ(GetWindowManager().GetWindowById(0), nullptr);
  SavePointTutorialFrame();
  EXPECT_NE(GetWindowManager().GetWindowById(0), nullptr) << "the explanation after 150 frames";
  SavePointTutorialFrame();
  // The counter already stands at 150 here, so it is the open window alone that keeps the lock.
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock)) << "while the window shows";
  GetWindowManager().DestroyAllWindows();
  SavePointTutorialFrame();
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  EXPECT_FALSE(TaskIsAlive(&GetSavePointState().tutorial));
  // Re-entering: the sound again, no second count, no second tutorial.
  Fire(Area(0), 0);
  EXPECT_FALSE(IsAtSavePoint());
  Fire(Area(0), 1);
  EXPECT_EQ(Count("SEL_KZ5_SYS_SAVE_POINT00"), 2);
  // Still the one line from the first entry: the flag for number 0 was already set, so the second
  // entry counted 0 and started nothing.
  EXPECT_EQ(Count("visited"), 1);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(SavePointsTest, AMapLoadDuringTheTutorialReleasesTheLock) {
  Call(340, {7, 0, 0, 0, 0, 0});
  // Number 5 starts the tutorial just as 0 does, since what matters is the count of visited
  // points, not which one it is.
  Call(734, {7, 5});
  Fire(Area(0), 1);
  ASSERT_TRUE(GetSystemFlag(kFlagControlLock));
  SetSystemFlag(kFlagMapLoading, 1);
  SavePointTutorialFrame();
  EXPECT_FALSE(TaskIsAlive(&GetSavePointState().tutorial));
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(SavePointsTest, AllEightyNineNumbersSetTheAchievementAndOthersCountNothing) {
  // The values on either side of the valid range 0 to 88, and one far outside it.
  for (int32_t n : {-1, 89, 1000}) {
    Call(340, {1, 0, 0, 0, 0, 0});
    // The inner cast keeps -1 as the 32-bit pattern 0xFFFFFFFF in the 64-bit argument instead of
    // extending its sign.
    Call(734, {1, uint64_t(uint32_t(n))});
    Visit(0);
    Call(341, {1});
  }
  EXPECT_EQ(Count("visited"), 0);
  // One id is created, visited and deleted 89 times, so the point is at index 0 each time. The
  // count can reach 89 only because the flags survive the deletions.
  for (int32_t n = 0; n < kSavePointNumbers; ++n) {
    Call(340, {1, 0, 0, 0, 0, 0});
    Call(734, {1, uint64_t(n)});
    Visit(0);
    // Only the first new number starts a tutorial, so it is finished once and the later visits run
    // without it.
    if (n == 0) FinishTutorial();
    // The flag has to stay 0 up to n = 87, with 88 points visited, and become 1 at n = 88.
    EXPECT_EQ(game::online::GetFlag(62), n == kSavePointNumbers - 1 ? 1 : 0) << n;
    Call(341, {1});
  }
  EXPECT_EQ(Count("(89 of 89)"), 1);
}

TEST_F(SavePointsTest, TheTalkButtonOpensTheSaveMenuOnlyWhileEnabled) {
  testsupport::ScriptedInput input;
  // Holds action 15 for the first input step only; the second Next() further down lets it go.
  input.Plan(15, 0, 1);
  input.Next();
  Call(340, {1, 0, 0, 0, 0, 0});
  Fire(Area(0), 1);
  EXPECT_FALSE(Fire(Area(0), 2)) << "the event was taken";
  EXPECT_EQ(gScenes, std::vector<int32_t>{kSaveMenuScene});
  SetSavePointsEnabled(false);
  EXPECT_TRUE(Fire(Area(0), 2));
  // The player never left the area, so this is false purely because of the switch.
  EXPECT_FALSE(IsAtSavePoint());
  Fire(Area(0), 1);
  EXPECT_EQ(Count("SEL_KZ5_SYS_SAVE_POINT00"), 2) << "disabled points still sound";
  EXPECT_EQ(gScenes.size(), 1u);
  SetSavePointsEnabled(true);
  input.Next();  // released
  // Enabled and inside again, but with the button up: the event passes on and no second menu
  // opens.
  EXPECT_TRUE(Fire(Area(0), 2));
  EXPECT_EQ(gScenes.size(), 1u);
}

TEST_F(SavePointsTest, DisablingHidesTheEffectsAndNewOnesStartHidden) {
  ResetEffectPoolsForTest();
  // Effects are created from a pack member found by name, so one is registered under the name that
  // kind 0 uses.
  const tools::Bytes member =
      tools::WritePackedStored(tools::WriteEffectPack("E_A010_SAVE", {{"TEX", "tex", {1, 2, 3, 4}}}));
  CharaPack members(nullptr, 0, false, false);
  RegisterCharaPackMember(&members, "E_A010_SAVE", member.data(), uint32_t(member.size()), {});
  Call(340, {3, 0, 10, 20, 30, 0});
  const uint64_t shown = GetSavePointState().points[0].effect;
  ASSERT_NE(EffectObjectGet(shown), nullptr);
  EXPECT_EQ(EffectObjectGet(shown)->arg.flags & 0x20u, 0u);
  EXPECT_FLOAT_EQ(EffectObjectGet(shown)->arg.matrix.m[3][2], 30.0f);
  SetSavePointsEnabled(false);
  EXPECT_EQ(EffectObjectGet(shown)->arg.flags & 0x20u, 0x20u);
  // Made while the points are disabled, so it has to start with the hidden bit already set.
  Call(340, {4, 0, 0, 0, 0, 0});
  EXPECT_EQ(EffectObjectGet(GetSavePointState().points[1].effect)->arg.flags & 0x20u, 0x20u);
  SetSavePointsEnabled(true);
  EXPECT_EQ(EffectObjectGet(shown)->arg.flags & 0x20u, 0u);
  Fire(Area(0), 1);
  EXPECT_EQ(EffectObjectGet(shown)->arg.user[0], 1u);
  Fire(Area(0), 0);
  EXPECT_EQ(EffectObjectGet(shown)->arg.user[0], 0u);
  // The points release their effects while the pack member behind those effects is still
  // registered.
  ReleaseSavePoints();
  UnregisterCharaPackMembers(&members);
  ResetEffectPoolsForTest();
}

TEST_F(SavePointsTest, DeletingAnIdRemovesEveryPointOfIt) {
  Call(340, {1, 0, 0, 0, 0, 0});
  Call(340, {2, 0, 0, 0, 0, 0});
  Call(340, {1, 1, 0, 0, 0, 0});
  // Two points share id 1, at indices 0 and 2; the number must reach index 0 and leave the other
  // at -1.
  Call(734, {1, 4});  // the first of id 1 only
  EXPECT_EQ(GetSavePointState().points[0].number, 4);
  EXPECT_EQ(GetSavePointState().points[2].number, -1);
  EXPECT_EQ(Call(341, {1}), 0u);
  ASSERT_EQ(GetSavePointState().points.size(), 1u);
  EXPECT_EQ(GetSavePointState().points[0].id, 2);
  // One area release for each deleted point. Releasing the remaining point brings the total to 3.
  EXPECT_EQ(field_event_test::FakeScopeReleases(), 2);
  ReleaseSavePoints();
  EXPECT_TRUE(GetSavePointState().points.empty());
  EXPECT_EQ(field_event_test::FakeScopeReleases(), 3);
}

TEST_F(SavePointsTest, TheVisitedFlagsRoundTripThroughTheSaveBlock) {
  Call(340, {1, 0, 0, 0, 0, 0});
  // 88 is the highest valid number, so the last used flag is the one that makes the round trip.
  Call(734, {1, 88});
  Visit(0);
  FinishTutorial();
  std::vector<uint8_t> image(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(image.data(), image.size()));
  const uint8_t* block = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(FindSaveBlock("SavePoint", &block, &size, image.data(), image.size()));
  EXPECT_EQ(size, kSavePointBlockSize);
  EXPECT_EQ(block[88], 1);
  // Reading no image clears the flags first, so the 1 found after the next read can only have come
  // from the image.
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  EXPECT_EQ(GetSavePointState().visited[88], 0);
  ASSERT_TRUE(ReadSaveImage(image.data(), image.size()));
  EXPECT_EQ(GetSavePointState().visited[88], 1);
  // A saved block too short for the 512 flags copies nothing.
  ResetSaveBlockRegistry();
  uint8_t small[100] = {};
  small[3] = 1;
  // A plain block takes over the name, which gives an image whose "SavePoint" block has just 100
  // bytes.
  ASSERT_TRUE(game::save::RegisterPlainBlock("SavePoint", small, sizeof small, 128));
  std::vector<uint8_t> shortImage(GetSaveImageSize());
  ASSERT_TRUE(WriteSaveImage(shortImage.data(), shortImage.size()));
  ResetSaveBlockRegistry();
  // Registers the real block again without touching the flags. Flag 88 is thus still set before
  // the read, and its staying set shows that the short block neither loads nor clears anything.
  InitSavePoints();
  ASSERT_TRUE(ReadSaveImage(shortImage.data(), shortImage.size()));
  EXPECT_EQ(GetSavePointState().visited[3], 0);
  EXPECT_EQ(GetSavePointState().visited[88], 1);
}

}  // namespace
