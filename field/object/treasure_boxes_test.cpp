// Placing treasure boxes and search points: ids counted down for boxes made
// by scripts, a found box placed open without a scope, the weather bits
// and the boxes they keep away, angles as the parameter command answers
// them, the one moved search point, the colliders and scopes laid out, the
// 64-box and 128-point limits, and the item stack closing up behind a
// deleted box.
#include "field/object/treasure_boxes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "base/bytes.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/camera.h"
#include "field/map/map_pool.h"
#include "field/map/script_context.h"
#include "field/map/weather.h"
#include "field/map/scenario.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"
#include "field/object/field_data_manager.h"
#include "field/object/treasure_commands.h"
#include "field/object/treasure_files.h"
#include "field/object/treasure_save.h"
#include "field/object/treasure_test_util.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "gfx/render/render_system.h"
#include "script/command_table.h"
#include "tools/effect_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/treasure_file_writer.h"

namespace {

using treasure_test::Call;
using treasure_test::Take;

using tools::Bytes;
using Treasure::ItemPair;

// Script commands take their arguments as 64-bit integers, so a pointer travels as its address.
// The object it points to must still exist when the command runs.
int64_t Addr(const void* p) { return int64_t(reinterpret_cast<uintptr_t>(p)); }

// A 64-byte box row as scripts build it.
struct BoxRow {
  // Zeroed, so a field the constructor does not store reads as 0.
  uint8_t b[64] = {};
  // A kind of -1 names no row of the management file, so such a box has no gadget.
  BoxRow(int32_t id, int32_t kind = -1, int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    using At = TreasureBoxRowAt;
    base::StoreU32LE(b + At::kId, uint32_t(id));
    // The upper end of the story range. Left at the buffer's 0, the range would end before any
    // progress above 0; all bits set is the largest 32-bit value.
    base::StoreU32LE(b + At::kTo, 0xFFFFFFFFu);
    base::StoreU32LE(b + At::kKind, uint32_t(kind));
    // Coordinates are signed. The cast keeps their bit pattern, so -300 is stored as its two's
    // complement and reads back as -300.
    base::StoreU32LE(b + At::kX, uint32_t(x));
    base::StoreU32LE(b + At::kY, uint32_t(y));
    base::StoreU32LE(b + At::kZ, uint32_t(z));
    base::StoreU32LE(b + At::kViewDistance, 3000);
  }
};

// The pools, command table, weather and treasure records are global, so each test rebuilds them
// before it runs and clears them afterwards. The task system comes up before the scope task that
// runs on it, and the command table is emptied before the treasure commands are registered.
struct TreasureBoxes : ::testing::Test {
  // Runs once, before the first fixture is constructed, so the heap is there for the constructor's
  // pool set-up and is not rebuilt between tests.
  static void SetUpTestSuite() { MainHeapInit(); }
  TreasureBoxes() {
    TaskSystemInit();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    RenderSystem::Get().ResetForTest();
    ResetWeather();
    FieldColliderPoolInit();
    StartScopeTask();
    script::ClearCommands();
    RegisterTreasureCommands();
    ResetSaveBlockRegistry();
    TreasureInit();
    ReleaseAllTreasure();
  }
  ~TreasureBoxes() override {
    // Goes first, while the collider and scope pools that the records' handles refer to are still
    // in place.
    ReleaseAllTreasure();
    // The four files are global too. Rows left in them would answer the next test's placement by
    // row index.
    for (AIFileBase* f : std::initializer_list<AIFileBase*>{&GetTreasureBoxFile(), &GetSearchBoxFile(),
                                                            &GetTreasureBoxManageFile(), &GetSearchBoxManageFile()})
      f->Release();
    ReleaseAllFieldColliders();
    StartScopeTask();
    ResetWeather();
    MapPoolReset();
    script::ClearCommands();
    ResetSaveBlockRegistry();
  }
};

TEST_F(TreasureBoxes, ScriptBoxesTakeTheHighestFreeIds) {
  // The row's own id is 0. The expected answers show that the command's id argument decides, not
  // this field.
  const BoxRow row(0);
  const ItemPair pairs[1] = {{12, 1}};
  // An id of -1 asks for the highest free one. The first call gets 2147483647, which is then in
  // use, so the same call next gets 2147483646.
  EXPECT_EQ(Call(866, {-1, Addr(row.b), Addr(pairs), 1}), 2147483647);
  EXPECT_EQ(Call(866, {-1, Addr(row.b), Addr(pairs), 1}), 2147483646);
  EXPECT_EQ(Call(866, {9, Addr(row.b), Addr(pairs), 1}), 9);
  EXPECT_EQ(Call(866, {9, Addr(row.b), Addr(pairs), 1}), -1);  // placed already
  EXPECT_EQ(Call(866, {10, Addr(row.b), 0, 1}), -1);           // no pairs
  EXPECT_EQ(Call(866, {10, Addr(row.b), Addr(pairs), 0}), -1);
  // Parameter 7 answers the number of placed boxes: the two counted down and box 9. The three
  // refused calls added none.
  EXPECT_EQ(Call(867, {7}), 3);
  const Treasure::BOXDATA* b = Treasure::FindBox(2147483646);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->flagBit, -1);
  EXPECT_EQ(b->itemCount, 1);
  // A box holds no pairs itself, only the index of its first pair in the shared stack and their
  // number.
  EXPECT_EQ(GetTreasureItemStack()[b->itemStackIndex].itemId, 12);
  EXPECT_EQ(Call(962, {0, 9}), 1);
  Call(184, {9});
  EXPECT_EQ(Call(962, {0, 9}), 0);
  Call(184, {0});  // every box and point
  EXPECT_EQ(Call(867, {7}), 0);
  // Boxes made by scripts own their pairs, so releasing the boxes has to empty the stack as well.
  EXPECT_EQ(GetTreasureItemStackCount(), 0);
}

