// The conversation goal, the talk's start and the ring reactions' start.
#include "field/npc/npc_conversation.h"

#include <climits>

#include "engine/crt.h"
#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "field/npc/npc_channels.h"
#include "field/npc/npc_facing.h"
#include "field/npc/npc_fsm_states.h"
#include "field/npc/npc_goal_ops.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_tasks.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/look_at.h"
#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "ui/window/window_base.h"
#include "ui/window/window_manager.h"

namespace {

// Carries an NPC through a talk in either AI form: as a goal of its brain or as a state of its
// state machine. Both begin with StartNpcConversation, wait for a window tied to the character,
// and keep its id in the record, since the tie can be lost while the window is open. They end
// through NpcConversationWindowGone and undo the looks, turn and motion channels in Terminate or
// Exit. The goal counts its steps in the record's inConversation, while the state starts in Enter
// and uses only the talking step. StartRingReaction is separate and only sets up values that the
// ring step works off.
constexpr int32_t kMoveDirCommand = 116, kGetDirP2PCommand = 43;
// Stands in for the leader when its person id is 0 or no leader character is valid.
constexpr int32_t kPlayerPersonId = INT_MAX;
constexpr int32_t kLeaderLookBone = 4117;
// The talk steps of channel 23.
constexpr int32_t kStepStart = 1, kStepWindow = 2, kStepTalking = 3;
// Motion channels 2, 1 and 0.
constexpr int32_t kTalkMotionChannels = -2;

void TalkMotionChannels(NpcHandle npc, bool on) { NpcSetMotionChannels(npc, kTalkMotionChannels, on); }

// The window tied to the NPC's character, else the one the conversation
// check took from it (it unties the window it finds); -1 when neither is
// open.
int32_t TalkWindow(const NpcRecord& r) {
  CWindowManager& wm = GetWindowManager();
  // The tied window comes first; the remembered id counts only when the character has no open
  // window.
  const int32_t id = wm.FindWindowByChara(r.view.chara);
  if (wm.IsValidHandle(id)) return id;
  return r.messageWindow >= 0 && wm.IsValidHandle(int32_t(r.messageWindow)) ? int32_t(r.messageWindow) : -1;
}

// The leader's look goes back to its own.
void ReleaseLeaderLook() {
  const uint64_t leader = GetPlayerCharaHandle();
  if (IsCharaValid(&leader)) SetCharaFlag(&leader, 8, false);
}

}  // namespace

