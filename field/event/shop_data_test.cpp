// Shop records from the scripts' commands, successor chains against the
// story progress value (thresholds, missing successors, cycles), the goods
// bound, and the label's task (hidden by a window, held by the gates).
#include "field/event/shop_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "script/command_table.h"

namespace {

// The tests drive the process-wide shop list and label through their public functions and through
// the two script commands. The fixture clears the list and the progress value around each test,
// because both outlive a test. Records come from this builder, which gives each shop the name text
// 1000 + id and writes its goods from word 7 on. It does not bound the goods, so a caller must
// pass at most 150.
ShopRecord Shop(int32_t id, int32_t threshold, int32_t successor, std::initializer_list<int32_t> goods = {}) {
  ShopRecord r;
  r.words[0] = id;
  r.words[1] = 1000 + id;
  r.words[4] = threshold;
  r.words[5] = successor;
  r.words[6] = int32_t(goods.size());
  int32_t i = 7;
  for (int32_t g : goods) r.words[i++] = g;
  return r;
}

void SetProgress(int32_t v) { std::memcpy(ScenarioWorkArea(), &v, sizeof v); }

class ShopDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
    GetShopData()->Clear();
    SetProgress(0);
  }
  // The label and its hooks are global too, so a test that stops early on a failed assertion still
  // leaves no label task or hook behind.
  void TearDown() override {
    GetShopData()->Clear();
    GetShopNameInfo()->Hide();
    SetShopLabelHooks({});
    SetProgress(0);
  }
};

TEST_F(ShopDataTest, SuccessorChainsFollowTheStoryProgress) {
  CShopDATA& shops = *GetShopData();
  ASSERT_TRUE(shops.AddRecord(Shop(1, 100, 2)));  // A
  ASSERT_TRUE(shops.AddRecord(Shop(2, 200, 3)));  // B
  ASSERT_TRUE(shops.AddRecord(Shop(3, 0, 9)));    // C: threshold 0 never moves
  ASSERT_TRUE(shops.AddRecord(Shop(4, 50, 77)));  // successor without a record
  // The cases sit on both sides of each threshold: 99 stays on shop 1 and 100 moves on. At 500 the
  // walk passes two links and stops on shop 3. From shop 4 at 50 the selection becomes 77, which
  // is kept although no record answers to it.
  struct Case {
    int32_t progress, start, selected;
    bool hasRecord;
  } cases[] = {
      {99, 1, 1, true},  {100, 1, 2, true}, {199, 1, 2, true},  {500, 1, 3, true},
      {500, 3, 3, true}, {10, 4, 4, true},  {50, 4, 77, false},
  };
  for (const Case& c : cases) {
    SetProgress(c.progress);
    SelectShop(c.start, true);
    EXPECT_EQ(shops.selected(), c.selected) << c.progress << " from " << c.start;
    EXPECT_EQ(GetSelectedShop() != nullptr, c.hasRecord);
  }
  SetProgress(500);
  // Progress is 500 here, so following successors would have ended on shop 3.
  SelectShop(1, false);
  EXPECT_EQ(shops.selected(), 1) << "without follow";
  EXPECT_EQ(GetSelectedShop()->nameText(), 1001);
}

TEST_F(ShopDataTest, ACycleOfReachedThresholdsStops) {
  CShopDATA& shops = *GetShopData();
  shops.AddRecord(Shop(1, 10, 2));
  shops.AddRecord(Shop(2, 10, 3));
  shops.AddRecord(Shop(3, 10, 1));
  shops.AddRecord(Shop(5, 10, 5));  // its own successor
  SetProgress(10);
  // The walk goes 1, 2, 3 and back to 1, where the visited mark stops it with 1 selected.
  SelectShop(1, true);
  EXPECT_EQ(shops.selected(), 1) << "back at the first shop visited";
  SelectShop(5, true);
  EXPECT_EQ(shops.selected(), 5);
}

TEST_F(ShopDataTest, GoodsAreBoundedAtOneHundredFifty) {
  CShopDATA& shops = *GetShopData();
  ShopRecord tooMany = Shop(1, 0, 0);
  // The count is set by hand because AddRecord judges the count word alone; the builder has no
  // room for 151 goods.
  tooMany.words[6] = 151;
  EXPECT_FALSE(shops.AddRecord(tooMany));
  tooMany.words[6] = -1;
  EXPECT_FALSE(shops.AddRecord(tooMany));
  EXPECT_EQ(shops.count(), 0);
  ASSERT_TRUE(shops.AddRecord(Shop(1, 0, 0, {5, 6})));
  ASSERT_TRUE(shops.AddRecord(Shop(1, 0, 0)));  // a second record of the id is never added to
  // Two goods are already there, so 148 additions fill the record, and the last one, 100 + 149 =
  // 249, lands at goods index 149.
  for (int32_t i = 2; i < 150; ++i) ASSERT_TRUE(shops.AddItem(1, 100 + i));
  EXPECT_FALSE(shops.AddItem(1, 999)) << "the 151st good";
  EXPECT_FALSE(shops.AddItem(42, 1)) << "no such shop";
  SelectShop(1, false);
  const ShopRecord* r = GetSelectedShop();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->goodsCount(), 150);
  EXPECT_EQ(r->goods()[0], 5);
  EXPECT_EQ(r->goods()[149], 249);
}

