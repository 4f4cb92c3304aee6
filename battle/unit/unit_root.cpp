// The unit root: lists, creation, the per-frame work, start-up and tear-down.
#include "battle/unit/unit_root.h"

#include <algorithm>
#include <cmath>

#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/pad.h"
#include "battle/present/effect_manager.h"
#include "battle/unit/battle_units.h"
#include "battle/unit/unit_pad.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_target_search.h"
#include "engine/sysflag.h"

namespace BTL {
namespace {

// Runs the life of battle units around one singleton, gRoot, which the free functions below look
// up and mostly answer with null, 0 or false when it is missing. A request waits in requests_
// until Prepare turns it into a registered unit, charged to costInUse_; Update and Draw then walk
// the registry, and Prepare deletes what has faded out. Start-up and tear-down share the counter
// step_, so BeginTearDown must come between them. The path queue and the registry hold plain
// pointers, so a unit has to leave both before it is deleted.
CBtlUnitRoot* gRoot = nullptr;
UnitRootHooks gHooks;

// Lets lookup results be passed on unchecked: null stays null, and the callers here test the
// result before using it.
CBtlUnitBase* AsUnit(CBtlUnitChara* c) { return c ? c->AsUnit() : nullptr; }

void Call(void (*f)()) {
  if (f) f();
}

}  // namespace

void SetUnitRootHooks(const UnitRootHooks& hooks) { gHooks = hooks; }
const UnitRootHooks& GetUnitRootHooks() { return gHooks; }
CBtlUnitRoot* GetBtlUnitRoot() { return gRoot; }
CBtlUnitVoice* GetUnitVoice() { return gRoot ? &gRoot->GetVoices() : nullptr; }

// Id 0 is refused because binding 0 is how UnassignUnitVoiceTrack gives a track back. The result
// of FindFreeEntry goes straight to BindEntry, whose return value becomes the answer.
bool AssignUnitVoiceTrack(int32_t unitId) {
  CBtlUnitVoice* v = GetUnitVoice();
  return v && unitId != 0 && v->BindEntry(v->FindFreeEntry(), uint32_t(unitId));
}

void StopAllUnitVoices() {
  if (CBtlUnitVoice* v = GetUnitVoice()) v->StopAll();
}

void UnassignUnitVoiceTrack(int32_t unitId) {
  CBtlUnitVoice* v = GetUnitVoice();
  if (!v || unitId == 0) return;
  // Stopped while the track is still bound, since Stop finds it by unit id; after the bind to 0
  // the id would no longer lead to the track.
  v->Stop(unitId);
  v->BindEntry(v->FindEntry(uint32_t(unitId)), 0);
}

CBtlUnitRoot* CBtlUnitRoot::Create() {
  if (gRoot) return gRoot;
  gRoot = new ("BTL_UNIT", "CBtlUnitRoot") CBtlUnitRoot(GetUnitGroupTask());
  return gRoot;
}

CBtlUnitRoot::CBtlUnitRoot(CTask* parent) : CTask(parent) {
  ids_.Init(kFirstUnitId, kLastUnitId);
  voices_.Init();
  requests_.reserve(kMaxUnits);
  pathQueue_.reserve(kMaxUnits);
  removal_.reserve(kMaxUnits);
  ClearUnitRegistry();
  // The hooks are set as one block, so the current block is read, two entries are changed and the
  // whole is written back. Setting a fresh block would drop the entries others have filled in.
  UnitCharaHooks h = GetUnitCharaHooks();
  h.focusUnitId = GetFocusUnitId;
  h.checkBoostMagicArts = CheckBoostMagicArts;
  SetUnitCharaHooks(h);
}

CBtlUnitRoot::~CBtlUnitRoot() {
  // EndTearDown may already have cleared gRoot and Create may have stored another root since; the
  // test keeps that newer pointer.
  if (gRoot == this) gRoot = nullptr;
  ReleaseCharaPacks();
  UnitCharaHooks h = GetUnitCharaHooks();
  h.focusUnitId = nullptr;
  h.checkBoostMagicArts = nullptr;
  SetUnitCharaHooks(h);
  voiceAction_.SetPhase(0);
  voices_.Term();
  spaceA_.Term();
  spaceB_.Term();
  ids_.Destroy();
}

// ---- units --------------------------------------------------------------------

CBtlUnitBase* CBtlUnitRoot::CreateUnit(int32_t unitId, int32_t charaId, int32_t side, uint8_t leader, int32_t cost,
                                       int32_t tacticsRow) {
  auto* unit = new ("BTL_UNIT", "CBtlUnit") CBtlUnit();
  if (!unit) return nullptr;
  unit->Setup();
  // Registered before Spawn, so the unit can already be looked up by id while it spawns. A refused
  // registration needs only the delete, as nothing else has been set up in the lists yet.
  if (!RegisterUnitChara(unit, unitId, side)) {
    delete unit;
    return nullptr;
  }
  if (!unit->Spawn({unitId, charaId, side, leader, cost, tacticsRow})) {
    // A failed spawn goes at once: unlisted, id and budget share back.
    unit->Remove();
    unit->Release();
    UnregisterUnitChara(unit);
    std::erase(pathQueue_, unit);
    delete unit;
    ids_.Release(uint64_t(unitId));
    return nullptr;
  }
  // Charged only after a successful spawn; DeleteUnit later takes off what GetCreationCost
  // reports.
  costInUse_ += cost;
  if (gHooks.unitCreated) gHooks.unitCreated(unitId, charaId);
  return unit;
}

void CBtlUnitRoot::DeleteUnit(int32_t unitId) {
  // Resolved first so that 0x7FFFFFFF works and the real id is at hand for the pool and the hook,
  // both of which are served after the unit is gone. Ids below kFirstUnitId are left alone.
  unitId = ResolveUnitId(unitId);
  CBtlUnitBase* unit = AsUnit(GetUnitCharaById(unitId));
  if (!unit || unitId < kFirstUnitId) return;
  costInUse_ -= unit->GetCreationCost();
  unit->Remove();
  unit->Release();
  UnregisterUnitChara(unit);
  std::erase(pathQueue_, unit);
  delete unit;
  ids_.Release(uint64_t(unitId));
  if (gHooks.unitDeleted) gHooks.unitDeleted(unitId);
}

void CBtlUnitRoot::DeleteAllUnits() {
  std::vector<CBtlUnitBase*> units;
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i)
    if (CBtlUnitBase* u = AsUnit(GetUnitCharaByIndex(i))) units.push_back(u);
  std::vector<int32_t> ids;
  // The ids are saved now because the deletion hook runs after the objects are destroyed.
  for (CBtlUnitBase* u : units) ids.push_back(u->GetUnitId());
  // Each stage covers all units before the next begins, so Remove and Release run while every
  // other unit still exists and is registered.
  for (CBtlUnitBase* u : units) u->Remove();
  for (CBtlUnitBase* u : units) u->Release();
  ClearUnitRegistry();
  pathQueue_.clear();
  for (CBtlUnitBase* u : units) delete u;
  if (gHooks.unitDeleted)
    for (int32_t id : ids) gHooks.unitDeleted(id);
  costInUse_ = 0;
}