void StartNpcConversation(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  const uint64_t chara = r->view.chara;
  const uint64_t leader = GetPlayerCharaHandle();
  // This comes before the style check, so the leader looks at the NPC even with style 0.
  if (IsCharaValid(&leader)) {
    SetCharaFlag(&leader, 8, true);
    SetCharaLookAt(&leader, chara, kLeaderLookBone, 0.0f, 0.0f, 0.0f);
  }
  const int32_t style = NpcGetIntParam(npc, 22);
  if (style == 0) return;
  // The turn and the look go back once the talk has ended and this delay
  // has run out.
  const int32_t delay = 120 + engine::rand() % 30;
  // The delay is 120 to 149 frames. Style 3 doesn't turn, so it has no turn to put back; flags
  // 1015 and 1016 suppress the return of the turn and of the look.
  if ((style == 1 || style == 2) && !NpcTestFlag(npc, 1015)) NpcBeginConversationTurn(npc, delay, false, true);
  if (!NpcTestFlag(npc, 1016)) NpcBeginConversationLook(npc, delay, false, true);
  int32_t other = IsCharaValid(&leader) ? GetCharaPersonId(&leader) : 0;
  if (other == 0) other = kPlayerPersonId;
  const uint64_t self = uint64_t(int64_t(GetCharaPersonId(&chara)));
  const uint64_t pair[2] = {self, uint64_t(int64_t(other))};
  // The result is cut to 32 bits and read as signed, so that a direction of -30 stays -30 when
  // widened again for the turn command.
  const int64_t direction = int32_t(uint32_t(script::RunCommand(kGetDirP2PCommand, pair, 2)));
  // As written: a positive channel 24 turns over 180 frames, any other
  // value over itself.
  const int32_t frames = NpcGetIntParam(npc, 24) > 0 ? 180 : NpcGetIntParam(npc, 24);
  // Styles 1 and 2 differ only in the last argument. For person 21, direction -30, style 1 and
  // channel 24 at 90, the command gets 21, -30, 180, 1. Style 3 skips the turn but goes on to the
  // look; any other style stops here.
  if (style == 1 || style == 2) {
    const uint64_t turn[4] = {self, uint64_t(direction), uint64_t(int64_t(frames)), style == 1 ? 1u : 0u};
    script::RunCommand(kMoveDirCommand, turn, 4);
  } else if (style != 3) {
    return;
  }
  NpcSetFlag(npc, 1011, true);
  const float rate = NpcGetFloatParam(npc, 29);
  // Channel 29 is a percentage: 150 gives 1.5, while zero or less falls back to 1.8.
  NpcSetFloatParam(npc, 16, rate > 0.0f ? rate / 100.0f : 1.8f);
  SetCharaLookAt(&chara, leader, NpcGetIntParam(npc, 28), NpcGetFloatParam(npc, 31), NpcGetFloatParam(npc, 32),
                 NpcGetFloatParam(npc, 33));
  if (NpcGetIntParam(npc, 34) != 0) SetCharaFlag(&chara, 15, true);
}

bool NpcConversationWindowGone(NpcHandle npc) {
  const NpcRecord* r = NpcFind(npc);
  // An unknown NPC answers false, the same as a window that is still open.
  if (r == nullptr || TalkWindow(*r) >= 0) return false;
  // The NPC steps run outside the scenario's tick: the handler is looked
  // for in the main scenario script. Without one no handler can be running.
  return gMainScript == nullptr || !gMainScript->HasInterrupt();
}

void NpcGoalConversation::Activate() {
  status_ = kGoalActive;
  RemoveAllSubgoals();
  NpcHalt(owner_, false);
}

int32_t NpcGoalConversation::Process() {
  ActivateIfInactive();
  NpcRecord* r = NpcFind(owner_);
  if (r == nullptr) return status_;
  // Checked before the steps, so withdrawing the request completes the goal at whatever step it
  // is, even with the window open.
  if (r->conversationRequested == 0) {
    status_ = kGoalCompleted;
    return status_;
  }
  const int32_t step = r->inConversation;
  // A negative step holds the goal active without doing anything.
  if (step < 0) return status_;
  // Steps 0 and 1 both start the talk, and moving on at once keeps the start from running again on
  // the next call.
  if (step <= kStepStart) {
    StartNpcConversation(owner_);
    r->inConversation = kStepWindow;
  } else if (step == kStepWindow) {
    // There is no time limit here: without a window the goal waits until one appears or the
    // request is withdrawn.
    const int32_t id = TalkWindow(*r);
    if (id >= 0) {
      r->messageWindow = id;
      r->inConversation = kStepTalking;
    }
  } else if (step == kStepTalking) {
    CWindowManager& wm = GetWindowManager();
    CWindowBase* w = r->messageWindow >= 0 ? wm.GetWindowById(int32_t(r->messageWindow)) : nullptr;
    if (w == nullptr) {
      // Losing the remembered window isn't enough. The goal stays active while another open window
      // is tied to the character or the talk handler still runs.
      if (NpcConversationWindowGone(owner_)) {
        TalkMotionChannels(owner_, false);
        status_ = kGoalCompleted;
      }
    } else if (w->GetStyle()->GetState() == 0) {
      // Ties the window to the character again, as the conversation check may have untied it.
      w->SetChara(r->view.chara);
      if (NpcTestFlag(owner_, 1017)) TalkMotionChannels(owner_, false);
    }
  }
  return status_;
}