TEST_F(ShopDataTest, CommandsCopyTheRecordAndAddGoods) {
  script::ClearCommands();
  RegisterShopCommands();
  const ShopRecord record = Shop(7, 0, 0, {11});
  // The command takes the record's address from argument 1 and ignores argument 0.
  const uint64_t args[] = {0, reinterpret_cast<uintptr_t>(record.words)};
  ScriptCall call{280, 2, args};
  script::CallCommand(&call);
  const uint64_t item[] = {7, 12};
  ScriptCall add{281, 2, item};
  script::CallCommand(&add);
  SelectShop(7, true);
  ASSERT_NE(GetSelectedShop(), nullptr);
  EXPECT_EQ(GetSelectedShop()->goodsCount(), 2);
  EXPECT_EQ(GetSelectedShop()->goods()[1], 12);
  // A null address must add nothing, so the count stays at the one record from the first call.
  const uint64_t none[] = {0, 0};
  ScriptCall null{280, 2, none};
  script::CallCommand(&null);
  EXPECT_EQ(GetShopData()->count(), 1);
  script::ClearCommands();
}

// These are globals because the hooks are plain function pointers, and a lambda converted to one
// cannot capture locals.
bool gWindows = false;
std::vector<float> gPieces;

TEST_F(ShopDataTest, LabelPlateAndWindowHidingIt) {
  ShopLabelHooks hooks;
  hooks.hasWindows = [] { return gWindows; };
  // A fixed width makes the expected plate independent of the text behind the id.
  hooks.measureText = [](const char*) { return 100.0f; };
  hooks.drawText = [](const char*, float x, float y) {
    gPieces.push_back(x);
    gPieces.push_back(y);
  };
  hooks.drawPiece = [](float x0, float y0, float x1, float y1, float, float, float, float) {
    for (float v : {x0, y0, x1, y1}) gPieces.push_back(v);
  };
  SetShopLabelHooks(hooks);
  // Without this flag the label's gate closes and DrawFrame draws nothing.
  SetSystemFlag(kFlagGameRunning, 1);
  CShopNameInfo& label = *GetShopNameInfo();
  label.Show(640, 100, 5);
  ASSERT_TRUE(label.IsShown());
  label.Show(10, 10, 6);  // shown already: nothing
  EXPECT_EQ(label.x(), 640.0f);
  gPieces.clear();
  label.DrawFrame();
  // L = 640 - (100 + 96) / 2 = 542; c = 77.
  const std::vector<float> want = {542, 77,  590, 123, 542, 107, 590, 131, 590, 77,  690, 123, 590,
                                   107, 690, 131, 690, 77,  738, 123, 690, 107, 738, 131, 590, 72};
  EXPECT_EQ(gPieces, want);
  // A text laid out with an extra line: the top row starts 6 higher, the
  // bottom row and the text stay.
  hooks.extraLine = [](const char*) { return true; };
  // The hooks were copied when installed, so the changed set has to be installed again.
  SetShopLabelHooks(hooks);
  gPieces.clear();
  label.DrawFrame();
  std::vector<float> higher = want;
  // Pieces alternate top and bottom in each column, so 0, 2 and 4 are the top row. Their upper
  // edges are numbers 1, 9 and 17 of the list.
  for (size_t piece : {0u, 2u, 4u}) higher[piece * 4 + 1] = 71;
  EXPECT_EQ(gPieces, higher);
  SetSystemFlag(kFlagBattle, 1);
  gPieces.clear();
  label.DrawFrame();
  EXPECT_TRUE(gPieces.empty()) << "nothing in a battle";
  // The battle flag must be clear before the window check, since a closed gate returns before
  // windows are looked at.
  SetSystemFlag(kFlagBattle, 0);
  gWindows = true;
  label.DrawFrame();
  EXPECT_FALSE(label.IsShown()) << "a window hides the label";
  gWindows = false;
  // The fixture does not reset this flag, so the test does it itself.
  SetSystemFlag(kFlagGameRunning, 0);
}

}  // namespace