// Files the unit again under the side it reports at this moment; no side is passed in.
void CBtlUnitRoot::MoveUnitSide(int32_t unitId) {
  CBtlUnitChara* unit = GetUnitCharaById(unitId);
  if (unit) MoveUnitToSide(unit, unit->GetSide());
}

void CBtlUnitRoot::QueuePathSearch(CBtlUnitBase* unit) {
  // A unit waits at most once, however often it asks, so repeated calls neither move it nor earn
  // it a second turn.
  if (unit && std::find(pathQueue_.begin(), pathQueue_.end(), unit) == pathQueue_.end()) pathQueue_.push_back(unit);
}

void CBtlUnitRoot::CancelPathSearch(CBtlUnitBase* unit) {
  auto it = std::find(pathQueue_.begin(), pathQueue_.end(), unit);
  if (it != pathQueue_.end()) pathQueue_.erase(it);
}

// ---- creation requests --------------------------------------------------------------

int32_t CBtlUnitRoot::CreateCharaRequest(const UnitCreateRequest& request) {
  // Checked before the id is taken, so a refused request uses none. Cost 0 is allowed.
  if (request.side < 0 || request.side >= kUnitSides || request.cost < 0) return 0;
  const int32_t id = int32_t(ids_.Allocate());
  if (id == 0) return 0;
  requests_.push_back({id, request});
  return id;
}

