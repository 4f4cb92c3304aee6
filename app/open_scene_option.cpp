/*
 * Opens one menu scene by number. SetOpenSceneOption stores the id and RunOpenSceneOption starts a
 * task for it, which waits until the boot logos flag is clear, opens the scene, logs the outcome
 * and ends itself.
 */
#include "app/open_scene_option.h"

#include <climits>
#include <cstdlib>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "menu/scene/menu_mode.h"

namespace {
bool gOn = false;
int32_t gId = 0;
TaskHandle gTask = 0;

// Opens the scene once the boot logos have gone, so that it is drawn.
void OpenSceneTask(TaskHandle self) {
  if (GetSystemFlag(kFlagBootLogos)) return;
  DebugPrintf("open scene %d: %s\n", int(gId), OpenMenuScene(gId) ? "opened" : "no such scene");
  TaskKill(&self);
  gTask = 0;
}
}  // namespace

bool SetOpenSceneOption(const std::string& id) {
  char* end = nullptr;
  const long value = std::strtol(id.c_str(), &end, 10);
  // The whole text must be a number: "12x" stops at the x and is refused, as is a value beyond 32
  // bits.
  if (id.empty() || *end != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  gOn = true;
  gId = int32_t(value);
  return true;
}

void RunOpenSceneOption() {
  if (!gOn) return;
  // Cleared first, so a second call creates no second task.
  gOn = false;
  TaskCreate(&gTask, 1, OpenSceneTask, 128, nullptr, "TaskOpenSceneAid");
}
