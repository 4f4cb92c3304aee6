// The NPC talk, the conversation start and end, and the ring-shot scope and
// reactions.
#include "field/npc/npc_talk.h"

#include <memory>

#include "field/map/field_system.h"
#include "field/map/scope.h"
#include "field/map/weather.h"
#include "field/npc/npc_chase_goals.h"
#include "field/npc/npc_conversation.h"
#include "field/npc/npc_facing.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_move_goals.h"
#include "field/npc/npc_placement.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "field/object/effect_objects.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "ui/window/window_balloon.h"
#include "ui/window/window_manager.h"

namespace {

constexpr int32_t kStateConversation = 4, kStateRingReaction = 5;
constexpr int32_t kBalloonWondering = 7, kBalloonFrames = 120;
constexpr int32_t kSwitchRingReactions = 3, kSwitchRepel = 1;
constexpr float kDegreesPerRadian = 57.29578f, kRadiansPerDegree = 0.017453292f;
// The hidden bit of an effect object's flags.
constexpr uint32_t kEffectFlagHidden = 0x20;

NpcRingShotHooks gRingHooks;
NpcTalkTargetHooks gTalkTargets;

bool Eligible(FieldRow m, const NpcTalkContext& context) { return NpcMessageIsEligible(m, &context, nullptr); }

// The NPC comes from the user data that NpcEnableRingScope stored on the scope. The result is
// false on every path, even after a hit was passed on.
bool RingScopeEvent(ScopeHandle scope, ScopeEvent* event) {
  if (event == nullptr || event->code != kScopeRingShot) return false;
  const NpcHandle npc = ScopeGetUserData(scope);
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  // The stop hook runs before the tests below, so it is called for a found NPC even while
  // reactions are switched off or one is under way.
  if (gRingHooks.stopRingShot) gRingHooks.stopRingShot(true);
  // NpcOnRingHit fills typeWord as soon as it has chosen a reaction, so a further hit is ignored
  // until that word is 0 again.
  if (!GetNpcSwitch(kSwitchRingReactions) || GetNpcSwitch(kSwitchRepel) || r->ring.reacting != 0 ||
      r->ring.typeWord != 0)
    return false;
  NpcOnRingHit(npc);
  return false;
}

}  // namespace

int32_t NpcChooseTalkLine(const NpcMessageFile& file, int32_t person, const NpcTalkContext& context, NpcTalkWork* work,
                          bool execute) {
  if (!file.FindById(person)) return 0;
  // The three fields are reset together, because the score and count mean nothing without the
  // message whose group they belong to.
  if (work->message != nullptr && !Eligible(FieldRow(work->message), context)) {
    work->message = nullptr;
    work->bestScore = 0;
    work->talkCount = 0;
  }
  // The position in the current group; -1 once this walk chose its line.
  int32_t counter = 0;
  for (int32_t j = 0;; ++j) {
    const FieldRow m = file.GetMessage(person, j);
    if (!m) break;
    // Lines that are not eligible take no position in the group, so the count runs over eligible
    // ones only.
    if (!Eligible(m, context)) continue;
    // With nothing remembered, the first eligible line sets the group and is then compared with
    // itself below.
    if (work->message == nullptr) work->message = m.bytes();
    if (NpcMessageSameGroup(m, FieldRow(work->message))) {
      if (counter == -1) continue;
      // Lines already said are stepped over, but each is kept as the message in case no further
      // one follows. With talkCount 2, the first two lines raise counter to 2, then the third is
      // chosen and talkCount becomes 3.
      if (counter < work->talkCount) {
        work->message = m.bytes();
        ++counter;
      } else if (counter == work->talkCount) {
        work->message = m.bytes();
        ++work->talkCount;
        counter = -1;
      }
      continue;
    }
    const int32_t score = NpcMessageScore(m);
    if (score > work->bestScore) {
      work->message = m.bytes();
      work->bestScore = score;
      // The line that takes over counts as the first one said of its group, so the next talk looks
      // for the second.
      work->talkCount = 1;
      counter = -1;
    }
  }
  // At the end of a group the count stops at its length: the last line is
  // said again.
  if (execute && uint32_t(work->talkCount) > uint32_t(counter)) work->talkCount = counter;
  return work->message != nullptr ? FieldRow(work->message).I32(kNpcMessageTextId) : 0;
}

