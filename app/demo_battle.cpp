#include "app/demo_battle.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/demo_scene.h"
#include "app/input_script.h"
#include "battle/core/battle_system.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/main_state.h"
#include "battle/core/pad.h"
#include "battle/core/stage/stage_task.h"
#include "battle/present/camera_task.h"
#include "battle/present/encount/encount_effect.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/event/event_system.h"
#include "field/event/screen_fade.h"
#include "field/map/map_change.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_controller.h"
#include "gfx/model/motion_library.h"
#include "sound/game/music.h"
#include "script/tick_scripts/demo_battle.h"
#include "script/tick_scripts/tick_script.h"

namespace {
bool gDemoBattle = false;
bool gStarted = false;
bool gEnded = false;
int gFramesSinceEnd = 0;
TaskHandle gWatch = 0;

// The defeat's skip button (the battle pad's button 9).
constexpr int kSkipButton = 9;

// The game phase before the battle: a field encounter comes from the
// field's phase 1, under which the frame draws its 3D stage; from the title
// the aid sets it for the battle and gives the old one back after it.
int32_t gPhaseBefore = 0;
constexpr int32_t kFieldPhase = 1;

int32_t gLeaderModeBefore = 0;
constexpr int32_t kSemiAutomatic = 1;

void AfterDemoBattle() {
  DebugPrintf("battle: end, result %u\n", BTL::GetParamWord(BTL::bp::kResult));
  GetGameData().SetControlMode(0, gLeaderModeBefore);
  SetFieldModeValue(gPhaseBefore);
  BTL::SetAfterBattleCallback(nullptr);
  gEnded = true;
}

// A draw log asked for from frame kTransitionLog on covers the encounter
// transition instead of the fight: its range starts as the picture breaks
// (its shards over the stage coming into view).
constexpr uint32_t kTransitionLog = 2000000;
bool gTransitionLogged = false;

void WatchTransition() {
  if (gTransitionLogged || GetDrawLogFirstFrame() < kTransitionLog) return;
  BTL::CBtlEncountEffectRoot* root = BTL::GetEncountEffectRoot();
  if (!root || root->Shatter().StepIndex() != BTL::CBtlEncountShatter::kBreak) return;
  gTransitionLogged = true;
  StartDrawLogAtThisWorkFrame();
}

int gFightingFrames = 0;
int gStateFaults = 0;

// The HUD's confirm (binding action 110), pressed by the aid every 150th
// frame (2.5 s) as a player reading and answering the result and the growth
// notices would.
constexpr int32_t kHudConfirm = 110;
constexpr int kConfirmEvery = 150;
int gConfirmFrames = 0;

// What the log tells of each unit as the fight goes: its states as it
// enters them (with where it stands), its HP as it changes, and its going
// down.
bool gFight = false;
bool gHitLogged = false;
bool gBreakLogged = false;

struct UnitSeen {
  int32_t id = 0, state = -1, hp = -1, life = 0;
};
std::vector<UnitSeen> gSeen;

void LogUnitChanges(const BTL::CBtlUnitBase& u) {
  const int32_t id = u.GetUnitId();
  auto it = std::find_if(gSeen.begin(), gSeen.end(), [id](const UnitSeen& s) { return s.id == id; });
  if (it == gSeen.end()) it = gSeen.insert(gSeen.end(), UnitSeen{id});
  const int32_t state = u.GetStateIndex(), hp = u.GetStatus()->GetHp(), life = u.GetLifeState();
  if (state != it->state) {
    const Vec3& at = *u.GetPosition();
    DebugPrintf("battle: unit %d state %d at (%.0f, %.0f)\n", id, state, at.x, at.z);
  }
  if (it->hp >= 0 && hp != it->hp) {
    DebugPrintf("battle: unit %d HP %d -> %d\n", id, it->hp, hp);
    // A draw log asked for with the fight covers the frames just after its
    // first hit, while the damage number rises.
    if (gFight && !gHitLogged) MoveDrawLogWindow(2);
    gHitLogged = true;
  }
  if (life == 1 && it->life != 1) DebugPrintf("battle: unit %d down\n", id);
  *it = {id, state, hp, life};
}

// Every fighting frame: each unit's action number is one a state stores
// (the units' state frame has run before this task).
void CheckUnitStates() {
  const BTL::CBtlMainState* state = BTL::GetBtlMainState();
  if (!state || BTL::GetUnitCount() == 0) return;
  // The escape (battle state 6): the party's flight is logged as the fight
  // was.
  if (state->GetBattleState() == 6) {
    for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
      BTL::CBtlUnitChara* c = BTL::GetUnitCharaByIndex(i);
      if (const BTL::CBtlUnitBase* u = c ? c->AsUnit() : nullptr) LogUnitChanges(*u);
    }
    return;
  }
  if (state->GetBattleState() != 3) return;
  // A draw log asked for with the battle covers fighting frames: its range
  // starts 10 frames into the fight, the units faded in (in the fight of an
  // input script, after its first hit). Each unit pack asked for says
  // whether it registered; each unit names its character's model, its
  // motion and its AI script.
  if (gFightingFrames++ == 0) {
    if (!gFight && !gTransitionLogged) MoveDrawLogWindow(10);
    // Whether the stage's ground can break, on which ground texture, and
    // the second of its scene names.
    if (const BTL::CBtlBgTask* stage = BTL::GetBtlStageTask())
      DebugPrintf("battle: ground break %s, ground %s, scene 2 %s\n", stage->IsGroundBreak() ? "ready" : "not ready",
                  stage->GetGroundBreakGroundName(), stage->GetGroundBreakSceneName(2));
    if (const BTL::CBtlUnitRoot* root = BTL::GetBtlUnitRoot())
      for (int32_t i = 0, n = root->GetCharaPackCount(); i < n; ++i) {
        const char* path = root->GetCharaPackPath(i);
        DebugPrintf("battle: unit pack %s %s\n", path, root->IsCharaPackRegistered(path) ? "registered" : "failed");
      }
    for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
      BTL::CBtlUnitChara* c = BTL::GetUnitCharaByIndex(i);
      const BTL::CBtlUnitBase* u = c ? c->AsUnit() : nullptr;
      if (!u) continue;
      const CharaHandle h = u->GetCharaHandle();
      CharaObject* o = h ? GetCharaObject(&h) : nullptr;
      // The units' slash trails are on (the motion controller's option bit
      // 0): a swing whose clip has a slash set leaves its trail.
      if (o && o->modelSet) {
        MutexGuard lock(&o->lock);
        SetMotionOption(&o->modelSet->motion, 1, true);
      }
      DebugPrintf("battle: unit %d model %s motion %d AI %s\n", u->GetUnitId(),
                  o && o->modelSet ? o->modelSet->modelName : "none", u->GetMotionNo(), u->GetAIName());
    }
  }
  // The marks a fighting frame's scripts broke the ground with are painted
  // as its draw lists are built: a draw log asked for with the battle
  // covers the frames from the first of them on.
  if (BTL::CBtlBgTask* stage = BTL::GetBtlStageTask(); stage && stage->IsGroundBreak()) {
    const uint32_t marks = stage->GetGroundBreakMarks().Count();
    if (marks > 0 && !gBreakLogged) {
      DebugPrintf("battle: ground break, %u marks to paint\n", marks);
      if (!gFight && !gTransitionLogged) MoveDrawLogWindow(1);
      gBreakLogged = true;
    }
  }
  for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
    BTL::CBtlUnitChara* c = BTL::GetUnitCharaByIndex(i);
    const BTL::CBtlUnitBase* u = c ? c->AsUnit() : nullptr;
    if (!u) continue;
    LogUnitChanges(*u);
    const int32_t a = u->GetActionState();
    if (a == 0 || BTL::IsUnitActionNumber(a)) continue;
    if (++gStateFaults == 1)
      DebugPrintf("battle: state frame: %d in state %d, action %d\n", u->GetUnitId(), u->GetStateIndex(), a);
  }
  // Around the frames the draw log records, the view the camera writes
  // each fighting frame: the units' draws there use one of these.
  if (BTL::CBtlCameraTask* c = DrawLogNear(3) ? BTL::GetCameraTask() : nullptr) {
    const Vec3 e = c->GetEyePoint(), l = c->GetFocusPoint();
    DebugPrintf("camera view: eye (%.1f, %.1f, %.1f) look (%.1f, %.1f, %.1f)\n", double(e.x), double(e.y), double(e.z),
                double(l.x), double(l.y), double(l.z));
  }
}

