// The box and search sequences driven frame by frame: money alone shown
// and added, an item that does not fit taken up to its maximum or left
// with the box closed and still placed, a trapped box fighting first and
// again after an unfinished battle, and a search point's uses drawn,
// counted down and kept in the save block.
#include "field/object/treasure_sequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scenario.h"
#include "field/object/field_data_manager.h"
#include "field/object/object_waits.h"
#include "field/object/treasure_commands.h"
#include "field/object/treasure_boxes.h"
#include "field/object/treasure_save.h"
#include "field/object/treasure_test_util.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/status_test_tables.h"
#include "script/command_table.h"
#include "tools/treasure_file_writer.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_text_test_util.h"

namespace {

using treasure_test::Take;

using tools::Bytes;
using Treasure::ItemPair;
namespace tt = game::state::test_tables;

constexpr int32_t kHerb = 12;

// A 64-byte box row without gadget.
struct BoxRow {
  uint8_t b[64] = {};
  explicit BoxRow(uint32_t trapGroup = 0) {
    base::StoreU32LE(b + TreasureBoxRowAt::kTo, 0xFFFFFFFFu);
    base::StoreU32LE(b + TreasureBoxRowAt::kKind, 0xFFFFFFFFu);
    base::StoreU32LE(b + TreasureBoxRowAt::kTrapGroup, trapGroup);
    base::StoreU32LE(b + TreasureBoxRowAt::kTrapStage, 3);
  }
};

int gBattles = 0;
int32_t gBattleGroup = 0;

class TreasureSequence : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    StartScopeTask();
    tt::ResetGame();
    tt::LoadItems({{0, "", {}}, {kHerb, "herb", {{28, 1}}}});
    GetGameData().PartyIn(1);
    ResetSaveBlockRegistry();
    TreasureInit();
    ReleaseAllTreasure();
    ASSERT_TRUE(Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX"}, {40, 41}})));
    SetPlayerCharaHandle(1);
    gBattles = 0;
    TreasureSequenceHooks hooks;
    hooks.startTrapBattle = [](int32_t group, int32_t, const Vec3*) {
      ++gBattles;
      gBattleGroup = group;
    };
    SetTreasureSequenceHooks(hooks);
    GetWindowManager().DestroyAllWindows();
    SetSystemFlagForce(kFlagControlLock, 0);
  }
  void TearDown() override {
    ReleaseAllTreasure();
    StartScopeTask();  // frees every scope
    GetTreasureBoxManageFile().Release();
    GetSearchBoxFile().Release();
    GetSearchBoxManageFile().Release();
    GetWindowManager().DestroyAllWindows();
    SetTreasureSequenceHooks({});
    SetPlayerCharaHandle(0);
    SetSystemFlagForce(kFlagControlLock, 0);
    ResetSaveBlockRegistry();
    GetItemData().Release();
    TextFixture::TearDown();
  }
  // One frame of the box task; the player closes every window first when
  // asked to.
  static void BoxFrame(bool closeWindows = false) {
    if (closeWindows) GetWindowManager().DestroyAllWindows();
    TaskHandle t = Treasure::GetBoxManage().task;
    if (TaskIsAlive(&t)) TaskGetTreasureBox(t);
  }
  static bool BoxRuns() { return Treasure::GetBoxManage().state != 0; }
  static bool Open(int32_t id) { return GetWindowManager().IsValidHandle(id); }
  static void RunBox(int frames = 20) {
    for (int i = 0; i < frames && BoxRuns(); ++i) BoxFrame(true);
  }
};

TEST_F(TreasureSequence, MoneyAloneIsShownAndAdded) {
  // execute_treasure_box_by_data: a box of the pairs alone, opened at once.
  const ItemPair money[1] = {{Treasure::kMoneyItem, 2000}};
  const int32_t before = GetGameData().data.money;
  EXPECT_FALSE(WaitEncounterFlow(nullptr, nullptr));
  script::ClearCommands();
  RegisterTreasureCommands();
  uint64_t args[3] = {uint64_t(reinterpret_cast<uintptr_t>(money)), 1, 0};
  ScriptCall call;
  call.id = 876;
  call.argc = 3;
  call.args = args;
  script::CallCommand(&call);
  script::ClearCommands();
  ASSERT_NE(Treasure::FindBox(2147483647), nullptr);
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  EXPECT_TRUE(WaitEncounterFlow(nullptr, nullptr));  // a script waiting on the opening waits on
  BoxFrame();
  EXPECT_TRUE(Open(kTreasureWindow));  // the money message
  EXPECT_EQ(Treasure::GetBoxManage().moneyTotal, 2000);
  BoxFrame();
  EXPECT_TRUE(Open(kTreasureWindow));  // waits for the player
  RunBox();
  EXPECT_FALSE(BoxRuns());
  EXPECT_FALSE(WaitEncounterFlow(nullptr, nullptr));
  EXPECT_EQ(GetGameData().data.money, before + 2000);
  EXPECT_EQ(Treasure::FindBox(2147483647), nullptr);  // a script's box goes after taking
  EXPECT_EQ(GetTreasureItemStackCount(), 0);
  EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
}

