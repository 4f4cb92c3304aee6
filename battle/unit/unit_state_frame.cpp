// The unit's state machine frame: the 39 state records, the per-frame
// order, the request word taken in the current state's priority order, the
// transition checks every state runs first, battle chatter and the two pads.
#include "battle/unit/unit_state_frame.h"

#include <algorithm>

#include "battle/core/battle_math.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_arte_check.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice.h"
#include "game/state/config_data.h"
#include "game/state/game_data.h"
#include "input/input.h"

namespace BTL {
namespace {

// Kept by value: SetUnitFrameHooks replaces the whole set, so a hook left null in the new set is
// off even if the earlier set had it. Callers here test each pointer before the call.
UnitFrameHooks gHooks;
bool gVibrationSuppressed = false;
UnitStateTable gStateOps = {};
bool gStateOpsSet = false;

// Indexed by state, giving the action number. The two numberings differ: state 14 stores 23 and
// state 15 stores 24, while action 14 belongs to state 18. Compare GetActionState() with these
// values, and IsStateByIndex() with the index.
constexpr int32_t kActions[kUnitStateCount] = {-1, 1,  7,  8,  32, 2,  3,  4,  5,  6,  38, 9,  10,
                                               11, 23, 24, 12, 13, 14, 15, 16, 19, 20, 21, 25, 30,
                                               22, 18, 34, 35, 26, 27, 28, 29, 36, 37, 39, 40, 41};

struct BitState {
  uint32_t bit;
  int32_t state;
};
// States missing from this table, such as 19, 30 or 38, cannot be reached through the request
// word; the transition checks or a state's own operations have to request them by index.
constexpr BitState kBitStates[] = {
    {req::kStand, 1},       {req::kWalk, 2},       {req::kRun, 3},       {req::kWalkBack, 4},    {req::kJump, 5},
    {req::kGuard, 7},       {req::kStepIn, 8},     {req::kGuardBack, 9}, {req::kBackstep, 12},   {req::kArte, 14},
    {req::kHit, 21},        {req::kRecover, 24},   {req::kTaunt, 25},    {req::kHoldOrigin, 28}, {req::kFlee, 29},
    {req::kGuardBreak, 10}, {req::kMovePoint, 15},
};

constexpr uint32_t kMaKind = 36;
constexpr int32_t kIncapacitatedAilment = 8;
constexpr uint32_t kGuardHold = 0x400, kGuardHoldB = 0x400000, kConfusion = 0x8000;
// What a computer-controlled unit says when its order is withdrawn.
constexpr int32_t kCancelOrderVoice = 21;

// Tries both byte orders of the id: 668 is 0x0000029C as stored and 0x9C020000 swapped. The flag
// matters only when both forms have a record, since the second lookup runs only after the first
// finds none.
const uint8_t* ArteRecord(int32_t id, bool swappedFirst) {
  if (id == 0) return nullptr;
  const uint32_t asStored = uint32_t(id), swapped = __builtin_bswap32(uint32_t(id));
  const uint8_t* r = CKz5BtlFileMA::GetRecordById(swappedFirst ? swapped : asStored);
  return r ? r : CKz5BtlFileMA::GetRecordById(swappedFirst ? asStored : swapped);
}

bool Skill(const CBtlUnitChara& u, int32_t s) { return u.GetStatus()->IsSkillActive(s); }

// Uses the same three status tests as the holds in CheckTransitions, plus a life state other than
// 0. ApplyRequest narrows the accepted requests with it, so a hold added in one place belongs in
// the other too.
bool Incapacitated(const CBtlUnitChara& u) {
  const CPCStatus* s = u.GetStatus();
  return s->TestAilment(kIncapacitatedAilment) || s->TestGuardBits(kGuardHold | kGuardHoldB) || u.GetLifeState() != 0;
}

void Append(std::vector<uint32_t>* out, std::initializer_list<uint32_t> bits) {
  out->insert(out->end(), bits.begin(), bits.end());
}

}  // namespace

const uint8_t* FindUnitArteRecord(int32_t id, bool swappedFirst) { return ArteRecord(id, swappedFirst); }

void SetUnitFrameHooks(const UnitFrameHooks& hooks) { gHooks = hooks; }
const UnitFrameHooks& GetUnitFrameHooks() { return gHooks; }
// Copies the entries, so the caller's table may go away afterwards. The operations are looked up
// again at every enter, update and exit, so a new table takes effect at once, even for a unit in
// the middle of a state.
void SetUnitStateOps(const UnitStateTable& table) {
  std::copy(std::begin(table), std::end(table), std::begin(gStateOps));
  gStateOpsSet = true;
}

// An index outside the table yields an empty set of operations rather than a bad reference, so
// callers need only test the single pointers.
const UnitStateOps& GetUnitStateOps(int32_t s) {
  static const UnitStateOps kNone;
  return s >= 0 && s < kUnitStateCount ? gStateOps[s] : kNone;
}

bool HasUnitStateOps() { return gStateOpsSet; }

const uint8_t* FindArteRecord(int32_t id, bool swappedFirst) { return ArteRecord(id, swappedFirst); }

void SetUnitVibrationSuppressed(bool on) { gVibrationSuppressed = on; }
bool IsUnitVibrationSuppressed() { return gVibrationSuppressed; }

int32_t UnitStateAction(int32_t s) { return s >= 0 && s < kUnitStateCount ? kActions[s] : -1; }

// Compares for equality, so pass one bit at a time; a mask of two bits matches nothing and gives
// -1.
int32_t RequestBitState(uint32_t bit) {
  for (const BitState& b : kBitStates)
    if (b.bit == bit) return b.state;
  return -1;
}

bool IsUnitActionNumber(int32_t n) {
  // The test for n >= 0 keeps out the -1 that state 0 holds in the table, which the search would
  // otherwise find.
  return n >= 0 && std::find(std::begin(kActions), std::end(kActions), n) != std::end(kActions);
}

int32_t UnitPartySlot(const CBtlUnitChara& u) {
  // The party lookup is made only for side 1 and characters 1-9. Positions from 4 up count as no
  // slot.
  if (u.GetSide() != 1) return -1;
  const int32_t chara = u.GetCharacterId();
  if (chara < 1 || chara > 9) return -1;
  const int32_t slot = GetGameData().GetPartyPosition(chara);
  return slot < 4 ? slot : -1;
}

// The order of the appended bits is the priority: ApplyRequest walks the list from the front and
// takes the first pending bit it does not refuse. Moving a bit changes which request wins when
// several are pending in one frame.
void BuildStateRequestList(const CBtlUnitBase& u, int32_t s, std::vector<uint32_t>* out) {
  using namespace req;
  out->clear();
  // Without this, most moving and guarding states accept little more than being hit or fleeing,
  // unless a skill opens the rest.
  const bool moves = IsFreeState(u) || (u.IsSupported() != 0);
  const bool levitating = u.GetParam145() != 0;
  switch (s) {
    case 1:
      Append(out, {kFlee, kHit, kJump, kBackstep, kStepIn, kGuardBack, kGuard, kWalk, kRun, kMovePoint, kWalkBack,
                   kArte, kTaunt});
      break;
    case 2:
      Append(out, {kFlee, kHit});
      if (moves) {
        Append(out, {kJump, kBackstep, kStepIn, kGuardBack, kGuard, kArte, kWalk, kRun, kMovePoint, kWalkBack});
        // Standing has to come last: PreUpdate raises kStand every frame, so placed earlier it
        // would beat a walk or run that is also pending. Here it ends the walk once nothing else
        // is asked for. A levitating unit does not get this way out.
        if (!levitating) out->push_back(kStand);
      }
      break;
    case 3:
      Append(out, {kFlee, kHit});
      if (moves) Append(out, {kJump, kBackstep, kStepIn, kGuardBack, kGuard, kArte, kRun, kMovePoint});
      break;
    case 4:
      Append(out, {kFlee, kHit});
      if (moves)
        Append(out, {kJump, kBackstep, kStepIn, kGuardBack, kGuard, kArte, kWalk, kRun, kMovePoint, kWalkBack});
      break;
    case 5: Append(out, {kHit, kJump, kBackstep, kStepIn, kGuardBack}); break;
    case 6:
      Append(out, {kHit, kArte});
      if (Skill(u, 346)) out->push_back(kBackstep);
      break;
    case 7:
      Append(out, {kGuardBreak, kHit});
      // Skill 270 opens the full list even when the unit is neither free nor supported.
      // ApplyRequest repeats the test for kGuard, so the bit being listed is not enough by itself.
      if (Skill(u, 270) || moves) Append(out, {kJump, kBackstep, kArte, kStepIn, kGuardBack, kGuard});
      break;
    case 8:
      Append(out, {kGuardBreak, kHit});
      if (Skill(u, 284) || moves) Append(out, {kJump, kArte});
      break;
    case 9:
      Append(out, {kGuardBreak, kHit});
      if (Skill(u, 269) || moves) Append(out, {kJump, kArte, kGuardBack});
      break;
    case 11:
      Append(out, {kFlee, kHit});
      if (moves) {
        // Relies on BeginAction having run first, as StateEnter does, so that this is the action
        // of the state just left.
        const int32_t prev = u.GetPrevActionState();
        // These are action numbers, not state indices: 23 and 24 are stored by states 14 and 15.
        // Coming from those two, the unit gets no walk, run or move-point request here.
        const bool fromApproach = prev == 23 || prev == 24;
        if (!fromApproach) {
          Append(out, {kWalk, kRun, kMovePoint});
          if (Skill(u, 299)) out->push_back(kWalkBack);
        }
        Append(out, {kJump, kBackstep, kStepIn, kGuardBack, kGuard, kArte});
      }
      break;
    case 13:
    case 20: Append(out, {kHit, kJump, kBackstep, kGuard, kRun, kArte}); break;
    case 14: Append(out, {kFlee, kHit, kArte}); break;
    case 15: Append(out, {kFlee, kHit, kJump, kBackstep, kStepIn, kGuardBack, kGuard, kArte, kRun, kMovePoint}); break;
    case 16:
    case 17: Append(out, {kHit, kGuard}); break;
    case 21:
    case 22: Append(out, {kHit, kRecover}); break;
    case 24: Append(out, {kHit, kArte}); break;
    case 10:
    case 12:
    case 18:
    case 19:
    case 23:
    case 25:
    case 30:
    case 31:
    case 32:
    case 33:
    case 35: out->push_back(kHit); break;
    default: break;  // 0, the down and hold states, item use, flee: nothing
  }
}

// ---- the machine -------------------------------------------------------------------

template <int32_t... S>
void CBtlUnitBase::FillStates(std::integer_sequence<int32_t, S...>) {
  ((states_[S].Set(this, &CBtlUnitBase::EnterOf<S>, &CBtlUnitBase::UpdateOf<S>, &CBtlUnitBase::ExitOf<S>)), ...);
}

// Expands to one set of handlers per state index, so each record's enter, update and exit know
// their state at compile time and no switch is needed.
void CBtlUnitBase::BuildStateTable() { FillStates(std::make_integer_sequence<int32_t, kStates>{}); }

// An index out of range gives false without touching the machine.
bool CBtlUnitBase::RequestStateByIndex(int32_t s) { return s >= 0 && s < kStates && RequestState(&states_[s]); }

bool CBtlUnitBase::IsStateByIndex(int32_t s) const { return s >= 0 && s < kStates && IsState(&states_[s]); }

// Finds the index by comparing the current record's address with the table; -1 means that the
// current state is none of these records.
int32_t CBtlUnitBase::GetStateIndex() const {
  for (int32_t s = 0; s < kStates; ++s)
    if (GetState() == &states_[s]) return s;
  return -1;
}

void CBtlUnitBase::StateEnter(int32_t s) {
  if (s <= 0 || s >= kStates) return;
  // The order matters: BeginAction stores the previous action that the list building reads, and
  // the state's own enter step comes last so that it finds the finished list and can still trim
  // it.
  BeginAction(kActions[s]);
  BuildStateRequestList(*this, s, &requestList_);
  if (gStateOps[s].enter) gStateOps[s].enter(*this);
}

void CBtlUnitBase::StateUpdate(int32_t s) {
  if (s <= 0 || s >= kStates) return;
  const UnitStateOps& ops = gStateOps[s];
  // Such a state must call CheckTransitions itself, or no request is applied while it lasts. With
  // the flag set but no update function, the common path below still runs the checks.
  if (ops.runsChecks && ops.update) return ops.update(*this);
  if (ops.beforeChecks && ops.beforeChecks(*this)) return;
  // Once a transition has been requested, the state's own update is skipped, so it does not act
  // for a state the unit is about to leave.
  if (CheckTransitions()) return;
  if (ops.update) ops.update(*this);
}

void CBtlUnitBase::StateExit(int32_t s) {
  if (s > 0 && s < kStates && gStateOps[s].exit) gStateOps[s].exit(*this);
}

void CBtlUnitBase::BeginAction(int32_t n) {
  const int32_t prev = GetActionState();
  SetPrevActionState(prev);
  SetActionState(n);
  // Entering a state that stores the same number keeps the counter running. When state 14 follows
  // state 14, both the previous and the current action are 23 and the counter is not reset.
  if (n != prev) SetStateCounter(0, 0);
}

// Removes the bit for the current state only; the next StateEnter builds the list afresh.
void CBtlUnitBase::RemoveRequest(uint32_t bit) { std::erase(requestList_, bit); }

bool CBtlUnitBase::IsRequestAllowed(uint32_t bit) const {
  return std::find(requestList_.begin(), requestList_.end(), bit) != requestList_.end();
}

void CBtlUnitBase::EndArte() {
  // A finished arte script is only stopped (when it still runs); a running
  // one is told of the end at once.
  if (book_.arteFinished) {
    if (!IsArteRunnerIdle()) GetArtsRunner().RequestStop();
  } else {
    SendEndArteEvent();
  }
  queuedArteScript_ = 0;
  // The spell's circle, aura, glow and effect end with the arte.
  for (int32_t group : {7, 8, 9, 10}) StopGroupEffects(group, 8.0f);
  // Hold bit 0 marks a held spell. Left set, it would make CheckTransitions go on limiting
  // requests for a spell that has ended.
  ClearHoldBit(0);
}

// EndArte has to come first because it zeroes queuedArteScript_; the new id set before it would be
// lost. Clearing arteFinished makes the next EndArte send the end event instead of only stopping
// the script.
void CBtlUnitBase::StartArte(int32_t id) {
  EndArte();
  queuedArteScript_ = id;
  book_.arteFinished = 0;
}

bool CBtlUnitBase::IsArteRunnerIdle() {
  // All three must hold: no script waiting to start, the last stop completed and no event still
  // being handled.
  return queuedArteScript_ == 0 && GetArtsRunner().IsStopDone() && !GetArtsRunner().IsEventBusy();
}

void CBtlUnitBase::CancelOrder() {
  // The event and the voice line belong to an order that is still set. Param 133 is zeroed below,
  // so the repeated calls from PreUpdate do not announce the same withdrawal again.
  if (GetParam133() != 0) {
    SendCancelOrderEvent();
    const UnitCharaHooks& voice = GetUnitCharaHooks();
    if (GetLifeState() == 0 && GetStatus()->GetControlMode() == 2 && !GetParam118() && voice.playVoice)
      voice.playVoice(this, kCancelOrderVoice, kUnitLinePriority);
  }
  SetParam133(0);
  SetParam134(0);
  const CBtlMainRoot* root = GetBtlMainRoot();
  if (root && root->IsBattleRunning() && gHooks.removeUnitGauges) gHooks.removeUnitGauges(GetUnitId());
}

// ---- per frame ---------------------------------------------------------------------

void CBtlUnitBase::Tick() {
  if (GetUnitId() == 0 || IsVanishing()) return;
  // Param 50 freezes pads, state machine and requests, but PostTick and the tick hook still run
  // for the unit.
  if (!GetParam50()) {
    PreUpdate();
    Update();
    PostUpdate();
  }
  PostTick();
  if (GetUnitBaseHooks().tick) GetUnitBaseHooks().tick(this);
}

void CBtlUnitBase::PreUpdate() {
  UpdatePads();
  const int32_t mode = GetStatus()->GetControlMode();
  // In control modes 0 and 1 an order is withdrawn every frame, so one set in between does not
  // last past the next PreUpdate.
  if (mode == 0 || mode == 1) CancelOrder();
  // The request of last resort: a state that lists kStand returns to standing when nothing ahead
  // of it in the list is taken.
  request_ |= req::kStand;
}

bool CBtlUnitBase::ApplyRequest() {
  // Blocked bits are dropped before the list is read. The pending arte below does not go through
  // the request word, so neither this mask nor the request list nor the incapacitated test holds
  // it back.
  request_ &= ~blocked_;
  if (const int32_t pending = GetPendingArte()) {
    queuedArte_ = pending;
    SetPendingArte(0);
    RequestStateByIndex(14);
    return true;
  }
  const bool incapacitated = Incapacitated(*this);
  // A refused bit is passed over and the next one gets its chance. In state 1 with jump and arte
  // both pending, jump leads to state 5; at a height of 1000 or more it is skipped and arte leads
  // to state 14.
  for (const uint32_t b : requestList_) {
    if (!(request_ & b)) continue;
    if (incapacitated && b != req::kStand && b != req::kHit && b != req::kHoldOrigin && b != req::kGuardBreak) continue;
    if (b == req::kJump && GetPosition()->y >= 1000.0f) continue;
    if (b == req::kArte) {
      const uint8_t* r = ArteRecord(queuedArte_, true);
      const CBtlMainState* state = GetBtlMainState();
      if (r && BtlI32(r, kMaKind) == 14 && state && (state->GetKind14Unit() != 0 || state->GetArteBlock())) continue;
    }
    const bool freeOrSupported = IsFreeState(*this) || (IsSupported() != 0);
    if (b == req::kGuard && !freeOrSupported && !Skill(*this, 270)) continue;
    // Guarding back takes a skill in both cases: 31 when the unit is free or supported, 269
    // otherwise.
    if (b == req::kGuardBack && !Skill(*this, freeOrSupported ? 31 : 269)) continue;
    const int32_t s = RequestBitState(b);
    if (s < 0) continue;
    RequestStateByIndex(s);
    return true;
  }
  return false;
}

// The steps run in order of precedence, and true means that a state was requested and the caller
// should stop. Steps that do not return may still end an arte or strip bits from request_, which
// narrows what ApplyRequest sees at the end.
bool CBtlUnitBase::CheckTransitions() {
  CPCStatus* status = GetStatus();
  const CBtlMainState* state = GetBtlMainState();
  // 1. The hold at the origin before all else.
  if ((request_ & req::kHoldOrigin) && !IsStateByIndex(28)) return RequestStateByIndex(28);
  // 2. A scripted hold.
  if (GetParam118() && !IsStateByIndex(38)) {
    SetParam145(0);
    Vec2 speed = *GetParam37();
    // Only upward speed is cut; a falling unit keeps its fall, and the horizontal part stays as it
    // was.
    if (speed.y > 0.0f) SetParam37({speed.x, 0.0f});
    EndArte();
    CancelOrder();
    // With param 137 set, a unit of life state 0 is not held at once: it goes through the
    // remaining checks, and this block repeats each update until it stores action 1, the standing
    // action.
    if (!GetParam137() || GetLifeState() != 0 || GetActionState() == 1) return RequestStateByIndex(38);
  }
  // 3. Down while the battle runs.
  const int32_t battle = state ? state->GetBattleState() : 0;
  if ((battle == 3 || battle == 6) && !IsStateByIndex(26) && !IsStateByIndex(38) && GetLifeState() == 1) {
    EndArte();
    SetParam145(0);
    // Otherwise the unit stays in its state with its arte ended, and the test is made again at the
    // next update.
    if (GetDownMode() == 1 || (IsSupported() != 0)) return RequestStateByIndex(26);
  }
  // 4. A scripted return to standing.
  if (GetParam174()) {
    EndArte();
    return RequestStateByIndex(1);
  }
  // 5-7. Incapacitating holds.
  struct Hold {
    bool on;
    int32_t state;
  };
  // The order is the priority when several holds are on: the ailment's state 36 wins over 30, and
  // 30 over 32.
  const Hold holds[] = {{status->TestAilment(kIncapacitatedAilment), 36},
                        {status->TestGuardBits(kGuardHoldB), 30},
                        {status->TestGuardBits(kGuardHold), 32}};
  for (const Hold& h : holds) {
    if (!h.on) continue;
    SetParam145(0);
    EndArte();
    // A hold begins only from standing and gives way to a pending hit. From another state the arte
    // is ended here, and ApplyRequest then leaves just stand, hit, the origin hold and guard
    // break, so a state that lists kStand gets to standing first and the hold follows.
    if (IsStateByIndex(1) && !(request_ & req::kHit)) return RequestStateByIndex(h.state);
  }
  // 8-9. Another unit's mystic arte.
  const bool suspension = state && state->GetMysticSuspendAct();
  if (!suspension) SetAreaFlag(4, 0);
  const int32_t mystic = state ? state->GetMysticCharaNo() : 0;
  // The unit performing the mystic arte is left out, as is the case where the number is 0 and
  // nobody performs one.
  bool suspended = suspension && mystic != 0 && mystic != GetUnitId();
  if (book_.cancelOnce) {
    // Cleared as it is read: the flag gives a single update the treatment of a suspension, even
    // with no mystic arte under way.
    book_.cancelOnce = 0;
    suspended = true;
  }
  if (suspended) {
    EndArte();
    if (TestHoldBit(0)) {
      book_.arteResume = 0;
      SetArteHold(0);
      ClearHoldBit(0);
      if (IsStateByIndex(1)) return RequestStateByIndex(1);
    }
    request_ &= req::kStand | req::kHit;
    if (IsStateByIndex(14) || IsStateByIndex(15)) return RequestStateByIndex(1);
  }
  // 10. A held spell.
  if (TestHoldBit(0)) {
    // While the spell is held the unit may move, be hit, flee or have its guard broken; jumps,
    // steps, guards and further artes are dropped.
    request_ &= req::kStand | req::kWalk | req::kRun | req::kHit | req::kFlee | req::kGuardBreak | req::kMovePoint;
    if (!GetArteHold()) {
      book_.arteResume = 1;
      // Cleared before state 19 is requested, so that the next update does not find the held spell
      // again and request the state a second time.
      ClearHoldBit(0);
      return RequestStateByIndex(19);
    }
    if (const uint8_t* r = ArteRecord(GetArtsId(), false)) {
      const int32_t kind = BtlI32(r, kMaKind);
      // Kinds 1, 2 and 3 each have their own skill, 199, 200 and 201; kind 2 with only skill 199
      // active does not count. The counter rises by one per update while the spell stays held.
      if ((kind == 1 && Skill(*this, 199)) || (kind == 2 && Skill(*this, 200)) || (kind == 3 && Skill(*this, 201)))
        ++book_.heldSpellCount;
    }
  }
  // 11. Levitation.
  if (GetParam145())
    request_ &= req::kStand | req::kWalk | req::kRun | req::kWalkBack | req::kGuard | req::kGuardBack | req::kArte |
                req::kHit | req::kFlee | req::kGuardBreak | req::kMovePoint;
  // 12. A pending over-limit arte.
  if (IsRequestAllowed(req::kArte) && GetParam109()) {
    // Being supported selects the arte: 1667 with 668 as the fallback, otherwise 1668 with 1121.
    const bool supported = IsSupported() != 0;
    int32_t arte;
    if (supported)
      arte = IsEnableUseMagicArtsList(1667) ? 1667 : 668;
    else
      arte = IsEnableUseMagicArtsList(1668) ? 1668 : 1121;
    // Param 109 is cleared only when both checks pass, so a refused arte stays pending and is
    // tried again at later updates.
    if (CheckUseMagicArts(GetUnitId(), arte, false, false) && CheckChainMagicArts(GetUnitId(), arte)) {
      SetParam109(0);
      queuedArte_ = arte;
      return RequestStateByIndex(14);
    }
  }
  // 13. Battle chatter.
  if (battle == 3 && !suspension && !(state && state->IsTutorialRun()) && GetLifeState() == 0 && !IsTalking())
    Chatter();
  return ApplyRequest();
}

// A voice of priority 0 does not count as talking, so chatter may start while one is playing.
bool CBtlUnitBase::IsTalking() const {
  const CBtlUnitVoice* voice = GetUnitVoice();
  return voice && voice->IsVoicePlaying(GetUnitId()) && voice->GetPriority(GetUnitId()) >= 1;
}

void CBtlUnitBase::Chatter() {
  const CBtlMainState* state = GetBtlMainState();
  const UnitCharaHooks& voice = GetUnitCharaHooks();
  // The roll decides only whether the line is heard. Callers set the cooldown either way, so a
  // failed roll is not tried again on the next frame.
  auto play = [&](int32_t cue) {
    if (RandomInt(100) < 70 && voice.playVoice) voice.playVoice(this, cue, kUnitLinePriority);
  };
  // Event voices: cooldowns 3 and 4.
  for (int32_t i = 0; i < 2; ++i) {
    // Event i uses cooldown 3 + i and cue 31 + i, so the second one has cooldown 4 and cue 32.
    // While the cooldown runs the event is kept, and it is spoken later if its timer has not run
    // out.
    if (book_.eventByte[i] && book_.eventTimer[i] > 0 && GetVoiceCooldown(3 + i) == 0) {
      book_.eventByte[i] = 0;
      play(31 + i);
      SetVoiceCooldown(3 + i, 480 + int32_t(RandomInt(240)));
    }
  }
  const int32_t side = GetSide();
  // The event voices above are exempt from this; the lines below need 300 frames of battle and at
  // least two units on the side.
  if (!state || state->GetFrame() < 300 || GetSideUnitCount(side) < 2) return;
  if (GetStatus()->GetHpRate() <= 25 && GetVoiceCooldown(6) == 0) {
    play(28);
    SetVoiceCooldown(6, 1200 + int32_t(RandomInt(600)));
  }
  if (CountUnitsOfCharacter(7) > 0 && GetVoiceCooldown(7) == 0) {
    const CBtlUnitChara* seven = GetUnitCharaById(FindUnitIdByCharacter(7, 0));
    // Character 7 does not speak this line about itself, and it must have life state 0 with 25 or
    // less in HP rate.
    if (seven && seven != this && seven->GetLifeState() == 0 && seven->GetStatus()->GetHpRate() <= 25) {
      play(29);
      SetVoiceCooldown(7, 3000 + int32_t(RandomInt(600)));
    }
  }
  if (GetVoiceCooldown(8) == 0) {
    // Starts true and stops at the first unit above 25. An entry without a unit is passed over and
    // does not spoil the result.
    bool allLow = true;
    for (int32_t i = 0, n = GetSideUnitCount(side); i < n && allLow; ++i)
      if (const CBtlUnitChara* u = GetSideUnit(side, i)) allLow = u->GetStatus()->GetHpRate() <= 25;
    if (allLow) {
      play(30);
      SetVoiceCooldown(8, 4800 + int32_t(RandomInt(600)));
    }
  }
}

// ---- pads ----------------------------------------------------------------------------

int32_t CBtlUnitBase::GetPadPlayer() const {
  if (GetParamWord(bp::kMode) & 0x40) return -1;
  const int32_t purpose = GetSelectPurpose();
  // For these two purposes the pad follows the device that drives the menus. If no player owns
  // that device, the lookup falls through to the party slot.
  if (CountPadUnits() != 0 && (purpose == 1 || purpose == 2)) {
    const int32_t ui = CSysInput::GetInstance().GetUiInputDevice();
    for (int32_t p = 0; p < kPadPlayers; ++p)
      if (GetPlayerDeviceIndex(p) == ui) return p;
  }
  const int32_t slot = GetStatus()->GetPartySlot();
  return slot >= 0 && slot < 4 && gHooks.slotPad ? gHooks.slotPad(slot) : -1;
}

// UpdatePads refreshes both pads each frame, so switching between them when the status changes
// finds current input in either.
CPad& CBtlUnitBase::GetActivePad() { return GetStatus()->TestGuardBits(kConfusion) ? confusedPad_ : pad_; }

namespace {
// The three arrays run in parallel: position i names a logical button and the key-assign entry
// that feeds it. Logical button 7 reads entry 1 normally and entry 0 when confused, while button 6
// reads entry 3 in both. Both entry lists are permutations of 0-7, so no key is lost or doubled.
constexpr int32_t kLogicalButtons[8] = {6, 7, 8, 9, 10, 11, 13, 14};
constexpr int32_t kNormalEntries[8] = {3, 1, 2, 0, 5, 7, 4, 6};
constexpr int32_t kConfusedEntries[8] = {3, 0, 1, 7, 4, 6, 2, 5};

void WriteButtons(CPad& pad, int32_t player, const int32_t (&entries)[8]) {
  const CConfigData* config = CConfigData::Get();
  int32_t physical[8];
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t found = config ? FindButtonIndex(config->GetKeyAssign(player, entries[i])) : -1;
    // Without a configuration, or with a key that has no button index, the logical button maps to
    // itself: 9 stays 9.
    physical[i] = found >= 0 ? found : kLogicalButtons[i];
  }
  for (int32_t block = 0; block < kPadPlayers; ++block)
    if (CPad::Assignment* a = pad.GetAssignment(block))
      for (int32_t i = 0; i < 8; ++i) a->button[kLogicalButtons[i]] = physical[i];
}
}  // namespace

