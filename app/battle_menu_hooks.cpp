#include "app/battle_menu_hooks.h"

#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/file/load_file.h"
#include "battle/present/hud/hud_world.h"
#include "engine/task.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "input/input.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_shared.h"
#include "menu/model/menu_background.h"
#include "menu/scene/menu_mode.h"
#include "ui/window/window_services.h"

namespace {

constexpr int32_t kPartySide = 1, kEnemySide = 2;
constexpr int32_t kBattleMenuScene = 10;

MenuSceneRecord* OpenRecord() {
  for (MenuSceneRecord* r : GetOpenMenuScenes())
    if (r->id == kBattleMenuScene) return r;
  return nullptr;
}

void OpenScene() {
  if (OpenRecord()) return;
  if (OpenMenuScene(kBattleMenuScene)) DebugPrintf("battle: menu scene opened\n");
}

void CloseScene() {
  if (MenuSceneRecord* r = OpenRecord()) r->Close();
}

void RequestOpen() {
  BtlMenuRequestOpen();
  DebugPrintf("battle: menu open\n");
}

// The enemy-name panel lists every enemy up.
void EnemyNames() {
  BtlMenuEnemyNameClear();
  for (int32_t i = 0;; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitByIndex(i);
    if (!u) break;
    if (u->GetSide() == kEnemySide && u->GetLifeState() == 0) BtlMenuEnemyNameSet(u->GetCharacterId(), 1);
  }
}

// The enemy data view shows the examined unit's status record; an enemy
// examined is marked seen in the monster book.
void ShowExamined(int32_t unitId) {
  BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
  BtlMenuShowUnitData(u ? u->GetStatus() : nullptr);
}
void MarkExamined(int32_t unitId) {
  const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
  if (u && u->GetSide() != kPartySide) GetGameData().SetEnemyBookBit(u->GetCharacterId());
}

// The pad unit's target selection reads the battle menu: its member panels
// as the mouse's targets (layout units, as the menu pointer), the panel of
// the chosen member highlighted, the menu's choice and command for an
// order, and the configuration's item-request setting as the order option.
// The units' frame feeds the member panels.
void InstallUnitMenuHooks() {
  BTL::PadUnitHooks pad = BTL::GetPadUnitHooks();
  pad.partyPanelRect = [](int32_t slot, RECT* r) {
    int32_t rect[4];
    if (!BtlMenuMemberPanelRect(slot, rect)) return false;
    *r = RECT{rect[0], rect[1], rect[2], rect[3]};
    return true;
  };
  pad.highlightPanel = [](int32_t slot) { slot >= 0 ? BtlMenuHighlightMember(1, slot) : BtlMenuHighlightMember(0, 0); };
  pad.menuChoice = [] {
    const BtlMenuState* s = GetBtlMenuState();
    return s ? s->param : 0;
  };
  pad.menuPage = [] {
    const BtlMenuState* s = GetBtlMenuState();
    return s ? s->command : 0;
  };
  pad.orderOption = [] { return CConfigData::Get()->GetItemRequestSetting() != 0; };
  pad.mouseClick = [](int32_t* x, int32_t* y) {
    float fx = 0, fy = 0;
    if (!MenuMouseActive() || !ui::window::ActionPressed(ACTION_Confirm) || !MenuPointer(&fx, &fy)) return false;
    *x = int32_t(fx);
    *y = int32_t(fy);
    return true;
  };
  pad.activeDeviceIsPad = [] { return ui::window::IsPadDevice(ui::window::ActiveDeviceKind()); };
  pad.resetMouse = MenuClearPointerForPad;
  BTL::SetPadUnitHooks(pad);

  // The party units' member panels: the portrait's row by the unit's
  // action, the player linked to a member, the weapon form.
  BTL::UnitFrameHooks f = BTL::GetUnitFrameHooks();
  f.panelPicture = BtlMenuMemberSetValue;
  f.panelLink = [](int32_t on, int32_t slot, int32_t mark) { BtlMenuLinkMember(uint8_t(on != 0), slot, mark); };
  f.panelForm = BtlMenuMemberSetValue2;
  BTL::SetUnitFrameHooks(f);
}

// An information panel of the result screen and the growth notices: made
// without a menu owner, laid out as the menu's layout says and begun.
void* CreateInfoPanel() {
  auto* panel = new CMenuObjBtlInfo(nullptr);
  if (const CMenuObjManager* m = GetMenuObjManager())
    panel->ApplyLayout(m->GetLayoutImage().data(), m->GetLayoutImage().size());
  panel->BeginTransition();
  return panel;
}
CMenuObjBtlInfo* Info(void* panel) { return static_cast<CMenuObjBtlInfo*>(panel); }

void EscapeRun() {
  for (int32_t i = 0;; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitByIndex(i);
    if (!u) break;
    if (u->GetSide() == kPartySide) u->SetRequestBits(BTL::req::kFlee);
  }
}

}  // namespace

