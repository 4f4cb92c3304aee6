// The battle HUD's view of the units and the game data, its steps in the
// battle's start-up and tear-down, and the flow's calls into it. The battle
// menu's panels come with the battle menu's hooks (battle_menu_hooks); the
// HUD's effect objects come with their own piece.
#include "app/battle_hud_hooks.h"

#include <cmath>
#include <string>

#include "app/battle_menu_hooks.h"
#include "app/demo_battle.h"
#include "base/bytes.h"
#include "battle/core/battle_draw.h"
#include "battle/core/step_hooks.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/main_win.h"
#include "battle/core/tables/tables.h"
#include "battle/present/camera_task.h"
#include "battle/present/effect_manager.h"
#include "battle/present/hud/grow_task.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_world.h"
#include "battle/present/hud/unit_marks.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_strike_items.h"
#include "engine/file/load_file.h"
#include "game/state/config_data.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "input/input.h"
#include "menu/facade/menu_if_system.h"
#include "input/devices/input_manager.h"
#include "menu/book/menu_tables.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"

namespace {

bool GetUnit(int32_t unitId, BTL::HudUnitInfo* out) {
  const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
  if (!u) return false;
  out->side = u->GetSide();
  out->position = *u->GetPosition();
  out->height = (u->GetBoundsMax()->y - u->GetBoundsMin()->y) * u->GetScale()->y;
  out->charaId = u->GetCharacterId();
  out->targetId = u->GetTargetId();
  return true;
}

// A theft's message in the unit-less arte-name box: text slot 0 holds the
// stolen item's name or the amount of money the text refers to.
void ShowStrikeMessage(int32_t textId, int32_t itemId, int32_t amount) {
  BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
  if (!m) return;
  if (itemId != 0) {
    const CItemData& items = GetItemData();
    const std::string name = items.GetName(items.GetIndex(itemId));
    ::SetTextSlotString(0, name.c_str(), nullptr);
  } else {
    ::SetTextSlotNumber(0, amount, nullptr);
  }
  m->ShowArtsName(0, GetTextById(uint32_t(textId)), 0);
}

// The fatal strikes', thefts' and battle items' reach into the HUD, the
// input, the AI scripts and the battle's state. The item effect on a unit
// plays in the unit's effect groups, which units do not have yet; it stays
// empty.
void InstallStrikeItemHooks() {
  BTL::StrikeItemHooks h;
  h.sendLeaderDownEvent = [](BTL::CBtlUnitChara* unit, int32_t leaderId) { unit->SendLeaderDownEvent(leaderId); };
  h.showMessage = ShowStrikeMessage;
  h.showNameMessage = [](int32_t textId, const char* name) {
    BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    if (!m) return;
    ::SetTextSlotString(0, name, nullptr);
    m->ShowArtsName(0, GetTextById(uint32_t(textId)), 0);
  };
  // The HUD's numbers show HP only: restored HP rises as a recovery number,
  // restored TP shows on the party panel alone.
  h.showRecovery = [](BTL::CBtlUnitChara* unit, int32_t hp, int32_t) {
    BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    if (m && hp > 0) m->ShowDamage(unit->GetUnitId(), -hp);
  };
  h.uiInputDevice = [] { return CSysInput::GetInstance().GetUiInputDevice(); };
  h.inTutorial = [] {
    BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
    return root && root->State().IsTutorialRun();
  };
  BTL::SetStrikeItemHooks(h);
}

// A unit's HUD marks: the cursor and gauge 250 above the unit (units carry
// no marker bone yet), the information at the top of its bounds, the aim
// ring on the ground at the aim point.
void DrawUnitMarksOf(BTL::CBtlUnitBase* unit, const BTL::UnitMarks& marks) {
  if (!marks.cursorSlots && !marks.aimRing && !marks.targetInfo && !marks.hpGauge) return;
  const Vec3 at = *unit->GetPosition();
  BTL::UnitMarkView v;
  v.cursorSlots = marks.cursorSlots;
  v.markerPoint = {at.x, at.y + 250.0f, at.z};
  v.aimRing = marks.aimRing;
  v.aimPoint = {unit->GetParam62()->x, 0.0f, unit->GetParam62()->z};
  v.aimRadius = unit->GetParam64();
  v.targetInfo = marks.targetInfo;
  v.headPoint = {at.x, at.y + (unit->GetBoundsMax()->y - unit->GetBoundsMin()->y) * unit->GetScale()->y, at.z};
  if (const CPCStatus* s = marks.targetInfo ? unit->GetStatus() : nullptr) {
    v.name = s->GetDisplayName();
    v.hp = s->GetHp();
    v.maxHp = s->GetMaxHp();
  }
  v.hpGauge = marks.hpGauge;
  v.hpGaugeEmpty = marks.hpGaugeEmpty;
  const BTL::CBtlMainState* state = BTL::GetBtlMainState();
  v.frame = state ? state->GetFrame() : 0;
  CSysTexObj* textures[BTL::kMarkTexCount];
  for (int32_t i = 0; i < BTL::kMarkTexCount; ++i) textures[i] = unit->GetHudTexture(i);
  BTL::DrawUnitMarks(v, textures);
}

// The units' state frame: movement read from the D-pad or the sticks for
// the confused pad, damage numbers of lasting losses, a withdrawn order's
// request line taken off the member panels, and the end of a timed
// removal (the camera lets the unit go, the effects run on). The
// configuration keeps no pad per party slot: the one player's pad drives
// the party's first slot, as a single player expects. The party panels'
// hooks come with the battle menu's (battle_menu_hooks); the vibration
// settings have no source yet.
void InstallUnitFrameHooks() {
  BTL::UnitFrameHooks f = BTL::GetUnitFrameHooks();
  f.dpadMovement = [] { return CConfigData::Get()->GetButtonType() != 0; };
  f.slotPad = [](int32_t slot) { return slot == 0 ? 0 : -1; };
  f.showDamage = [](int32_t unitId, int32_t value) {
    if (BTL::CBtl2DManagerTask* m = BTL::Get2DManager()) m->ShowDamage(unitId, value);
  };
  f.drawMarks = DrawUnitMarksOf;
  f.removeUnitGauges = [](int32_t unitId) {
    if (BTL::CBtl2DManagerTask* m = BTL::Get2DManager()) m->RemoveUnitGauges(unitId);
  };
  f.timedRemoval = [](int32_t unitId) {
    if (BTL::CBtlCameraTask* c = BTL::GetCameraTask()) c->ReleaseUnitFocus(unitId);
    if (BTL::CBtlEffectManagerTask* e = BTL::GetEffectManager()) e->SetAllEffectPause(false);
  };
  BTL::SetUnitFrameHooks(f);

  // The pad-driven unit's system sounds and the camera's yaw its sticks
  // turn by; the battle menu's panels and choices are installed with the
  // battle menu's hooks.
  BTL::PadUnitHooks pad = BTL::GetPadUnitHooks();
  pad.playSe = [](const char* label) {
    if (BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot()) root->SoundPool().Play(label, 0, 1.0f, 0.0f, 0, 0, 0);
  };
  pad.cameraYaw = [](float* yaw) {
    const BTL::BtlCameraHooks& cam = BTL::GetBtlCameraHooks();
    const uint64_t c = cam.currentCamera ? cam.currentCamera() : 0;
    const float* d = c && cam.isValid && cam.isValid(c) && cam.getData ? cam.getData(c) : nullptr;
    if (!d) return false;
    *yaw = std::atan2(d[4] - d[0], d[6] - d[2]);
    return true;
  };
  BTL::SetPadUnitHooks(pad);
}

// The growth notices' title names and input; the battle menu's info and
// support panels come with the battle menu's hooks.
void InstallGrowthHudHooks(BTL::HudHooks* h) {
  h->titleName = [](int32_t title) -> const char* {
    const CFameData* fame = GetFameData();
    const int32_t row = fame ? fame->IndexOf(title) : 0;
    const uint8_t* r = fame && int32_t(fame->GetId(row)) == title ? fame->GetRecord(row) : nullptr;
    return r ? GetTextById(base::LoadU32LE(r + 4)) : nullptr;
  };
  h->actionPressed = [](int32_t action) { return CSysInput::IsActionPressed(action) || DemoBattleConfirm(action); };
  h->actionReleased = CSysInput::IsActionReleased;
  h->actionHeld = CSysInput::IsActionHeld;
  h->inputDeviceKind = [] {
    const VInputMgr* m = GetInputManager();
    return m ? m->GetActiveKind() : 0;
  };
}

// Logs the notice a victory opened: whose, the level reached and what grew.
void LogGrowthNotice(const BTL::CBtl2DGrowTask* t, int32_t id) {
  int32_t chara = t->GetCharaId();
  if (const BTL::CBtlUnitChara* u = chara == 0 ? BTL::GetUnitCharaById(id) : nullptr) chara = u->GetCharacterId();
  const CPCStatus* s = GetGameData().GetPCStatus(chara);
  DebugPrintf("battle: growth notice, character %d level %d:%s%s%s%s\n", chara, s ? s->GetLevel() : 0,
              t->HasLevelUp() ? " level-up" : "", t->HasSkill() ? " skill" : "", t->HasArte() ? " arte" : "",
              t->HasTitle() ? " title" : "");
}

}  // namespace

