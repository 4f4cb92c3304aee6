// The states of a state-machine NPC: wander, discovery and chase (with the
// return home), the conversation, the ring-shot reaction, and the state
// that does nothing. Each is one shared object
// serving every NPC; all per-NPC values live in the NPC record (the work
// pair, the wander and chase blocks, the home point).
#pragma once
#include <cstdint>

#include "field/npc/fsm_model.h"
#include "field/npc/npc_handle.h"

using NpcState = FsmInterface<NpcHandle>;

class NpcFsmInvalid : public NpcState {};

class NpcFsmMove : public NpcState {
 public:
  // Sub-states.
  static constexpr int32_t kIdle = 0, kWalk = 1, kReturn = 2;
  void Enter(NpcHandle npc) override;
  void Execute(NpcHandle npc) override;
  void Exit(NpcHandle npc) override;
  bool OnMessage(int32_t kind, NpcHandle npc, void* data, const void* extra) override;
  static void SetSubState(NpcHandle npc, int32_t sub, bool resetFrames);
};

class NpcFsmDiscovery : public NpcState {
 public:
  void Enter(NpcHandle npc) override;
  void Execute(NpcHandle npc) override;
};

class NpcFsmChase : public NpcState {
 public:
  // Sub-states.
  static constexpr int32_t kStop = 0, kChase = 1, kReturn = 3;
  void Enter(NpcHandle npc) override;
  void Execute(NpcHandle npc) override;
  void Exit(NpcHandle npc) override;
  static void SetSubState(NpcHandle npc, int32_t sub, bool resetFrames);
};

// The NPC's side of a talk (npc_conversation.cpp): turned to the leader,
// it holds while the talk window is open and returns to its previous state
// once the window has gone and the script's talk handler has ended.
class NpcFsmConversation : public NpcState {
 public:
  void Enter(NpcHandle npc) override;
  void Execute(NpcHandle npc) override;
  void Exit(NpcHandle npc) override;
};

// The reaction to a ring-shot hit, chosen by chance on entering: 1 chases
// (or wanders) at once, 2 holds the NPC blue and turn-locked while the
// ring counter runs, 3 keeps the effect over its head for the count.
class NpcFsmSorcererRing : public NpcState {
 public:
  void Enter(NpcHandle npc) override;
  void Execute(NpcHandle npc) override;
  void Exit(NpcHandle npc) override;
};

NpcState* GetNpcFsmInvalid();
NpcState* GetNpcFsmMove();
NpcState* GetNpcFsmChase();
NpcState* GetNpcFsmDiscovery();
NpcState* GetNpcFsmConversation();
NpcState* GetNpcFsmSorcererRing();
