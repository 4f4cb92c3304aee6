// The active user: a pad slot 0-3 is taken and marked selected; any other
// index, the title's -1 among them, only drops the mark and leaves the user,
// the field's pad index and the menus' input device where they were.
#include <gtest/gtest.h>

#include "engine/login.h"
#include "field/object/field_objects.h"
#include "input/input.h"

namespace {

int32_t UiDevice() { return CSysInput::GetInstance().uiDevice; }

TEST(ActiveUser, OutOfRangeIndexKeepsTheUserAndDropsTheMark) {
  SetLoginHooks(LoginHooks{nullptr, nullptr, nullptr, nullptr, SetActiveUser});
  for (int bad : {5, 4, -1, -2147483647 - 1}) {
    SCOPED_TRACE(bad);
    SetActiveUser(2);
    EXPECT_TRUE(IsActiveUserSelected());
    SelectActiveUser(bad);  // the way the title drops the user
    EXPECT_EQ(GetActiveUser(), 2);
    EXPECT_FALSE(IsActiveUserSelected());
    EXPECT_EQ(GetFieldPadIndex(), 2);
    EXPECT_EQ(UiDevice(), 2);
  }
  SetLoginHooks(LoginHooks{});
}

TEST(ActiveUser, EachSlotBecomesThePadAndTheMenusDevice) {
  // The menus' device 0 stands for the first pad slot's device 1.
  const int32_t device[4] = {1, 1, 2, 3};
  for (int slot = 3; slot >= 0; --slot) {
    SetActiveUser(-1);
    SetActiveUser(slot);
    EXPECT_EQ(GetActiveUser(), slot);
    EXPECT_TRUE(IsActiveUserSelected());
    EXPECT_EQ(GetFieldPadIndex(), slot);
    EXPECT_EQ(UiDevice(), device[slot]);
  }
}

}  // namespace