TEST_F(TreasureBoxes, AFoundBoxIsPlacedOpenWithoutAScope) {
  ASSERT_TRUE(Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX_A"}, {40, 41, 42}})));
  tools::TreasureBoxDesc found{.id = 40, .kind = 0, .x = 100, .y = 20, .z = -300};
  tools::TreasureBoxDesc closed{.id = 41, .kind = 0};
  tools::TreasureBoxDesc alwaysClosed{.id = 42, .kind = -1, .bits = Treasure::kAlwaysClosed};
  ASSERT_TRUE(Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes({found, closed, alwaysClosed})));
  // The flags are set before placing because placement decides whether a box starts open. Box 40
  // opens, 41 has no flag, and 42 stays closed despite its flag because of kAlwaysClosed.
  SetTreasureFlag(40, true);
  SetTreasureFlag(42, true);
  for (int32_t id : {40, 41, 42}) EXPECT_EQ(Call(865, {id, 0}), 1);
  const Treasure::BOXDATA* b = Treasure::FindBox(40);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->opened, 1);
  EXPECT_EQ(b->scope, 0u);
  // Its body still stands: (70, 70, 80) lifted by 70.
  FieldColliderBox box;
  ASSERT_TRUE(FieldColliderGetBox(b->collider, &box));
  EXPECT_FLOAT_EQ(box.centre.x, 100);
  // The lift equals the half height, so the body stands on the placed position: y 20 + 70 = 90,
  // reaching from 20 to 160.
  EXPECT_FLOAT_EQ(box.centre.y, 90);
  EXPECT_FLOAT_EQ(box.centre.z, -300);
  EXPECT_FLOAT_EQ(box.halfExtents.x, 70);
  EXPECT_FLOAT_EQ(box.halfExtents.y, 70);
  EXPECT_FLOAT_EQ(box.halfExtents.z, 80);
  EXPECT_EQ(Call(853, {0, 40, 2}), 1);
  EXPECT_EQ(Call(853, {0, 40, 1}), 1);
  for (int32_t id : {41, 42}) {
    const Treasure::BOXDATA* c = Treasure::FindBox(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->opened, 0) << id;
    EXPECT_TRUE(ScopeIsValid(c->scope)) << id;
  }
  // The box without a gadget shows the plain icon and has no body.
  int32_t kind = 0, size = 0, value = 0;
  ASSERT_TRUE(ScopeGetActInfo(Treasure::FindBox(42)->scope, &kind, &size, &value));
  EXPECT_EQ(kind, 6);
  EXPECT_EQ(Treasure::FindBox(42)->collider, 0u);
  // The two answers split the three placed boxes into one opened (40) and two closed (41 and 42).
  EXPECT_EQ(Call(867, {17}), 1);
  EXPECT_EQ(Call(867, {18}), 2);
  // Hiding and showing again gives the opened box no scope.
  Call(868, {9, 1});
  // The handle is read from the record again after each call: hiding leaves it invalid, and
  // showing must give the closed box a valid one.
  EXPECT_FALSE(ScopeIsValid(Treasure::FindBox(41)->scope));
  Call(868, {9, 0});
  EXPECT_TRUE(ScopeIsValid(Treasure::FindBox(41)->scope));
  EXPECT_FALSE(ScopeIsValid(Treasure::FindBox(40)->scope));
}

