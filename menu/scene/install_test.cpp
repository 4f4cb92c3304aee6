/*
 * Steps the install scene through its whole life by running the task queues by hand, and drives
 * the timed message box with a clock the tests control. The scene test opens scene 15 and checks,
 * frame by frame, when its parts are hidden and when they come back. The box tests swap the menu
 * clock for gTicks, at 1000 ticks to the second, and put the default back with SetMenuClock({}) at
 * their end. Both kinds rely on the fixture for the scene manager, the menu manager and the
 * install root.
 */
#include "menu/scene/install.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "input/input.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/framework/scene_base.h"
#include "menu/panels/com_panels.h"
#include "menu/scene/menu_mode.h"
#include "menu/system/message_box.h"
#include "ui/window/window_test_util.h"

namespace {

uint64_t gTicks = 0;
uint64_t FakeTicks() { return gTicks; }
float FakeFrequency() { return 1000.0f; }

class InstallTest : public menu_test::EngineFixture {
 protected:
  // The root factory is registered before the menu manager is created, so that GetRoot(26) has an
  // install root to give.
  void SetUp() override {
    ResetSystemFlags();
    SetMenuRootFactory(26, MakeInstallRoot);
    CreateSceneManager();
    CreateMenuManager();
  }
  // Scenes are closed while both managers still exist, then the managers go in the reverse order
  // of SetUp.
  void TearDown() override {
    while (!GetOpenMenuScenes().empty()) GetOpenMenuScenes().back()->Close();
    DestroyMenuManager();
    DestroySceneManager();
    ClearMenuRootFactories();
    ResetSystemFlags();
  }
  // Queue 1 holds the update work and queue 6 the drawing, so one call is one whole frame.
  static void Frame() {
    TaskRunQueue(1);
    TaskRunQueue(6);
  }
};

// The install scene closes after exactly two input frames (the start run's
// and the update task's first) and leaves cursor, help bar and header shown.
TEST_F(InstallTest, InstallSceneClosesAfterTwoInputFramesWithItsPartsShownAgain) {
  CMenuObjManager* manager = GetMenuObjManager();
  auto* install = dynamic_cast<CMenuObjInstall*>(manager->GetRoot(26));
  ASSERT_NE(install, nullptr);
  // The sprite gives the background something whose hidden state can be read before and after the
  // scene.
  MenuSprDef def = menu_test::SpriteDef(1001);
  install->background()->GetSprManager()->AddSprite(def);
  ASSERT_NE(OpenMenuScene(15), nullptr);
  EXPECT_TRUE(GetSystemFlag(3));
  EXPECT_TRUE(GetSystemFlag(9));
  Frame();  // the start task joins the queue
  // The start task's first run only raises its counter from 0 to 1; Begin waits for the next one.
  Frame();
  Frame();  // Begin and the first input frame
  EXPECT_TRUE(install->started);
  EXPECT_TRUE(install->screenName()->IsHiddenNow());
  EXPECT_TRUE(install->helpBar()->IsHiddenNow());
  EXPECT_TRUE(manager->GetCursor()->IsHiddenNow());
  EXPECT_TRUE(install->background()->GetSprManager()->FindSprite(1001)->IsHidden());
  EXPECT_TRUE(IsMenuSceneOpen());
  Frame();  // the second input frame ends it
  EXPECT_FALSE(IsMenuSceneOpen());
  EXPECT_TRUE(GetOpenMenuScenes().empty());
  EXPECT_FALSE(install->screenName()->IsHiddenNow());
  EXPECT_FALSE(install->helpBar()->IsHiddenNow());
  EXPECT_FALSE(manager->GetCursor()->IsHiddenNow());
  EXPECT_FALSE(install->background()->GetSprManager()->FindSprite(1001)->IsHidden());
  EXPECT_FALSE(GetSystemFlag(3));
  EXPECT_FALSE(GetSystemFlag(9));
}

TEST_F(InstallTest, TimedBoxCountsWholeSecondsAndExpiresOnlyUnanswered) {
  SetMenuClock({FakeTicks, FakeFrequency});
  CMenuObjManager* manager = GetMenuObjManager();
  auto* box = new CMenuObjTimedMessageBox(manager);
  box->duration = 20;
  gTicks = 5000;
  box->Reset();
  box->Show();
  // The count is the duration less the elapsed seconds rounded up: 1 ms gives 20 - 1 = 19, and
  // 19001 ms gives 20 - 20 = 0.
  EXPECT_EQ(box->Remaining(5000), 20);
  EXPECT_EQ(box->Remaining(5001), 19) << "19 after any fraction of a second";
  EXPECT_EQ(box->Remaining(5000 + 19000), 1);
  EXPECT_EQ(box->Remaining(5000 + 19001), 0);
  EXPECT_EQ(box->Remaining(5000 + 99000), 0) << "never negative";
  // After 18 s there are 2 left, so drawing leaves the box alone; after 19.5 s the rounded count
  // is 0 and Draw itself marks it expired.
  gTicks = 5000 + 18000;
  box->Draw();
  EXPECT_FALSE(box->expired);
  gTicks = 5000 + 19500;
  box->Draw();
  EXPECT_TRUE(box->expired);
  box->Reset();
  EXPECT_FALSE(box->expired);
  EXPECT_FALSE(box->Input()) << "never finishes by input";
  // Unanswered at zero, its input closes it with answer 0.
  gTicks = 100000;
  box->Show();
  box->result = 0;
  // Exactly 20 s pass, and this time Input, not Draw, is the first to notice the zero.
  gTicks += 20000;
  EXPECT_FALSE(box->Input());
  EXPECT_TRUE(box->expired);
  EXPECT_TRUE(box->closing);
  EXPECT_EQ(box->result, 0);
  SetMenuClock({});
}

TEST_F(InstallTest, TimedBoxAnsweredBeforeZeroNeverExpires) {
  SetMenuClock({FakeTicks, FakeFrequency});
  window_test::FakeInput input;
  CMenuObjManager* manager = GetMenuObjManager();
  CMenuObjBase* root = manager->GetRoot(3);
  manager->SelectRoot(3);
  auto* box = new CMenuObjTimedMessageBox(manager);
  root->AddChild(box);
  box->duration = 20;
  gTicks = 1000;
  box->BeginTransition();
  box->SetMessage("Keep these settings?", CMenuObjMessageBox::kYesNo);
  box->Show();
  manager->InputFocused();
  manager->SetFocus(box, root);
  // 11000 - 1000 is 10 s, so 20 - 10 leaves time for the answer to count.
  gTicks = 11000;                       // ten seconds left
  window_test::Input().pressed = {49};  // cancel: answered no
  manager->InputFocused();
  EXPECT_EQ(box->result, 2);
  // With the press cleared, the second input pass can only finish the closing that the answer
  // began.
  window_test::Input().pressed.clear();
  manager->InputFocused();
  EXPECT_EQ(manager->GetFocus(), root) << "the answer gives the focus back";
  // The clock now stands 59 s after the start; input and drawing both run, since either could mark
  // an open box as expired.
  gTicks = 60000;  // long past zero
  manager->InputFocused();
  manager->DrawAll();
  EXPECT_FALSE(box->expired);
  EXPECT_EQ(box->result, 2);
  SetMenuClock({});
}

TEST_F(InstallTest, TemplateObjectAnswersFalse) {
  CMenuObjTemp temp(nullptr);
  EXPECT_FALSE(temp.Input());
  // The expected name includes the leading word "class", so the bare type name would not match.
  EXPECT_STREQ(temp.GetTypeName(), "class CMenuObjTemp");
}

}  // namespace