void InstallGrowthNoticeHooks(BTL::BtlWinHooks* w) {
  w->nextGrown = [](int32_t list) {
    const BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    return !m ? 0 : list == 0 ? m->GetGrowUnit(0) : m->GetGrowChara(0);
  };
  w->openGrowthNotice = [](int32_t list) {
    BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    const int32_t id = !m ? 0 : list == 0 ? m->GetGrowUnit(0) : m->GetGrowChara(0);
    if (id == 0) return 0;
    if (list == 0) {
      m->RemoveGrowUnit(id);
      m->StartGrowUnit(id);
    } else {
      m->RemoveGrowChara(id);
      m->StartGrowChara(id);
    }
    if (const BTL::CBtl2DGrowTask* t = m->GetGrowTask()) LogGrowthNotice(t, id);
    return id;
  };
  w->isGrowthNoticeRunning = [] {
    const BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    return m && (m->IsGrowUnitBusy() || m->IsGrowCharaBusy());
  };
  w->closeGrowthNotice = [] {
    if (BTL::CBtl2DManagerTask* m = BTL::Get2DManager()) {
      m->EndGrowUnit();
      m->EndGrowChara();
    }
  };
  w->growthLearnedArte = [] {
    const BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    return m && m->GetGrowTask() && m->GetGrowTask()->HasArte();
  };
}