// The music as it changes: the piece on the current index (0 the field's,
// 1 the battle's), or none.
std::string gMusicSeen = "?";
void LogMusic() {
  char label[64] = {};
  GetMusicLabel(label, sizeof label);
  const std::string seen = std::string(label[0] ? label : "none") + " on index " + std::to_string(GetMusicIndex());
  if (seen == gMusicSeen) return;
  gMusicSeen = seen;
  DebugPrintf("battle: music %s\n", seen.c_str());
}

// After the work hooks (queue 1, below their priority): once the battle
// has ended and the next work hook has reaped its tasks, the battle heap
// is where it was before the battle.
void WatchDemoBattle(TaskHandle self) {
  ++gConfirmFrames;
  LogMusic();
  if (!gEnded) {
    WatchTransition();
    KeepDrawLogPace();
    CheckUnitStates();
    return;
  }
  if (++gFramesSinceEnd < 2) return;
  DebugPrintf("battle: state frame: %d fighting frames checked, %d out of range\n", gFightingFrames, gStateFaults);
  DebugPrintf("battle: heap live blocks %lld after the tear-down\n", static_cast<long long>(BTL::BtlHeapLiveBlocks()));
  DebugPrintf("battle: models %d, motions %d after the tear-down\n", GetRegisteredModelCount(),
              GetMotionLibraryEntryCount());
  TaskKill(&self);
}
}  // namespace

