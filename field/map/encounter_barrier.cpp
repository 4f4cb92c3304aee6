// The barrier and bottle times, the bottle task and its one effect.
#include "field/map/encounter_barrier.h"

#include <cstring>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_flow_hooks.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "script/command_table.h"

namespace {

// Counts a barrier time down and a bottle time up in one task, and shows a single effect for
// whichever state has priority. The start calls only set the times and make sure that the task
// exists; BottleTaskStep does the counting, creates, replaces and places the effect, and kills the
// task once both states have ended. The barrier comes before the bottle, and both share one effect
// handle, so code that ends one state must first work out whose effect is showing.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBarrierSeconds = 2.5f;
constexpr float kBottleSeconds = 60.0f;
constexpr const char* kBarrierEffect = "E_A013";
// Indexed by bottle kind; StartBottle refuses 0, so the null is not reached. Kind 3 has the
// barrier's name, so a barrier that runs out over such a bottle keeps its living effect.
constexpr const char* kBottleEffects[4] = {nullptr, "E_A011", "E_A012", "E_A013"};

EncounterEffectHooks gHooks;
float gBarrier = 0.0f;
uint8_t gBottleActive = 0;
int32_t gBottleKind = 0;
float gElapsed = 0.0f, gDuration = 0.0f;
uint64_t gEffect = 0;
const char* gEffectName = nullptr;
TaskHandle gTask = 0;

void ReleaseEffect() {
  if (gEffect != 0 && gHooks.release) gHooks.release(gEffect);
  gEffect = 0;
  gEffectName = nullptr;
}

bool EffectAlive() { return gEffect != 0 && gHooks.isAlive && gHooks.isAlive(gEffect); }

bool Fading() {
  const FieldFlowHooks& h = GetFieldFlowHooks();
  int phase = 0;
  return h.isFading && h.isFading(&phase);
}

void TaskWorkBottle(TaskHandle) { BottleTaskStep(); }

void EnsureTask() {
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, TaskWorkBottle, 128, nullptr, "TaskWorkBottle");
}

uint64_t DeleteBarrier(ScriptCall*) {
  // While the barrier runs, the effect shown is its own. A bottle still running gets its effect
  // back from a later task step.
  if (gBarrier > 0) ReleaseEffect();
  gBarrier = 0;
  return 0;
}

}  // namespace

void SetEncounterEffectHooks(const EncounterEffectHooks& hooks) { gHooks = hooks; }

bool StartBottle(int32_t kind) {
  // A refused kind returns before any write, so a bottle already running goes on unchanged.
  if (kind < 1 || kind > 3) return false;
  gBottleKind = kind;
  gElapsed = 0.0f;
  gBottleActive = 1;
  const CGameData& g = GetGameData();
  // With a party factor of 1.5 the bottle lasts 90 s. The factor is read once, at the start.
  gDuration = kBottleSeconds * (kind == 2 ? g.GetPartySkillFactorA() : g.GetPartySkillFactorB());
  EnsureTask();
  return true;
}

void StopBottle(bool releaseEffect) {
  // The bottle's effect shows only while no barrier runs; without that test this would release the
  // barrier's effect.
  if (releaseEffect && !(gBarrier > 0) && gBottleActive != 0 && gElapsed < gDuration) ReleaseEffect();
  gBottleActive = 0;
  gElapsed = gDuration = 0.0f;
}

bool IsBottleActive(int32_t kind) { return gBottleActive != 0 && (kind == 0 || kind == gBottleKind); }
const int32_t* GetActiveBottle() { return gBottleActive != 0 ? &gBottleKind : nullptr; }

bool StartEncounterBarrier() {
  gBarrier = kBarrierSeconds;
  EnsureTask();
  return true;
}

void StopEncounterBarrier(bool releaseEffect) {
  if (releaseEffect && gBarrier > 0) ReleaseEffect();
  gBarrier = 0.0f;
}

bool IsEncounterBarrierActive() { return gBarrier > 0; }
float GetEncounterBarrierTime() { return gBarrier; }

bool EncounterBarrierSaveCallback(int32_t op, const SaveBlockEntry*, void*, uint32_t, uint64_t) {
  if (op != 0 && op != 1) return true;
  // The bottle is tested before gBarrier is cleared, because the test needs to know which state
  // owns the effect. The task is left alive here; a later step finds both states ended and kills
  // it.
  if (!(gBarrier > 0) && gBottleActive != 0 && gElapsed < gDuration) ReleaseEffect();
  gBottleActive = 0;
  gElapsed = gDuration = 0.0f;
  if (gBarrier > 0) ReleaseEffect();
  gBarrier = 0.0f;
  return true;
}

void BottleTaskStep() {
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagPaused) || GetSystemFlag(kFlagNoAutoResume)) return;
  // Returning before the counting stops both times while the effect is hidden.
  if (GetSystemFlag(kFlagControlLock) || GetSystemFlag(kFlagBattle)) {
    ReleaseEffect();
    return;
  }
  if (!Fading()) {
    // Times are counted in frames of 1/60 s; a remainder below half a frame
    // is the float sum's error, not time left (2.5 s end after 150 frames).
    gBarrier -= kFrame;
    if (gBarrier < kFrame * 0.5f) gBarrier = 0.0f;
    gElapsed += kFrame;
    if (gElapsed >= gDuration - kFrame * 0.5f) gBottleActive = 0;
  }
  if (gBottleActive == 0 && !(gBarrier > 0)) {
    ReleaseEffect();
    TaskKill(&gTask);
    return;
  }
  const char* wanted = gBarrier > 0 ? kBarrierEffect : kBottleEffects[gBottleKind];
  const FieldFlowHooks& flow = GetFieldFlowHooks();
  const float alpha = flow.getFadeAlpha ? flow.getFadeAlpha() : 0.0f;
  // An effect is created or swapped only while the fade alpha is below one half and no save
  // information is busy. One that is alive under the wanted name is kept, so creation does not
  // repeat each frame.
  if (!GetSystemFlag(kFlagSaveInfoBusy) && alpha < 0.5f &&
      !(EffectAlive() && gEffectName != nullptr && std::strcmp(gEffectName, wanted) == 0)) {
    ReleaseEffect();
    gEffect = gHooks.create ? gHooks.create(wanted) : 0;
    gEffectName = gEffect != 0 ? wanted : nullptr;
  }
  if (!EffectAlive()) return;
  // The seconds left serve as the factor, capped at 1: 2 s left gives 1, 0.25 s left gives 0.25.
  const float v = gBarrier > 0 ? gBarrier : gDuration - gElapsed;
  Vec3 at{0, 0, 0};
  GetCharaPosition(&FocusCharaHandle, &at, -1);
  if (gHooks.place) gHooks.place(gEffect, at, v < 1.0f ? v : 1.0f);
}

bool IsBottleTaskAlive() { return TaskIsAlive(&gTask); }
const char* GetEncounterEffectName() { return EffectAlive() ? gEffectName : nullptr; }

void RegisterEncounterBarrierCommands() { script::RegisterCommand(786, DeleteBarrier); }
