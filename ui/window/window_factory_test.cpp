/*
 * Follows windows through the factory in three steps: the bare kind with its style, the system
 * windows with their texts, and the openers that hand windows to the manager. The last test
 * depends on its order, since each opener takes an id that changes what the next one gets.
 */
#include "ui/window/window_factory.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ui/text/string_dic.h"
#include "ui/window/select_window.h"
#include "ui/window/talk_window.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_style_basic.h"
#include "ui/window/window_test_util.h"

namespace {

TEST(WindowFactory, KindsAndTheirStyles) {
  // Shape 0 must give style class 2 and shape 1 class 1. Kinds 6 and -1 must give no window at
  // all.
  const struct {
    int kind;
    uint32_t shape;
    bool made;
    int styleClass;
  } cases[] = {{0, 0, true, 2}, {1, 1, true, 1}, {2, 1, true, 1},  {3, 1, true, 1},
               {4, 1, true, 1}, {5, 1, true, 1}, {6, 1, false, 0}, {-1, 1, false, 0}};
  for (const auto& c : cases) {
    WindowStyleParams style;
    style.shape = c.shape;
    style.placement = 4;
    std::unique_ptr<CWindowBase> w = CreateWindowByKind(c.kind, WindowCreateParams{}, style);
    ASSERT_EQ(w != nullptr, c.made) << c.kind;
    if (!w) continue;
    EXPECT_TRUE(w->IsCreated());
    auto* own = dynamic_cast<CWindowStyle*>(w->GetOwnStyle());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetStyleClass(), c.styleClass) << c.kind;
  }
}

TEST(WindowFactory, SystemWindows) {
  window_test::ManagerGuard guard;
  auto talk = CreateSystemWindow(0, 0, "LINE", "NAME", nullptr);
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(std::string(talk->GetString(0, talk->GetLanguage())), "LINE");
  EXPECT_EQ(std::string(talk->GetString(1, talk->GetLanguage())), "NAME");
  EXPECT_NE(dynamic_cast<CWindowStyleBasic*>(talk->GetOwnStyle()), nullptr);
  EXPECT_EQ(talk->GetStyle()->GetValue(3), 4);  // placement 4
  auto select = CreateSystemWindow(1, 0, "A\nB", nullptr, "SECOND");
  ASSERT_NE(select, nullptr);
  // The caller passed no text for slot 1; it comes from the dictionary, while the extra goes to
  // slot 2.
  EXPECT_EQ(std::string(select->GetString(1, select->GetLanguage())), GetTextById(10063));
  EXPECT_EQ(std::string(select->GetString(2, select->GetLanguage())), "SECOND");
  auto info = CreateSystemWindow(2, 0, "BODY", nullptr, nullptr);
  ASSERT_NE(info, nullptr);
  // With a null extra the info window still shows its own default in slot 1, dictionary text
  // 10067.
  EXPECT_EQ(std::string(info->GetString(1, info->GetLanguage())), GetTextById(10067));
  // Kinds 3 to 5 exist for CreateWindowByKind but are not system windows; 7 is unknown to both.
  for (int kind : {3, 4, 5, 7}) EXPECT_EQ(CreateSystemWindow(kind, 0, "X", nullptr, nullptr), nullptr) << kind;
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);  // made, not entered
}

TEST(WindowFactory, OpenersEnterUnderTheLargestFreeId) {
  window_test::ManagerGuard guard;
  int32_t id = 0;
  EXPECT_TRUE(OpenInfoWindow(&id, -1, 0, "BODY", "TITLE"));
  EXPECT_EQ(id, INT_MAX);
  const WindowItemEntry items[] = {{INT_MAX, 5, 0, 0}};
  EXPECT_FALSE(OpenItemWindow(&id, -1, 0, "T", "", "", "", nullptr, 1));
  EXPECT_FALSE(OpenItemWindow(&id, -1, 0, "T", "", "", "", items, 0));
  EXPECT_TRUE(OpenItemWindow(&id, -1, 0, "T", "", "", "", items, 1));
  // The two refused calls used up no id, so this window gets the one just below INT_MAX.
  EXPECT_EQ(id, INT_MAX - 1);
  EXPECT_TRUE(OpenSelectWindow(&id, 5, 0, "A\nB", "T", nullptr));
  // The call still returns true for a busy id; only the -1 in id and the pending count show that
  // the window is waiting.
  EXPECT_TRUE(OpenSelectWindow(&id, 5, 0, "A\nB", "T", nullptr));  // busy: pending
  EXPECT_EQ(id, -1);
  EXPECT_EQ(GetWindowManager().GetPendingCount(), 1);
  const CraftRecord craft[] = {{1, {}}};
  EXPECT_TRUE(OpenCraftWindow(&id, 9, 0, "T", craft, 1));
  EXPECT_TRUE(OpenMessageWindow(&id, 10, 0, 4, 0, 0, 0, 0, "LINE", "NAME"));
  EXPECT_NE(dynamic_cast<CWindowTalk*>(GetWindowManager().GetWindowById(10)), nullptr);
}

}  // namespace