void CBtlUnitRoot::DeleteCharaRequest(int32_t unitId) {
  if (CBtlUnitChara* u = GetUnitCharaById(unitId)) {
    u->SetSide(0);
    u->SetParam158(1);
  }
}

bool CBtlUnitRoot::CheckCreateRemainderCost() const {
  const int32_t free = GetRemainderCost();
  // With the budget full even a request of cost 0 waits: 16 in use leaves 0 free, and the answer
  // is false.
  if (free <= 0) return false;
  return std::any_of(requests_.begin(), requests_.end(),
                     [free](const RequestEntry& e) { return e.request.cost <= free; });
}

bool CBtlUnitRoot::CheckCreateCharaCost(int32_t cost) const {
  // Queued requests go first. With 4 free, a cost of 2 is accepted if the queue holds only a 5,
  // but not if it holds a 3, which could itself be created.
  return !CheckCreateRemainderCost() && GetRemainderCost() >= cost;
}

void CBtlUnitRoot::ProcessCreateRequest() {
  const CBtlMainState* state = GetBtlMainState();
  if ((state && state->GetMysticSuspendAct()) || !CheckCreateRemainderCost()) return;
  const int32_t free = GetRemainderCost();
  // The first request that fits wins, not the oldest: with 4 free and costs 9, 5, 2 queued, the 2
  // is taken and the others keep their places. The check above has shown that one fits, so the
  // iterator is valid.
  auto it = std::find_if(requests_.begin(), requests_.end(),
                         [free](const RequestEntry& e) { return e.request.cost <= free; });
  // Copied, because the erase below invalidates the iterator and moves the later entries.
  const RequestEntry entry = *it;
  requests_.erase(it);
  const UnitCreateRequest& r = entry.request;
  CBtlUnitBase* unit = CreateUnit(entry.unitId, r.charaId, r.side, r.leader, r.cost, r.tacticsRow);
  if (!unit) return;
  unit->PlaceUnit(r.position, true);
  unit->SetRotation(r.rotation);
  unit->SetParam115(r.scale.x);
  unit->SetHoverHeight(r.hover);
  if (r.startGuard) unit->ApplyStatusChange(19, 300, 0, 0, 0);
}

// ---- per frame ----------------------------------------------------------------------

void CBtlUnitRoot::Prepare() {
  const uint32_t requests = requestWord_;
  // Cleared before the work, so a bit raised while this frame is being served is kept for the next
  // Prepare.
  requestWord_ = 0;
  if (requests & kRequestEndPause)
    for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) GetUnitCharaByIndex(i)->ClearFreezeBit(4);
  // Runs ahead of the unit loop, so a unit created now is stamped into the fresh spaces in the
  // same frame.
  ProcessCreateRequest();
  spaceA_.Reset();
  spaceB_.Reset();
  voices_.Update();
  const bool paused = GetParent() && (GetParent()->GetFlags() & CTask::kPauseKeepDrawing) != 0;
  if (paused) {
    StopAllVibration();
  } else {
    voiceAction_.Tick();
  }
  CBtlMainState* state = GetBtlMainState();
  const bool selecting = CountPadUnits() != 0;
  if (selecting) {
    // Only states 3 and 12 are exchanged: 3 becomes 12 while a unit is choosing a target, and 12
    // returns to 3 afterwards. Other states are left as they are.
    if (state && state->GetBattleState() == 3) state->SetBattleState(12);
    StopAllVibration();
  } else {
    if (state && state->GetBattleState() == 12) state->SetBattleState(3);
    if (gHooks.highlightMember) gHooks.highlightMember(0, 0);
  }
  if (!pathQueue_.empty()) {
    // One turn a frame in order of asking: three waiting units get theirs in three successive
    // frames.
    pathQueue_.front()->SetPathTurn(1);
    pathQueue_.erase(pathQueue_.begin());
  }
  removal_.clear();
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    const int32_t side = u->GetSide();
    const int32_t life = u->GetLifeState();
    if (life != 1) {
      // The two spaces hold the same positions with sides 1 and 2 swapped: a unit of side 1 enters
      // A as 1 and B as 2. Other sides enter both as 0, and units in life state 1 enter neither.
      spaceA_.AddUnit(*u->GetPosition(), side == 1 || side == 2 ? side : 0);
      spaceB_.AddUnit(*u->GetPosition(), side == 1 ? 2 : side == 2 ? 1 : 0);
    }
    paused ? u->SetParam50(0) : u->ClearFreezeBit(0);
    if (life != 0) {
      u->ClearFreezeBit(3);
    } else if (state && side >= 0 && side < 2 + 2 && state->IsTimeStop(side)) {
      if (u->GetArtsId() != 0) {
        u->SetArtsId(0);
      } else {
        u->SetParam127(0);
        u->SetParam50(3);
      }
    } else {
      u->ClearFreezeBit(3);
    }
    if (selecting && u->IsSelecting() && !GetSystemFlag(kFlagPaused))
      if (CBtlUnitBase* b = u->AsUnit()) b->Control();
    // Only collected here: DeleteUnit takes units out of the registry, which would upset a loop
    // running by index to a count read beforehand.
    if (u->IsVanishing() && u->GetMainColour()[3] <= 0.0f) removal_.push_back(u);
  }
  for (CBtlUnitChara* u : removal_) DeleteUnit(u->GetUnitId());
}

