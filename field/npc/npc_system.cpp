/*
 * Starts, stops and clears the NPC side of the field, and answers questions about the NPC bound to
 * a character handle. Such a question first turns the character into a live NPC handle, or 0. The
 * motion and encounter rules then work on a state struct filled from that NPC, so they can be run
 * on a hand-made state without one. Shutdown stops the system, the watch and the files in the
 * reverse of their starting order.
 */
#include "field/npc/npc_system.h"

#include <cstdint>

#include "field/npc/ai_area.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_tasks.h"
#include "field/npc/standby_enemy.h"
#include "field/object/field_data_manager.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"

namespace {
// The persons' block, plain bytes until the persons come.
uint8_t gStandbyEnemy[3112];

// A handle that is found but no longer valid becomes 0, so callers test one value.
NpcHandle LiveNpc(uint64_t chara) {
  const NpcHandle npc = FindNpcByChara(chara);
  return NpcIsValid(npc) ? npc : 0;
}
}  // namespace

void AiObjectPoolInit() {
  AiAreaPoolReset();
  game::save::RegisterPlainBlock("STANDBYENEMY", gStandbyEnemy, sizeof gStandbyEnemy, 128);
}

void FieldNpcInit() {
  FieldDataFilesInit();
  RegisterPersonSaveBlock();
  NpcMonitorStart();
  NpcSystemStart();
}

void FieldNpcTerm() {
  NpcSystemStop();
  NpcMonitorStop();
  FieldDataFilesTerm();
}

void ReleaseMapAiData() {
  AiAreaReleaseAll();
  ClearPersonList();
  ReleaseAllNpcs();
  NpcMonitorReset();
}

// Without a live NPC the struct's defaults come back: live false, type 0, every flag false.
NpcCharaState GetNpcCharaState(uint64_t chara) {
  NpcCharaState s;
  const NpcHandle npc = LiveNpc(chara);
  if (npc == 0) return s;
  s.live = true;
  s.type = NpcGetType(npc);
  s.aiEnabled = NpcIsAiEnabled(npc);
  s.flag1017 = NpcTestFlag(npc, 1017);
  s.talk = NpcGetTalkFlag(npc);
  s.windowOpen = NpcIsMessageWindowOpen(npc);
  return s;
}

bool NpcMotionCondition(int which, const NpcCharaState& npc, float parameter) {
  if (!npc.live) return false;
  switch (which) {
    case 0: return !npc.flag1017 && npc.talk && npc.windowOpen;
    case 3: {
      if (npc.type == 0) return false;
      // The cast cuts toward zero, so type 3 meets the condition with 0.9 or -0.5, but not with
      // 1.0.
      const int p = int(parameter);
      return (p == 0 && npc.type == 3) || (p == 1 && npc.type == 2);
    }
    default: return false;
  }
}

bool MotionCondNpc(int which, uint64_t chara, float parameter) {
  return NpcMotionCondition(which, GetNpcCharaState(chara), parameter);
}

int NpcEncounterFlags(const NpcCharaState& npc) { return npc.live && npc.type == 3 ? 8 : 0; }
int GetNpcEncounterFlags(uint64_t chara) { return NpcEncounterFlags(GetNpcCharaState(chara)); }
bool NpcCanEncounter(const NpcCharaState& npc) { return !(npc.live && npc.type == 2); }
bool CanNpcCharaEncounter(uint64_t chara) { return NpcCanEncounter(GetNpcCharaState(chara)); }

bool IsNpcChara(uint64_t chara) { return LiveNpc(chara) != 0; }

void ReleaseNpcByChara(uint64_t chara) {
  NpcHandle npc = LiveNpc(chara);
  NpcRelease(&npc);
}

// With `keep` false the attachments go whether AI is being turned on or off.
void NpcSetAiEnabledByChara(uint64_t chara, bool on, bool keep) {
  const NpcHandle npc = LiveNpc(chara);
  if (npc == 0) return;
  NpcSetAiEnabled(npc, on, false);
  if (!keep) NpcReleaseAttachments(npc);
}

bool IsNpcAiEnabledByChara(uint64_t chara) {
  const NpcHandle npc = LiveNpc(chara);
  return npc != 0 && NpcIsAiEnabled(npc);
}

bool CreateNpcForChara(uint64_t chara) {
  if (!IsCharaValid(&chara)) return false;
  // The handle is dropped on return; later calls find the NPC again through its character.
  NpcHandle npc = 0;
  const NpcCreateInfo info{kNpcPerson, chara, 0};
  NpcCreate(&npc, &info);
  return true;
}

bool GetNpcRunSwitch() { return NpcIsAllAiEnabled(); }
void SetNpcRunSwitch(bool on) { NpcSetAllAiEnabled(on); }