int32_t NpcTalkExecute(NpcHandle npc, bool simulate) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !IsNpcMessageFileReady()) return 0;
  const int32_t person = GetCharaPersonId(&r->view.chara);
  const NpcTalkContext context{uint32_t(GetStoryValue()), uint8_t(IsNightWeather(GetWeatherName()) ? 1 : 0)};
  // The choice works on a copy, so a simulated talk can report its text while the record stays as
  // it was.
  NpcTalkWork work{r->talk.message, r->talk.bestScore, r->talk.talkCount};
  const int32_t text = NpcChooseTalkLine(GetNpcMessageFile(), person, context, &work, !simulate);
  // Nothing to say changes nothing.
  if (simulate || work.message == nullptr) return text;
  r->talk.message = work.message;
  r->talk.bestScore = work.bestScore;
  r->talk.talkCount = work.talkCount;
  ++r->talk.realTalkCount;
  return text;
}

// Mode 0 enters the conversation through the state machine; other modes put a goal in the brain. A
// second begin is refused until NpcEndConversation clears inConversation.
bool NpcBeginConversation(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->inConversation != 0) return false;
  r->conversationRequested = 1;
  r->inConversation = 1;
  if (r->ai.mode == 0) return NpcRequestFsmState(npc, kStateConversation, false, true);
  if (!r->ai.brain) return false;
  // The old subgoals go first, so the conversation does not wait behind them.
  r->ai.brain->RemoveAllSubgoals();
  return r->ai.brain->AddSubgoal(CreateNpcGoalByType(kGoalTypeConversation, npc));
}

bool NpcEndConversation(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->conversationRequested == 0 || r->inConversation == 0) return false;
  r->conversationRequested = 0;
  r->inConversation = 0;
  // Only a machine still in the conversation goes back. One that has left it
  // meanwhile (the deferred set-up's move state, started after a talk that
  // came before the NPC was ready) would otherwise go back into it and stand
  // there with no conversation to end.
  if (r->ai.mode == 0 && r->ai.stateType == kStateConversation) NpcRevertFsmState(npc);
  return true;
}

// The facing and speed are saved only on the first call or with `force`. A repeat with `update`
// just renews the counter and cancels a requested restore, so the saved values stay those from
// before the conversation's turn.
bool NpcBeginConversationTurn(NpcHandle npc, int32_t counter, bool update, bool force) {
  NpcRecord* r = NpcFind(npc);
  CharaObject* o = r != nullptr ? GetCharaObject(&r->view.chara) : nullptr;
  if (o == nullptr) return false;
  NpcTurnState& t = r->turn;
  if (!t.active || force) {
    t.savedFacing = o->yawTarget;
    // The speed is kept in whole degrees: 0.1 radians is 5.73 degrees, stored as 5, and comes back
    // as about 0.087.
    t.savedFrames = int32_t(o->yawSpeed * kDegreesPerRadian);
    t.active = 1;
    t.restore = 0;
    t.counter = counter;
    return true;
  }
  if (!update) return false;
  t.counter = counter;
  t.restore = 0;
  return true;
}

// Only sets a mark; the old facing is written back by NpcEndConversationTurn when its `restore` is
// true.
void NpcRequestTurnRestore(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r != nullptr && r->turn.active) r->turn.restore = 1;
}

bool NpcEndConversationTurn(NpcHandle npc, bool restore) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !r->turn.active) return false;
  if (restore) {
    if (CharaObject* o = GetCharaObject(&r->view.chara)) {
      o->yawTarget = r->turn.savedFacing;
      o->yawSpeed = float(r->turn.savedFrames) * kRadiansPerDegree;
    }
  }
  // The state is cleared even if the character object is gone, so the next begin saves afresh.
  r->turn = NpcTurnState{};
  return true;
}

bool NpcIsConversationTurning(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr && r->turn.active != 0;
}

