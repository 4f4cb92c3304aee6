// Arte start and end on a unit, and the arte and skill commands over the
// battle tables, the unit's arte lists and its status record.
#include "battle/action/arte_commands.h"

#include "battle/action/command_conventions.h"
#include "battle/action/damage.h"
#include "battle/core/battle_math.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_over_limit.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "ui/text/string_dic.h"

namespace BTL {
namespace {
using script::commands::BoolResult;
using script::commands::IntArg;
using script::commands::IntResult;
using script::commands::TextResult;

// MA record: id, name text id, kind, the three effect codes; SK record:
// name text id.
constexpr uint32_t kMaId = 8, kMaNameText = 28, kMaKind = 36, kMaEffects = 244, kSkNameText = 20;
// Skill 292 raises the over-limit points when an over-limit arte ends.
constexpr int32_t kEndSkill = 292;

// One set for the whole program, copied in by SetArteCommandHooks. Until that runs the pointer in
// it is null, which EndUnitArte tests before calling.
ArteCommandHooks gHooks;

// Ids of 0 and below stop here, before the cast: -1 would otherwise be looked up as 4294967295.
// Arte id 0 stands for "no arte" on a unit, so EndUnitArte can pass the ended id straight in and
// get null.
const uint8_t* Arte(int32_t id) { return id <= 0 ? nullptr : CKz5BtlFileMA::GetRecordById(uint32_t(id)); }
// Same signature as Arte, so that UnitWith can take either one as its record lookup.
const uint8_t* Skill(int32_t id) { return id <= 0 ? nullptr : CKz5BtlFileSK::GetRecordById(uint32_t(id)); }

// What arte start and end both reset: parameters 34, 35, 36 and 144 to 1,
// pair B to 0, gravity and friction from the BS record ...
void ResetArteValues(CBtlUnitChara& u) {
  u.SetUnitFlag2(1);  // 34
  u.SetUnitFlag3(1);  // 35
  u.SetParam36(1);
  u.SetUnitFlag6(1);  // 144
  // One call clears two script parameters: the pair reads back as 39 and 40.
  u.SetParam39({0.0f, 0.0f});
  u.ReloadGravity();         // 41
  u.ApplyVariantFriction();  // 42
}
// ... and after them area flag 2, the fade time and the per-arte values.
void ResetArteTail(CBtlUnitChara& u) {
  u.SetAreaFlag(2, 0);
  u.SetParam53(20.0f);
  u.SetParam61(0);
  u.SetParam66(0);
  u.SetParam114(0);
  u.SetParam150(0);
  u.SetParam151(0);
}

// The unit an argument names with the arte (or skill) record of the next
// argument; null unless both exist.
CBtlUnitChara* UnitWith(const ScriptCall* c, const uint8_t* (*record)(int32_t)) {
  // The record serves as an existence test and is then dropped; callers read the id from argument
  // 1 again. Artes and skills thus share one rule: without a record the unit is not even looked
  // up.
  return record(IntArg(c, 1)) ? UnitArg(c, 0) : nullptr;
}

}  // namespace

void SetArteCommandHooks(const ArteCommandHooks& hooks) { gHooks = hooks; }
const ArteCommandHooks& GetArteCommandHooks() { return gHooks; }

// The record test comes before the first write, so a refused start leaves the unit as it was.
// After it the order matters: general resets first, then the values that depend on the arte's
// kind, then the event to the units.
bool StartUnitArte(CBtlUnitChara& u, int32_t arteId) {
  const uint8_t* r = Arte(arteId);
  if (!r) return false;
  // From here on the id stored in the record is used, not the argument: it goes into the chain
  // history, the current arte and the event.
  const int32_t id = BtlI32(r, kMaId), kind = BtlI32(r, kMaKind);
  // The chain.
  u.SetParam109(0);
  u.SetParam88(0);
  u.SetParam25(0);
  u.SetParam26(0);
  u.SetParam51(0);
  u.SetParam24(0);
  u.ClearChainArteList();
  // Kinds gather over a chain, since no earlier mark is cleared here: a kind 0 arte followed by
  // one of kind 6 leaves bits 0 and 6 both set.
  u.SetFlagBit(kind);
  u.StartMagicArts(id);
  // The arte's own values.
  u.SetParam146(0);
  u.SetParam67(0);
  u.SetArtsId(id);
  // The book belongs to CBtlUnitBase, so a character that AsUnit does not turn into one goes
  // without the flag. It reads 0 from start until EndUnitArte sets it to 1.
  if (CBtlUnitBase* unit = u.AsUnit()) unit->Book().arteFinished = 0;
  u.SetParam43(1);
  u.SetParam68(0);
  u.SetParam105(0);
  ResetArteValues(u);
  ResetArteTail(u);
  // Overrides the 0 written to 146 above, so it has to stay below it: kind 2 ends up with 1, kind
  // 4 with 0.
  if (In(kind, {2, 3, 5, 8, 9, 10, 11})) u.SetParam146(1);
  // A kind 4 start lets the mark stand for the new arte; EndUnitArte clears it for every kind.
  if (kind != 4) u.HitBook().skill396 = 0;
  // A fatal strike on the target whose strike is ready records it as the
  // strike's target.
  if (u.GetSide() == 1 && kind == 12) {
    const CBtlUnitChara* t = u.GetTarget();
    // The type is held to 0..2 before it is passed on to find this unit's own strike arte. If the
    // target is ready with type 1 and that type maps to arte 15, starting 15 records the target,
    // while the same start against type 0 records nothing.
    if (t && t->GetFatalStrike().ready && t->GetFatalStrike().readyType >= 0 && t->GetFatalStrike().readyType <= 2 &&
        u.GetFatalStrikeArteId(t->GetFatalStrike().readyType) == id)
      u.GetFatalStrike().recordedTarget = t->GetUnitId();
  }
  const int32_t self = u.GetUnitId();
  // Sent after all the fields are written, so a unit that looks at the starter on this event finds
  // the new arte in place. The starter itself is not skipped, and indexes without a character are
  // passed over.
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
    if (CBtlUnitChara* o = GetUnitCharaByIndex(i)) o->SendArteStartEvent(self, id);
  return true;
}

void EndUnitArte(CBtlUnitChara& u, HitDraws& draws) {
  // Has to be read before SetArtsId(0) wipes it: parameter 180 and the skill 292 roll below both
  // need the ended id.
  const int32_t ended = u.GetArtsId();
  u.SetParam109(0);
  u.SetParam88(0);
  // 25, 26 and 51 are the mirror of the start, which sets them to 0; they stay 1 until the next
  // arte opens.
  u.SetParam25(1);
  u.SetParam26(1);
  u.SetParam51(1);
  u.SetParam24(0);
  u.SetParam67(0);
  u.SetArtsId(0);
  u.SetParam180(ended);
  if (CBtlUnitBase* unit = u.AsUnit()) unit->Book().arteFinished = 1;
  ResetArteValues(u);
  // 20 and 136 are put back here alone; StartUnitArte leaves them as it finds them.
  u.SetParam20(1.0f);
  u.SetParam136(1, 0);
  ResetArteTail(u);
  u.GetFatalStrike().recordedTarget = 0;
  u.HitBook().skill396 = 0;

  if (gHooks.arteEnded) gHooks.arteEnded(u.GetUnitId());
  if (CBtlMainState* state = GetBtlMainState()) state->WakeupReverb(0);

  const uint8_t* r = Arte(ended);
  // The draw stands last in the condition, so a random number is used up only when kind and skill
  // both qualify; moving it would shift the later draws. The test is strict: at 30 percent a draw
  // of 29.9 adds the points and 30.0 does not.
  if (r && In(BtlI32(r, kMaKind), {6, 7, 10, 11, 13}) && u.GetStatus()->IsSkillActive(kEndSkill) &&
      draws.Float(100.0f) < GetSkillParamF(kEndSkill, 8))
    AddOverLimitsPoint(u.GetUnitId(), GetSkillParamF(kEndSkill, 9));

  // The caller can be the arte's own script, so the stop is requested once everything else is
  // done.
  u.StopArteScript();
}

uint64_t btl_start_magic_arts(ScriptCall* c) {
  // A refused start is not reported: the script gets 0 either way.
  if (CBtlUnitChara* u = GetUnitCharaById(kFocusUnitId)) StartUnitArte(*u, IntArg(c, 0));
  return 0;
}

uint64_t btl_end_magic_arts(ScriptCall*) {
  if (CBtlUnitChara* u = GetUnitCharaById(kFocusUnitId)) EndUnitArte(*u, BattleDraws());
  return 0;
}

const char* ArteNameText(int32_t arteId) {
  const uint8_t* r = Arte(arteId);
  return r ? GetTextById(BtlU32(r, kMaNameText)) : nullptr;
}

uint64_t get_magic_arts_name(ScriptCall* c) {
  const char* name = ArteNameText(IntArg(c, 0));
  return name ? TextResult(c, name) : 0;
}

uint64_t get_skill_name(ScriptCall* c) {
  const uint8_t* r = Skill(IntArg(c, 0));
  return r ? TextResult(c, GetTextById(BtlU32(r, kSkNameText))) : 0;
}

uint64_t btl_check_effect_magic_arts(ScriptCall* c) {
  const uint8_t* r = Arte(IntArg(c, 0));
  if (!r) return 0;
  // Codes are compared as 32-bit patterns, so a script's -1 matches a stored -1. The three lie 4
  // bytes apart, at 244, 248 and 252.
  const uint32_t value = uint32_t(IntArg(c, 1));
  for (uint32_t i = 0; i < 3; ++i)
    if (BtlU32(r, kMaEffects + 4 * i) == value) return 1;
  return 0;
}

uint64_t btl_get_magic_arts_tp_cost(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Arte);
  // A script cannot tell a missing unit or arte from a real cost of 0.
  return u ? IntResult(u->GetStatus()->GetArtsTpCost(IntArg(c, 1))) : 0;
}