TEST_F(TreasureSequence, AFullItemIsTakenToItsMaximumOrLeftInTheBox) {
  for (int choice : {0, 1}) {
    SCOPED_TRACE(choice);
    GetItemData().SetCountById(kHerb, 14, false);
    const BoxRow row;
    const ItemPair herbs[1] = {{kHerb, 3}};
    Treasure::BoxOptions options;
    ASSERT_TRUE(AddTreasureBox(8, FieldRow(row.b), herbs, 1, &options, 41));
    OpenTreasureBox(8);
    // No money and no coins to show: then the list that does not fit.
    for (int f = 0; f < 5 && Treasure::GetBoxManage().state != kTreasureAskNoRoom; ++f) BoxFrame();
    EXPECT_EQ(Treasure::GetBoxManage().state, kTreasureAskNoRoom);
    EXPECT_TRUE(Open(kTreasureNoRoomWindow));
    EXPECT_TRUE(Open(kTreasureWindow));  // the question
    GetWindowManager().DestroyAllWindows();
    GetWindowManager().SetLastSelectResult(choice);
    BoxFrame();
    RunBox();
    EXPECT_FALSE(BoxRuns());
    const Treasure::BOXDATA* b = Treasure::FindBox(8);
    ASSERT_NE(b, nullptr);
    if (choice == 0) {
      EXPECT_EQ(GetItemData().GetHeldCount(kHerb), 15);
      EXPECT_EQ(b->opened, 1);
      EXPECT_TRUE(IsTreasureFlagSet(41));
      EXPECT_FALSE(ScopeIsValid(b->scope));
    } else {
      EXPECT_EQ(GetItemData().GetHeldCount(kHerb), 14);
      EXPECT_EQ(b->opened, 0);
      EXPECT_FALSE(IsTreasureFlagSet(41));
      EXPECT_TRUE(ScopeIsValid(b->scope));
    }
    ReleaseAllTreasure();
    SetTreasureFlag(41, false);
  }
}

TEST_F(TreasureSequence, ATrappedBoxFightsFirstAndAgainAfterAnUnfinishedBattle) {
  const BoxRow row(5);
  const ItemPair herb[1] = {{kHerb, 1}};
  Treasure::BoxOptions options;
  ASSERT_TRUE(AddTreasureBox(9, FieldRow(row.b), herb, 1, &options, 40));
  OpenTreasureBox(9);
  BoxFrame();
  EXPECT_EQ(gBattles, 1);
  EXPECT_EQ(gBattleGroup, 5);
  TreasureTrapAfterBattle(2);  // neither won nor lost: the box closes
  RunBox();
  EXPECT_FALSE(BoxRuns());
  EXPECT_FALSE(IsTrapFought(40));
  EXPECT_EQ(GetItemData().GetHeldCount(kHerb), 0);
  OpenTreasureBox(9);
  BoxFrame();
  EXPECT_EQ(gBattles, 2);
  TreasureTrapAfterBattle(0);  // won
  EXPECT_TRUE(IsTrapFought(40));
  RunBox();
  EXPECT_EQ(gBattles, 2);
  EXPECT_EQ(GetItemData().GetHeldCount(kHerb), 1);
  EXPECT_TRUE(IsTreasureFlagSet(40));
}

