// The states of a state-machine NPC: wander, discovery and chase (with the
// return home), and the state that does nothing. Each is one shared object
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

NpcState* GetNpcFsmInvalid();
NpcState* GetNpcFsmMove();
NpcState* GetNpcFsmChase();
NpcState* GetNpcFsmDiscovery();