TEST_F(TreasureBoxes, WeatherBitsMatchWithoutCaseOverTheCandidate) {
  const struct {
    const char* weather;
    // The bit is 1 shifted by the candidate's place in the list: "rain" is at index 4, so 16;
    // "sunset" at 7, so 128. "rainfall" and "Sunset2" match because only the candidate's length is
    // compared.
    uint32_t bit;
  } cases[] = {{"default", 1}, {"RAIN", 16}, {"rainfall", 16}, {"Sunset2", 128}, {"storm", 64}, {"drizzle", 0}};
  for (const auto& c : cases) {
    // A fade of 0 takes effect at once, so the bit can be read on the next line.
    CrossFadeWeather(c.weather, 0);
    EXPECT_EQ(GetWeatherBit(), c.bit) << c.weather;
  }
  // No candidate matches "drizzle": only the box without a mask shows, yet
  // both calls succeed.
  ASSERT_TRUE(Take(GetTreasureBoxFile(),
                   tools::WriteTreasureBoxes(
                       {{.id = 1, .weatherMask = 0}, {.id = 2, .weatherMask = 16}, {.id = 3, .weatherMask = 0xFF}})));
  // Relies on "drizzle" being the last case above, which leaves the weather bit at 0. Masks 16 and
  // 0xFF share no bit with 0, while a mask of 0 sets no condition. The answer is the row's id even
  // when the box was kept away.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Call(864, {i, 0}), i + 1);
  EXPECT_NE(Treasure::FindBox(1), nullptr);
  EXPECT_EQ(Treasure::FindBox(2), nullptr);
  EXPECT_EQ(Treasure::FindBox(3), nullptr);
  CrossFadeWeather("Rain", 0);
  // A box kept away leaves no record, so the same row can be tried again. Row 1 is box 2, and now
  // its mask 16 meets the rain bit 16.
  EXPECT_EQ(Call(864, {1, 0}), 2);
  EXPECT_NE(Treasure::FindBox(2), nullptr);
}

TEST_F(TreasureBoxes, ConditionsOfTheFileRowsKeepBoxesAway) {
  // Story progress of 500 is what the rows are tested against: 600 has not begun, 100 to 400 is
  // over, and 500 to 500 fits because both ends are included.
  base::StoreU32LE(ScenarioGlobalArea(), 500);
  ASSERT_TRUE(Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes({{.id = 1, .from = 600},
                                                                    {.id = 2, .from = 100, .to = 400},
                                                                    {.id = 3, .from = 500, .to = 500},
                                                                    {.id = 4, .bits = Treasure::kBoxPlaceOnRequest}})));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Call(864, {i, 0}), i + 1);
  EXPECT_EQ(Call(867, {7}), 1);
  EXPECT_NE(Treasure::FindBox(3), nullptr);
  EXPECT_EQ(Call(864, {3, 1}), 4);  // asked for
  EXPECT_NE(Treasure::FindBox(4), nullptr);
  EXPECT_EQ(Call(864, {3, 1}), -1);  // placed already
  EXPECT_EQ(Call(864, {9, 0}), -1);  // no such row
  // The fixture does not write this word itself, and rows in later tests are checked against it.
  base::StoreU32LE(ScenarioGlobalArea(), 0);
}