void InstallBattleHudHooks(BTL::BtlFlowHooks* flow, BTL::BtlStepHooks* steps) {
  BTL::HudHooks h;
  h.getUnit = GetUnit;
  h.priorityPlayer = BTL::GetPriorityPlayerNo;
  h.partyPosition = [](int32_t chara) { return GetGameData().GetPartyPosition(chara); };
  h.defeatCount = []() -> uint32_t {
    BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
    return root ? uint32_t(root->State().GetEnemiesDefeated()) : 0u;
  };
  h.skillCount = [] { return BTL::CKz5BtlFileSK::GetCount(); };
  h.skillRecord = [](uint32_t i) { return BTL::CKz5BtlFileSK::GetRecordByIndex(i); };
  h.skillLearned = [](int32_t chara, uint32_t skill) {
    const CPCStatus* s = GetGameData().GetPCStatus(chara);
    return s && s->IsSkillLearned(int32_t(skill));
  };
  h.setAchievement = [](int32_t id) { SetAchievementFlag(id, 1); };
  // The result screen's view of the battle and its party units, and its
  // sounds; the battle menu's panels are installed below. The units' hit
  // and accessory flags come with their own piece.
  h.missionComplete = [] {
    const BTL::CBtlMainState* state = BTL::GetBtlMainState();
    return state ? state->GetMissionComplete() : 0;
  };
  h.findUnitByChara = [](int32_t chara) {
    for (int32_t i = 0, n = BTL::GetSideUnitCount(1); i < n; ++i) {
      const BTL::CBtlUnitChara* u = BTL::GetSideUnit(1, i);
      if (u && u->GetCharacterId() == chara) return u->GetUnitId();
    }
    return 0;
  };
  h.partyUnits = [](int32_t* out, int32_t max) {
    int32_t count = 0;
    for (int32_t i = 0, n = BTL::GetSideUnitCount(1); i < n && count < max; ++i)
      if (const BTL::CBtlUnitChara* u = BTL::GetSideUnit(1, i)) out[count++] = u->GetUnitId();
    return count;
  };
  h.unitUndamaged = [](int32_t unitId) {
    const BTL::CBtlUnitChara* u = BTL::GetUnitCharaById(unitId);
    return u && u->IsUndamaged();
  };
  h.playSystemSe = MenuIF::PlaySystemSe;
  InstallGrowthHudHooks(&h);
  InstallResultMenuHooks(&h);
  BTL::SetHudHooks(h);

  steps->hudInitStart = BTL::Btl2DInitStart;
  steps->hudInitPoll = BTL::Btl2DInitPoll;
  steps->hudInitEnd = BTL::Btl2DInitEnd;
  steps->hudTermStart = BTL::Btl2DTermStart;
  steps->hudTermPoll = BTL::Btl2DTermPoll;
  steps->hudTermEnd = BTL::CheckAllSkillsAchievement;

  // Restored HP and TP on a party unit's panel (over-limit raises, fatal
  // strikes, items).
  BTL::UnitCharaHooks c = BTL::GetUnitCharaHooks();
  c.showPanel = [](BTL::CBtlUnitChara* unit, int32_t hp, int32_t tp) {
    BTL::NotifyPartyPanel(0, unit->GetUnitId(), hp);
    BTL::NotifyPartyPanel(1, unit->GetUnitId(), tp);
  };
  BTL::SetUnitCharaHooks(c);
  InstallStrikeItemHooks();
  InstallUnitFrameHooks();

  flow->showStartInfo = [](uint32_t bits) {
    if (BTL::CBtl2DManagerTask* m = BTL::Get2DManager()) m->ShowStartInfo(bits);
  };
  flow->isStartInfoShown = [] {
    const BTL::CBtl2DManagerTask* m = BTL::Get2DManager();
    return m && m->IsStartInfoShown();
  };
  flow->clearHud = [] {
    if (BTL::CBtl2DManagerTask* m = BTL::Get2DManager()) m->ClearAll();
  };
  flow->showArtsName = [](uint32_t text, int32_t priority) {
    if (BTL::CBtl2DManagerTask* m = BTL::Get2DManager())
      m->ShowArtsNamePriority(0, GetTextById(text), uint32_t(priority), 0);
  };
}