void CBtlUnitRoot::Update() {
  for (int32_t i = 0; i < GetUnitCount(); ++i)
    if (CBtlUnitBase* u = AsUnit(GetUnitCharaByIndex(i))) u->Tick();
}

void CBtlUnitRoot::Draw() {
  for (int32_t i = 0; i < GetUnitCount(); ++i)
    if (CBtlUnitBase* u = AsUnit(GetUnitCharaByIndex(i))) u->Draw();
}

void CBtlUnitRoot::InitTargets() {
  for (int32_t i = 0, n = GetUnitCount(); i < n; ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    const int32_t side = u->GetOpponentSide(true);
    const CBtlUnitChara* target = FindFrontUnit(side, u, false, 0);
    // The nearest unit is the fallback when no front unit is found. If neither exists, the target
    // stays unchanged.
    if (!target) target = FindNearestUnit(side, u, false, 0);
    if (target) u->SetTarget(target->GetUnitId());
    u->SetMoveTarget(u->GetUnitId());
  }
}

// ---- start-up and tear-down -------------------------------------------------------------

bool CBtlUnitRoot::PollStartUp() {
  switch (step_) {
    case 0: break;
    case 1: RequestBattleCharaPacks(); break;
    case 2:
      // Returning without advancing step_ makes the next poll test the same condition again.
      if (!IsLoadCharaPack()) return false;
      RegisterLoadedCharaPacks();
      break;
    case 3:
      SetupStageGrids();
      RequestPartyUnits();
      CreateEnemyGroupRequest();
      BattleUnitsActive = 1;
      break;
    case 4:
      // Creation happens in Prepare, so this waits for frames to pass between polls. It ends when
      // no queued request fits, not when the queue is empty: costs 9, 5, 5 create the 9 and the
      // first 5, leave 2 free, and start-up goes on with one request queued.
      if (CheckCreateRemainderCost()) return false;
      break;
    case 5: InitTargets(); break;
    default: return true;
  }
  ++step_;
  return false;
}

// Needs BeginTearDown first. A finished start-up leaves step_ at 6, which would fall to the
// default here and report completion with no unit deleted.
bool CBtlUnitRoot::PollTearDown() {
  switch (step_) {
    case 0: break;
    case 1:
      DeleteAllUnits();
      Call(gHooks.updateFlaggedSceneObjects);
      break;
    case 2:
      // Waits for kept objects to go before the character packs are released.
      if (CountKeptBattleObjects() != 0) return false;
      ReleaseCharaPacks();
      break;
    case 3: RestoreModelNames(); break;
    case 4:
      if (!IsLoadCharaPack()) return false;
      RegisterLoadedCharaPacks();
      break;
    default: return true;
  }
  ++step_;
  return false;
}

int32_t CountKeptBattleObjects() {
  CBtlMainRoot* main = GetBtlMainRoot();
  return (main ? main->CountKeptObjects() : 0) + (gHooks.countKeptObjects ? gHooks.countKeptObjects() : 0);
}

void CBtlUnitRoot::EndTearDown() {
  BattleUnitsActive = 0;
  AddFlags(CTask::kDead);
  if (gRoot == this) gRoot = nullptr;
}

// ---- lookups --------------------------------------------------------------------------

CBtlUnitBase* GetUnitByIndex(int32_t index) { return AsUnit(GetUnitCharaByIndex(index)); }
CBtlUnitBase* GetUnitById(int32_t unitId) { return AsUnit(GetUnitCharaById(unitId)); }

