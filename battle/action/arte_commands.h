// The arte and skill commands of the battle scripts: an arte script opens
// and closes its arte on the unit whose script runs (arte start and end),
// and scripts read the names of artes and skills, an arte's effect codes and
// TP cost, the unit's usable-arte list, the status record's use counts,
// automatic-use marks, boosts, learned artes and skills and the skills in
// effect. None waits for a running battle; a unit id that names no unit, and
// an arte or skill id without a table record, give 0 and change nothing.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace BTL {

class CBtlUnitChara;
class HitDraws;

// What arte end tells the presentation, which lies above the battle
// actions; app/ installs it. Missing: nothing told.
struct ArteCommandHooks {
  // The unit's arte ended: the effect manager ends the effects it owns.
  void (*arteEnded)(int32_t unitId) = nullptr;
};
void SetArteCommandHooks(const ArteCommandHooks& hooks);
const ArteCommandHooks& GetArteCommandHooks();

// Arte start on `unit`: its per-arte fields reset, the chain kept (the
// arte's kind marked, its id appended to the chain history, the
// chain-forbidden list emptied), the current arte set, the fatal-strike
// target recorded for a fatal-strike arte, and every unit's AI told
// (kind 8). False, with nothing changed, for an arte without a record.
bool StartUnitArte(CBtlUnitChara& unit, int32_t arteId);
// Arte end on `unit`: the per-arte fields reset, the current arte becomes
// the last ended one and the arte-finished flag is set; the effects it owns
// end, one reverb sleep ends; under skill 292 an over-limit arte adds the
// skill's points to the side when `draws` gives a number (0 to 100) below
// its percentage; the arte runner is asked to stop.
void EndUnitArte(CBtlUnitChara& unit, HitDraws& draws);

// The arte's name in the current language; null without an MA record.
const char* ArteNameText(int32_t arteId);

// (arte id) -> 0: on the unit whose script runs.
uint64_t btl_start_magic_arts(ScriptCall* call);
// () -> 0: on the unit whose script runs.
uint64_t btl_end_magic_arts(ScriptCall* call);
// (arte id) / (skill id) -> the name in the current language.
uint64_t get_magic_arts_name(ScriptCall* call);
uint64_t get_skill_name(ScriptCall* call);
// (arte id, value) -> bool: the value is one of the arte's three effect
// codes.
uint64_t btl_check_effect_magic_arts(ScriptCall* call);
// (unit, arte) -> int: the arte's TP cost for the unit's status record.
uint64_t btl_get_magic_arts_tp_cost(ScriptCall* call);
// (unit) -> int; (unit, index) -> the arte id there (0 outside the list);
// (unit, arte) -> bool.
uint64_t btl_get_enable_use_magic_arts_list_num(ScriptCall* call);
uint64_t btl_get_enable_use_magic_arts_list(ScriptCall* call);
uint64_t btl_is_enable_use_magic_arts_list(ScriptCall* call);
// (unit, arte) -> int; (unit, arte, count) -> 0 (the record caps it).
uint64_t btl_get_magic_arts_use_count(ScriptCall* call);
uint64_t btl_set_magic_arts_use_count(ScriptCall* call);
// (unit, arte) -> bool: marked for automatic use.
uint64_t btl_check_auto_magic_arts(ScriptCall* call);
// (unit, arte) -> int: the boosted arte that replaces it now, 0 for none.
uint64_t btl_check_boost_magic_arts(ScriptCall* call);
// (unit, arte) -> 0: learned in the status record, then taken into the
// unit's arte lists.
uint64_t btl_learn_magic_arts(ScriptCall* call);
// (unit, arte) / (unit, skill) -> bool.
uint64_t btl_is_learn_magic_arts(ScriptCall* call);
uint64_t btl_is_learn_skill(ScriptCall* call);
uint64_t btl_is_use_skill(ScriptCall* call);

void RegisterBattleArteCommands();

}  // namespace BTL
