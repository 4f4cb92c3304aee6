// Random menu input on every device kind and random calls of the battle's
// BtlMenu* functions against the battle menu (root 5) and the enemy data
// view (root 22), over a random party with random HP, ailments and control
// modes, and the pause and menu flags switched: no sanitizer report, the
// menu's result within 0-3, its command within 0-6, and every cursor inside
// its list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/user_tables.h"
#include "fuzz/menu_fuzz_input.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_object.h"
#include "input/bindings/action_table.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/book/battle/btl_enemy_view.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "ui/window/window_services.h"

namespace {

// Plays up to 400 frames of menu calls and device input on one menu manager that is kept for the
// whole process. Each input first rebuilds the party, flags and unit record and puts the battle
// menu's fields back by hand, since the manager carries them over. A frame then makes one call or
// input change, returns to root 5 if another screen took over, runs input, update and draw in that
// order, and checks the menu's ranges. At the end the focused tree is stopped before the character
// pool is reset.
menu_fuzz::Input& gInput = menu_fuzz::TheInput();

// Indexed by a value modulo 8; Confirm is listed twice, so it comes up twice as often as the
// others.
constexpr int32_t kActions[] = {ACTION_Select_Menu_Item_Left,
                                ACTION_Select_Menu_Item_Right,
                                ACTION_Select_Menu_Item_Up,
                                ACTION_Select_Menu_Item_Down,
                                ACTION_Confirm,
                                ACTION_Cancel,
                                ACTION_Switch_Control_Mode,
                                ACTION_Confirm};
// These flags are cleared before and after each input, so that none carries over.
constexpr int kFlags[] = {2, 3, 5, 9, 16, 24, 32};

void Setup() {
  static const bool done = [] {
    menu_fuzz::InstallMenuFuzzEnvironment();
    // The data view's model is a character of the character pool.
    InitCharaSystem();
    // Both factories are set before the manager is created, and the checks then cast its root 5 to
    // the type made here.
    SetMenuRootFactory(5, MakeMenuObjBtl);
    SetMenuRootFactory(22, MakeMenuObjSpectacles);
    CreateMenuManager();
    return true;
  }();
  (void)done;
}

// A broken invariant names itself before the abort.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "btl_menu_fuzz: %s\n", what);
  std::abort();
}

