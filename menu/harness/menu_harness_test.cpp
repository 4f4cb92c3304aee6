#include "menu/harness/menu_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/render/named_camera.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/camp/status/status_screen.h"
#include "menu/framework/menu_shared.h"
#include "menu/model/menu_background.h"
#include "menu/panels/com_chara.h"
#include "menu/panels/com_panels.h"
#include "menu/scene/menu_mode.h"
#include "sound/game/script_se.h"

namespace {

using menu_harness::FrameInput;
using menu_harness::Phase;
using ui::window::ActionHeld;
using ui::window::ActionPressed;
using ui::window::ActionReleased;
using ui::window::ActionRepeat;

// A menu object that notes what the input source answers in its input, and
// plays a menu sound and a one-shot when asked.
class Probe : public CMenuObjBase {
 public:
  Probe() : CMenuObjBase(nullptr) {}
  const char* GetTypeName() const override { return "class CMenuObjProbe"; }
  bool Input() override {
    std::string seen = std::to_string(ui::window::ActiveDeviceKind()) + ":";
    for (int32_t action : {ACTION_Confirm, ACTION_Cancel}) {
      seen += ActionPressed(action) ? "p" : "-";
      seen += ActionRepeat(action) ? "r" : "-";
      seen += ActionHeld(action) ? "h" : "-";
      seen += ActionReleased(action) ? "x" : "-";
    }
    float x = 0, y = 0;
    if (ui::window::ActiveDeviceKind() == ui::window::kDeviceMouse && MenuPointer(&x, &y))
      seen += " at " + std::to_string(int(x)) + "," + std::to_string(int(y));
    if (MenuWheelPendingUp() || MenuWheelPendingDown())
      seen += " wheel " + std::to_string(MenuWheelPendingUp()) + "/" + std::to_string(MenuWheelPendingDown());
    MenuWheelPendingUp() = MenuWheelPendingDown() = 0;
    seen += " pad " + std::to_string(CSysInput::GetInstance().GetPressed(0)) + "/" +
            std::to_string(CSysInput::GetInstance().GetHeld(0));
    frames.push_back(seen);
    if (sound) {
      PlaySe(sound);
      PlaySe2DOneShot("SEL_PROBE", 100.0f, 0.0f, 0);
      sound = 0;
    }
    return false;
  }
  std::vector<std::string> frames;
  int32_t sound = 0;
};

// Each phase reads as the input layer answers it (a press is also held and
// repeating on its first frame), on the device given, with the pointer, the
// wheel and player 1's pad; and nothing carries over into the next frame.
TEST(MenuHarness, ScriptedFramesReadAsThePlayersInput) {
  menu_harness::MenuHarness h;
  Probe probe;
  h.OpenTree(&probe);
  FrameInput pointer;
  pointer.Pointer(300, 200).On(ACTION_Cancel, Phase::kHeld).wheel = -2;
  h.Play({menu_harness::Press(ACTION_Confirm), menu_harness::Repeat(ACTION_Confirm, ui::window::kDeviceDirectInputPad),
          menu_harness::Hold(ACTION_Confirm), menu_harness::Release(ACTION_Confirm), pointer,
          menu_harness::PadPress(input::kPadA), menu_harness::PadHold(input::kPadRight), FrameInput{}});
  const std::vector<std::string> expected = {"2:prh----- pad 0/0",
                                             "4:-rh----- pad 0/0",
                                             "2:--h----- pad 0/0",
                                             "2:---x---- pad 0/0",
                                             "1:------h- at 300,200 wheel 0/16 pad 0/0",
                                             "3:-------- pad 4096/4096",
                                             "3:-------- pad 0/8",
                                             "2:-------- pad 0/0"};
  EXPECT_EQ(probe.frames, expected);
  EXPECT_EQ(h.frame(), 8);

  probe.sound = 3;
  h.Step();
  EXPECT_EQ(h.TakeSounds(), (menu_harness::SoundLog{"se 3", "one SEL_PROBE"}));
  EXPECT_TRUE(h.sounds().empty());
}

// The status screen opened from the top row on the demo layout with four
// members: the backdrop takes the field's view and flag 24, the portrait
// row moves 280 units right with its fifth to ninth portraits hidden;
// leaving gives the view and the flag back, with the switch and leave
// sounds in order.
TEST(MenuHarness, TheStatusScreensBackdropAndPortraitRowAroundItsOpenTime) {
  menu_harness::MenuHarness h{3, 1, 2, 5};
  ASSERT_TRUE(h.BuildManager(
      {{1, [](CMenuObjManager* m) -> CMenuObjBase* { return new menu_test::TestObj(m, "class CMenuObjTop"); }},
       {13, MakeMenuObjStatus}}));
  gCurrentFieldCamera = 0x1234;
  MenuMemberCursor = 0;
  h.OpenRootFrom(13, 1);
  h.Steps(40);
  auto* status = static_cast<CMenuObjStatus*>(h.manager()->GetRoot(13));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(h.Focus(), status->names);
  EXPECT_TRUE(IsMenuBackgroundOn());
  EXPECT_EQ(GetMenuBackgroundMode(), 1);
  EXPECT_NE(gCurrentFieldCamera, 0x1234u);
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const menu_harness::SpriteState portrait = h.Sprite(status->members, 1000 + i);
    ASSERT_TRUE(portrait.found);
    EXPECT_EQ(portrait.visible, i < 4);
    if (i < 4) EXPECT_FLOAT_EQ(portrait.x, 56.0f * float(i) + 280.0f);
  }

