#include "app/battle_menu_hooks.h"

#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "input/input.h"
#include "menu/book/btl_menu.h"
#include "menu/model/menu_background.h"

namespace {

constexpr int32_t kPartySide = 1, kEnemySide = 2;

// The open menu's frame: the UI pad's presses, until it closes.
TaskHandle gMenuTask = 0;
void BattleMenuTask(TaskHandle self) {
  const uint32_t pressed = CSysInput::GetInstance().GetPressed(-1);
  menu::book::BtlMenuPad pad;
  pad.up = (pressed & input::kPadUp) != 0;
  pad.down = (pressed & input::kPadDown) != 0;
  pad.confirm = (pressed & input::kPadA) != 0;
  pad.cancel = (pressed & input::kPadB) != 0;
  BtlMenuUpdate(pad);
  if (BtlMenuIsMenuOpen()) return;
  DebugPrintf("battle: menu closed, outcome %d\n", GetBtlMenuState().outcome);
  TaskKill(&self);
  gMenuTask = 0;
}

void RequestOpen() {
  BtlMenuRequestOpen();
  DebugPrintf("battle: menu open\n");
  if (!gMenuTask) TaskCreate(&gMenuTask, 1, BattleMenuTask, 129, nullptr, "TaskBattleMenu");
}

// The enemy-name panel lists every enemy up.
void EnemyNames() {
  BtlMenuEnemyNameClear();
  for (int32_t i = 0;; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitByIndex(i);
    if (!u) break;
    if (u->GetSide() == kEnemySide && u->GetLifeState() == 0) BtlMenuEnemyNameSet(u->GetCharacterId(), 0);
  }
}

void CloseMenu() {
  if (gMenuTask) TaskKill(&gMenuTask);
  gMenuTask = 0;
  BtlMenuReset();
}

void EscapeRun() {
  for (int32_t i = 0;; ++i) {
    BTL::CBtlUnitBase* u = BTL::GetUnitByIndex(i);
    if (!u) break;
    if (u->GetSide() == kPartySide) u->SetRequestBits(BTL::req::kFlee);
  }
}

}  // namespace

void InstallBattleMenuHooks(BTL::BtlFlowHooks* flow) {
  BTL::BtlMenuHooks m;
  m.requestOpen = RequestOpen;
  m.isMenuOpen = BtlMenuIsMenuOpen;
  m.setMode = BtlMenuSetMode;
  m.selectSet = [](int32_t a, int32_t b) {
    BtlMenuSelectSetA(a);
    BtlMenuSelectSetB(b);
  };
  m.enemyNameClear = EnemyNames;
  m.setActor = [](int32_t unitId) {
    const BTL::CBtlUnitBase* u = BTL::GetUnitById(unitId);
    BtlMenuSetActor(u ? u->GetStatus() : nullptr);
  };
  m.getOutcome = [](int32_t* outcome, int32_t* chara, int32_t* id) {
    const menu::book::BtlMenuOutcome& o = GetBtlMenuState();
    *outcome = o.outcome;
    *chara = o.chara;
    *id = o.id;
  };
  m.unitOfChara = [](int32_t chara) { return BTL::FindUnitIdByCharacter(chara, 0); };
  m.closeScene = CloseMenu;
  m.setFlag868 = BtlMenuSetFlag868;
  BTL::SetBtlMenuHooks(m);
  flow->isMenuBackgroundOn = IsMenuBackgroundOn;
  flow->setMenuGlobalFlag = [](bool on) { on ? BtlMenuSetGlobalFlagOn() : BtlMenuSetGlobalFlagOff(); };
  flow->escapeRun = EscapeRun;
}