TEST_F(TreasureBoxes, AnglesAndPositionsAsTheParameterCommandReadsThem) {
  ASSERT_TRUE(
      Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes({{.id = 5, .x = 10, .y = 20, .z = -30, .angle = 90}})));
  // The height has to be above 0, since a point at height 0 is not placed.
  ASSERT_TRUE(Take(GetSearchBoxFile(), tools::WriteSearchPoints({{.id = 6, .y = 5, .angle = 90}})));
  EXPECT_EQ(Call(864, {0, 0}), 5);
  EXPECT_EQ(Call(869, {0, 0}), 1);
  EXPECT_EQ(Call(853, {0, 5, 6}), 90);
  // The row's 90 degrees are kept as 1.5708 radians. The integer answer cuts that to 1, whereas a
  // box's angle is turned back into degrees first.
  EXPECT_EQ(Call(853, {1, 6, 6}), 1);  // a point answers radians
  EXPECT_EQ(Call(853, {0, 5, 3}), 10);
  EXPECT_EQ(Call(853, {0, 5, 4}), 20);
  EXPECT_EQ(Call(853, {0, 5, 5}), -30);
  // An unknown id answers 0, the same as a box standing at coordinate 0.
  EXPECT_EQ(Call(853, {0, 99, 3}), 0);
  float at[3] = {};
  EXPECT_EQ(Call(964, {0, 5, Addr(at)}), 1);
  EXPECT_FLOAT_EQ(at[2], -30);
  int32_t id = 0;
  EXPECT_EQ(Call(963, {1, 0, Addr(&id)}), 1);
  EXPECT_EQ(id, 6);
  EXPECT_EQ(Call(963, {1, 1, Addr(&id)}), 0);
}

TEST_F(TreasureBoxes, SearchPointsPlacedWithTheirCircleAndBody) {
  // Points 1 and 2 have the same position but differ in id and kind, and only the first is moved:
  // x by 500, to 23811, and y to 80.
  ASSERT_TRUE(Take(GetSearchBoxFile(), tools::WriteSearchPoints({{.id = 1, .kind = 1, .x = 23311, .y = 1, .z = 4180},
                                                                 {.id = 2, .kind = 0, .x = 23311, .y = 1, .z = 4180},
                                                                 {.id = 3, .kind = -1, .y = 0}})));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Call(869, {i, 0}), 1);
  const Treasure::SEARCHDATA* moved = Treasure::FindSearchPoint(1);
  ASSERT_NE(moved, nullptr);
  EXPECT_FLOAT_EQ(moved->x, 23811);
  EXPECT_FLOAT_EQ(moved->y, 80);
  EXPECT_FLOAT_EQ(moved->z, 4180);
  const Treasure::SEARCHDATA* kept = Treasure::FindSearchPoint(2);
  ASSERT_NE(kept, nullptr);
  EXPECT_FLOAT_EQ(kept->x, 23311);
  EXPECT_EQ(Treasure::FindSearchPoint(3), nullptr);  // at the ground
  // The circle of 150 and the body of 100 lifted by 100.
  EXPECT_TRUE(ScopeContains(moved->scope, Vec3{23811 + 149, 80, 4180}, 0));
  EXPECT_FALSE(ScopeContains(moved->scope, Vec3{23811 + 151, 80, 4180}, 0));
  FieldColliderBox box;
  ASSERT_TRUE(FieldColliderGetBox(moved->collider, &box));
  // The lift starts from the moved height: 80 + 100 = 180. From the row's y of 1 it would be 101.
  EXPECT_FLOAT_EQ(box.centre.y, 180);
  EXPECT_FLOAT_EQ(box.halfExtents.x, 100);
  EXPECT_FLOAT_EQ(box.halfExtents.z, 100);
  EXPECT_EQ(moved->scopeHeight, 100);
}

TEST_F(TreasureBoxes, AnExhaustedPointStaysAwayUnlessItsRowSaysOtherwise) {
  ASSERT_TRUE(Take(GetSearchBoxManageFile(), tools::WriteSearchManage({{"SPARK"}, {}, {7, 8}})));
  ASSERT_TRUE(Take(
      GetSearchBoxFile(),
      tools::WriteSearchPoints({{.id = 7, .y = 10}, {.id = 8, .bits = 0x10, .y = 10}, {.id = 9, .bits = 1, .y = 10}})));
  SetSearchExhausted(7, true);
  SetSearchExhausted(8, true);
  // This command answers 0 for a point that was placed and for one that a condition kept away, so
  // only looking the point up tells them apart. -1 is a refusal, as for an id placed already.
  EXPECT_EQ(Call(870, {7, 0}), 0);
  EXPECT_EQ(Call(870, {8, 0}), 0);
  EXPECT_EQ(Call(870, {9, 0}), 0);
  EXPECT_EQ(Treasure::FindSearchPoint(7), nullptr);
  EXPECT_NE(Treasure::FindSearchPoint(8), nullptr);
  EXPECT_EQ(Treasure::FindSearchPoint(9), nullptr);  // placed only when asked
  EXPECT_EQ(Call(870, {9, 1}), 0);
  EXPECT_NE(Treasure::FindSearchPoint(9), nullptr);
  EXPECT_EQ(Call(870, {9, 1}), -1);  // placed already
  EXPECT_EQ(Call(853, {1, 8, 2}), 1);
}

