// The AI helper commands of the battle scripts: counts of units around a
// unit by distance and angle, the checks whether a unit should guard against
// an opponent's arte or spell, the choice of the next arte (by the unit's
// tactics, a chance table and a chain-combo table in script memory), the
// over-limit level to request and a party member's automatic item request.
// None waits for a running battle; a unit id that names no unit gives 0 and
// changes nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "script/script_call.h"

namespace BTL {

class CBtlUnitChara;
class HitDraws;

// An effect of the battle's effect manager as the spell guard check sees it.
struct AiEffectView {
  int32_t owner = 0;   // unit id, 0 for none
  int32_t arteId = 0;  // 0 for none
  int32_t target = 0;  // unit id
  bool placed = false;
  Vec3 position = {0, 0, 0};
};

// What the AI helpers reach in the presentation above the battle actions;
// app/ installs them. Missing: no effects, nothing shown.
struct AiCommandHooks {
  int32_t (*effectCount)() = nullptr;
  // Effect i (0 to effectCount() - 1); false for none.
  bool (*effectAt)(int32_t i, AiEffectView* out) = nullptr;
  // The HUD's request line: asking unit, item id, target unit.
  void (*showAutoItemRequest)(int32_t requester, int32_t item, int32_t target) = nullptr;
};
void SetAiCommandHooks(const AiCommandHooks& hooks);
const AiCommandHooks& GetAiCommandHooks();

// Which units a count takes: the unit's allies, its opponents (both with the
// confusion swap) or every unit.
enum class AiUnitSet { kParty, kEnemy, kChara };

// Live units of the set other than `unit`, within `range` (counts by
// distance), within [minAngle, maxAngle] radians of its facing on the ground
// plane (counts by angle), or both (angle-range counts, which drop units
// 100 or more below and, for the enemy and chara sets, units lower than
// `unit`).
int32_t CountRangeUnits(const CBtlUnitChara& unit, AiUnitSet set, float range);
int32_t CountAngleUnits(const CBtlUnitChara& unit, AiUnitSet set, float minAngle, float maxAngle);
int32_t CountAngleRangeUnits(const CBtlUnitChara& unit, AiUnitSet set, float minAngle, float maxAngle, float range);

// An opponent within 300 performs an arte at `unit` and stands within 10
// degrees of its facing (any angle with `ignoreAngle` or tactics code 26);
// never at over-limit level 4.
bool CheckAiGuard(const CBtlUnitChara& unit, bool ignoreAngle);
// An opponent's spell effect aims at `unit` or was placed within 400 of it.
bool CheckAiGuardMagic(const CBtlUnitChara& unit);

// The over-limit level (0-4) the unit's tactics ask for now.
int32_t GetAiRequestOverLimitLevel(const CBtlUnitChara& unit, HitDraws& draws);

// One arte choice's inputs. The tables are copies of the script's rows
// without their end rows.
struct AiChanceRow {
  int32_t arte, hpLimit, chance;
};
struct AiComboRow {
  int32_t arte, group;
};
struct AiArteRequest {
  uint32_t kinds = 0, effects = 0, options = 0;
  bool tpPolicy = false;
  bool hasChance = false, hasCombo = false;
  std::vector<AiChanceRow> chance;
  std::vector<AiComboRow> combo;
};
// Option bits.
namespace ai_option {
constexpr uint32_t kUseCheck = 1, kChainCheck = 2, kRangeCheck = 4, kNoCast = 8, kNoRepeat = 16, kPreferDelivery3 = 32,
                   kPreferDelivery5 = 64, kPreferMelee = 128;
}
// The arte the unit should use next, 0 for none. May store the requested
// over-limit level (kind 14) or fill the stagger resistance (arte 968).
int32_t ChooseAiArte(CBtlUnitChara& unit, const AiArteRequest& request, HitDraws& draws);

// A party unit's automatic item request for itself or a member; true when
// one was made (stored as its parameters 134 and 133, shown on the HUD).
struct AiItemFlags {
  bool noCure = false, noHpItem = false, noRevive = false;
};
bool RequestAiAutoItem(CBtlUnitChara& unit, AiItemFlags flags);

// 794-802: (unit, range) / (unit, minimum, maximum) / (unit, minimum,
// maximum, range) -> count.
uint64_t btl_get_range_party_num(ScriptCall* call);
uint64_t btl_get_range_enemy_num(ScriptCall* call);
uint64_t btl_get_range_chara_num(ScriptCall* call);
uint64_t btl_get_angle_party_num(ScriptCall* call);
uint64_t btl_get_angle_enemy_num(ScriptCall* call);
uint64_t btl_get_angle_chara_num(ScriptCall* call);
uint64_t btl_get_angle_range_party_num(ScriptCall* call);
uint64_t btl_get_angle_range_enemy_num(ScriptCall* call);
uint64_t btl_get_angle_range_chara_num(ScriptCall* call);
// (unit, ignore-angle flag) -> 1 or 0; (unit) -> 1 or 0.
uint64_t _btl_ai_check_guard(ScriptCall* call);
uint64_t _btl_ai_check_guard_magic(ScriptCall* call);
// (unit, kind mask, effect mask, option bits, TP-policy flag, chance table,
// chain-combo table) -> arte id or 0. A table that does not end inside the
// caller's memory refuses the call.
uint64_t _btl_ai_get_magic_arts_id(ScriptCall* call);
// (unit) -> level 0-4.
uint64_t _btl_ai_get_request_ovl_level(ScriptCall* call);
// (unit, no-cure, no-HP-item, no-revive) -> 1 or 0.
uint64_t _btl_ai_set_auto_item_request(ScriptCall* call);

void RegisterAiHelperCommands();

}  // namespace BTL