void Check(CMenuObjManager* manager) {
  auto* root = static_cast<CMenuObjBtl*>(manager->GetRoot(5));
  const BtlMenuState* state = GetBtlMenuState();
  Require(state && state == &root->state, "the menu state is root 5's");
  Require(state->result >= 0 && state->result <= 3, "result within 0-3");
  Require(state->command >= 0 && state->command <= 6, "command within 0-6");
  Require(root->select->cursor >= 0 && root->select->cursor <= 6, "the command cursor within 0-6");
  // A party larger than the panel count shows only the first panels.
  const int32_t shown = std::min(MenuIF::GetPartyCount(), CMenuObjBtlStatus::kMembers);
  // With three members shown the cursor may be 0 to 2; with none it must be 0.
  Require(root->status->cursor >= 0 && root->status->cursor <= std::max(shown - 1, 0),
          "the member cursor inside the shown party");
  for (const CMenuObjBtlStatusOne* m : root->status->members)
    Require(m->popTimer1 >= 0 && m->popTimer2 >= 0 && m->modeNoticeTimer >= 0, "the member panels' timers");
  Require(root->slideOffset >= 0 && root->slideOffset <= CMenuObjBtl::kSlideLimit, "the slide within 0-350");
  int32_t rect[4];
  // Asks for -1 and 4 too: the call must return true exactly for the positions that are shown.
  for (int32_t p = -1; p <= 4; ++p)
    Require(BtlMenuMemberPanelRect(p, rect) == (p >= 0 && p < shown), "a panel rectangle for each shown member");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  size_t at = 0;
  // Gives 0 once the input is used up, so a short input still completes the party and unit set-up.
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  GameDataReset();
  ResetUserTables();
  std::fill(std::begin(GetGameData().data.party), std::end(GetGameData().data.party), 0u);
  GetGameData().data.leader = 0;
  const int32_t members = 1 + next() % 9;
  // One to nine joins with ids 1 to 9, which may repeat, so the loop below asks for the actual
  // party count.
  for (int32_t i = 0; i < members; ++i) GetGameData().PartyIn(1 + next() % 9);
  for (int32_t i = 0; i < MenuIF::GetPartyCount(); ++i)
    if (CPCStatus* pc = GetGameData().GetPartyMemberStatus(i)) {
      // One byte sets all three: 9 gives no HP, the ailment and mode 0, while 10 gives 100 HP, the
      // ailment and mode 1.
      const uint8_t b = next();
      pc->b.hp = b % 3 == 0 ? 0 : 100;
      if (b & 8) pc->AddAilment(0x8);
      GetGameData().SetControlMode(i, b % 3);
    }
  // Each slot gets -1, 0 or 1.
  for (int32_t i = 0; i < 4; ++i) gUserSlots[i] = int8_t(int32_t(next() % 3) - 1);
  for (int flag : kFlags) SetSystemFlag(flag, 0);
  SetSystemFlag(2, 1);
  // A unit record for the data view, with random elements and gauges.
  CPCStatus unit;
  unit.SetCharaId(int32_t(next()) * 3);
  // Ranges from -100 to 410, so negative elements are shown as well.
  for (int32_t i = 0; i < 7; ++i) unit.b.element[i] = int32_t(next()) * 2 - 100;
  for (int32_t i = 0; i < 3; ++i) {
    // The maximum runs from -50 to 205 and the value from 0 to 255, so a gauge can be asked to
    // exceed its maximum or to have a negative one.
    unit.SetSubGaugeMax(i, float(next()) - 50);
    unit.SetSubGauge(i, float(next()));
  }
  // The one manager the BtlMenu* functions find, made once (it loads its
  // textures); each input starts from the battle menu's first contents.
  CMenuObjManager* manager = GetMenuObjManager();
  auto* root = static_cast<CMenuObjBtl*>(manager->GetRoot(5));
  // From here to the gauges the fields are reset one by one, because the root is reused and the
  // last input's cursor or request would otherwise make a run depend on the one before it.
  root->state = BtlMenuState{};
  root->initialCommand = 0;
  CMenuObjBtlSelect* select = root->select;
  select->cursor = select->animCounter = select->disabledMask = select->frameCount = 0;
  select->closeRequest = select->escapeAlt = 0;
  for (float& c : select->iconColumn) c = 0;
  root->enemyNames->Clear();
  root->grade->Clear();
  root->info->Clear();
  root->support->charaId = 0;
  for (CMenuObjBtlGauge* g : {root->escapeGauge, root->itemGauge}) g->SetValue(80, 100);
  BtlMenuSetGlobalFlagOff();
  // Root 5 is selected first, so that BeginFocused starts the battle menu even if the last input
  // ended on another root.
  manager->SelectRoot(5);
  manager->ResetAll();
  manager->BeginFocused();
  for (int frame = 0; frame < 400 && at < size; ++frame) {
    const uint8_t op = next(), arg = next();
    // The key lists last one frame, while the device and pointer position stay until case 14
    // changes them.
    gInput.pressed.clear();
    gInput.released.clear();
    gInput.repeat.clear();
    const int32_t position = int32_t(arg % 7) - 1;  // -1 to 5: outside the panels as well
    switch (op % 16) {
      case 0: BtlMenuRequestOpen(); break;
      case 1: {
        // Gives -1 to 7, one past each end of the 0-6 the check demands; 8 gives 7. The top bit
        // passes null instead.
        const int32_t command = int32_t(arg % 9) - 1;
        BtlMenuSetMode(arg & 0x80 ? nullptr : &command);
        break;
      }
      case 2:
        BtlMenuSelectSetA(int32_t(arg) | (int32_t(next()) << 8));
        BtlMenuSelectSetB(next() & 1);
        break;
      case 3: BtlMenuSelectArm(); break;
      case 4: BtlMenuShowUnitData(arg & 1 ? &unit : nullptr); break;
      // Offsets from -20 to 379 go beyond both ends of the 0-350 slide.
      case 5: BtlMenuSlidePanels(arg & 1, float(next() % 400) - 20); break;
      case 6:
        BtlMenuHighlightMember(arg & 0x80 ? 1 : 0, position);
        BtlMenuLinkMember(next() & 1, position, int32_t(next() % 6) - 1);
        break;
      case 7:
        // Reaches 255 * 97 = 24735, for numbers of one to five digits.
        BtlMenuMemberPopValue(position, int32_t(next()) * 97);
        BtlMenuMemberSetA(position, int32_t(next()) - 128);
        BtlMenuMemberSetB(position, next() & 1);
        BtlMenuMemberSetC(position, next() & 1);
        break;
      case 8:
        BtlMenuMemberSetValue(position, int32_t(next() % 6) - 1);
        BtlMenuMemberSetValue2(position, int32_t(next() % 7) - 1);
        BtlMenuMemberSetPair(position, int32_t(next()) * 7, int32_t(next() % 6) - 1);
        if (next() & 1) BtlMenuMemberClear(position);
        break;
      case 9:
        if (arg & 1) BtlMenuEnemyNameClear();
        // Ids run from 90 to 345. An odd argument clears the names first; otherwise the new one is
        // set over what is there.
        BtlMenuEnemyNameSet(int32_t(next()) + 90, next() % 3);
        break;
      case 10:
        arg & 1 ? BtlMenuSetGlobalFlagOn() : BtlMenuSetGlobalFlagOff();
        arg & 2 ? BtlMenuSupportSet(int32_t(next() % 12) - 1) : BtlMenuHideSupport();
        BtlMenuSetControlSwitch(next() & 1);
        break;
      case 11:
        if (CMenuObjBtlGauge* g = arg & 1 ? GetBtlEscapeGauge() : GetBtlItemGauge()) {
          // Values from -300 to 3015 against maxima from -20 to 235 include a zero maximum and
          // overfull gauges.
          g->SetValue(int32_t(next()) * 13 - 300, int32_t(next()) - 20);
          arg & 2 ? g->Show() : g->Hide();
        }
        break;
      case 12:
        switch (arg % 6) {
          case 0: BtlMenuShowGrade(); break;
          case 1: BtlMenuHideGrade(); break;
          case 2: BtlMenuGradeClear(); break;
          case 3: BtlMenuResultText("a", arg & 8 ? nullptr : "b"); break;
          case 4: arg & 8 ? BtlMenuShowCook() : BtlMenuHideCook(); break;
          default: arg & 8 ? BtlMenuHelpOn() : BtlMenuHelpAltOff(); break;
        }
        break;
      // An argument of 10 picks entry 3, which is flag 9, and bit 3 sets it to 1.
      case 13: SetSystemFlag(kFlags[arg % 7], (arg >> 3) & 1); break;
      case 14:
        gInput.device = 1 + arg % 4;
        gInput.x = float(next()) * 5;
        gInput.y = float(next()) * 3;
        break;
      default:
        // An argument of 0x34 presses and repeats entry 4, Confirm, and releases entry 6,
        // Switch_Control_Mode, in the same frame.
        gInput.pressed.push_back(kActions[arg % 8]);
        if (arg & 0x10) gInput.repeat.push_back(kActions[arg % 8]);
        if (arg & 0x20) gInput.released.push_back(kActions[(arg >> 3) % 8]);
        break;
    }
    // A camp screen the member choice went to (a plain root here) hands
    // back to the battle menu as the real screens do.
    const int32_t index = manager->GetRootIndex();
    // Root 22 is left alone, since the data view is also under test. Any other root would leave
    // the remaining frames away from the battle menu.
    if (index != 5 && index != 22) {
      manager->SelectRoot(5);
      manager->BeginFocused();
    }
    manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
    Check(manager);
  }
  // The focused tree stops (the data view takes its model and background
  // down with it).
  manager->EndFocused();
  // Runs after EndFocused, as the data view's model must be let go before its pool is reset.
  InitCharaPool();
  for (int flag : kFlags) SetSystemFlag(flag, 0);
  ResetUserTables();
  return 0;
}
