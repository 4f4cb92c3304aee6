// The configuration screen's test harness: the menu manager with root 20
// and the demo layout's sets, a fresh game state, fake input and recorded
// menu sounds and draws, "settings.ini" in a private folder, and one input
// frame at a time.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/sysflag.h"
#include "gfx/device/front/front_test_env.h"
#include "input/bindings/action_table.h"
#include "menu/book/config/config_key.h"
#include "menu/book/config/config_screen.h"
#include "menu/book/config/config_video.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "script/game_commands/game_commands.h"
#include "tools/demo_config_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace config_test {

using window_test::Input;
constexpr int32_t kUp = ACTION_Select_Menu_Item_Up, kDown = ACTION_Select_Menu_Item_Down,
                  kLeft = ACTION_Select_Menu_Item_Left, kRight = ACTION_Select_Menu_Item_Right,
                  kConfirm = ACTION_Confirm, kCancel = ACTION_Cancel, kConfirmAlt = ACTION_Confirm_Alt,
                  kReset = ACTION_Reset;

// Runs the Python reader beside these tests with the arguments; its output.
inline std::string RunAnchor(const std::string& arguments) {
  std::string folder = KW_TEST_DATA_DIR;
  folder = folder.substr(0, folder.rfind('/'));
  FILE* p = popen(("python3 " + folder + "/config_anchor.py " + arguments).c_str(), "r");
  if (!p) return {};
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  EXPECT_EQ(pclose(p), 0) << arguments;
  return out;
}

// The demo layout with the configuration screen's sets.
inline std::vector<uint8_t> ConfigLayoutImage() {
  tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
  tools::AddConfigMenuSets(&desc);
  return tools::WriteMenuLayout(desc);
}

class ConfigFixture : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    for (int flag : {2, 3, 23, 36}) SetSystemFlag(flag, 0);
    script::game_commands::Environment().titleRequest = -1;
    script::game_commands::Environment().titleValueC = 0;
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    for (const auto& [id, text] : texts) SetText(id, text, text);
    SetMenuRootFactory(20, MakeMenuObjConfig);
    manager = std::make_unique<CMenuObjManager>();
    ASSERT_TRUE(manager->LoadMenuLayoutImage(ConfigLayoutImage()).ok());
    root = static_cast<CMenuObjConfig*>(manager->GetRoot(20));
  }
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    for (int flag : {23, 36}) SetSystemFlag(flag, 0);
    DeleteStringDic();
  }
  // The screen as scene 13 opens it: no node to return to.
  void Open() {
    manager->SelectRoot(20);
    manager->ResetAll();
    manager->BeginFocused();
    manager->UpdateFocused();
    Step();  // the root hands the focus to the list
    ASSERT_EQ(manager->GetFocus(), root->list);
  }
  // One frame: input, transitions and the draw.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> repeat = {},
            std::vector<int32_t> held = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().repeat_actions = std::move(repeat);
    Input().held_actions = std::move(held);
    const bool done = manager->InputFocused();
    Input().pressed.clear();
    Input().released.clear();
    Input().repeat_actions.clear();
    manager->UpdateFocused();
    manager->DrawAll();
    Input().held_actions.clear();
    return done;
  }
  void Press(int32_t action) { Step({action}, {}, {action}); }
  // Puts the list's cursor on a row.
  void CursorTo(int32_t row) {
    root->list->SetCursorIndex(row);
    Step();
  }
  const std::vector<int32_t>& Sounds() { return menu_test::Sounds(); }
  void ClearSounds() { menu_test::Sounds().clear(); }

  std::vector<std::pair<uint32_t, const char*>> texts = {
      {30742, "Press a key for %s."},
      {30743, "Key"},
      {30777, "Used by %s."},
      {30778, "%s (%s) is free."},
      {30697, "Forward"},
      {30716, "Guard"},
      {30726, "Attack"},
      {30733, "Field"},
      {30734, "Battle"},
      {30708, "Talk"},
      {30319, "Rank 3"},
      {30289, "Message speed"},
      {30335, "How fast."},
      {30784, "Keyboard"},
      {30785, "Pad"},
      {30674, "Resolution"},
  };
  menu_if_test::FacadeState state{1, 2, 3};
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  menu_test::DrawRecorder draws;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjConfig* root = nullptr;
};

}  // namespace config_test
