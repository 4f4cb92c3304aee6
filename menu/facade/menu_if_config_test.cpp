// The configuration rows over the settings object: what each row shows for
// a stored value and stores for a shown one, the ranks, the key swap inside
// a pad and the screen adjustment.
#include <gtest/gtest.h>

#include <cstring>

#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"

namespace {

using menu_if_test::FacadeState;

TEST(MenuIfConfig, RowsShowStepsOfTheStoredValues) {
  FacadeState state({1});
  game::state::ConfigBlock& c = CConfigData::Get()->c;
  EXPECT_EQ(MenuIF::GetConfigRow2(), 1);  // default stored 2
  // Halving drops the remainder: stored 2 and 3 both show as 1.
  c.messageSpeed = 3;
  EXPECT_EQ(MenuIF::GetConfigRow2(), 1);
  MenuIF::SetConfigRow2(4);
  EXPECT_EQ(c.messageSpeed, 8);
  MenuIF::SetConfigRow2(-1);
  EXPECT_EQ(c.messageSpeed, 0);
  // Two limits apply in turn: 1000 is cut to step 5, doubled to 10, then cut to 9. The top step
  // therefore stores 9 and reads back as 4.
  MenuIF::SetConfigRow2(1000);
  EXPECT_EQ(c.messageSpeed, 9);  // the speed's own range

  // The percentage rows, each on its own stored value.
  struct PercentRow {
    const char* name;
    int32_t (*get)();
    void (*set)(int32_t);
    // Points into the live settings block, so the test can check what a setter stored and plant
    // values that no setter would write.
    int32_t* stored;
  };
  const PercentRow rows[] = {{"6", MenuIF::GetConfigRow6, MenuIF::SetConfigRow6, &c.volume[0]},
                             {"7", MenuIF::GetConfigRow7, MenuIF::SetConfigRow7, &c.volume[1]},
                             {"8", MenuIF::GetConfigRow8, MenuIF::SetConfigRow8, &c.volume[2]},
                             {"9", MenuIF::GetConfigRow9, MenuIF::SetConfigRow9, &c.volume[3]},
                             {"10", MenuIF::GetConfigRow10, MenuIF::SetConfigRow10, &c.volume[4]},
                             {"12", MenuIF::GetConfigRow12, MenuIF::SetConfigRow12, &c.movieVolume}};
  for (const PercentRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.get(), 10);  // default 100
    r.set(10);
    EXPECT_EQ(*r.stored, 100);
    // 11 becomes 110 and is then limited to 100.
    r.set(11);
    EXPECT_EQ(*r.stored, 100);
    // The shown value is limited to 20 before it is multiplied by ten. Without that first limit
    // the product would overflow a signed 32-bit integer, which is undefined.
    r.set(INT32_MAX);
    EXPECT_EQ(*r.stored, 100);
    r.set(-4);
    EXPECT_EQ(*r.stored, 0);
    r.set(3);
    EXPECT_EQ(*r.stored, 30);
    *r.stored = 95;
    // 95 / 10 is cut to 9, not rounded up to 10.
    EXPECT_EQ(r.get(), 9);
    // 95 also serves as a marker: the setters store multiples of ten, so finding it in another
    // row's field would mean two rows share one field. Each pass puts 100 back for the next.
    for (const PercentRow& other : rows)
      if (other.stored != r.stored) EXPECT_NE(*other.stored, 95) << other.name;
    *r.stored = 100;
  }

  // Row 11: the stepped level.
  EXPECT_EQ(MenuIF::GetConfigRow11(), 10);
  MenuIF::SetConfigRow11(6);
  EXPECT_EQ(c.volume6, 17);
  EXPECT_EQ(MenuIF::GetConfigRow11(), 6);
  // 30 lies between the steps 25 and 36. The lookup wants an exact match and does not take the
  // nearest step, so it falls through to 10.
  c.volume6 = 30;
  EXPECT_EQ(MenuIF::GetConfigRow11(), 10);
  // Steps outside 0 to 10 are ignored, not limited. The planted 2 would turn into 0 or 100 if they
  // were limited to the nearest end.
  for (int32_t bad : {-1, 11, 1000}) {
    c.volume6 = 2;
    MenuIF::SetConfigRow11(bad);
    EXPECT_EQ(c.volume6, 2) << bad;
  }
  const int32_t steps[11] = {0, 2, 4, 6, 8, 10, 17, 25, 36, 50, 100};
  // The table has no value twice, so each step reads back as itself.
  for (int32_t s = 0; s <= 10; ++s) {
    MenuIF::SetConfigRow11(s);
    EXPECT_EQ(c.volume6, steps[s]);
    EXPECT_EQ(MenuIF::GetConfigRow11(), s);
  }
}