void InstallResultMenuHooks(BTL::HudHooks* h) {
  h->gradeClear = BtlMenuGradeClear;
  h->gradeLine = BtlMenuResultText;
  h->gradeShow = [](bool shown) { shown ? BtlMenuShowGrade() : BtlMenuHideGrade(); };
  h->helpShow = [](bool shown) { shown ? BtlMenuShowHelp() : BtlMenuHideHelp(); };
  h->helpSwitch = [](bool on) {
    on ? BtlMenuHelpOn() : BtlMenuHelpOff();
    on ? BtlMenuHelpAltOn() : BtlMenuHelpAltOff();
  };
  h->cookShow = [](bool shown) { shown ? BtlMenuShowCook() : BtlMenuHideCook(); };
  h->supportSet = BtlMenuSupportSet;
  h->supportHide = BtlMenuHideSupport;
  h->infoCreate = CreateInfoPanel;
  h->infoEnd = [](void* panel) {
    Info(panel)->TakeStopRequest();
    delete Info(panel);
  };
  h->infoSetX = [](void* panel, float x) { Info(panel)->layout.restX = Info(panel)->current.restX = x; };
  h->infoClear = [](void* panel) { Info(panel)->Clear(); };
  h->infoAddEntry = [](void* panel, int32_t item, int32_t count) { Info(panel)->AddEntry(item, count); };
  h->infoSetText = [](void* panel, const char* text) { Info(panel)->SetText(text); };
  h->infoUpdate = [](void* panel) { Info(panel)->UpdateTransition(); };
  h->infoDraw = [](void* panel) { Info(panel)->Draw(); };
}

void InstallBattleMenuHooks(BTL::BtlFlowHooks* flow) {
  BTL::BtlMenuHooks m;
  m.requestOpen = RequestOpen;
  m.isMenuOpen = BtlMenuIsMenuOpen;
  m.setMode = [](int32_t mode) { BtlMenuSetMode(&mode); };
  m.selectSet = [](int32_t a, int32_t b) {
    BtlMenuSelectSetA(a);
    BtlMenuSelectSetB(uint8_t(b));
  };
  m.enemyNameClear = EnemyNames;
  m.setActor = ShowExamined;
  m.examine = MarkExamined;
  m.getOutcome = [](int32_t* outcome, int32_t* chara, int32_t* id) {
    const BtlMenuState* s = GetBtlMenuState();
    *outcome = s ? s->result : 0;
    *chara = s ? s->charaId : 0;
    *id = s ? s->param : 0;
    DebugPrintf("battle: menu closed, outcome %d\n", *outcome);
  };
  m.unitOfChara = [](int32_t chara) { return BTL::FindUnitIdByCharacter(chara, 0); };
  m.openScene = OpenScene;
  m.closeScene = CloseScene;
  m.setFlag868 = [](int32_t value) { BtlMenuSetControlSwitch(uint8_t(value)); };
  m.setChangeControlMode = [](bool on) { BtlMenuSetControlSwitch(on ? 1 : 0); };
  BTL::SetBtlMenuHooks(m);
  flow->isMenuBackgroundOn = [] { return false; };
  flow->setMenuGlobalFlag = [](bool on) { on ? BtlMenuSetGlobalFlagOn() : BtlMenuSetGlobalFlagOff(); };
  flow->escapeRun = EscapeRun;
  InstallUnitMenuHooks();
}
