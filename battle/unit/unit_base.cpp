// The unit's slot operations and their hooks: the spawn from a party
// character or an EMST record and the retirement that undoes it.
#include "battle/unit/unit_base.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/battle_units.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "engine/sysflag.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace BTL {
namespace {
UnitBaseHooks gHooks;
}

void SetUnitBaseHooks(const UnitBaseHooks& hooks) { gHooks = hooks; }
const UnitBaseHooks& GetUnitBaseHooks() { return gHooks; }

void CBtlUnitBase::Setup() {
  BattleUnitsActive = 1;
  InitFsm();
  static constexpr const char* kHudTextureNames[kHudTextures] = {"U_MENUBTLINFO01", "U_MENUBTLINFO03", "U_COMALLWIN01",
                                                                 "U_MENUART00"};
  for (int32_t i = 0; i < kHudTextures; ++i) hudTextures_[i].Init(kHudTextureNames[i], nullptr);
  ResetStatus();
  ClearEffectSet();
  BuildStateTable();
  pad_.Init();
  confusedPad_.Init();
  SetupPadButtons();
  SetupConfusedPadButtons();
  request_ = blocked_ = 0;
  moveDir_ = {0, 0};
  queuedArte_ = 0;
  queuedArteScript_ = 0;
  requestList_.reserve(32);
  requestList_.clear();
  book_ = UnitStateBook{};
  RequestStateByIndex(0);
  pathTurn_ = 0;
  savedRate_ = 0;
  equipBytes_[0] = equipBytes_[1] = 0;
  edgeByte_ = 0;
  motionNo_ = 0;
  defaultBlend_ = 1.0f / 15.0f;
  blendOverride_ = 0;
  hitPairs_.reserve(32);
  hitPairs_.clear();
  aiName_[0] = '\0';
  // Both runners read their scripts from the battle scripts.
  for (script::runners::UnitRunner* r : {static_cast<script::runners::UnitRunner*>(&GetAIRunner()),
                                         static_cast<script::runners::UnitRunner*>(&GetArtsRunner())}) {
    r->Init();
    r->SetScriptLoader(FindBtlScript);
  }
  CreateTasks();
}

void CBtlUnitBase::Release() {
  Retire();
  KillTasks();
  StopEffectSet();
  GetAIRunner().Term();
  GetArtsRunner().Term();
  if (gHooks.release) gHooks.release(this);
  for (CSysTexObj& t : hudTextures_) t.Release();
}

bool CBtlUnitBase::Spawn(const UnitSpawnArgs& a) {
  SetUnitId(0);
  if (!SetupData(a)) return false;
  if (gHooks.spawn && !gHooks.spawn(this, a)) return false;
  SetUnitId(a.unitId);
  // Fades in from nothing; recovery and endurance start full.
  const float fadeIn[4] = {1, 1, 1, 0};
  SetParam93(0, fadeIn);
  SetParam160(GetParam161());
  SetParam172(GetEnduranceCap());
  SetDownMode(BtlI32(GetParamRecord(), 68));
  LearnMagicArts();
  // The unit's first frame is consistent before it is drawn (the player's
  // unit becomes the one the game follows).
  const CharaHandle h = GetCharaHandle();
  if (h && IsCharaValid(&h)) StepSpawnFrame(*this);
  SetPosition({0, 0, 0});
  SetRotation({0, 0, 0});
  // A unit that comes down (HP 0) shows only the end of going down; any
  // other starts its motion somewhere along it, so that units of one kind
  // do not move in step.
  const bool down = GetLifeState() == 1;
  book_.downAtSpawn = down ? 1 : 0;
  if (const float length = GetMotionLayerTime2(); !down && length > 0.0f) SetMotionLayerTime(RandomFloat(length));
  RequestStateByIndex(down ? 26 : 1);
  // Units that join while the controls are locked wait with the others.
  if (const CBtlMainState* state = GetBtlMainState(); state && state->GetBattleState() == 11) SetParam118(1);
  return true;
}

