// The formation editor on random analog values (any float the bits make)
// and pointer positions, with random stored points to start from: no
// sanitizer report, and every point the editor stores lies inside the left
// half disc (x^2 + y^2 <= 1, x <= -0.2).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/menu_fuzz_input.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/camp/strategy/strategy_screens.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "tools/btl_pack_writer.h"
#include "ui/window/window_services.h"

namespace {

menu_fuzz::Input& gInput = menu_fuzz::TheInput();
// The analog values of the move actions 0-3.
float gAnalog[4] = {};
constexpr int32_t kActions[] = {ACTION_Confirm,
                                ACTION_Cancel,
                                ACTION_Switch_Category_Left,
                                ACTION_Switch_Category_Right,
                                ACTION_Select_Menu_Item_Up,
                                ACTION_Select_Menu_Item_Down,
                                ACTION_Strategy_Default,
                                ACTION_Confirm};

void Setup() {
  static const bool done = [] {
    menu_fuzz::InstallMenuFuzzEnvironment();
    StrategyInputHooks hooks;
    hooks.firstPlayerPressed = [](int32_t) { return false; };
    hooks.firstPlayerReleased = [](int32_t) { return false; };
    hooks.analog = [](int32_t a) { return a >= 0 && a < 4 ? gAnalog[a] : 0.0f; };
    SetStrategyInputHooks(hooks);
    SetMenuRootFactory(10, MakeMenuObjStraMarch);
    return true;
  }();
  (void)done;
}

// One manager for every run (making one loads the menu textures, which
// costs far more than a run); each run opens the editor afresh.
CMenuObjManager* Manager() {
  static CMenuObjManager* manager = new CMenuObjManager();
  return manager;
}

float Float(const uint8_t* data, size_t size, size_t* at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = bits << 8 | (*at < size ? data[(*at)++] : 0);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  menu_if_test::FacadeState state({1, 2, 3, 4, 5});
  tools::BtlRec strategy(388);
  strategy.U32(4, 3).Text(8, "").U32(312, 0);
  state.Load<BTL::CKz5BtlFileTA>("Z5BTTA  ", tools::BtlShape::kStrategy, {strategy});
  for (int32_t p = 0; p < 5; ++p)
    MenuIF::SetMemberFormationPoint(p, 0, {Float(data, size, &at), Float(data, size, &at), 0});
  CMenuObjManager* manager = Manager();
  manager->SelectRoot(10);
  manager->ResetAll();
  manager->GetRoot(10)->param = 0;
  manager->BeginFocused();
  std::vector<bool> edited(5, false);
  for (int frame = 0; frame < 200 && at < size; ++frame) {
    const uint8_t op = next(), arg = next();
    gInput.NewFrame();
    switch (op % 6) {
      case 0: gInput.device = 1 + arg % 4; break;
      case 1:
        gInput.x = Float(data, size, &at);
        gInput.y = Float(data, size, &at);
        break;
      case 2: gAnalog[arg % 4] = Float(data, size, &at); break;
      default:
        gInput.pressed.push_back(kActions[arg % 8]);
        if (arg & 0x10) gInput.repeat.push_back(kActions[arg % 8]);
        if (arg & 0x20) gInput.released.push_back(kActions[(arg >> 3) % 8]);
        break;
    }
    auto* root = static_cast<CMenuObjStraMarch*>(manager->GetRoot(10));
    const bool editing = manager->GetFocus() == root->edit;
    manager->InputFocused();
    // The edit field stores the point of the member it has after the frame's
    // member switch.
    const int32_t member = root->edit->member;
    manager->UpdateFocused();
    manager->DrawAll();
    if (editing && member >= 0 && member < 5) edited[size_t(member)] = true;
    // Every point the editor stored is inside the allowed area.
    for (int32_t p = 0; p < 5; ++p) {
      if (!edited[size_t(p)]) continue;
      const game::state::FormationPoint point = MenuIF::GetMemberFormationPoint(p, 0);
      if (!(point.x * point.x + point.z * point.z <= 1.0f + 1e-5f) || !(point.x <= -0.2f)) std::abort();
    }
    if (gInput.pressed.size() == 1 && gInput.pressed[0] == ACTION_Strategy_Default)
      std::fill(edited.begin(), edited.end(), false);
  }
  return 0;
}