TEST_F(TreasureBoxes, At64BoxesAnd128PointsFurtherOnesAreRefused) {
  const BoxRow row(0);
  const ItemPair pairs[1] = {{12, 1}};
  for (int32_t id = 1; id <= 64; ++id) ASSERT_EQ(Call(866, {id, Addr(row.b), Addr(pairs), 1}), id);
  EXPECT_EQ(Call(866, {65, Addr(row.b), Addr(pairs), 1}), -1);
  std::vector<tools::SearchPointDesc> points;
  // One row more than the limit, so row 128 exists and its refusal below comes from the full
  // record table, not from a missing row.
  for (int32_t id = 1; id <= 129; ++id) points.push_back({.id = id, .y = 10});
  ASSERT_TRUE(Take(GetSearchBoxFile(), tools::WriteSearchPoints(points)));
  for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(Call(869, {i, 0}), 1);
  EXPECT_EQ(Call(869, {128, 0}), -1);
  EXPECT_EQ(Call(867, {8}), 128);
}

TEST_F(TreasureBoxes, TheItemStackClosesUpBehindADeletedBox) {
  const ItemPair a[2] = {{1, 1}, {2, 2}};
  const ItemPair b[3] = {{3, 3}, {4, 4}, {5, 5}};
  Treasure::BoxOptions byData;
  byData.byData = 1;
  ASSERT_TRUE(AddTreasureBox(100, FieldRow(), a, 2, &byData, -1));
  ASSERT_TRUE(AddTreasureBox(101, FieldRow(), b, 3, &byData, -1));
  // The first list fills slots 0 and 1, so the second starts at 2.
  EXPECT_EQ(Treasure::FindBox(101)->itemStackIndex, 2);
  EXPECT_EQ(Treasure::FindBox(100)->flags, Treasure::kByDataFlags);
  DeleteTreasure(100);
  EXPECT_EQ(GetTreasureItemStackCount(), 3);
  // Looked up afresh because deleting box 100 moved this record from place 1 to 0; a pointer taken
  // earlier would no longer point at box 101. Its stack index must drop by the two removed pairs,
  // from 2 to 0.
  const Treasure::BOXDATA* left = Treasure::FindBox(101);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->itemStackIndex, 0);
  EXPECT_EQ(GetTreasureItemStack()[0].itemId, 3);
  EXPECT_EQ(GetTreasureItemStack()[2].count, 5u);
  EXPECT_EQ(GetTreasureItemStack()[3].itemId, 0);
  // A list that would fill the stack to 64 pairs is refused.
  std::vector<ItemPair> many(61, ItemPair{7, 1});
  // Three pairs are in the stack: 3 + 61 = 64 is refused, while 3 + 60 = 63 fits and starts at
  // index 3. The refused list left nothing behind.
  EXPECT_EQ(RegisterTreasureItem(many.data(), 61), -1);
  EXPECT_EQ(RegisterTreasureItem(many.data(), 60), 3);
  EXPECT_FALSE(AddTreasureBox(102, FieldRow(), nullptr, 0, nullptr, -1));  // no record, not by data
}

