// The NPC pool and the NPC watch as the field data manager and the motion
// conditions ask them: finding the NPC bound to a character, its type, AI
// switch, talk state and message window, releasing and creating NPCs, the
// pool-wide AI switch, and the start, stop and reset of the NPC system and
// its watch. The pool itself comes with the NPC layer: until then no NPC
// exists, FindNpcByChara finds none and every other entry does nothing.
#pragma once
#include <cstdint>

using NpcHandle = uint64_t;

NpcHandle FindNpcByChara(uint64_t chara);
bool NpcIsValid(NpcHandle npc);
int32_t NpcGetType(NpcHandle npc);
bool NpcTestFlag(NpcHandle npc, int32_t flag);
bool NpcGetTalkFlag(NpcHandle npc);
// The NPC's message window id is valid and that window's state is not 0.
bool NpcIsMessageWindowOpen(NpcHandle npc);
bool NpcIsAiEnabled(NpcHandle npc);
void NpcSetAiEnabled(NpcHandle npc, bool on);
// Releases the NPC's effect object and ring-shot scope.
void NpcReleaseAttachments(NpcHandle npc);
void NpcRelease(NpcHandle npc);
// An NPC of `kind` (0 person, 1 enemy symbol) bound to a character.
bool NpcCreate(NpcHandle* out, int32_t kind, uint64_t chara, int32_t creationBits);
bool NpcIsAllAiEnabled();
void NpcSetAllAiEnabled(bool on);

void NpcSystemStart();
void NpcSystemStop();
void NpcMonitorStart();
void NpcMonitorStop();
// NPC switches 3, 4 and 5 back to 1, 0 and 0.
void NpcMonitorReset();
// Empties the scripted-person list.
void ClearPersonList();
void ReleaseAllNpcs();
