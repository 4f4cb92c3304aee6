// Restoring an NPC's motion sets, scripts and aliases on its character, the
// per-frame re-application, and the NPC list events.
#include "field/npc/npc_motion.h"

#include "engine/crt.h"
#include "field/map/scenario.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_talk.h"
#include "field/npc/npc_tasks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_controller.h"

namespace {

// Brings a character's motion sets, scripts and aliases back to what its NPC record asks for.
// Event 16 only marks the record; NpcMotionRestoreStep does the full restore once no event runs
// and the character is usable, and then clears the mark. WorkMotion re-applies sets and scripts
// but not aliases. Names are compared without regard to case, and a null current name counts as
// different.
bool Differs(const char* have, const char* want) { return have == nullptr || engine::_stricmp(have, want) != 0; }

// Re-applies define slots 1-3 and script slots 0-7 of state 2 where the
// character's own value differs. A failed load keeps the slot for the
// next try.
void ReapplyDefines(NpcRecord* r, MotionController* mc) {
  for (int i = 1; i < 4; ++i) {
    const NpcMotionDefineSlot& s = r->view.defines[i];
    if (s.state == 2 && Differs(GetMotionDefineSetName(mc, i), s.name)) SetCharaMotionDefine(&r->view.chara, i, s.name);
  }
}

void ReapplyScripts(NpcRecord* r) {
  for (int i = 0; i < 8; ++i) {
    const NpcMotionScriptSlot& s = r->view.scripts[i];
    if (s.state != 2) continue;
    const char* have = GetCharaMotionScriptName(&r->view.chara, i);
    // Unlike the motion sets, a script slot for which the character reports no name is left alone.
    if (have != nullptr && Differs(have, s.name)) SetCharaMotionScript(&r->view.chara, i, s.name);
  }
}

NpcEventList gEventList;

}  // namespace

NpcEventList& GetNpcEventList() { return gEventList; }

bool NpcIsCharaUsable(const NpcRecord* r) {
  const CharaHandle* c = &r->view.chara;
  return IsCharaValid(c) && IsCharaModelReady(c) && !GetCharaState(c) && IsCharaModelEnabled(c) &&
         GetCharaMotionController(c) != nullptr;
}

void NpcRebuildMotionDefines(NpcRecord* r) {
  if (!IsCharaValid(&r->view.chara)) return;
  if (MotionController* mc = GetCharaMotionController(&r->view.chara)) ReapplyDefines(r, mc);
}

void RebuildMotionScript(NpcRecord* r) {
  if (IsCharaValid(&r->view.chara)) ReapplyScripts(r);
}

// Sorts by rising use count and fills only the first n entries of out. Slots 0, 1, 2 with uses 3,
// 1, 2 give 1, 2, 0. The comparison also swaps equal counts, so two tied slots come out reversed.
int NpcAliasApplyOrder(const NpcRecord* r, int out[8]) {
  int n = 0;
  for (int i = 0; i < 8; ++i)
    if (r->view.aliases[i].state == 2 && r->view.aliases[i].uses < 8) out[n++] = i;
  for (int i = 0; i + 1 < n; ++i)
    for (int j = n - 1; j > i; --j)
      if (r->view.aliases[out[i]].uses >= r->view.aliases[out[j]].uses) std::swap(out[i], out[j]);
  return n;
}

bool NpcRestoreMotionState(NpcRecord* r) {
  if (!IsCharaValid(&r->view.chara)) return false;
  MotionController* mc = GetCharaMotionController(&r->view.chara);
  if (mc == nullptr) return false;
  NpcRebuildMotionDefines(r);
  RebuildMotionScript(r);
  const char* layer0 = nullptr;
  const char* clip = nullptr;
  GetMotionLayerNames(mc, 0, &layer0, &clip);
  // Copied before any alias changes, so the comparisons below use the name that was playing at the
  // start. The zero fill keeps a name cut to size terminated.
  char playing[kNpcNameSize] = {};
  for (int i = 0; layer0 && i + 1 < kNpcNameSize && layer0[i]; ++i) playing[i] = layer0[i];
  int order[8];
  const int n = NpcAliasApplyOrder(r, order);
  // Walks the order from its end: the slot with the highest use count is applied first and the
  // lowest last.
  for (int k = n - 1; k >= 0; --k) {
    const NpcMotionAliasSlot& s = r->view.aliases[order[k]];
    SetMotionAlias(mc, s.alias, s.motion);
    // If layer 0 was playing this alias, the motion is set again so that the character takes up
    // the new target.
    if (playing[0] && engine::_stricmp(playing, s.alias) == 0) SetCharaMotion(&r->view.chara, s.motion, 0, 0.0f);
  }
  return true;
}

bool NpcMotionRestoreStep(NpcRecord* r) {
  // True means there is nothing to wait for now; during an event the mark stays set for a later
  // call. False means the character is not usable yet.
  if ((r->flagWord & 1) == 0 || IsEventRunning()) return true;
  if (!NpcIsCharaUsable(r)) return false;
  NpcRestoreMotionState(r);
  r->flagWord &= ~1;
  return true;
}

void WorkMotion(NpcRecord* r) {
  if (r->asleep || !r->aiEnabled) return;
  const CharaHandle* c = &r->view.chara;
  if (!IsCharaValid(c) || !IsCharaModelEnabled(c) || !IsCharaModelReady(c) || IsCharaModelShared(c)) return;
  MotionController* mc = GetCharaMotionController(c);
  if (mc == nullptr) return;
  ReapplyDefines(r, mc);
  ReapplyScripts(r);
}

bool NpcListEventHandler(int32_t event, NpcHandle npc, uint64_t) {
  // May be null. Only the cases that read the record check it, and a known event returns true even
  // when no record is found.
  NpcRecord* r = NpcFind(npc);
  switch (event) {
    case 1: NpcSetAiEnabled(npc, false, true); return true;
    case 2:
      NpcSetAiEnabled(npc, true, true);
      NpcApplyChanges(npc, 1);
      return true;
    case 8:
      // The ring-shot mode begins: a reacting NPC's old scope goes first.
      if (r && r->ring.reacting != 0) NpcReleaseRingScope(npc);
      NpcEnableRingScope(npc);
      return true;
    case 9: NpcReleaseRingScope(npc); return true;
    case 10:
    case 12: NpcSetTurnLock(npc, true, true); return true;
    case 11:
    case 13: NpcSetTurnLock(npc, false, false); return true;
    case 16:
      // Only a request; the restore itself happens in NpcMotionRestoreStep.
      if (r) r->flagWord |= 1;
      return true;
    default: return false;
  }
}

bool NpcListEventCallback(NpcEventNode* node) {
  return node != nullptr && NpcListEventHandler(node->kind, node->first, node->extra);
}