bool CBtlUnitBase::SetupData(const UnitSpawnArgs& a) {
  StoreSide(a.side);
  SetLeader(a.leader);
  SetCreationCost(a.cost);
  SetTacticsRow(a.tacticsRow);
  const uint8_t* bs = nullptr;
  if (a.charaId >= 1 && a.charaId <= 9) {
    CPCStatus* status = GetGameData().GetPCStatus(a.charaId);
    if (!status) return false;
    SetStatus(status);
    bs = LookupParamRecord(status->GetBattleName().c_str());
    if (status->GetControlMode() == 0) SetManualControl(1);
  } else {
    GetStatus()->SetCharaId(a.charaId);
    const uint8_t* emst = a.charaId < 0 ? nullptr : CKz5BtlFileEMST::GetRecordById(uint32_t(a.charaId));
    if (!emst) return false;  // no record: no unit
    SetEnemyRecord(emst);
    bs = LookupParamRecord(BtlText(emst, 12));
    if (!bs) return false;  // no parameter set: no unit
    ApplyRankSkillTable();
    if (BtlI32(emst, 256) != 0) GetGameData().SetEnemyEncountered(a.charaId);
    if (CBtlUnitVoice* voices = GetUnitVoice(); voices && BtlText(emst, 248)[0] != '\0')
      voices->AddBankRef(BtlText(emst, 248));
  }
  if (!bs) return false;  // no parameter set: no unit
  SetParamRecord(bs);
  if (a.charaId == 9 || a.charaId == 537) SetVariant(int32_t(RandomInt(4)));
  CPCStatus* s = GetStatus();
  savedRate_ = s->GetRate132();
  book_.savedBattleWord = s->GetParamBoost();
  equipBytes_[0] = s->GetEquip4() == 502 ? 1 : 0;
  equipBytes_[1] = s->GetEquip4() == 503 ? 1 : 0;
  s->AddCarryValue(1);
  s->SetBattleAilments(0);
  for (int32_t change = 1; change <= 7; ++change)
    if (s->TestAilment(1u << (change - 1))) ApplyStatusChange(change, 0, 0, 0, 0);
  ResetBattleStatus();
  s->SetGaugeLevel(0);
  return true;
}

void CBtlUnitBase::PlaceUnit(const Vec3& p, bool clamp) {
  Vec3 q = p;
  if (clamp) {
    const CBtlMainState* state = GetBtlMainState();
    const float limit = (state ? state->GetBgRadius() : 1100.0f) - 50.0f;
    const float d = std::hypot(q.x, q.z);
    if (d > limit && d > 0.0f) {
      q.x = q.x / d * limit;
      q.z = q.z / d * limit;
    }
  }
  q.x += 0.0001f;
  q.z += 0.0001f;
  SetPosition(q);
  const CharaHandle h = GetCharaHandle();
  if (CharaObject* o = h ? GetCharaObject(&h) : nullptr) {
    o->position = q;
    ResetCharaDynamicBones(&h);
    ReadBack();
  }
}

void CBtlUnitBase::Retire() {
  if (GetUnitId() == 0) return;
  if (GetSide() == 2) RecordDefeat();
  CPCStatus* s = GetStatus();
  s->SetBattleAilments(0);
  ResetBattleStatus();
  s->SetRate132(savedRate_);
  s->SetParamBoost(book_.savedBattleWord);
  s->Recompute(true, true);
  UnassignUnitVoiceTrack(GetUnitId());
  if (const uint8_t* emst = GetEnemyRecord(); emst && BtlText(emst, 248)[0] != '\0')
    if (CBtlUnitVoice* voices = GetUnitVoice()) voices->ReleaseBankRef(BtlText(emst, 248));
  // Links both ways end here.
  SetParam184(0);
  const int32_t self = GetUnitId();
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
    if (CBtlUnitChara* u = GetUnitCharaByIndex(i); u != this && u->GetParam184() == self) u->SetParam184(0);
  if (GetCharaHandle() != 0) ReleaseModel();
}