TEST_F(TreasureSequence, SearchUsesAreDrawnCountedDownAndKept) {
  ASSERT_TRUE(Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {}, {30}})));
  ASSERT_TRUE(Take(GetSearchBoxFile(), tools::WriteSearchPoints({{.id = 30,
                                                                  .y = 10,
                                                                  .maxUses = 3,
                                                                  .groups = {{.weight = 1, .items = {{kHerb, 1}}},
                                                                             {.weight = 0, .items = {{kHerb, 9}}}}}})));
  const FieldRow row = GetSearchBoxFile().FindById(30);
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    std::srand(seed);
    ReleaseAllTreasure();
    ResetSearchUses();
    SetSearchFlag(30, false);
    GetItemData().SetCountById(kHerb, 0, false);
    SetSearchItemTotal(0);
    int32_t searches = 0, firstUses = 0;
    for (int visit = 0; visit < 4 && !IsSearchExhausted(30); ++visit) {
      ReleaseAllTreasure();  // the map is left and entered again
      ASSERT_TRUE(AddSearchPoint(30, row, nullptr, 0, 0, 30));
      StartSearchSequence(30);
      EXPECT_TRUE(WaitEncounterFlow(nullptr, nullptr));  // a search is waited on too
      for (int f = 0; f < 20 && Treasure::GetSearchManage().state != 0; ++f) {
        GetWindowManager().DestroyAllWindows();
        TaskHandle t = Treasure::GetSearchManage().task;
        if (TaskIsAlive(&t)) TaskGetSearchBox(t);
        TaskHandle fade = Treasure::GetSearchManage().secondTask;
        if (TaskIsAlive(&fade)) TaskFadeSearch(fade);
      }
      ASSERT_EQ(Treasure::GetSearchManage().state, 0);
      if (searches++ == 0) firstUses = GetSearchUsesLeft(30) + 1;
    }
    EXPECT_GE(firstUses, 1);
    EXPECT_LE(firstUses, 3);
    EXPECT_EQ(searches, firstUses);
    EXPECT_TRUE(IsSearchExhausted(30));
    EXPECT_EQ(GetItemData().GetHeldCount(kHerb), firstUses);  // never the group of weight 0
    EXPECT_EQ(GetSearchItemTotal(), firstUses);
    EXPECT_EQ(Treasure::FindSearchPoint(30), nullptr);
  }
}

// A search at a point with its sparkle on or below the ground raises game
// flag 30 as it finishes; one above the ground, or one without a sparkle,
// does not.
TEST_F(TreasureSequence, ASearchOnTheGroundRaisesGameFlag30) {
  ASSERT_TRUE(Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {}, {40, 41, 42}})));
  ASSERT_TRUE(
      Take(GetSearchBoxFile(),
           tools::WriteSearchPoints({{.id = 40, .kind = 0, .y = 10, .groups = {{.weight = 1, .items = {{kHerb, 1}}}}},
                                     {.id = 41, .kind = 0, .y = 10, .groups = {{.weight = 1, .items = {{kHerb, 1}}}}},
                                     {.id = 42, .y = 10, .groups = {{.weight = 1, .items = {{kHerb, 1}}}}}})));
  struct Case {
    int32_t id;
    float y;  // the placed point's height when searched
    uint8_t flag;
  };
  for (const Case c : {Case{40, 10.0f, 0}, Case{42, 0.0f, 0}, Case{41, 0.0f, 1}}) {
    SetAchievementFlag(30, 0);
    ASSERT_TRUE(AddSearchPoint(c.id, GetSearchBoxFile().FindById(c.id), nullptr, 0, 0, c.id));
    Treasure::FindSearchPoint(c.id)->y = c.y;
    StartSearchSequence(c.id);
    // Frames until the search and the sparkle's fade-out end.
    for (int f = 0; f < 200 && Treasure::GetSearchManage().state != 0; ++f) {
      GetWindowManager().DestroyAllWindows();
      TaskHandle t = Treasure::GetSearchManage().task;
      if (TaskIsAlive(&t)) TaskGetSearchBox(t);
      TaskHandle fade = Treasure::GetSearchManage().secondTask;
      if (TaskIsAlive(&fade)) TaskFadeSearch(fade);
    }
    ASSERT_EQ(Treasure::GetSearchManage().state, 0) << c.id;
    EXPECT_EQ(game::online::GetFlag(30), c.flag) << c.id;
  }
  SetAchievementFlag(30, 0);
}

TEST_F(TreasureSequence, ASearchWithNothingToDrawEnds) {
  ASSERT_TRUE(Take(GetSearchBoxManageFile(),
                   tools::WriteSearchManage({{"SPARK"}, {{kHerb, 0, 100}}, {31}})));  // the herb left out
  ASSERT_TRUE(Take(
      GetSearchBoxFile(),
      tools::WriteSearchPoints(
          {{.id = 31, .y = 10, .maxUses = 1, .groups = {{.weight = 1, .items = {{kHerb, 1}}}}}, {.id = 32, .y = 10}})));
  for (int32_t id : {31, 32}) {
    ASSERT_TRUE(AddSearchPoint(id, GetSearchBoxFile().FindById(id), nullptr, 0, 0, id));
    StartSearchSequence(id);
    TaskHandle t = Treasure::GetSearchManage().task;
    TaskGetSearchBox(t);
    EXPECT_EQ(Treasure::GetSearchManage().state, 0) << id;
    EXPECT_FALSE(GetSystemFlag(kFlagControlLock));
  }
  EXPECT_EQ(GetItemData().GetHeldCount(kHerb), 0);
}

}  // namespace
