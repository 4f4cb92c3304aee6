#include "app/input_script.h"

#include <cstdio>
#include <memory>

#include "app/game_threads.h"
#include "app/winmain.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "platform/input/script/script_player.h"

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
  for (const is::ScriptEvent& e : gPlayer->Step(Stopping, &delivered))
    DebugPrintf("input script: frame %u: %s (line %u)\n", gPlayer->Frame(), is::DescribeEvent(e).c_str(), e.line);
  if (!delivered)
    DebugPrintf("input script: frame %u: the window queue did not take the events in time\n", gPlayer->Frame());
  if (!gPlayer->Finished()) return;
  DebugPrintf("input script: played to the end at frame %u\n", gPlayer->Frame());
  TaskKill(&self);
  gTask = 0;
}

}  // namespace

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