// Follows the same save, update and force rules as NpcBeginConversationTurn, but what it saves is
// character flag 8.
bool NpcBeginConversationLook(NpcHandle npc, int32_t counter, bool update, bool force) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !IsCharaValid(&r->view.chara)) return false;
  NpcLookState& l = r->look;
  if (!l.active || force) {
    l.savedFlag8 = GetCharaFlag(&r->view.chara, 8) ? 1 : 0;
    l.active = 1;
    l.restore = 0;
    l.counter = counter;
    return true;
  }
  if (!update) return false;
  l.counter = counter;
  l.restore = 0;
  return true;
}

void NpcRequestLookRestore(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r != nullptr && r->look.active) r->look.restore = 1;
}

bool NpcEndConversationLook(NpcHandle npc, bool restore) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !r->look.active) return false;
  if (restore) SetCharaFlag(&r->view.chara, 8, r->look.savedFlag8 != 0);
  r->look = NpcLookState{};
  return true;
}

bool NpcIsConversationLooking(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr && r->look.active != 0;
}

void SetNpcTalkTargetHooks(const NpcTalkTargetHooks& hooks) { gTalkTargets = hooks; }

// False without an installed hook as well as for an unknown NPC.
bool NpcRegisterTalkTarget(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr && gTalkTargets.registerTarget &&
         gTalkTargets.registerTarget(r->view.chara, r->talkRadius, 0.0f, r->talkValueB, 0);
}

void NpcUnregisterTalkTarget(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r != nullptr && gTalkTargets.unregisterTarget) gTalkTargets.unregisterTarget(r->view.chara);
}

void SetNpcRingShotHooks(const NpcRingShotHooks& hooks) { gRingHooks = hooks; }

bool NpcEnableRingScope(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  const CharaHandle chara = r->view.chara;
  // An NPC that is reacting, asleep, has scopes off or lacks a valid character gives true with no
  // scope made. An existing scope, tested after this, gives false.
  if (r->ring.reacting != 0 || r->asleep || r->ring.scopeEnabled == 0 || !IsCharaValid(&chara)) return true;
  if (r->ring.scope != 0) return false;
  ScopeHandle scope = 0;
  if (!ScopeCreate(&scope, 0)) return false;
  // RingScopeEvent finds its NPC through this value; without it a hit would reach nobody.
  ScopeSetUserData(scope, npc);
  Vec3 at{0, 0, 0};
  GetCharaPosition(&chara, &at, -1);
  ScopeSetCircle(scope, at, r->ring.scopeRadius);
  ScopeAddWatch(scope, GetCharaPersonId(&chara));
  // Disabled, with no action icon: only the ring-shot test reaches it.
  ScopeSetFlag(scope, kScopeEnabled | kScopeHasName, false);
  ScopeSetCallback(scope, RingScopeEvent);
  ScopeSetHeight(scope, r->ring.scopeHeight);
  r->ring.scope = scope;
  return true;
}

bool NpcReleaseRingScope(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->ring.scope == 0) return false;
  ScopeRelease(&r->ring.scope);
  // Zero marks the scope as absent, which lets NpcEnableRingScope make a new one.
  r->ring.scope = 0;
  return true;
}

// Radius and height are set again along with the position, so changed record values reach the
// scope too. If the position can't be read, the scope stays where it is.
void NpcPlaceRingScope(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->ring.scope == 0 || !ScopeIsValid(r->ring.scope)) return;
  Vec3 at{0, 0, 0};
  if (!GetCharaPosition(&r->view.chara, &at, -1)) return;
  ScopeSetCircle(r->ring.scope, at, r->ring.scopeRadius);
  ScopeSetHeight(r->ring.scope, r->ring.scopeHeight);
}