// An enemy leaving the battle counts as defeated; unless it escaped
// (parameter 157) the result's tally gets its record: its character, the
// strike totals, best counts and reward bonuses of its fatal strikes. No
// unit value carries a money or an experience bonus: those stay 0.
void CBtlUnitBase::RecordDefeat() {
  CBtlMainState* state = GetBtlMainState();
  if (!state) return;
  state->AddEnemiesDefeated(1);
  if (GetParam157()) return;
  const FatalStrikeFields& f = GetFatalStrike();
  CBtlMainState::DefeatedEnemy q = {};
  q.v[0] = GetCharacterId();
  int64_t total = 0;
  for (int i = 0; i < 3; ++i) {
    q.v[1 + i] = f.totals[i];
    q.v[4 + i] = f.best[i];
    q.v[9 + i] = f.rewardBonus[i];
    total += f.totals[i];
  }
  state->AddDefeatedEnemy(q);
  state->AddDefeatBonus(int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
  if (IsBoss()) {
    state->AddCounter(1, 1);
    if (f.count > 1) state->AddCounter(2, f.count - 1);
  }
}

void CBtlUnitBase::Remove() {
  // A unit leaving during its finishing pause ends the pause for everyone:
  // the camera lets it go, every unit moves again and the effects run on.
  if (TestFreezeBit(4) && book_.removalFlag && GetRemovalTimer() > 0) {
    book_.removalFlag = 0;
    SetRemovalTimer(0);
    if (GetUnitFrameHooks().timedRemoval) GetUnitFrameHooks().timedRemoval(GetUnitId());
    for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) GetUnitCharaByIndex(i)->ClearFreezeBit(4);
  }
  if (CBtlUnitRoot* root = GetBtlUnitRoot()) root->CancelPathSearch(this);
  Retire();
  if (gHooks.remove) gHooks.remove(this);
  SetUnitId(0);
  RequestStateByIndex(0);
}

void CBtlUnitBase::ApplyRankSkillTable() {
  static constexpr int8_t kTable[4][3][8] = {
      {{2, 11, 17, 20, 27, 34, 39, 43}, {5, 11, 17, 20, 28, 34, 39, 43}, {8, 11, 17, 25, 29, 34, 39, 43}},
      {{2, 11, 16, 20, 27, 34, 39, 43}, {5, 11, 16, 20, 30, 34, 39, 43}, {8, 11, 16, 25, 29, 34, 39, 43}},
      {{6, 11, 15, 20, 27, 34, 39, 43}, {5, 11, 15, 20, 27, 34, 39, 43}, {8, 11, 15, 25, 30, 34, 39, 43}},
      {{6, 11, 15, 20, 27, 34, 39, 43}, {5, 11, 15, 20, 27, 34, 39, 43}, {8, 11, 15, 25, 27, 34, 39, 43}},
  };
  const int32_t rank = CConfigData::Get()->GetBattleRank();
  const int32_t row = GetParam103();
  // Rows outside 0-2 come from the group data; they find no values.
  if (rank < 0 || rank > 3 || row < 0 || row > 2) return;
  for (int32_t i = 0; i < 8; ++i) GetStatus()->SetStrategyValue(1, i, kTable[rank][row][i]);
}

int32_t CBtlUnitBase::GetBaseMotionNo() const {
  const int32_t n = motionNo_;
  for (int32_t base : {400, 700, 800, 900})
    if (n >= base && n <= base + 47) return n - base;
  return n;
}

int32_t CBtlUnitBase::GetFormMotionNo(int32_t n) const {
  if (GetParam159()) return n + 400;
  switch (GetVariant()) {
    case 1: return n + 700;
    case 2: return n + 800;
    case 3: return n + 900;
    default: return n;
  }
}

namespace {
uint64_t PairKey(int32_t a, int32_t b) { return uint64_t(uint32_t(a)) | uint64_t(uint32_t(b)) << 32; }
}  // namespace

bool CBtlUnitBase::HasHitPair(int32_t a, int32_t b) const {
  const uint64_t k = PairKey(a, b);
  for (uint64_t v : hitPairs_)
    if (v == k) return true;
  return false;
}

void CBtlUnitBase::AddHitPair(int32_t a, int32_t b) { hitPairs_.push_back(PairKey(a, b)); }

void CBtlUnitBase::Draw() {
  if (GetUnitId() == 0 || IsVanishing()) return;
  if (GetUnitFrameHooks().drawMarks) GetUnitFrameHooks().drawMarks(this, ComputeUnitMarks(*this));
  if (gHooks.draw) gHooks.draw(this);
}

bool CBtlUnitBase::IsPadControllable() const {
  if ((GetParamWord(bp::kMode) & 0x40) || GetSystemFlag(kFlagControlLock)) return false;
  const int32_t mode = GetStatus()->GetControlMode();
  if (!GetParam178() || GetSide() != 1 || (mode != 0 && mode != 1)) return false;
  const int32_t slot = GetStatus()->GetPartySlot();
  const UnitFrameHooks& frame = GetUnitFrameHooks();
  return slot >= 0 && slot < 4 && frame.slotPad && frame.slotPad(slot) != -1;
}

}  // namespace BTL