void SetDemoBattleOption(bool on) { gDemoBattle = on; }
bool DemoBattleConfirm(int32_t action) {
  return gDemoBattle && !gEnded && action == kHudConfirm && gConfirmFrames % kConfirmEvery == 0;
}
bool DemoBattleOn() { return gDemoBattle; }

namespace {

void StartDemoBattle();

// Waits until the title is up on its map, its black cover lifted: the
// battle comes from the title, as it came from the boot before.
void WaitForTitle(TaskHandle self) {
  if (!TitleIsUp()) return;
  TaskKill(&self);
  StartDemoBattle();
}
TaskHandle gWait = 0;

// The demo battle's script, run a tick a frame through the command table
// as a field script runs: it fills the parameter block (set_encount_arg),
// starts the battle (enemy_encount), waits for it and reads its result.
std::unique_ptr<script::TickScript> gScript;
TaskHandle gScriptTask = 0;
bool gCallbackSet = false;

void DemoBattleScriptTask(TaskHandle self) {
  const bool running = gScript && gScript->Step();
  // set_encount_arg clears the after-battle callback, as the field's
  // record does: the encounter's owner sets it once the script's
  // enemy_encount has started the battle.
  if (!gCallbackSet && gScript && gScript->DataWord(script::kDemoBattleStartedOffset) == 1) {
    BTL::SetAfterBattleCallback(AfterDemoBattle);
    gCallbackSet = true;
  }
  if (running) return;
  if (gScript) {
    const int32_t started = gScript->DataWord(script::kDemoBattleStartedOffset).value_or(0);
    const int32_t result = gScript->DataWord(script::kDemoBattleResultOffset).value_or(script::kDemoBattleNoResult);
    if (started) {
      DebugPrintf("battle: demo script result %d\n", result);
    } else {
      DebugPrintf("battle: not started, a battle runs\n");
    }
  }
  gScript.reset();
  TaskKill(&self);
  gScriptTask = 0;
}

// The script from the data folder with the event chosen; false (logged
// with its reason) when it cannot run.
bool LoadDemoBattleScript(int32_t event) {
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(script::kDemoBattlePath, &size, false, false);
  if (!data) {
    DebugPrintf("battle: demo script: %s\n", data.error().ToString().c_str());
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data.value());
  std::vector<uint8_t> image(bytes, bytes + size);
  MemFree(data.value());
  base::Result<std::unique_ptr<script::TickScript>> loaded = script::TickScript::Load(std::move(image), "DEMOBATTLE");
  if (!loaded) {
    DebugPrintf("battle: demo script %s refused: %s\n", script::kDemoBattlePath, loaded.error().ToString().c_str());
    return false;
  }
  if (!(*loaded)->SetDataWord(script::kDemoBattleEventOffset, event)) {
    DebugPrintf("battle: demo script %s refused: no encounter record\n", script::kDemoBattlePath);
    return false;
  }
  gScript = std::move(loaded.value());
  return true;
}

// The demo pack's events: the demo event ends the battle in a victory
// after a while; under an input script the player fights it out and the
// fight's event leaves the end to the fight.
void StartDemoBattle() {
  const bool fight = gFight = InputScriptPlaying();
  if (!LoadDemoBattleScript(fight ? script::kDemoBattleFightEvent : script::kDemoBattleDemoEvent)) return;
  // In the fight the leader is under semi-automatic control, as a player
  // may set it: an arte button sends it to its target and swings there.
  gLeaderModeBefore = GetGameData().GetControlMode(0);
  if (fight) GetGameData().SetControlMode(0, kSemiAutomatic);
  gPhaseBefore = GetFieldModeValue();
  SetFieldModeValue(kFieldPhase);
  SetSystemFlag(16, 0);
  DebugPrintf("battle: heap live blocks %lld at the start\n", static_cast<long long>(BTL::BtlHeapLiveBlocks()));
  // The registered models and motions: the unit packs add theirs for the
  // battle only.
  DebugPrintf("battle: models %d, motions %d at the start\n", GetRegisteredModelCount(), GetMotionLibraryEntryCount());
  DebugPrintf("battle: start\n");
  TaskCreate(&gWatch, 1, WatchDemoBattle, 5, nullptr, "TaskDemoBattleWatch");
  // After the work hooks and before the watch: the result the script reads
  // in the frame the battle ends is logged before the watch's last lines.
  TaskCreate(&gScriptTask, 1, DemoBattleScriptTask, 6, nullptr, "TaskDemoBattleScript");
  DebugPrintf("battle: %s runs\n", script::kDemoBattlePath);
}

}  // namespace

