/*
 * Shows an effect above the player's character for each listed ailment that at least one party
 * member has. The task compares party state with the handles in gSlots each time it runs, then
 * creates, moves or releases effects to match. Starting the task only forgets old handles, so
 * ReleaseUnhealthyGadgets has to come first if effects are still held.
 */
#include "field/object/unhealthy_gadgets.h"

#include "engine/sysflag.h"
#include "field/map/scenario.h"
#include "field/object/chara_pack_effect.h"
#include "field/object/effect_objects.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/model/chara_ops.h"

namespace {

struct Slot {
  uint32_t mask;
  const char* pack;
  uint64_t effect;
};
Slot gSlots[kUnhealthySlots] = {{1, "E_S025", 0}, {2, "E_S026", 0}, {4, "E_S033", 0}, {16, "E_S034", 0}};
TaskHandle gTask = 0;
constexpr int kBone = 4117;
constexpr float kLift = 60.0f;

bool PartyHas(uint32_t mask) {
  const CGameData& g = GetGameData();
  for (int32_t i = 0; i < g.GetPartyCount(); ++i)
    if (const CPCStatus* s = g.GetPartyMemberStatus(i); s != nullptr && s->TestAilment(mask)) return true;
  return false;
}

// Does nothing on an empty slot, so the task can call it every frame. The releasing flag is set
// under the record's lock, before the handle is given up.
void Release(Slot& s) {
  if (s.effect == 0) return;
  if (EffectObjectRecord* r = EffectObjectLock(s.effect)) {
    r->arg.flags |= kEffectFlagReleasing;
    MutexUnlock(&r->lock);
  }
  EffectObjectRelease(&s.effect, true);
  s.effect = 0;
}

}  // namespace

void StartUnhealthyGadgetTask() {
  for (Slot& s : gSlots) s.effect = 0;
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, TaskWorkUnhealthilyGadget, 128, nullptr, "TaskWorkUnhealthilyGadget");
}

// A pack missing from the character packs makes no effect; the next frame
// tries again.
void TaskWorkUnhealthilyGadget(TaskHandle) {
  // These early returns leave existing effects held and unmoved, while a control lock or mini-game
  // below releases them.
  if (!GetSystemFlag(kFlagGameRunning)) return;
  for (int f : {kFlagPaused, kFlagBattle, kFlagNoAutoResume, kFlagMapLoading})
    if (GetSystemFlag(f)) return;
  const bool show = !GetSystemFlag(kFlagControlLock) && !GetSystemFlag(kFlagMiniGame);
  const uint64_t player = GetPlayerCharaHandle();
  for (Slot& s : gSlots) {
    if (!show || !PartyHas(s.mask)) {
      Release(s);
      continue;
    }
    // Also replaces a handle whose effect has ended by itself.
    if (!EffectObjectIsActive(s.effect)) {
      EffectArg arg;
      InitEffectParams(&arg);
      if (!CreateEffectFromCharaPackMember(&s.effect, s.pack, &arg)) s.effect = 0;
    }
    Vec3 at;
    if (s.effect == 0 || player == 0 || !GetCharaPosition(&player, &at, kBone)) continue;
    if (EffectObjectRecord* r = EffectObjectLock(s.effect)) {
      // Only the translation row changes; a bone at height 10 puts the effect at 70.
      r->arg.matrix.m[3][0] = at.x;
      r->arg.matrix.m[3][1] = at.y + kLift;
      r->arg.matrix.m[3][2] = at.z;
      MutexUnlock(&r->lock);
    }
  }
}

void ReleaseUnhealthyGadgets() {
  for (Slot& s : gSlots) Release(s);
}

uint64_t GetUnhealthyGadget(int slot) { return slot >= 0 && slot < kUnhealthySlots ? gSlots[slot].effect : 0; }