// In mode 0 the reaction is left to the state machine. Otherwise one is chosen here, and the
// brain's goals are replaced to carry it out.
bool NpcOnRingHit(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return false;
  ++r->ring.hits;
  if (r->ai.mode == 0) return NpcRequestFsmState(npc, kStateRingReaction, false, true);
  const int32_t reaction = NpcChooseRingReaction(npc);
  // No reaction still counts as handled: typeWord is left alone, and a balloon shows only with
  // flag 1039 set.
  if (reaction == 0) {
    if (NpcTestFlag(npc, 1039)) goal_ops::NpcShowBalloon(npc, kBalloonWondering, 0, kBalloonFrames, false);
    return true;
  }
  r->ring.typeWord = reaction;
  NpcClearRingRecord(npc);
  StartRingReaction(npc, reaction);
  // Without flag 1019, reaction 1 has been started but the brain keeps its present goals.
  if (reaction == 1 && !NpcTestFlag(npc, 1019)) return false;
  if (!r->ai.brain) return false;
  r->ai.brain->RemoveAllSubgoals();
  if (reaction == 1) return r->ai.brain->AddSubgoal(std::make_unique<NpcGoalChase>(npc, NpcGoalChase::kDiscovery));
  return r->ai.brain->AddSubgoal(std::make_unique<NpcGoalSorcererRing>(npc));
}

uint8_t NpcGetReactionState(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr ? r->ring.reacting : 0;
}

void NpcClearRingRecord(NpcHandle npc) {
  if (NpcRecord* r = NpcFind(npc)) r->ring.savedWords[0] = r->ring.savedWords[1] = 0;
}

bool NpcSetWindow(NpcHandle npc, int32_t window) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !GetWindowManager().IsValidHandle(window)) return false;
  r->messageWindow = window;
  return true;
}

// The stored handle is checked on each call, so a window that has since become invalid reads as
// -1.
int32_t NpcGetWindowId(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->messageWindow < 0 || !GetWindowManager().IsValidHandle(int32_t(r->messageWindow))) return -1;
  return int32_t(r->messageWindow);
}

int32_t NpcGetRingCounter(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr ? r->ring.flashCounter : -1;
}

void NpcSetRingCounter(NpcHandle npc, int32_t value) {
  if (NpcRecord* r = NpcFind(npc)) r->ring.flashCounter = value;
}

// Returns the count after the change: 5 with a delta of -2 gives 3. No limit is applied.
int32_t NpcAddRingCounter(NpcHandle npc, int32_t delta) {
  NpcRecord* r = NpcFind(npc);
  return r != nullptr ? (r->ring.flashCounter += delta) : -1;
}

// Entries run from 0 to 3. The failure value -1 lies outside the bytes that NpcSetReactionChance
// accepts.
int32_t NpcGetReactionChance(NpcHandle npc, int32_t entry) {
  const NpcRecord* r = NpcFind(npc);
  return r != nullptr && entry >= 0 && entry <= 3 ? r->ring.chances[entry] : -1;
}

void NpcSetReactionChance(NpcHandle npc, int32_t entry, uint8_t value) {
  NpcRecord* r = NpcFind(npc);
  if (r != nullptr && entry >= 0 && entry <= 3) r->ring.chances[entry] = value;
}

bool NpcSetEffectObject(NpcHandle npc, uint64_t effect) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || !EffectObjectIsActive(effect)) return false;
  // A different effect is released before its handle is overwritten; setting the same one again
  // must not release it.
  if (r->ring.effect != effect) NpcReleaseEffectObject(npc);
  r->ring.effect = effect;
  return true;
}

void NpcReleaseEffectObject(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr || r->ring.effect == 0) return;
  // The flag has to be set while the record can still be reached, before the release.
  if (EffectObjectRecord* e = EffectObjectGet(r->ring.effect)) e->arg.flags |= kEffectFlagReleasing;
  EffectObjectRelease(&r->ring.effect, false);
  r->ring.effect = 0;
}

// Also switches the character's emotional balloon, even when the NPC has no effect object.
void NpcSetEffectVisible(NpcHandle npc, bool visible) {
  const NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  if (EffectObjectRecord* e = EffectObjectGet(r->ring.effect)) {
    if (visible)
      e->arg.flags &= ~kEffectFlagHidden;
    else
      e->arg.flags |= kEffectFlagHidden;
  }
  CWindowManager& wm = GetWindowManager();
  if (CEmotionalBalloon* b = wm.GetBalloonById(wm.FindBalloonByChara(r->view.chara))) b->SetEnabled(visible);
}