TEST_F(TreasureBoxes, GadgetsPosedAndFadedByTheViewDistance) {
  ResetEffectPoolsForTest();
  InitCharaPool();
  const tools::Bytes member = tools::WritePackedStored(tools::WriteEffectPack("BOX_A", {{"TEX", "tex", {1, 2, 3, 4}}}));
  CharaPack members{nullptr, 0, false, false};
  RegisterCharaPackMember(&members, "BOX_A", member.data(), uint32_t(member.size()), {});
  ASSERT_TRUE(Take(GetTreasureBoxManageFile(), tools::WriteTreasureManage({{"BOX_A"}, {1, 2}})));
  ASSERT_TRUE(
      Take(GetTreasureBoxFile(), tools::WriteTreasureBoxes({{.id = 1, .kind = 0, .x = 100, .viewDistance = 3000},
                                                            {.id = 2, .kind = 0, .x = 5000, .viewDistance = 3000}})));
  SetTreasureFlag(2, true);
  EXPECT_EQ(Call(864, {0, 0}), 1);
  EXPECT_EQ(Call(864, {1, 0}), 2);
  const Treasure::BOXDATA* near = Treasure::FindBox(1);
  const Treasure::BOXDATA* far = Treasure::FindBox(2);
  ASSERT_TRUE(EffectObjectIsActive(near->gadget));
  ASSERT_TRUE(EffectObjectIsActive(far->gadget));
  // A closed box's gadget holds its first frame; an opened one runs to its
  // last.
  EXPECT_EQ(EffectObjectGet(near->gadget)->arg.flags & 0x10106004u, 0x10106004u);
  // Bit 0x4000 is in both masks: the closed box's gadget must have it and the opened one's must
  // not.
  EXPECT_EQ(EffectObjectGet(far->gadget)->arg.flags & 0x4002u, 0u);
  uint64_t player = 0;
  ASSERT_TRUE(CreateChara(&player, 1));
  SetPlayerCharaHandle(player);
  SetSystemFlag(kFlagGameRunning, 1);
  TaskViewTreasureStep();
  // Distances count from the player, here at the origin: box 1 is 100 away and within 3000, box 2
  // is 5000 away and beyond it. A faded gadget gets alpha 0 and flag 0x800 together.
  EXPECT_FLOAT_EQ(EffectObjectGet(near->gadget)->arg.colour[3], 1.0f);
  EXPECT_EQ(EffectObjectGet(near->gadget)->arg.flags & 0x800u, 0u);
  EXPECT_FLOAT_EQ(EffectObjectGet(far->gadget)->arg.colour[3], 0.0f);
  EXPECT_EQ(EffectObjectGet(far->gadget)->arg.flags & 0x800u, 0x800u);
  // Box 2 is now 1000 away, so the step has to bring a faded gadget back as well as fade it.
  GetCharaObject(&player)->position = Vec3{4000, 0, 0};
  TaskViewTreasureStep();
  EXPECT_FLOAT_EQ(EffectObjectGet(far->gadget)->arg.colour[3], 1.0f);
  // Hiding sets the gadgets' hidden flag.
  Call(868, {9, 1});
  EXPECT_NE(EffectObjectGet(near->gadget)->arg.flags & kSceneFlagHidden, 0u);
  // A member not there yet: an empty gadget waits for it, and the box has
  // its body and scope meanwhile.
  UnregisterCharaPackMembers(&members);
  // Box 1 must go before its row is placed again, or the id would be refused as already placed.
  // The member is unregistered by then, so the new gadget cannot load at once.
  ReleaseAllTreasure();
  EXPECT_EQ(Call(864, {0, 0}), 1);
  const Treasure::BOXDATA* waiting = Treasure::FindBox(1);
  EXPECT_TRUE(EffectObjectIsActive(waiting->gadget));
  EXPECT_TRUE(FieldColliderIsValid(waiting->collider));
  EXPECT_TRUE(ScopeIsValid(waiting->scope));
  TaskRunQueue(1);
  EXPECT_STREQ(EffectObjectGetName(waiting->gadget), "");  // still waiting
  RegisterCharaPackMember(&members, "BOX_A", member.data(), uint32_t(member.size()), {});
  // One run after the member appears is enough. The gadget is read through the record each time,
  // so the checks hold even if its handle changes.
  TaskRunQueue(1);
  ASSERT_TRUE(EffectObjectIsActive(waiting->gadget));
  EXPECT_STREQ(EffectObjectGetName(waiting->gadget), "BOX_A");
  SetSystemFlag(kFlagGameRunning, 0);
  SetPlayerCharaHandle(0);
  // The records go before the effect pools are reset, while their gadget handles still refer to
  // live objects. The fixture does not reset the player handle, the running flag or these pools
  // itself, so this test does.
  ReleaseAllTreasure();
  UnregisterCharaPackMembers(&members);
  InitCharaPool();
  ResetEffectPoolsForTest();
}

}  // namespace
