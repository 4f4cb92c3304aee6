// The NPC pool and the NpcHandle facade: 128 records bound to existing
// character objects, created with their immediate set-up, found by
// character, iterated newest first and released through checked handles.
// Every operation that takes a handle checks it first and answers its
// neutral value (0, false, -1, null or the zero vector) for a stale one.
// Releasing an NPC never releases its character.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "field/npc/npc_handle.h"

constexpr int kNpcPoolSize = 128;
// Kinds.
constexpr int32_t kNpcPerson = 0, kNpcEnemy = 1;
// Creation bits: bit 1 picks the goal brain (else the state machine).
constexpr int32_t kNpcCreateGoalMode = 2;

struct NpcCreateInfo {
  int32_t kind = 0;
  uint64_t chara = 0;
  int32_t bits = 0;
};

// The pool emptied (serial 1, every slot free), the AI switch on, the NPC
// task started; NpcSystemStop releases every NPC and kills the task.
void NpcSystemStart();
void NpcSystemStop();
// Releases every NPC, newest first, and kills the idling task.
void ReleaseAllNpcs();
// Pool reset alone (no tasks).
void NpcPoolReset();

NpcHandle NpcAlloc(uint32_t list);
void NpcFree(NpcHandle npc);
// False for a null record or a kind other than 0 and 1 (handle untouched),
// or a full pool (handle 0).
bool NpcCreate(NpcHandle* out, const NpcCreateInfo* info);
// NpcCreate for a valid character, then makes sure the idling task runs.
bool RegisterNpc(uint64_t chara, int32_t kind, int32_t bits, NpcHandle* out = nullptr);
// Stale handles are ignored; the caller's handle becomes 0.
void NpcRelease(NpcHandle* npc);
void NpcReleaseForChara(uint64_t chara);
NpcHandle FindNpcByChara(uint64_t chara);
NpcHandle FindNpcByPersonId(int32_t personId);
// Kind 0 or 1; -1 the sum; other kinds 0.
uint32_t GetNpcCount(int32_t kind);

bool NpcIsValid(NpcHandle npc);
int32_t NpcGetKind(NpcHandle npc);
uint64_t NpcGetChara(NpcHandle npc);
bool NpcIsCharaValid(NpcHandle npc);
bool NpcIsReady(NpcHandle npc);

// Newest first; kind -1 visits every kind.
struct NpcIterator {
  int32_t kind = -1;
  struct NpcRecord* current = nullptr;

  static void Begin(NpcIterator* it, int32_t kind = -1);
  static NpcHandle Get(const NpcIterator* it);
  static bool IsEnd(const NpcIterator* it);
  static void Next(NpcIterator* it);
};

// NPC flags (the character's, the record's bytes and bits); an id that is
// not served tests false and sets nothing.
bool NpcTestFlag(NpcHandle npc, int32_t flag);
void NpcSetFlag(NpcHandle npc, int32_t flag, bool on);
bool NpcGetTalkFlag(NpcHandle npc);
// The NPC's message window id is valid and that window's state is not 0.
bool NpcIsMessageWindowOpen(NpcHandle npc);
// The NPC's effect object and ring-shot scope.
void NpcReleaseAttachments(NpcHandle npc);
// The string slots: 1 and 2 the current talk message's strings and 4 the
// model name (read only), 3 the label, 5 the motion mode, 6 the motion set,
// 8-14 the alias motions.
const char* NpcGetString(NpcHandle npc, int32_t slot);
bool NpcSetString(NpcHandle npc, int32_t slot, const char* text);
bool NpcSetParamSetName(NpcHandle npc, int which, const char* name, bool common);

// Goal and state values.
int32_t NpcGetAiMode(NpcHandle npc);
int32_t NpcGetFsmStateType(NpcHandle npc);
int32_t NpcGetPreviousFsmState(NpcHandle npc);
void NpcSetGoalKind(NpcHandle npc, int32_t kind, bool keep);
int32_t NpcGetGoalKind(NpcHandle npc);
void NpcRestoreGoalKind(NpcHandle npc, bool swap);
// The goal brain (a GoalBrain<NpcHandle>, npc_brain.h types it).
void* NpcGetBrain(NpcHandle npc);

// Character pass-throughs.
bool NpcSetMotion(NpcHandle npc, const char* name, int32_t layer, float blend);
bool NpcSetMotionChannels(NpcHandle npc, int32_t channel, bool reset);
// Slots 0-3; setting loads it on the character and records it (state 2).
bool NpcSetMotionDefine(NpcHandle npc, int32_t slot, const char* name);
const char* NpcGetMotionDefine(NpcHandle npc, int32_t slot);
bool NpcSetMotionScript(NpcHandle npc, int32_t slot, const char* name);
const char* NpcGetMotionScript(NpcHandle npc, int32_t slot);
// The recorded name equals the character's current one (case ignored).
bool NpcTestMotionScript(NpcHandle npc, int32_t slot);
void NpcEnableMotionScript(NpcHandle npc, int32_t slot, bool on);
// Without a motion the alias is removed; with one the pair is registered
// and kept in a slot (force takes the most used slot when none is free);
// layer >= 0 starts the motion.
bool NpcSetMotionAlias(NpcHandle npc, const char* alias, const char* motion, int32_t layer, float blend, bool force);

// The ring-shot block's type word (1 while a ring-shot flash runs).
int32_t NpcGetType(NpcHandle npc);
void NpcSetType(NpcHandle npc, int32_t type);