void SetUnitBattleValues(int32_t unitId, int32_t a, int32_t b) {
  const CBtlMainState* state = GetBtlMainState();
  if (state == nullptr || state->GetBattleState() == 0) return;
  CBtlUnitBase* u = GetUnitById(unitId);
  if (u == nullptr) return;
  u->SetParam130(a);
  u->SetParam129(b);
}

bool RefreshUnitModels() {
  const CBtlMainState* state = GetBtlMainState();
  if (state == nullptr || state->GetBattleState() == 0) return false;
  for (int32_t i = 0; i < GetUnitCount(); ++i)
    if (CBtlUnitBase* u = GetUnitByIndex(i)) u->ApplyAttachments();
  if (CBtlEffectManagerTask* effects = GetEffectManager()) effects->RefreshPartyGadgets();
  return true;
}

CBtlUnitBase* GetSideUnitById(int32_t side, int32_t unitId) {
  CBtlUnitBase* u = GetUnitById(unitId);
  return u && u->GetSide() == side ? u : nullptr;
}

int32_t CountUnitsOfCharacter(int32_t charaId) {
  int32_t n = 0;
  for (int32_t i = 0; i < GetUnitCount(); ++i) n += GetUnitCharaByIndex(i)->GetCharacterId() == charaId ? 1 : 0;
  return n;
}

int32_t FindUnitIdByCharacter(int32_t charaId, int32_t n) {
  for (int32_t i = 0; i < GetUnitCount(); ++i) {
    const CBtlUnitChara* u = GetUnitCharaByIndex(i);
    // n counts matches from 0 and drops only on a match. For characters 5, 3, 5 and n = 1, the
    // first 5 lowers n to 0 and the second 5 is returned.
    if (u->GetCharacterId() == charaId && n-- == 0) return u->GetUnitId();
  }
  return 0;
}

// Returns a unit id rather than a count: the first selecting unit in registry order. Prepare only
// tests it against 0.
int32_t CountPadUnits() {
  const CBtlMainRoot* root = GetBtlMainRoot();
  if (!root || root->GetPauseMask() != kTargetSelectMask) return 0;
  for (int32_t i = 0; i < GetUnitCount(); ++i)
    if (GetUnitCharaByIndex(i)->IsSelecting()) return GetUnitCharaByIndex(i)->GetUnitId();
  return 0;
}

int32_t CountLiveSideUnits(int32_t side) {
  int32_t n = 0;
  for (int32_t i = 0, c = GetSideUnitCount(side); i < c; ++i) {
    const CBtlUnitChara* u = GetSideUnit(side, i);
    const int32_t life = u->GetLifeState(), action = u->GetActionState();
    // All conditions must hold for a unit in life state 1 to be left out: action 22, guard bit
    // 0x1000 clear, and either vanishing or parameter 85 above 10. At 10 it still counts, at 11 it
    // does not.
    if (life == 1 && action == 22 && !u->GetStatus()->TestGuardBits(0x1000) &&
        (u->IsVanishing() || u->GetParam85() > 10))
      continue;
    if (life == 2 && (action == 39 || action == 40)) continue;
    ++n;
  }
  return n;
}

int32_t FindUnitIdInActionState18() {
  for (int32_t i = 0; i < GetUnitCount(); ++i)
    if (GetUnitCharaByIndex(i)->GetActionState() == 18) return GetUnitCharaByIndex(i)->GetUnitId();
  return 0;
}

void SetFreezeBitOfOthers(int32_t bit, bool value, int32_t excludedId) {
  StopAllVibration();
  excludedId = ResolveUnitId(excludedId);
  for (int32_t i = 0; i < GetUnitCount(); ++i) {
    CBtlUnitChara* u = GetUnitCharaByIndex(i);
    if (u->GetUnitId() == excludedId) continue;
    // SetParam50 raises the bit that ClearFreezeBit lowers. Vibration has been stopped above in
    // both cases.
    value ? u->SetParam50(bit) : u->ClearFreezeBit(bit);
  }
}

bool AnyUnitHasFreezeBit(int32_t bit) {
  for (int32_t i = 0; i < GetUnitCount(); ++i)
    if (GetUnitCharaByIndex(i)->TestFreezeBit(bit)) return true;
  return false;
}

}  // namespace BTL
