// The unit parameter selectors: the plain fields through the unit's
// parameters by number (battle/unit/unit_params.h), and here what the
// scripts' table does beyond them: motions, placement and turning, the
// status record's values, the over-limit raise, the voice track and the
// character object.
#include "battle/action/unit_selectors.h"

#include "battle/action/command_conventions.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_params.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice.h"
#include "engine/math.h"
#include "game/state/pc_status.h"
#include "engine/thread.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "sound/game/unit_sound.h"

namespace BTL {
namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;

// The character object's second colour and flags; null without one.
CharaObject* CharaOf(const CBtlUnitChara& u) {
  const CharaHandle h = u.GetCharaHandle();
  return h ? GetCharaObject(&h) : nullptr;
}

// An EMST record word, `none` without a record.
int32_t EnemyWord(const CBtlUnitChara& u, uint32_t at, int32_t none) {
  const uint8_t* emst = u.GetEnemyRecord();
  return emst ? BtlI32(emst, at) : none;
}

// Selector 204: the model name of the unit's status record, or of the
// party character's record for a guest (369 and 536 stand for 8, 529 for
// nobody); null when that record is missing.
const char* StatusModelName(const CBtlUnitChara& u) {
  const int32_t party = PartyCharaOfDouble(u.GetCharacterId());
  const CPCStatus* s = party != 0 ? GetPCStatus(party) : u.GetStatus();
  return s ? s->GetModelName().c_str() : nullptr;
}

// The value a selector reads; false for none. A text selector gives its
// text instead (address in the integer form, 0.0 in the float form).
bool ReadValue(CBtlUnitChara& u, int32_t n, double* value, const char** text) {
  CBtlUnitBase* unit = u.AsUnit();
  const CPCStatus* s = u.GetStatus();
  const Vec3& p = *u.GetPosition();
  const Vec3& r = *u.GetRotation();
  switch (n) {
    case 4: {
      const int32_t mode = s->GetControlMode();
      *value = mode >= 1 && mode <= 3 ? mode : 0;
      return true;
    }
    case 19: *value = unit ? unit->GetMotionNo() : 0; return true;
    case 21: *value = unit ? unit->GetMotionLayerTime() : 0.0f; return true;
    case 22: *value = unit ? unit->GetMotionLayerTime2() : 0.0f; return true;
    case 23: *value = unit && unit->IsMotionFinished() ? 1 : 0; return true;
    case 44:
    case 193: *value = p.x; return true;
    case 45:
    case 194: *value = p.y; return true;
    case 46:
    case 195: *value = p.z; return true;
    case 47: *value = r.x; return true;
    case 48: *value = r.y; return true;
    case 49: *value = r.z; return true;
    case 54: *value = s->GetHp(); return true;
    case 55: *value = s->GetTp(); return true;
    case 56: *value = s->GetMaxHp(); return true;
    case 57: *value = s->GetMaxTp(); return true;
    case 69: *value = EnemyWord(u, 104, 0); return true;
    case 70: *value = EnemyWord(u, 112, 1); return true;
    case 71: *value = EnemyWord(u, 108, 0); return true;
    case 135: *value = EnemyWord(u, 240, 1); return true;
    case 72: *value = u.GetCharacterId(); return true;
    case 84: {
      CBtlUnitVoice* voice = GetUnitVoice();
      *value = voice && UnitSoundTable::IsPlaying(&voice->Table(), uint32_t(u.GetUnitId())) != 0 ? 1 : 0;
      return true;
    }
    case 91: *value = s->GetTitle(); return true;
    case 97: *value = s->GetGaugeLevel(); return true;
    case 98: *value = s->GetGauge(); return true;
    case 101: *value = u.GetLifeState(); return true;
    case 112: *value = s->GetEquip(0); return true;
    case 149: *value = s->GetEquip(4); return true;
    case 113: {
      const CharaHandle h = u.GetCharaHandle();
      *value = h && GetCharaFlag(&h, 21) ? 1 : 0;
      return true;
    }
    case 140:
    case 141:
    case 142: {
      const CharaObject* o = CharaOf(u);
      *value = o ? o->colorB[n - 140] : 0.0f;
      return true;
    }
    case 175:
    case 176:
    case 177: *value = s->GetSubGauge(n - 175); return true;
    case 179: *value = IsFreeState(u) ? 1 : 0; return true;
    case 185: *value = u.GetParam185() == 4096 ? 0 : u.GetParam185(); return true;
    // The status value the party-status selector 18 reads too.
    case 189: *value = s->GetStatusValue336(); return true;
    case 204: *text = StatusModelName(u); return true;
    // Blank reads of selectors whose fields the unit keeps by number.
    case 152:
    case 166: return false;
    default: *value = GetUnitParam(u, n); return true;
  }
}

// One component of the position, through the unit's placement (kept 50
// inside the stage edge when clamping).
void SetPositionAxis(CBtlUnitBase* unit, int32_t axis, float f, bool clamp) {
  if (!unit) return;
  Vec3 p = *unit->GetPosition();
  (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = f;
  unit->PlaceUnit(p, clamp);
}

// Selectors 106 and 197: false clears the over-limit; otherwise the
// requested level (1 in a tutorial battle) is raised.
void RaiseSelector(CBtlUnitChara* u, bool t, bool flag) {
  CPCStatus* s = u->GetStatus();
  if (!t) {
    s->SetGaugeLevel(0);
    s->SetGauge(0.0f);
    return;
  }
  const CBtlMainState* state = GetBtlMainState();
  if (state && state->IsTutorialRun()) u->SetParam143(1);
  RaiseOverLimit(u->GetUnitId(), u->GetParam143(), flag, flag);
}

void PlayLabel(const CBtlUnitChara& u, const char* label, uint32_t kind) {
  CBtlUnitVoice* voice = GetUnitVoice();
  if (voice && label) voice->PlayLabel(u.GetUnitId(), label, 1, kind);
}

// The slash trails of every motion layer of the unit's character (its
// motion controller's trail option).
void ShowSlashTrails(CBtlUnitBase* unit, bool on) {
  const CharaHandle h = unit ? unit->GetCharaHandle() : 0;
  CharaObject* o = h ? GetCharaObject(&h) : nullptr;
  if (!o || !o->modelSet) return;
  MutexGuard lock(&o->lock);
  SetMotionOption(&o->modelSet->motion, 1, on);
}

}  // namespace

void ReadUnitSelector(int32_t unitId, int32_t selector, int64_t* integer, float* real) {
  CBtlUnitChara* u = GetUnitCharaById(unitId);
  if (!u || selector < 2 || selector > 204) return;
  double value = 0.0;
  const char* text = nullptr;
  if (!ReadValue(*u, selector, &value, &text)) return;
  if (selector == 204) {
    if (integer) *integer = int64_t(reinterpret_cast<uintptr_t>(text));
    if (real) *real = 0.0f;
    return;
  }
  if (integer) *integer = SaturateToInt(value);
  if (real) *real = float(value);
}

void WriteUnitSelector(int32_t unitId, int32_t n, double value, const char* label) {
  CBtlUnitChara* u = GetUnitCharaById(unitId);
  if (!u || n < 18 || n > 203) return;
  const float f = value == value ? float(value) : 0.0f;
  const int32_t v = SaturateToInt(value);
  const uint8_t t = v != 0 ? 1 : 0;
  CBtlUnitBase* unit = u->AsUnit();
  CPCStatus* s = u->GetStatus();
  switch (n) {
    // Read-only in the scripts' table, though the unit keeps them by number.
    case 108:
    case 131:
    case 171:
    case 180: return;
    case 19:
      if (unit) unit->SetParam19(v);
      return;
    case 21:
      if (unit) unit->SetMotionLayerTime(f);
      return;
    case 58: ShowSlashTrails(unit, t != 0); return;
    case 34: u->SetUnitFlag2(t); return;
    case 35: u->SetUnitFlag3(t); return;
    case 44:
    case 45:
    case 46: SetPositionAxis(unit, n - 44, f, true); return;
    case 193:
    case 194:
    case 195: SetPositionAxis(unit, n - 193, f, false); return;
    case 47:
    case 48:
    case 49:
      if (unit) {
        Vec3 r = *unit->GetRotation();
        (n == 47 ? r.x : n == 48 ? r.y : r.z) = f;
        unit->ApplyRotation(r);
      }
      return;
    case 50:
      if (t)
        u->SetParam50(1);
      else
        u->ClearFreezeBit(1);
      return;
    case 159:
      if (t)
        u->SetParam159(2);
      else
        u->ClearHoldBit(2);
      return;
    case 54: s->SetHp(v); return;
    case 55: s->SetTp(v); return;
    case 84: PlayLabel(*u, label, 0); return;
    case 155: PlayLabel(*u, label, 3); return;
    case 169: PlayLabel(*u, label, 5); return;
    case 168:
      if (CBtlUnitVoice* voice = GetUnitVoice())
        UnitSoundTable::SetVolume(&voice->Table(), uint32_t(u->GetUnitId()), f, 0);
      return;
    case 170:
      if (CBtlUnitVoice* voice = GetUnitVoice()) voice->Stop(u->GetUnitId());
      return;
    case 91: s->SetTitle(v); return;
    case 97: s->SetGaugeLevel(v); return;
    case 98: s->SetGauge(f); return;
    case 106: RaiseSelector(u, t, true); return;
    case 197: RaiseSelector(u, t, false); return;
    case 107: AddOverLimitsPoint(u->GetUnitId(), f); return;
    case 113: {
      const CharaHandle h = u->GetCharaHandle();
      if (h) SetCharaFlag(&h, 21, t != 0);
      return;
    }
    case 115:
    case 116:
    case 117: {
      Vec3 scale = *u->GetScale();
      (n == 115 ? scale.x : n == 116 ? scale.y : scale.z) = f;
      u->SetScale(scale);
      return;
    }
    case 136: u->SetParam136(1, t ? 0 : 1); return;
    case 148: u->SetParam136(2, t ? 0 : 1); return;
    case 140:
    case 141:
    case 142:
      if (CharaObject* o = CharaOf(*u)) o->colorB[n - 140] = f;
      return;
    case 144: u->SetUnitFlag6(t); return;
    case 164: s->SetAutoArts(v); return;
    case 165: s->ClearAutoArts(v); return;
    case 173:
      if (unit) unit->EndArte();
      return;
    case 175:
    case 176:
    case 177: s->SetSubGauge(n - 175, f); return;
    case 185: u->SetParam185(v); return;
    case 198:
      u->SetVariant(v);
      s->AddArtsUseCount(v, 1);
      return;
    default: SetUnitParam(u, n, value); return;
  }
}

uint64_t btl_get_param(ScriptCall* c) {
  int64_t value = 0;
  ReadUnitSelector(IntArg(c, 0), IntArg(c, 1), &value, nullptr);
  return uint64_t(value);
}

uint64_t btl_get_param_f(ScriptCall* c) {
  float value = 0.0f;
  ReadUnitSelector(IntArg(c, 0), IntArg(c, 1), nullptr, &value);
  return FloatResult(value);
}

uint64_t btl_set_param(ScriptCall* c) {
  const int32_t selector = IntArg(c, 1);
  // The slot is a label only for the voice selectors; a text that does not
  // end inside the caller's memory plays nothing.
  const bool labelled = selector == 84 || selector == 155 || selector == 169;
  WriteUnitSelector(IntArg(c, 0), selector, double(IntArg(c, 2)), labelled ? script::commands::TextArg(c, 2) : nullptr);
  return 0;
}

uint64_t btl_set_param_f(ScriptCall* c) {
  WriteUnitSelector(IntArg(c, 0), IntArg(c, 1), double(FloatArg(c, 2)), nullptr);
  return 0;
}

void RegisterUnitSelectorCommands() {
  script::RegisterCommand(script::CommandId("btl_get_param"), btl_get_param);
  script::RegisterCommand(script::CommandId("btl_get_param_f"), btl_get_param_f);
  script::RegisterCommand(script::CommandId("btl_set_param"), btl_set_param);
  script::RegisterCommand(script::CommandId("btl_set_param_f"), btl_set_param_f);
}

}  // namespace BTL