void NpcGoalConversation::Terminate() {
  // The leader's look goes back right away, whereas the NPC's own turn and look are only requested
  // and follow after the delay chosen at the start.
  ReleaseLeaderLook();
  TalkMotionChannels(owner_, false);
  NpcRequestTurnRestore(owner_);
  NpcRequestLookRestore(owner_);
}

std::unique_ptr<NpcGoal> CreateNpcGoalByType(int32_t type, NpcHandle owner) {
  if (type == kGoalTypeConversation) return std::make_unique<NpcGoalConversation>(owner);
  return nullptr;
}

// ---- the state machine's conversation ----------------------------------------------

void NpcFsmConversation::Enter(NpcHandle npc) {
  NpcHalt(npc, false);
  // Without a character there is nobody to turn or look at, so the state goes back before the talk
  // is started.
  if (!NpcIsCharaValid(npc)) {
    NpcRevertFsmState(npc);
    return;
  }
  StartNpcConversation(npc);
}

void NpcFsmConversation::Execute(NpcHandle npc) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  // Zero counts as not set yet. The factor is pi / 180, so a channel 24 of 90 gives about 1.57.
  if (NpcGetFloatParam(npc, 6) == 0.0f) NpcSetFloatParam(npc, 6, float(NpcGetIntParam(npc, 24)) * 0.017453292f);
  // The window isn't followed until the turn is done, so the steps below may begin some frames
  // after the talk.
  if (!NpcIsTurnDone(npc, 360, 2.0f)) return;
  const bool channels = NpcTestFlag(npc, 1017);
  if (r->inConversation != kStepTalking) {
    const int32_t id = TalkWindow(*r);
    if (id < 0) return;
    r->messageWindow = id;
    r->inConversation = kStepTalking;
    if (channels) TalkMotionChannels(npc, true);
    return;
  }
  CWindowBase* w = r->messageWindow >= 0 ? GetWindowManager().GetWindowById(int32_t(r->messageWindow)) : nullptr;
  if (w == nullptr) {
    // Once the window is gone, a withdrawn request ends the talk even if the handler still runs.
    // NpcEndConversation also takes the machine out of this state.
    if (NpcConversationWindowGone(npc) || r->conversationRequested == 0) {
      NpcEndConversation(npc);
      TalkMotionChannels(npc, false);
    }
  } else if (w->GetStyle()->GetState() == 0) {
    w->SetChara(r->view.chara);
    if (channels) TalkMotionChannels(npc, true);
  }
}

void NpcFsmConversation::Exit(NpcHandle npc) {
  ReleaseLeaderLook();
  TalkMotionChannels(npc, false);
  NpcRequestTurnRestore(npc);
  NpcRequestLookRestore(npc);
}

void StartRingReaction(NpcHandle npc, int32_t reaction) {
  NpcRecord* r = NpcFind(npc);
  if (r == nullptr) return;
  switch (reaction) {
    case 1:
      // The ring step doubles the speed and reddens the NPC for the count,
      // then puts these back.
      r->ring.savedWords[0] = int32_t(r->move.animSpeed * 100.0f);
      // Both values are kept as whole numbers, cut toward zero: a speed of 0.8 is saved as 80 and
      // a red of 0.2 as 51. The ring step has to scale them back the same way.
      r->ring.savedWords[1] = int32_t(NpcGetFloatParam(npc, 17) * 255.0f);
      r->ring.flashCounter = 120;
      goal_ops::NpcShowBalloon(npc, 4, 0, 120, false);
      break;
    case 2:
      r->ring.flashCounter = 120;
      goal_ops::NpcShowBalloon(npc, 12, 0, 120, false);
      break;
    case 3:
      r->ring.flashCounter = 128;
      // The counter is set whether or not the effect can be found; without it the reaction still
      // runs its 128 frames.
      goal_ops::NpcAttachEffect(npc, "E_S027");
      break;
    default: break;
  }
}
