// The start-up creation requests: the party's front line at its formation
// points and the members of the encounter's enemy groups, their creation
// costs by size class, and the stage grids the units move on.
#include <cmath>
#include <numbers>

#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_root.h"
#include "game/state/game_data.h"

namespace BTL {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFormationLimit = 0.9f;

float StageRadius() {
  const CBtlMainState* s = GetBtlMainState();
  return s ? s->GetBgRadius() : 1100.0f;
}

bool Mirrored() {
  const uint32_t mode = GetParamWord(bp::kFormation);
  return mode == 2 || mode == 3 || mode == 6;
}

// (x, z) clamped to length 0.9 and scaled by the stage radius.
void ToStage(float* x, float* z) {
  const float length = std::hypot(*x, *z);
  if (length > kFormationLimit) {
    *x = *x / length * kFormationLimit;
    *z = *z / length * kFormationLimit;
  }
  const float r = StageRadius();
  *x *= r;
  *z *= r;
}

int32_t EncounterGroupCount() {
  const uint32_t n = GetParamWord(bp::kEncounterCount);
  return int32_t(n > 3 ? 3 : n);
}

bool IsListedEnemy(int32_t id) {
  static constexpr int32_t kListed[] = {244, 247, 251, 347, 257, 259, 260, 261, 262, 489, 490};
  for (int32_t v : kListed)
    if (v == id) return true;
  return false;
}

}  // namespace

int32_t EnemyCreationCost(int32_t enemyId) {
  const uint8_t* r = enemyId < 0 ? nullptr : CKz5BtlFileEMST::GetRecordById(uint32_t(enemyId));
  switch (r ? BtlI32(r, 0x70) : -1) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 5;
    case 3: return 9;
    default: return 0;
  }
}

int32_t PartyTacticsRow(int32_t charaId) {
  switch (charaId) {
    case 2:
    case 4: return 2;
    case 5:
    case 9: return 1;
    default: return 0;
  }
}

int32_t GetEncounterGroupId(int32_t i) {
  return i >= 0 && i < EncounterGroupCount() ? int32_t(GetParamWord(bp::kChosenGroups + 4 * size_t(i))) : 0;
}
int32_t GetEncounterGroupCount() { return EncounterGroupCount(); }

bool CBtlUnitRoot::GetFormationPc(Vec3* out, int32_t charaId) const {
  const CPCStatus* s = GetGameData().GetPCStatus(charaId);
  if (!s) return false;
  const game::state::FormationPoint p = s->GetFormationPointAt(GetGameData().GetBattleOption(false));
  float x = p.x, y = p.z;
  ToStage(&x, &y);
  *out = {x, 0.0f, -y};
  return true;
}

void CBtlUnitRoot::RequestPartyUnits() {
  const CGameData& g = GetGameData();
  const int32_t n = std::min(g.GetPartyCount(), 4);
  for (int32_t i = 0; i < n; ++i) {
    UnitCreateRequest r;
    r.charaId = g.GetPartyMember(i);
    r.side = 1;
    r.leader = i == 0 ? 1 : 0;
    r.cost = 0;
    GetFormationPc(&r.position, r.charaId);
    r.rotation = {0.0f, kPi / 2.0f, 0.0f};
    r.tacticsRow = PartyTacticsRow(r.charaId);
    if (Mirrored()) r.position.x = -r.position.x;
    CreateCharaRequest(r);
  }
}

void CBtlUnitRoot::CreateEnemyGroupRequest() {
  const bool mirrored = Mirrored();
  const bool special = (GetParamWord(bp::kMode) & 0x8) != 0;
  // The first listed enemy met brings its event (only while the battle
  // mode's first bit is clear), once per call.
  bool listedChecked = (GetParamWord(bp::kMode) & 0x1) != 0;
  for (int32_t g = 0, n = EncounterGroupCount(); g < n; ++g) {
    const int32_t groupId = GetEncounterGroupId(g);
    const uint8_t* rec = groupId < 0 ? nullptr : CKz5BtlFileEMGP::GetRecordById(uint32_t(groupId));
    if (!rec) continue;
    for (uint32_t i = 0; i < 8; ++i) {
      const int32_t member = BtlI32(rec, 24 + 4 * i);
      if (member == -1) continue;
      if (!listedChecked && IsListedEnemy(member)) {
        listedChecked = true;
        CGameData& game = GetGameData();
        if (game.GetSpecialEnemyBattles() == 0) {
          if (GetParamWord(bp::kEvent) == 0) SetParamWord(bp::kEvent, 39);
          game.SetBattleBookBit(29, true);
        }
        game.AddSpecialEnemyBattles(1);
      }
      UnitCreateRequest r;
      r.charaId = member;
      r.side = 2;
      r.leader = i == 0 ? 1 : 0;
      float x = BtlF32(rec, 88 + 4 * i), z = BtlF32(rec, 120 + 4 * i);
      ToStage(&x, &z);
      r.position = {mirrored ? -x : x, 0.0f, z};
      r.rotation = {0.0f, mirrored ? kPi / 2.0f : -kPi / 2.0f, 0.0f};
      const float s = BtlF32(rec, 152 + 4 * i);
      r.scale = {s, s, s};
      r.hover = BtlF32(rec, 56 + 4 * i);
      r.tacticsRow = BtlI32(rec, 188 + 4 * i);
      r.cost = EnemyCreationCost(member);
      r.startGuard = special ? 1 : 0;
      CreateCharaRequest(r);
    }
  }
}

void CBtlUnitRoot::SetupStageGrids() {
  CBtlMainState* state = GetBtlMainState();
  for (int32_t g = 0, n = EncounterGroupCount(); g < n && state; ++g) {
    const int32_t groupId = GetEncounterGroupId(g);
    const uint8_t* rec = groupId < 0 ? nullptr : CKz5BtlFileEMGP::GetRecordById(uint32_t(groupId));
    if (!rec) continue;
    state->SetStageType(BtlI32(rec, 184));
    if (state->GetStageType() == 1) break;
  }
  const float radius = StageRadius();
  spaceA_.SetRadius(radius);
  spaceB_.SetRadius(radius);
  const float s = radius * 2.0f * 1.1f;
  const int32_t cells = int32_t(s / 100.0f);
  astar_.Setup(s, s, cells, cells);
}

}  // namespace BTL
