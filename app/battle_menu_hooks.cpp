#include "app/battle_menu_hooks.h"

#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "input/input.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/model/menu_background.h"
#include "menu/scene/menu_mode.h"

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
  m.setMode = [](int32_t mode) { BtlMenuSetMode(&mode); };
  m.selectSet = [](int32_t a, int32_t b) {
    BtlMenuSelectSetA(a);
    BtlMenuSelectSetB(uint8_t(b));
  };
  m.enemyNameClear = EnemyNames;
  // The examined unit is not handed to the battle menu: root 22, the enemy
  // data view it would switch to, is still a plain object that never
  // returns to the battle menu.
  m.setActor = [](int32_t) {};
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
}
