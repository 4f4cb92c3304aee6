/*
 * Guards the action table against changes that would break stored key bindings: names must be
 * unique and well formed, and sampled ids must keep their names.
 */
#include "input/bindings/action_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

TEST(ActionTable, HoldsOneUniqueIniKeyPerIdFrom0To122) {
  EXPECT_EQ(ActionNames.size(), 123u);
  std::set<std::string> seen;
  for (const char* name : ActionNames) {
    ASSERT_NE(name, nullptr);
    const std::string n = name;
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(n.rfind("ACTION_", 0), 0u) << n;
    EXPECT_LE(n.size(), 38u) << n;
    EXPECT_TRUE(seen.insert(n).second) << "duplicate " << n;
  }
}

TEST(ActionTable, IdsNameTheirActions) {
  // The ids are written as numbers on purpose: a name inserted into the middle of the list would
  // shift the later ones and fail here.
  const std::pair<int32_t, const char*> cases[] = {
      {ACTION_Move_Forward, "ACTION_Move_Forward"},
      {32, "ACTION_Turn_Camera_Clockwise"},
      {34, "ACTION_Tyrmoss_minigame_up"},
      {39, "ACTION_Poker_minigame_right"},
      {48, "ACTION_Confirm"},
      {55, "ACTION_Shortcuts_Artres"},
      {69, "ACTION_Change_Artes_Set"},
      {70, "ACTION_Reset"},
      {71, "ACTION_MoonSelector"},
      {77, "ACTION_Guard"},
      {120, "ACTION_Blt_Change_Artes_Set"},
      {122, "ACTION_Reset_Camera"},
  };
  for (const auto& [id, name] : cases) EXPECT_STREQ(input::bindings::ActionName(id), name) << id;
  EXPECT_EQ(ACTION_Reset, 70);
  EXPECT_EQ(ACTION_MoonSelector, 71);
  // -1 and 123 are the nearest ids outside the table on either side.
  EXPECT_STREQ(input::bindings::ActionName(-1), "");
  EXPECT_STREQ(input::bindings::ActionName(123), "");
}

}  // namespace
