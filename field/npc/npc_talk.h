// How an NPC answers the player: the talk picks its line from the NPC's
// message list (stepping through a group of lines over successive talks
// and switching to a better-scoring group when one becomes eligible), the
// conversation start and end, and the ring-shot reactions: a scope around
// the NPC that the flying ring enters, and the NPC's reaction to the hit.
#pragma once
#include <cstdint>

#include "field/npc/npc_handle.h"
#include "field/npc/npc_message_choice.h"

class NpcMessageFile;

// The talk's working values: the current message row (null before the
// first talk), its score and how many lines of its group were said.
struct NpcTalkWork {
  const uint8_t* message = nullptr;
  int32_t bestScore = 0;
  int32_t talkCount = 0;
};
// One walk of the list `person` of `file`; `work` takes the chosen line.
// In execute mode the count then stops at the group's length. The text id
// of the chosen line, 0 when none.
int32_t NpcChooseTalkLine(const NpcMessageFile& file, int32_t person, const NpcTalkContext& context, NpcTalkWork* work,
                          bool execute);
// The talk of an NPC (the talk machinery's TalkExecute): simulate picks the
// line without changing the NPC. 0 for a stale handle, no message file, no
// list or no eligible line.
int32_t NpcTalkExecute(NpcHandle npc, bool simulate);

bool NpcBeginConversation(NpcHandle npc);
bool NpcEndConversation(NpcHandle npc);
// NpcGetTalkFlag, NpcGetType and NpcSetType are the pool's (npc_pool.h).

// The conversation turn: the character's target facing and facing turn
// speed are saved (the turn value kept in degrees per second, the unit
// NpcFaceAngle takes) and put back on an ending with restore, or by the
// delayed restore of the control steps once a restore was requested. A
// second begin only updates the counter (update) or starts over (force).
bool NpcBeginConversationTurn(NpcHandle npc, int32_t counter, bool update, bool force);
void NpcRequestTurnRestore(NpcHandle npc);
bool NpcEndConversationTurn(NpcHandle npc, bool restore);
bool NpcIsConversationTurning(NpcHandle npc);
// The conversation look: the same over the character's flag 8 (look-at).
bool NpcBeginConversationLook(NpcHandle npc, int32_t counter, bool update, bool force);
void NpcRequestLookRestore(NpcHandle npc);
bool NpcEndConversationLook(NpcHandle npc, bool restore);
bool NpcIsConversationLooking(NpcHandle npc);

// The field's talk targets (the people the player may talk to), which the
// start-up installs: a character registered with a radius, a half-angle, a
// value and an icon kind (0 for the defaults), and removed.
struct NpcTalkTargetHooks {
  bool (*registerTarget)(uint64_t chara, float radius, float halfAngle, float value, int32_t iconKind) = nullptr;
  void (*unregisterTarget)(uint64_t chara) = nullptr;
};
void SetNpcTalkTargetHooks(const NpcTalkTargetHooks& hooks);
// The NPC's character as a talk target, with its talk radius and talk value
// B (channels 37 and 38) and the default angle; false when it cannot be.
bool NpcRegisterTalkTarget(NpcHandle npc);
void NpcUnregisterTalkTarget(NpcHandle npc);

// The ring shot as the NPCs reach it: stopping it, letting its effect
// finish. The start-up installs it.
struct NpcRingShotHooks {
  void (*stopRingShot)(bool finish) = nullptr;
};
void SetNpcRingShotHooks(const NpcRingShotHooks& hooks);

// The ring-shot scope: true without doing anything while the NPC reacts,
// sleeps, has its scope switched off or has no valid character; false when
// a scope is held already or none can be made.
bool NpcEnableRingScope(NpcHandle npc);
bool NpcReleaseRingScope(NpcHandle npc);
// The scope moved onto the NPC (radius and height), once a frame.
void NpcPlaceRingScope(NpcHandle npc);
// A hit of the ring: the state machine's ring reaction, or a reaction
// chosen by chance for the goal brain.
bool NpcOnRingHit(NpcHandle npc);
uint8_t NpcGetReactionState(NpcHandle npc);
void NpcClearRingRecord(NpcHandle npc);

// The NPC's talk window: only a live window is kept; -1 when none or gone.
bool NpcSetWindow(NpcHandle npc, int32_t window);
int32_t NpcGetWindowId(NpcHandle npc);
// The ring counter (-1 for a stale handle; the add answers the new value).
int32_t NpcGetRingCounter(NpcHandle npc);
void NpcSetRingCounter(NpcHandle npc, int32_t value);
int32_t NpcAddRingCounter(NpcHandle npc, int32_t delta);
// Reaction chances, entries 0-3 (-1 for a stale handle or another entry).
int32_t NpcGetReactionChance(NpcHandle npc, int32_t entry);
void NpcSetReactionChance(NpcHandle npc, int32_t entry, uint8_t value);
// The NPC's effect object: only a live one is kept (an older one goes);
// released with its being-released mark.
bool NpcSetEffectObject(NpcHandle npc, uint64_t effect);
void NpcReleaseEffectObject(NpcHandle npc);
// Hides (bit 0x20 of the effect's flags) or shows the NPC's effect object
// and the balloon over its character.
void NpcSetEffectVisible(NpcHandle npc, bool visible);
