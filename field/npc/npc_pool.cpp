// The NPC pool's entries, none of which has an NPC to act on yet.
#include "field/npc/npc_pool.h"

namespace {
bool gAllAiEnabled = false;
}

NpcHandle FindNpcByChara(uint64_t) { return 0; }
bool NpcIsValid(NpcHandle) { return false; }
int32_t NpcGetType(NpcHandle) { return 0; }
bool NpcTestFlag(NpcHandle, int32_t) { return false; }
bool NpcGetTalkFlag(NpcHandle) { return false; }
bool NpcIsMessageWindowOpen(NpcHandle) { return false; }
bool NpcIsAiEnabled(NpcHandle) { return false; }
void NpcSetAiEnabled(NpcHandle, bool) {}
void NpcReleaseAttachments(NpcHandle) {}
void NpcRelease(NpcHandle) {}
bool NpcCreate(NpcHandle* out, int32_t kind, uint64_t, int32_t) {
  if (out == nullptr || (kind != 0 && kind != 1)) return false;
  *out = 0;  // the pool has no room yet
  return false;
}
bool NpcIsAllAiEnabled() { return gAllAiEnabled; }
void NpcSetAllAiEnabled(bool on) { gAllAiEnabled = on; }

void NpcSystemStart() {}
void NpcSystemStop() {}
void NpcMonitorStart() {}
void NpcMonitorStop() {}
void NpcMonitorReset() {}
void ClearPersonList() {}
void ReleaseAllNpcs() {}
