#include "app/run_script_aid.h"
#include "app/demo_scene.h"

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/screen_fade.h"
#include "field/map/map_change.h"
#include "field/map/script_context.h"
#include "script/command_table.h"
#include "script/game_commands/game_commands.h"
#include "script/tick_scripts/tick_script.h"

namespace {

std::string gName;
std::unique_ptr<script::TickScript> gScript;
TaskHandle gTask = 0;
// The table as registered, while the script's tick runs through the tracer.
ScriptCommand gCommands[script::kCommandCount];
// The line logged last: a call repeating it is not logged again, so that a
// script waiting in a loop logs its test once.
std::string gLastLine;

// The commands answering a text: their lines show the text, quoted (the
// tick script is a native caller, so the answer is the copy's address).
bool AnswersText(int32_t id) {
  static const int ids[] = {script::CommandId("get_string"), script::CommandId("get_scene_name")};
  for (int t : ids)
    if (id == t) return true;
  return false;
}

uint64_t Trace(ScriptCall* call) {
  const uint64_t result = gCommands[call->id](call);
  std::string line = std::string(script::CommandName(call->id)) + "(";
  for (int32_t i = 0; i < call->argc && call->args != nullptr; ++i)
    line += (i ? ", " : "") + std::to_string(int32_t(uint32_t(call->args[i])));
  if (AnswersText(call->id) && call->drema == nullptr && result != 0)
    line += ") -> \"" + std::string(reinterpret_cast<const char*>(uintptr_t(result))) + "\"";
  else
    line += ") -> " + std::to_string(int32_t(uint32_t(result)));
  if (line == gLastLine) return result;
  DebugPrintf("run script %s: %s\n", gName.c_str(), line.c_str());
  gLastLine = std::move(line);
  return result;
}

// One tick with every registered command traced.
bool TracedStep() {
  std::memcpy(gCommands, ScriptCommandTable, sizeof gCommands);
  for (int id = 0; id < script::kCommandCount; ++id)
    if (ScriptCommandTable[id] != nullptr) ScriptCommandTable[id] = Trace;
  const bool running = gScript->Step();
  std::memcpy(ScriptCommandTable, gCommands, sizeof gCommands);
  return running;
}

bool Load() {
  const std::string path = "script/" + gName + ".so";
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(path.c_str(), &size, false, false);
  if (!data) {
    DebugPrintf("run script %s: %s\n", gName.c_str(), data.error().ToString().c_str());
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data.value());
  std::vector<uint8_t> image(bytes, bytes + size);
  MemFree(data.value());
  base::Result<std::unique_ptr<script::TickScript>> loaded = script::TickScript::Load(std::move(image), gName.c_str());
  if (!loaded) {
    DebugPrintf("run script %s: %s refused: %s\n", gName.c_str(), path.c_str(), loaded.error().ToString().c_str());
    return false;
  }
  gScript = std::move(loaded.value());
  // The scenario area `get_global` hands out, as a map's program reaches it.
  gScript->RegisterBlock(ScenarioGlobalArea(), kScenarioGlobalSize);
  DebugPrintf("run script %s: %s runs\n", gName.c_str(), path.c_str());
  return true;
}

void Stop(TaskHandle self) {
  gScript.reset();
  TaskKill(&self);
  gTask = 0;
}

void RunScriptTask(TaskHandle self) {
  if (GetSystemFlag(kFlagBootLogos)) return;
  // The script starts once the title is up on its map, its black cover
  // lifted (entering the map ends a running mini-game).
  if (!gScript && !TitleIsUp()) return;
  if (!gScript && !Load()) return Stop(self);
  // The script's game owns the pad: the title behind it takes no cancel
  // (which would ask to quit).
  script::game_commands::Environment().titleValueC = 0;
  if (TracedStep()) return;
  DebugPrintf("run script %s: ended\n", gName.c_str());
  Stop(self);
}

}  // namespace

bool SetRunScriptOption(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return false;
  gName = name;
  return true;
}

void RunScriptAid() {
  if (gName.empty() || TaskIsAlive(&gTask)) return;
  TaskCreate(&gTask, 1, RunScriptTask, 127, nullptr, "TaskTestRunScript");
}
