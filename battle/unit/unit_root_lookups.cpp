// The unit root's lookups over the party and the arte tables: the priority
// player and the focus unit, the party leader's unit, side means, item use,
// free spots, boost artes and the artes a unit may learn in battle.
#include <algorithm>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/core/pad.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace BTL {
namespace {

// Members past the fourth party place are left out of the lookups that walk this count; a shorter
// party gives its own size.
int32_t FrontLineCount() { return std::min(GetGameData().GetPartyCount(), 4); }

// Tests one condition of an arte's record. Type 1 wants the value to equal the key arte, type 2 is
// a minimum level and type 4 an exact gauge level. A type outside 0 to 4 fails, and with it the
// whole record.
bool Holds(const CPCStatus* s, int32_t type, int32_t value, int32_t key) {
  switch (type) {
    case 0: return true;
    case 1: return value == key;
    case 2: return s->GetLevel() >= value;
    case 3: return s->IsSkillActive(value);
    case 4: return s->GetGaugeLevel() == value;
    default: return false;
  }
}

constexpr uint32_t kNoBoostLearningMode = 0x40000;
constexpr uint32_t kNoItemMode = 0x20;

}  // namespace

// Walks the party order, not the side list's order, and returns the first member whose control
// mode is not 2. With modes 2 and 0 that is the second member's unit; with 2 and 2 it falls back
// to the first unit found. 0 means that no front-line member has a unit on side 1.
int32_t GetPriorityPlayerNo() {
  int32_t first = 0;
  const CGameData& g = GetGameData();
  for (int32_t p = 0, n = FrontLineCount(); p < n; ++p) {
    const int32_t chara = g.GetPartyMember(p);
    for (int32_t i = 0, c = GetSideUnitCount(1); i < c; ++i) {
      const CBtlUnitChara* u = GetSideUnit(1, i);
      if (u->GetCharacterId() != chara) continue;
      if (!first) first = u->GetUnitId();
      if (u->GetStatus()->GetControlMode() != 2) return u->GetUnitId();
    }
  }
  return first;
}

// The focus character's person id counts only if it lies in the unit id range and a unit answers
// to it.
int32_t GetFocusUnitId() {
  const int32_t person = GetCharaPersonId(&FocusCharaHandle);
  if (person >= kFirstUnitId && person <= kLastUnitId && GetUnitCharaById(person)) return person;
  return GetPriorityPlayerNo();
}

int32_t GetPartyLeaderUnitId() { return FindUnitIdByCharacter(GetGameData().GetPartyMember(0), 0); }

int32_t CountNonAutoPartyMembers() {
  int32_t n = 0;
  for (int32_t p = 0, c = FrontLineCount(); p < c; ++p)
    if (const CPCStatus* s = GetGameData().GetPartyMemberStatus(p)) n += s->GetControlMode() != 2 ? 1 : 0;
  return n;
}

// Integer mean over the whole side. The excluded unit adds nothing to the sum but stays in the
// divisor: 10, 20 and 30 with the 30 excluded give 30 / 3 = 10. An empty side gives 0 before the
// division.
static int32_t SideMean(int32_t excludedId, int32_t side, int32_t (*value)(const CPCStatus*)) {
  const int32_t count = GetSideUnitCount(side);
  if (count == 0) return 0;
  excludedId = ResolveUnitId(excludedId);
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const CBtlUnitChara* u = GetSideUnit(side, i);
    if (u->GetUnitId() != excludedId) sum += value(u->GetStatus());
  }
  return sum / count;
}

int32_t SumSideValue(int32_t excludedId, int32_t side) {
  return SideMean(excludedId, side, [](const CPCStatus* s) { return s->GetStatusValue336(); });
}

int32_t SumSideValueExcept(int32_t excludedId, int32_t side) {
  return SideMean(excludedId, side, [](const CPCStatus* s) { return s->GetHpRate(); });
}

void SetAreaFlagOfOthers(int32_t request, uint8_t value, int32_t excludedA, int32_t excludedB) {
  excludedA = ResolveUnitId(excludedA);
  excludedB = ResolveUnitId(excludedB);
  for (int32_t i = 0; i < GetUnitCount(); ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (u->GetUnitId() != excludedA && u->GetUnitId() != excludedB) u->SetAreaFlag(request, value);
  }
}