TEST(MenuIfConfig, FlagRowsStoreZeroOrOneInTheirOwnField) {
  FacadeState state({1});
  game::state::ConfigBlock& c = CConfigData::Get()->c;
  struct FlagRow {
    const char* name;
    int32_t (*get)();
    void (*set)(int32_t);
    int32_t* stored;
    // The button type starts at 0 and the other flags at 1, so the expected start value is kept
    // per row.
    int32_t byDefault;
  };
  const FlagRow rows[] = {{"2", MenuIF::GetConfigFlag8, MenuIF::SetConfigFlag8, &c.battleInputFlag, 1},
                          {"3", MenuIF::GetConfigRow3, MenuIF::SetConfigRow3, &c.buttonType, 0},
                          {"14", MenuIF::GetConfigRow14, MenuIF::SetConfigRow14, &c.skitFlagA, 1},
                          {"15", MenuIF::GetConfigRow15, MenuIF::SetConfigRow15, &c.skitFlagB, 1},
                          {"16", MenuIF::GetConfigRow16, MenuIF::SetConfigRow16, &c.shopLabelFlag, 1},
                          {"17", MenuIF::GetConfigRow17, MenuIF::SetConfigRow17, &c.battleFlowFlag, 1},
                          {"18", MenuIF::GetConfigRow18, MenuIF::SetConfigRow18, &c.battleCameraFlag, 1},
                          {"19", MenuIF::GetConfigRow19, MenuIF::SetConfigRow19, &c.battleUnitFlag, 1},
                          {"20", MenuIF::GetConfigWindowFlag, MenuIF::SetConfigRow20, &c.windowFlag, 1},
                          {"21", MenuIF::GetConfigRow21, MenuIF::SetConfigRow21, &c.battleDisplayFlag, 1}};
  for (const FlagRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.get(), r.byDefault);
    // A full copy of the block, taken before the setter runs.
    const game::state::ConfigBlock before = c;
    // Any nonzero input is stored as 1, so the field never holds the 7 itself.
    r.set(7);
    EXPECT_EQ(*r.stored, 1);
    r.set(0);
    EXPECT_EQ(*r.stored, 0);
    EXPECT_EQ(r.get(), 0);
    *r.stored = r.byDefault;
    // The row's own field has its default back by now, so any byte that still differs belongs to a
    // field the setter should not touch.
    EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);  // no other field moved
  }
  // This setter returns the value it stored, 1 for an input of 5, and not the input.
  EXPECT_EQ(MenuIF::SetConfigFlag37(5), 1);
  EXPECT_EQ(c.fieldCheckFlag, 1);
  EXPECT_EQ(MenuIF::GetConfigValue92(), 1);
  // 9 is above the range of this three-way value and is kept as 2.
  MenuIF::SetConfigValue92(9);
  EXPECT_EQ(MenuIF::GetConfigValue92(), 2);
  // Row 13 is stored as given, with no limit and no reduction to 0 or 1, so a negative value
  // survives until the reset.
  MenuIF::SetConfigRow13(-3);
  EXPECT_EQ(MenuIF::GetConfigRow13(), -3);
  MenuIF::ResetConfig();
  EXPECT_EQ(MenuIF::GetConfigRow13(), 0);
  EXPECT_EQ(MenuIF::GetConfigValue92(), 1);
}

TEST(MenuIfConfig, RanksOnlyAmongTheUnlockedOnes) {
  FacadeState state({1});
  EXPECT_EQ(MenuIF::GetConfigBattleRank(), 1);
  EXPECT_TRUE(MenuIF::IsConfigRow1Allowed(2));
  EXPECT_FALSE(MenuIF::IsConfigRow1Allowed(4));
  EXPECT_FALSE(MenuIF::SetConfigRow1(4));
  // A refused rank leaves the current one in place.
  EXPECT_EQ(MenuIF::GetConfigBattleRank(), 1);
  EXPECT_FALSE(MenuIF::SetConfigRow1(-1));
  EXPECT_FALSE(MenuIF::SetConfigRow1(40));
  EXPECT_TRUE(MenuIF::SetConfigRow1(2));
  EXPECT_EQ(MenuIF::GetConfigBattleRank(), 2);
  // Refused here and accepted after the bonus is set, which ties the change to the bonus alone.
  EXPECT_FALSE(MenuIF::SetConfigRow1(3));
  GetGameData().SetGradeBonus(34, true);  // unlocks rank 3 on every test
  EXPECT_TRUE(MenuIF::IsConfigRow1Allowed(3));
  EXPECT_TRUE(MenuIF::SetConfigRow1(3));
  EXPECT_EQ(MenuIF::GetConfigBattleRank(), 3);
}

