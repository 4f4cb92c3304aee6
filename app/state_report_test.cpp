// The state line: every field in its place, items in id order, equipment and
// experience of the party members in party order, "none" for no items.
#include "app/state_report.h"

#include <gtest/gtest.h>

#include "game/state/game_data.h"
#include "game/state/pc_status.h"

namespace {

TEST(StateReport, TheLineNamesEveryPartOfTheState) {
  GameDataReset();
  CGameData& g = GetGameData();
  // A new game: member 1 alone, nothing held.
  EXPECT_EQ(GameStateLine("", 0.0f, 0.0f, 0.0f, g),
            "state: map none at (0.0, 0.0) heading 0.00, money 0, items none, equipment 1=0/0/0/0/0, "
            "experience 1=0, play time 0");
  g.data.money = 1234;
  g.data.held[610] = 2;
  g.data.held[5] = 1;
  g.PartyIn(3);
  g.GetPCStatus(1)->b.equip[0] = 501;
  g.GetPCStatus(1)->b.equip[4] = 620;
  g.GetPCStatus(1)->b.exp = 18;
  g.GetPCStatus(3)->b.exp = 7;
  g.SetPlayTime(5678);
  EXPECT_EQ(GameStateLine("dmap00", -300.04f, 12.36f, 3.14159f, g),
            "state: map dmap00 at (-300.0, 12.4) heading 3.14, money 1234, items 5:1 610:2, "
            "equipment 1=501/0/0/0/620 3=0/0/0/0/0, experience 1=18 3=7, play time 5678");
  GameDataReset();
}

}  // namespace