void RunDemoBattle() {
  if (!gDemoBattle || gStarted) return;
  gStarted = true;
  TaskCreate(&gWait, 1, WaitForTitle, 5, nullptr, "TaskDemoBattleWait");
}

namespace {

// A battle other than the demo battle's, played under an input script (a
// field encounter's): the units' changes in its fighting frames are logged
// as the demo fight's are, so that a run shows the pad deciding it.
TaskHandle gUnitLog = 0;

void BattleUnitLogTask(TaskHandle) {
  const BTL::CBtlMainState* state = BTL::GetBtlMainState();
  if (!state || state->GetBattleState() != 3) return;
  for (int32_t i = 0, n = BTL::GetUnitCount(); i < n; ++i) {
    BTL::CBtlUnitChara* c = BTL::GetUnitCharaByIndex(i);
    if (const BTL::CBtlUnitBase* u = c ? c->AsUnit() : nullptr) LogUnitChanges(*u);
  }
}

}  // namespace

void DemoBattleStateEntered(int k) {
  if (!gDemoBattle && k == 1 && InputScriptPlaying() && !TaskIsAlive(&gUnitLog)) {
    gSeen.clear();
    TaskCreate(&gUnitLog, 1, BattleUnitLogTask, 5, nullptr, "TaskBattleUnitLog");
  }
  if (k == 11 && TaskIsAlive(&gUnitLog)) TaskKill(&gUnitLog);
  // Should the demo battle end in defeat (the party down before the event
  // script's victory), the aid holds the defeat's skip button as a player
  // would, and the flow takes it once the defeat has shown for its 120
  // frames.
  if (!gDemoBattle || k != 9) return;
  BTL::PadSetAutoRepeat(0, kSkipButton, 1);
  DebugPrintf("battle: demo aid holds button %d\n", kSkipButton);
}