TEST(MenuIfConfig, KeySwapStaysInsideThePad) {
  FacadeState state({1});
  // The eight defaults are distinct, so at the start a button belongs to one action of a pad and
  // the swap has a single partner.
  const uint32_t defaults[8] = {0x2000, 0x1000, 0x4000, 0x8000, 0x200, 0x100, 0x20000, 0x10000};
  // Action 5 holds 0x100 by default. Action 0 takes it and action 5 receives 0x2000, the button
  // action 0 had before, so no button is lost or doubled.
  EXPECT_TRUE(MenuIF::SetConfigKeyAssign(0, 0, 0x100));
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(0, 0), 0x100u);
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(0, 5), 0x2000u);
  for (int32_t a : {1, 2, 3, 4, 6, 7}) EXPECT_EQ(MenuIF::GetConfigKeyAssign(0, a), defaults[a]) << a;
  // The other pads also have 0x100 on action 5, so a swap that reached beyond pad 0 would show
  // here.
  for (int32_t pad = 1; pad < 4; ++pad)
    for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(MenuIF::GetConfigKeyAssign(pad, a), defaults[a]);
  // The action's own button again: nothing changes.
  EXPECT_TRUE(MenuIF::SetConfigKeyAssign(0, 0, 0x100));
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(0, 5), 0x2000u);
  // A button no action holds is stored alone.
  EXPECT_TRUE(MenuIF::SetConfigKeyAssign(1, 2, 0x1));
  EXPECT_EQ(MenuIF::GetConfigKeyAssign(1, 2), 0x1u);
  for (int32_t a : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(MenuIF::GetConfigKeyAssign(1, a), defaults[a]) << a;
  // Outside pads and actions change nothing.
  const game::state::ConfigBlock before = CConfigData::Get()->c;
  // Valid pads are 0 to 3 and valid actions 0 to 7; each pair breaks one of the two limits.
  const int32_t bad[][2] = {{4, 0}, {-1, 0}, {0, 8}, {0, -1}, {100000, 3}};
  // 0x2000 is in use on pad 0 at this point, so a swap carried out despite the refusal would move
  // it and change the block.
  for (const auto& b : bad) EXPECT_FALSE(MenuIF::SetConfigKeyAssign(b[0], b[1], 0x2000)) << b[0] << " " << b[1];
  // The facade relies on this refusal: it returns before its swap loop when the settings object
  // rejects the pad or action.
  EXPECT_FALSE(CConfigData::Get()->SetKeyAssign(0, 8, 1));
  EXPECT_EQ(std::memcmp(&before, &CConfigData::Get()->c, sizeof before), 0);
  // Pads 0 and 1 were changed above, so the loop proves that the reset covers more than one pad.
  MenuIF::ResetConfigKeyAssign();
  for (int32_t pad = 0; pad < 4; ++pad)
    for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(MenuIF::GetConfigKeyAssign(pad, a), defaults[a]);
}

TEST(MenuIfConfig, ScreenAdjustKeepsItsRangeAndSkipsNullOutputs) {
  FacadeState state({1});
  // Both values lie outside their ranges and are cut to the nearest end, 60 to 48 and -30 to -24.
  MenuIF::SetScreenAdjust(60, -30);
  int32_t x = 0, y = 0, w = 0, h = 0;
  MenuIF::GetScreenAdjust(&x, &y, &w, &h);
  EXPECT_EQ(x, 48);
  EXPECT_EQ(y, -24);
  // Width and height are not stored settings; the facade reports a fixed 100 for both.
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  MenuIF::SetScreenAdjust(-5, 7);
  // Cleared so the values checked next must come from the second call.
  x = y = 0;
  MenuIF::GetScreenAdjust(&x, &y, nullptr, nullptr);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, 7);
  // Each output is tested for null on its own, so a caller may ask for any subset, even none.
  MenuIF::GetScreenAdjust(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