  h.TakeSounds();
  h.Step(menu_harness::Press(ACTION_Switch_Category_Right));
  EXPECT_EQ(status->param, 1);
  h.Step(menu_harness::Release(ACTION_Cancel));
  h.Steps(2);
  EXPECT_EQ(h.TakeSounds(), (menu_harness::SoundLog{"se 5", "se 2"}));
  EXPECT_NE(h.Focus(), status->names);
  EXPECT_FALSE(IsMenuBackgroundOn());
  EXPECT_EQ(GetMenuBackgroundMode(), 0);
  EXPECT_EQ(gCurrentFieldCamera, 0x1234u);
  gCurrentFieldCamera = 0;
}

// A fallen member's compact status panel on the demo layout shows the grey
// portrait; a standing one's does not.
TEST(MenuHarness, AFallenMembersStatusPanelShowsTheGreyPortrait) {
  menu_harness::MenuHarness h{1, 2};
  ASSERT_TRUE(h.BuildManager({}));
  for (int32_t position : {0, 1}) {
    GetGameData().GetPartyMemberStatus(position)->b.maxHp = 200;
    GetGameData().GetPartyMemberStatus(position)->b.hp = position == 0 ? 200 : 0;
  }
  CMenuObjComStatus panel(h.manager());
  panel.ApplyLayout(h.manager()->GetLayoutImage().data(), h.manager()->GetLayoutImage().size());
  for (int32_t position : {0, 1}) {
    SCOPED_TRACE(position);
    panel.param = position;
    h.OpenTree(&panel);
    h.Steps(2);
    const menu_harness::SpriteState portrait = h.Sprite(&panel, 1300);
    ASSERT_TRUE(portrait.found);
    EXPECT_TRUE(portrait.visible);
    EXPECT_EQ(portrait.grey, position == 1);
    h.CloseTree();
  }
  panel.GetSprManager()->Clear();
}

// A scene opened through the harness runs its tree on its own tasks, once
// a frame: the harness does not step the tree a second time.
TEST(MenuHarness, AnOpenSceneRunsItsTreeOnceAFrame) {
  menu_harness::MenuHarness h;
  ASSERT_TRUE(h.BuildManager(
      {{26, [](CMenuObjManager* m) -> CMenuObjBase* { return new menu_test::TestObj(m, "class CMenuObjInstall"); }}}));
  EXPECT_FALSE(h.OpenScene(-5));
  ASSERT_TRUE(h.OpenScene(15));
  auto* root = static_cast<menu_test::TestObj*>(h.manager()->GetRoot(26));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(IsMenuSceneOpen());
  EXPECT_EQ(h.RootIndex(), 26);
  EXPECT_EQ(h.Focus(), root);
  const int inputs = root->inputs, draws = root->draws;
  h.Steps(5, menu_harness::Press(ACTION_Confirm));
  EXPECT_EQ(root->inputs - inputs, 5);
  EXPECT_EQ(root->draws - draws, 5);
}

}  // namespace