// True means that items are barred: by the mode bit, by a running lock time, by another unit in
// the item state or, on request, by a side 1 unit's equipment.
bool CheckNotItemUse(int32_t unitId, bool checkEquipment) {
  const CBtlMainState* state = GetBtlMainState();
  if ((GetParamWord(bp::kMode) & kNoItemMode) || (state && state->GetNotItemUseTime() > 0)) return true;
  const int32_t user = FindUnitIdInActionState18();
  const CBtlUnitChara* asking = GetUnitCharaById(unitId);
  // Compares the found unit's own id, because unitId may be the focus id. An unknown asking unit
  // is barred while anyone is the user.
  if (user != 0 && (!asking || asking->GetUnitId() != user)) return true;
  if (!checkEquipment) return false;
  for (int32_t i = 0, n = GetSideUnitCount(1); i < n; ++i)
    if (GetSideUnit(1, i)->GetStatus()->GetEquip4() == 554) return true;
  return false;
}

void SearchArea(Vec3* out, int32_t unitId, int32_t kind) {
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  CBtlUnitRoot* root = GetBtlUnitRoot();
  if (!u) {
    *out = {0, 0, 0};
    return;
  }
  const int32_t side = u->GetSide();
  if (root && u->GetParam184() == 0 && (side == 1 || side == 2)) {
    // Leaves *out as the caller had it, so the caller must give it a value first if kind can fall
    // outside 0 to 2.
    if (kind < 0 || kind > 2) return;
    const CBtlUnitSpace& space = side == 1 ? root->GetSpaceA() : root->GetSpaceB();
    space.FindSpot(out, *u->GetPosition(), kind, 1400.0f);
    return;
  }
  *out = *u->GetPosition();
}

// Returns the first unlearned arte of kind 8 to 11 in the unit's list whose five conditions hold
// for the key arte, or 0. The key itself must be learned.
int32_t CheckBoostMagicArts(int32_t unitId, int32_t key) {
  const CBtlUnitChara* u = key ? GetUnitCharaById(unitId) : nullptr;
  if (!u || !u->GetStatus()->IsArtsLearned(key)) return 0;
  const CPCStatus* s = u->GetStatus();
  for (int32_t i = 0, n = u->GetArtsListCount(); i < n; ++i) {
    const int32_t id = u->GetArtsListEntry(i);
    const uint8_t* r = u->GetArtsListRecord(i);
    if (!r || id == 0) continue;
    const int32_t kind = BtlI32(r, 36);
    if (kind < 8 || kind > 11 || s->IsArtsLearned(id)) continue;
    bool tied = false, all = true;
    for (uint32_t c = 0; c < 5 && all; ++c) {
      const int32_t type = BtlI32(r, 284 + 4 * c), value = BtlI32(r, 304 + 4 * c);
      // At least one condition must name the key; without this a record of five type 0 conditions
      // would answer to any learned arte.
      tied = tied || type == 1;
      all = Holds(s, type, value, key);
    }
    if (tied && all) return id;
  }
  return 0;
}

bool CanLearnArteInBattle(int32_t unitId, int32_t arteId) {
  const CBtlUnitChara* u = GetUnitCharaById(unitId);
  return u && u->GetSide() == 1 && !u->TestFreezeBit(2) && u->IsSupported() != 0 && u->GetParam33() == 0 &&
         u->GetStatus()->CanLearnArts(arteId);
}

int32_t PickLearnableArte(int32_t unitId) {
  if (GetParamWord(bp::kMode) & kNoBoostLearningMode) return 0;
  for (uint32_t i = 0, n = CKz5BtlFileMA::GetCount(); i < n; ++i) {
    const uint8_t* r = CKz5BtlFileMA::GetRecordByIndex(i);
    if (!r) continue;
    const int32_t kind = BtlI32(r, 36), id = BtlI32(r, 8);
    if (kind == 6 || kind == 7) continue;
    // Each learnable arte gets its own draw and the first win ends the search, so earlier records
    // are favoured: with two candidates the chances are 1/4 and 3/4 * 1/4 = 3/16.
    if (CanLearnArteInBattle(unitId, id) && RandomInt(4) == 0) return id;
  }
  return 0;
}

}  // namespace BTL
