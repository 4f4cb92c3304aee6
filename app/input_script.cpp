#include "app/input_script.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/game_threads.h"
#include "app/winmain.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "field/map/symbol_encounter.h"
#include "game/state/player_settings.h"
#include "gfx/model/chara_ops.h"
#include "gfx/render/named_camera.h"
#include "menu/scene/menu_mode.h"
#include "menu/scene/title.h"
#include "platform/input/script/script_player.h"
#include "platform/window/window.h"
#include "sound/game/music.h"
#include "ui/window/window_manager.h"

namespace {

namespace is = platform::input_script;

std::unique_ptr<is::InputScript> gScript;
std::string gPath;
std::unique_ptr<is::ScriptPlayer> gPlayer;
TaskHandle gTask = 0;

bool Stopping() { return gWorkStop.load() != 0; }

// Before the input layer's update (priority 252): the frame's events reach
// the input hardware state before the devices are polled.
void InputScriptTask(TaskHandle self) {
  bool delivered = true;
  const std::span<const is::ScriptEvent> played = gPlayer->Step(Stopping, &delivered);
  if (const uint32_t reached = gPlayer->Reached()) {
    const is::Anchor& anchor = gPlayer->Anchors()[reached - 1];
    DebugPrintf("input script: frame %u: anchor %s (line %u) reached\n", gPlayer->Frame(),
                is::DescribeAnchor(anchor).c_str(), anchor.line);
    // On a map: the music it plays there (0 the field's index, 1 the
    // battle's) and its encounter symbols.
    if (anchor.kind == is::AnchorKind::kMapReady) {
      char music[64] = {};
      GetMusicLabel(music, sizeof music);
      DebugPrintf("input script: on the map: music %s on index %d, encounter symbols %d\n", music[0] ? music : "none",
                  int(GetMusicIndex()), GetEncounterSymbolCount());
    }
  }
  for (const is::ScriptEvent& e : played)
    DebugPrintf("input script: frame %u: %s (line %u)\n", gPlayer->Frame(), is::DescribeEvent(e).c_str(), e.line);
  for (const is::WalkReport& walk : gPlayer->WalksEnded())
    DebugPrintf("input script: frame %u: walk of line %u %s\n", gPlayer->Frame(), walk.line,
                is::DescribeWalkEnd(walk).c_str());
  if (!delivered)
    DebugPrintf("input script: frame %u: the window queue did not take the events in time\n", gPlayer->Frame());
  if (gPlayer->GaveUp()) {
    // The leader is not where the script goes on from: the rest would play
    // in the wrong place. The game ends as a player closing the window.
    DebugPrintf("input script: frame %u: a walk gave up: the script stops and the game closes\n", gPlayer->Frame());
    platform::window::PostMessageA(gMainWindow, platform::window::WM_CLOSE, 0, 0);
    TaskKill(&self);
    gTask = 0;
    return;
  }
  if (!gPlayer->Finished()) return;
  DebugPrintf("input script: played to the end at frame %u\n", gPlayer->Frame());
  TaskKill(&self);
  gTask = 0;
}

bool TitleIdle() {
  return menu::scene::IsTitleTaskAlive() && menu::scene::GetTitleState() == menu::scene::kTitleIdle &&
         IsAgreementAccepted() && menu::scene::GetLogoStep() == 2 && !IsMapChangeRequested();
}

bool MapReady(const char* name) {
  const char* current = GetCurrentMapName();
  return !IsMapChangeRequested() && !IsMapChangeTaskAlive() && GetPlayerCharaHandle() != 0 && current &&
         std::strcmp(current, name) == 0;
}

bool WindowOpen() { return GetWindowManager().HasWindows(); }

bool BattleFighting() {
  const BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  return root && root->IsBattleRunning() && root->IsStartUpFinished();
}

// The flow's victory state: the victory sequence, its result and growth.
bool BattleWon() {
  BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  return root && root->Exec().GetWin() != nullptr;
}

bool BattleOver() { return !BTL::GetBtlMainRoot() && !BTL::IsBattleActive(); }

// The leader while the player walks him on a ready field map: where he
// stands and the field camera's ground axes the stick moves him along.
bool LeaderPlace(is::LeaderPlace* out) {
  if (!MapReady(GetCurrentMapName()) || BTL::GetBtlMainRoot() || BTL::IsBattleActive()) return false;
  uint64_t leader = GetPlayerCharaHandle();
  Vec3 at{};
  if (!GetCharaPosition(&leader, &at, -1)) return false;
  // Without a field camera the stick keeps its default axes (world x and z).
  is::LeaderPlace place{at.x, at.z};
  if (CameraIsValid(gCurrentFieldCamera)) {
    Vec3 right{}, forward{};
    CameraGetGroundAxes(gCurrentFieldCamera, &right, &forward);
    place = is::LeaderPlace{at.x, at.z, right.x, right.z, forward.x, forward.z};
  }
  *out = place;
  return true;
}

bool SceneOpen(int32_t id) {
  for (MenuSceneRecord* record : GetOpenMenuScenes())
    if (record->id == id && TaskIsAlive(&record->drawTask)) return true;
  return false;
}

}  // namespace

void InstallInputScriptAnchors() {
  is::SetAnchorQueries(is::AnchorQueries{TitleIdle, MapReady, WindowOpen, BattleFighting, BattleWon, BattleOver,
                                         SceneOpen, LeaderPlace});
}

bool SetInputScriptOption(const std::string& path) {
  base::Result<is::InputScript> script = is::LoadInputScript(path);
  if (!script) {
    std::fprintf(stderr, "zandu: input script refused: %s; the game runs without it\n",
                 script.error().ToString().c_str());
    return false;
  }
  gScript = std::make_unique<is::InputScript>(std::move(script.value()));
  gPath = path;
  return true;
}

bool InputScriptPlaying() { return gPlayer != nullptr; }

void RunInputScript() {
  if (!gScript || gPlayer) return;
  const size_t events = gScript->events.size();
  gPlayer = std::make_unique<is::ScriptPlayer>(std::move(*gScript));
  gScript.reset();
  if (base::Status started = gPlayer->Start(gMainWindow, Stopping); !started) {
    DebugPrintf("input script: %s not played: %s\n", gPath.c_str(), started.error().what.c_str());
    return;
  }
  DebugPrintf("input script: %s: %zu events, controller %d plugged in\n", gPath.c_str(), events,
              int(gPlayer->ControllerId()));
  TaskCreate(&gTask, 1, InputScriptTask, 253, nullptr, "TaskTestInputScript");
}