// A unit without a pad player has -1 here, which is raised to 0, so player 0's key assignment is
// used.
void CBtlUnitBase::SetupPadButtons() { WriteButtons(pad_, std::max(GetPadPlayer(), 0), kNormalEntries); }

void CBtlUnitBase::SetupConfusedPadButtons() {
  WriteButtons(confusedPad_, std::max(GetPadPlayer(), 0), kConfusedEntries);
  const bool dpad = gHooks.dpadMovement && gHooks.dpadMovement();
  for (int32_t block = 0; block < kPadPlayers; ++block) {
    CPad::Assignment* a = confusedPad_.GetAssignment(block);
    if (!a) continue;
    static constexpr int32_t kDpadSwap[4] = {3, 2, 5, 4};
    static constexpr int32_t kStickSwap[4] = {17, 16, 19, 18};
    static constexpr int32_t kAnalogSwap[4] = {1, 0, 3, 2};
    for (int32_t i = 0; i < 4; ++i) {
      // Only the control used for movement is reversed. With the D-pad, button 2 reads 3 and 4
      // reads 5, and the other way round; with the stick, 16 and 17, 18 and 19 and the analog
      // pairs trade places. The other control is written back to its plain mapping, so changing
      // the setting leaves no stale swap behind.
      a->button[2 + i] = dpad ? kDpadSwap[i] : 2 + i;
      a->button[16 + i] = dpad ? 16 + i : kStickSwap[i];
      a->analog[i] = dpad ? i : kAnalogSwap[i];
    }
  }
}

void CBtlUnitBase::UpdatePads() {
  const int32_t player = GetPadPlayer();
  // A unit without a valid player leaves here, with both pads keeping what they last held.
  if (player < 0 || player >= kPadPlayers) return;
  // The mappings are rewritten before the pads are read, so a changed key assignment applies from
  // the next frame on.
  SetupPadButtons();
  SetupConfusedPadButtons();
  for (CPad* pad : {&pad_, &confusedPad_}) {
    pad->UpdatePlayer(player);
    // The other players' blocks are emptied so that the unit answers to its own player alone.
    for (int32_t other = 0; other < kPadPlayers; ++other)
      if (other != player) pad->ClearPlayer(other);
  }
}

}  // namespace BTL
