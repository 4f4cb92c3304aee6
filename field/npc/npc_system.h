// NPCs as the rest of the game meets them: the AI object pool's start-up,
// the NPC half of the field data start-up and of a map change, questions
// about NPCs asked by character handle, and the motion conditions 13-16
// that character motion definitions test of an NPC.
#pragma once
#include <cstdint>

// Resets the 1024-slot AI area pool.
void AiObjectPoolInit();

// Start-up: the field data files (npc/npc.dat), then the NPC watch and the
// NPC system. FieldNpcTerm stops both and releases the shared files.
void FieldNpcInit();
void FieldNpcTerm();

// The old map's AI data: every AI area, then the map's people (the
// scripted-person list, every NPC, NPC switches 3-5 back to 1, 0, 0).
void ReleaseMapAiData();

// What the questions by character read of the NPC bound to a character;
// `live` false when the character has no live NPC.
struct NpcCharaState {
  bool live = false;
  int32_t type = 0;
  bool aiEnabled = false;
  bool flag1017 = false;
  bool talk = false;
  bool windowOpen = false;
};
NpcCharaState GetNpcCharaState(uint64_t chara);

// Motion conditions 13 (which 0) to 16 (which 3):
// 13 a live NPC talking in an open message window with flag 1017 clear;
// 14, 15 never; 16 an NPC of non-zero type, with the parameter cut to an
// integer: 0 and type 3, or 1 and type 2.
bool NpcMotionCondition(int which, const NpcCharaState& npc, float parameter);
bool MotionCondNpc(int which, uint64_t chara, float parameter);

// 8 for an NPC of type 3, else 0.
int GetNpcEncounterFlags(uint64_t chara);
int NpcEncounterFlags(const NpcCharaState& npc);
// False only for an NPC of type 2.
bool CanNpcCharaEncounter(uint64_t chara);
bool NpcCanEncounter(const NpcCharaState& npc);

bool IsNpcChara(uint64_t chara);
void ReleaseNpcByChara(uint64_t chara);
// Sets the NPC's AI byte; unless `keep`, also releases its effect object
// and ring-shot scope.
void NpcSetAiEnabledByChara(uint64_t chara, bool on, bool keep);
bool IsNpcAiEnabledByChara(uint64_t chara);
// A person NPC (kind 0) bound to a valid character.
bool CreateNpcForChara(uint64_t chara);
bool GetNpcRunSwitch();
void SetNpcRunSwitch(bool on);
