// The per-frame steps the NPC task runs for every ready NPC, and the
// set-up operations the deferred set-up runs once per NPC.
#pragma once
#include <cstdint>

#include "field/npc/npc_handle.h"

struct NpcRecord;

// AI message kinds the steps send.
constexpr int32_t kNpcMsgHearPlayer = 4, kNpcMsgLeftMoveArea = 5, kNpcMsgWall = 6, kNpcMsgNoGround = 7;

bool NpcSendAiMessage(NpcRecord* r, int32_t kind, void* data, int64_t extra);
bool NpcIsUnusable(const NpcRecord* r);
bool NpcIsInAiState(const NpcRecord* r, int which);
void NpcAreaStep(NpcRecord* r);
bool NpcConversationCheck(NpcRecord* r);
bool NpcDiscoveryCheck(NpcRecord* r);
bool NpcRingShotStep(NpcRecord* r);
void NpcPreAiStep(NpcRecord* r);
void NpcAiStep(NpcRecord* r);
void NpcPostAiStep(NpcRecord* r);
void NpcMoveStep(NpcRecord* r);
void NpcMotionStep(NpcRecord* r);
void NpcGravityRule(NpcRecord* r);

bool NpcSetupMotionMode(NpcHandle npc);
void NpcSetupEnemyMotion(NpcHandle npc);
void NpcSetupAnimalMotion(NpcHandle npc);
bool NpcApplyParamSet(NpcHandle npc, const char* name, bool common);
bool NpcApplyReactionSet(NpcHandle npc, const char* name, bool common);
bool NpcStartGoals(NpcHandle npc);
// The radius points from the box of the battle model table's set of the
// model name (its hit spheres and points, in the skeleton's space, with the
// origin always inside).
bool NpcFitBoundsToMotionSet(NpcHandle npc, float scale);
