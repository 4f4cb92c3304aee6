// The NPC's side of a talk the player started: the leader and the NPC look
// at each other, the NPC turns to the leader by its talk style and holds
// still while the talk window tied to its character stays open; once the
// window has gone and the script's talk handler has ended, the NPC's turn
// and look are put back after their delay. Also the start of a ring-shot
// reaction, shared by the ring goal's hit and the ring state.
#pragma once
#include <cstdint>
#include <memory>

#include "field/npc/npc_move_goals.h"

// The start of a talk: the leader's look-at on the NPC, the saved turn and
// look with their delay, the turn to the leader (talk styles 1 and 2), the
// NPC's look-at on the leader. Talk style 0 only sets the leader's look.
void StartNpcConversation(NpcHandle npc);

class NpcGoalConversation : public GoalComposite<NpcHandle> {
 public:
  explicit NpcGoalConversation(NpcHandle owner) : GoalComposite(kGoalTypeConversation, owner) {}
  void Activate() override;
  int32_t Process() override;
  void Terminate() override;
};

// The conversation goal for type 7, null for every other type.
std::unique_ptr<NpcGoal> CreateNpcGoalByType(int32_t type, NpcHandle owner);

// Whether the NPC's talk may end: its window has gone and the main
// scenario script runs no interrupt (the talk handler has returned).
bool NpcConversationWindowGone(NpcHandle npc);

// Starts ring reaction `reaction` (1 a chase with a quicker, redder look
// for 120 frames, 2 a blue stun for 120 frames, 3 the "E_S027" effect over
// the head for 128 frames); others do nothing.
void StartRingReaction(NpcHandle npc, int32_t reaction);