uint64_t btl_get_enable_use_magic_arts_list_num(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return u ? IntResult(u->GetArtsListCount()) : 0;
}

uint64_t btl_get_enable_use_magic_arts_list(ScriptCall* c) {
  const CBtlUnitChara* u = UnitArg(c, 0);
  return u ? IntResult(u->GetArtsListEntry(IntArg(c, 1))) : 0;
}

uint64_t btl_is_enable_use_magic_arts_list(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Arte);
  return BoolResult(u && u->IsEnableUseMagicArtsList(IntArg(c, 1)));
}

uint64_t btl_get_magic_arts_use_count(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Arte);
  return u ? IntResult(u->GetStatus()->GetArtsUseCount(IntArg(c, 1))) : 0;
}

uint64_t btl_set_magic_arts_use_count(ScriptCall* c) {
  if (CBtlUnitChara* u = UnitWith(c, Arte)) u->GetStatus()->SetArtsUseCount(IntArg(c, 1), IntArg(c, 2));
  return 0;
}

uint64_t btl_check_auto_magic_arts(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Arte);
  return BoolResult(u && u->GetStatus()->IsAutoArts(IntArg(c, 1)));
}

uint64_t btl_check_boost_magic_arts(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Arte);
  return u ? IntResult(CheckBoostMagicArts(u->GetUnitId(), IntArg(c, 1))) : 0;
}

