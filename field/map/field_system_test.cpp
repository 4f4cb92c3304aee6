// The field system's services.
#include "field/map/field_system.h"

#include <gtest/gtest.h>

#include "ui/window/window_manager.h"

namespace {

TEST(FieldSystem, ReleasingThePacksForABattleResetsTheWindowSystem) {
  // Settings 3-6 and 11-14 go back to their defaults; 1 and 2 stay.
  const int changed[][2] = {{1, 9}, {2, 0}, {3, 0}, {4, 1}, {5, 7}, {6, 1}, {11, 1}, {12, 4}, {13, 8}, {14, 50}};
  for (const auto& c : changed) SetWindowSystemSetting(c[0], c[1]);
  ReleaseFieldPacksForBattle();
  EXPECT_FALSE(PollFieldPackTransition());
  const int expected[][2] = {{1, 9}, {2, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 0}, {11, 0}, {12, 1}, {13, -1}, {14, 100}};
  for (const auto& e : expected) EXPECT_EQ(GetWindowSystemSetting(e[0]), e[1]) << "setting " << e[0];
}

}  // namespace
