// System start-up, game-data start-up and system shutdown, and the hooks
// through which the lower layers reach the services above them.
#pragma once

#include "gfx/render/system_textures.h"
#include "gfx/render/render_services.h"
#include "platform/window/window.h"

#include <span>
#include <string>
#include <vector>

// The one place that installs, before any service starts, every hook table
// through which lower layers call upwards: the debug-print sink (standard
// error), the renderer's entry points (graphics start-up, scheduler, frame
// services), the system flags', the log-in's and the title boot's.
void InstallServiceHooks();
// The hooks the game needs that are not installed ("table: entry").
std::vector<std::string> MissingServiceHooks();
// Names every missing hook on standard error; test builds then abort.
void CheckServiceHooks();

// True when the data folder ("Data64" in the current folder) is there;
// else says once on standard error where it looked and how to get data.
bool CheckDataFolder();

// Start-up of the services, on the main thread before any game thread; it
// ends by checking the hooks. A quit asked for during start-up (SIGTERM,
// the window's close) stops the step running at its next cancel point (the
// files of a load, the shader translations) and no later step starts:
// SystemInitInterrupted then answers true.
void SystemInit(HWND window);
bool SystemInitInterrupted();
// The message loop has taken a quit request: the cancel points of work
// still running on other threads (the game-data start-up) stop it.
void NoteQuitAsked();
// The game-data start-up (run by the title boot task on the work thread);
// true when the party models of mode 1 are loaded; false also when a quit
// asked for stopped it (no step after it started).
bool GameDataInit();
// The party members' model packs the last game-data start-up registered.
int GetStartupPartyPackCount();
// The terminations, on the main thread after the game threads have ended.
void SystemShutdown();

// The default light set made by SystemInit.
extern KW::CRenderModelManager::Handle gDefaultLightSet;

// The system object: the start-up of the engine services that exist before
// the first frame (memory, the file system and the "sim:" device, timers,
// input, the main heap, the save-storage worker), run as SystemInit's second
// step.
namespace KW {
class CSys {
 public:
  static void Init();
};
}  // namespace KW

// The steps of SystemInit, of KW::CSys::Init (run as SystemInit's step of
// that name) and of GameDataInit, in the order they run; the steps of
// SystemShutdown, each naming the start-up step whose work it undoes.
struct StartupStep {
  const char* name;
  void (*run)();
};
struct ShutdownStep {
  const char* name;
  void (*run)();
  const char* undoes;
};
std::span<const StartupStep> SystemInitSteps();
std::span<const StartupStep> CSysInitSteps();
std::span<const StartupStep> GameDataInitSteps();
std::span<const ShutdownStep> ShutdownSteps();

// Called with the name of every step of SystemInit, GameDataInit and
// SystemShutdown just before the step runs (null: none).
void SetStartupObserver(void (*observer)(const char* step));