uint64_t btl_learn_magic_arts(ScriptCall* c) {
  if (CBtlUnitChara* u = UnitWith(c, Arte)) {
    // The status record has to learn the arte first: the unit's call takes no id and works from
    // what is learned by then.
    u->GetStatus()->LearnArts(IntArg(c, 1), true);
    u->LearnMagicArts();
  }
  return 0;
}

uint64_t btl_is_learn_magic_arts(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Arte);
  return BoolResult(u && u->GetStatus()->IsArtsLearned(IntArg(c, 1)));
}

uint64_t btl_is_learn_skill(ScriptCall* c) {
  // A skill set in the status record but without a table record still answers false, as the lookup
  // fails first.
  const CBtlUnitChara* u = UnitWith(c, Skill);
  return BoolResult(u && u->GetStatus()->IsSkillLearned(IntArg(c, 1)));
}

uint64_t btl_is_use_skill(ScriptCall* c) {
  const CBtlUnitChara* u = UnitWith(c, Skill);
  return BoolResult(u && u->GetStatus()->IsSkillActive(IntArg(c, 1)));
}

void RegisterBattleArteCommands() {
  // Scripts find a command by the id computed from its name, so a changed string here cuts off the
  // scripts that use it.
  const struct {
    const char* name;
    ScriptCommand command;
  } kCommands[] = {
      {"btl_start_magic_arts", btl_start_magic_arts},
      {"btl_end_magic_arts", btl_end_magic_arts},
      {"get_magic_arts_name", get_magic_arts_name},
      {"get_skill_name", get_skill_name},
      {"btl_check_effect_magic_arts", btl_check_effect_magic_arts},
      {"btl_get_magic_arts_tp_cost", btl_get_magic_arts_tp_cost},
      {"btl_get_enable_use_magic_arts_list_num", btl_get_enable_use_magic_arts_list_num},
      {"btl_get_enable_use_magic_arts_list", btl_get_enable_use_magic_arts_list},
      {"btl_is_enable_use_magic_arts_list", btl_is_enable_use_magic_arts_list},
      {"btl_get_magic_arts_use_count", btl_get_magic_arts_use_count},
      {"btl_set_magic_arts_use_count", btl_set_magic_arts_use_count},
      {"btl_check_auto_magic_arts", btl_check_auto_magic_arts},
      {"btl_check_boost_magic_arts", btl_check_boost_magic_arts},
      {"btl_learn_magic_arts", btl_learn_magic_arts},
      {"btl_is_learn_magic_arts", btl_is_learn_magic_arts},
      {"btl_is_learn_skill", btl_is_learn_skill},
      {"btl_is_use_skill", btl_is_use_skill},
  };
  for (const auto& c : kCommands) script::RegisterCommand(script::CommandId(c.name), c.command);
}

}  // namespace BTL
