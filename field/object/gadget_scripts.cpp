/*
 * Keeps the running scripts in a fixed pool threaded on a doubly linked list and steps each one
 * through the DREMA runtime. GadgetScriptInit must come first: it fills the stack of free records
 * and starts the task that calls WorkGadgetScripts. That pass and UpdateGadgetScript share the
 * same checks: an inactive owner ends the script, a held one keeps it still, and otherwise Step
 * runs it. Every ending goes through GadgetScriptDestroy, which drops the owner's reference and
 * returns the record.
 */
#include "field/object/gadget_scripts.h"

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "script/script_call.h"

namespace {

struct Scripts {
  GadgetScript records[kGadgetScriptPoolSize];
  // A stack: the entries from index used upward are free. With used at 3, destroying a script
  // writes free[2], and the next create takes that record again.
  GadgetScript* free[kGadgetScriptPoolSize];
  int used = 0;
  GadgetScript* first = nullptr;
  GadgetScript* last = nullptr;
  TaskHandle task = 0;
};

Scripts& G() {
  // The parentheses zero the pool, so free holds nulls until GadgetScriptInit; GadgetScriptCreate
  // relies on that.
  static Scripts* s = new Scripts();
  return *s;
}

bool InList(const GadgetScript* script) {
  for (const GadgetScript* s = G().first; s; s = s->next)
    if (s == script) return true;
  return false;
}

GadgetScript* FirstOf(uint64_t owner) {
  for (GadgetScript* s = G().first; s; s = s->next)
    if (s->owner == owner) return s;
  return nullptr;
}

// Scripts stay still while their owner is stopped or the game is paused
// without the owner's run-in-pause flag.
bool Held(uint64_t owner) {
  const EffectObjectRecord* r = EffectObjectGet(owner);
  // An owner without a record counts as flags 0, so only the pause holds it.
  const uint32_t flags = r ? r->arg.flags : 0;
  return (flags & kSceneFlagStopped) || (GetSystemFlag(kFlagPaused) && !(flags & kSceneFlagRunInPause));
}

// Two program handles are equal when they name the same live record, or
// when neither names a live one.
bool SameProgram(DremaHandle a, DremaHandle b) {
  const bool liveA = DremaProgramIsValid(a), liveB = DremaProgramIsValid(b);
  if (!liveA || !liveB) return liveA == liveB;
  return a.record == b.record && a.key == b.key;
}

// The pause has been decided above (the owner's run-in-pause flag), so the
// machine is told to run through it.
void Step(GadgetScript* s, int steps) {
  const bool paused = GetSystemFlag(kFlagPaused);
  // The program is checked before each step because a step can end it: with steps 3 and an end in
  // the second, the third is not run.
  for (int i = 0; i < steps && DremaProgramIsValid(s->program); ++i)
    DremaUpdateProgram(s->program, script::kHostEffect, 1, paused);
  if (!DremaProgramIsValid(s->program)) GadgetScriptDestroy(s);
}

}  // namespace

void GadgetScriptInit() {
  Scripts& g = G();
  while (g.first) GadgetScriptDestroy(g.first);
  for (int i = 0; i < kGadgetScriptPoolSize; ++i) g.free[i] = &g.records[i];
  g.used = 0;
  if (!TaskIsAlive(&g.task))
    TaskCreate(
        &g.task, 1, [](TaskHandle) { WorkGadgetScripts(); }, 98, nullptr, "TaskWorkGadgetScript");
}

GadgetScript* GadgetScriptCreate(const void* image, size_t size, uint64_t owner, uint32_t flags) {
  Scripts& g = G();
  // Before GadgetScriptInit the pool has no free records.
  if (g.used >= kGadgetScriptPoolSize || g.free[g.used] == nullptr) return nullptr;
  GadgetScript* s = g.free[g.used];
  *s = GadgetScript{};
  // used is raised only after the load succeeds, so a refused image leaves the record free.
  if (!DremaLoadProgram(&s->program, image, size, !(flags & kGadgetScriptNoStart))) return nullptr;
  ++g.used;
  EffectObjectAddReference(owner, &s->ownerLink);
  s->prev = g.last;
  if (g.last)
    g.last->next = s;
  else
    g.first = s;
  g.last = s;
  s->owner = owner;
  s->flags = flags;
  DremaSetProgramFlags(s->program, 2, false);
  // Create flag 1 is passed on inverted: 0 gives true, 1 gives false.
  DremaSetProgramFlags(s->program, 1, !(flags & 1));
  return s;
}

void GadgetScriptDestroy(GadgetScript* s) {
  Scripts& g = G();
  // Null and scripts already out of the list are ignored, so a repeated destroy cannot push a
  // record twice.
  if (!s || !InList(s)) return;
  if (s->prev)
    s->prev->next = s->next;
  else
    g.first = s->next;
  if (s->next)
    s->next->prev = s->prev;
  else
    g.last = s->prev;
  s->next = s->prev = nullptr;
  // Dropping this reference can end a childless owner. The script is already out of the list by
  // then.
  EffectLinkRelease(&s->ownerLink, false);
  DremaReleaseProgram(&s->program);
  g.free[--g.used] = s;
}

void ReleaseGadgetScript(uint64_t owner) { GadgetScriptDestroy(FirstOf(owner)); }

void UpdateGadgetScript(uint64_t owner, int steps) {
  GadgetScript* s = FirstOf(owner);
  if (!s || !DremaProgramIsValid(s->program)) return;
  if (!EffectObjectIsActive(owner)) {
    GadgetScriptDestroy(s);
    return;
  }
  if (!Held(owner)) Step(s, steps);
}

GadgetScript* FindGadgetScriptByInstance(DremaHandle instance) {
  if (!DremaInstanceIsValid(instance)) return nullptr;
  const DremaHandle program = DremaGetParent(instance);
  for (GadgetScript* s = G().first; s; s = s->next)
    if (SameProgram(s->program, program)) return s;
  return nullptr;
}

uint64_t GetCurrentGadgetScriptEffect() {
  const GadgetScript* s = FindGadgetScriptByInstance(DremaGetCurrent());
  return s ? s->owner : 0;
}

void WorkGadgetScripts() {
  // Stepping can destroy scripts, and a destroyed one has a null next that would cut a walk of the
  // live list short. The pass therefore walks a copy and asks InList before touching each entry.
  GadgetScript* snapshot[kGadgetScriptPoolSize];
  int n = 0;
  for (GadgetScript* s = G().first; s && n < kGadgetScriptPoolSize; s = s->next) snapshot[n++] = s;
  for (int i = 0; i < n; ++i) {
    GadgetScript* s = snapshot[i];
    if (!InList(s) || !DremaProgramIsValid(s->program)) continue;
    if (!EffectObjectIsActive(s->owner)) {
      GadgetScriptDestroy(s);
      continue;
    }
    if (!Held(s->owner)) Step(s, 1);
  }
}

int GadgetScriptUsedCount() { return G().used; }

GadgetScript* GetGadgetScriptList() { return G().first; }
