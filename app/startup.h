// System start-up, game-data start-up and system shutdown, and the hooks
// through which the lower layers reach the services above them.
#pragma once

#include "gfx/device/texture_dictionary.h"
#include "gfx/render/render_services.h"
#include "platform/window/window.h"

// Installs, before any service starts, the callees that lower layers call
// upwards: the renderer's entry points, the system flags' and the log's
// services.
void InstallServiceHooks();

// Start-up of the services, on the main thread before any game thread.
void SystemInit(plat::HWND window);
// The game-data start-up (run by the title boot task on the work thread);
// true when the party models of mode 1 are loaded.
bool GameDataInit();
// The terminations, on the main thread after the game threads have ended.
void SystemShutdown();

// Loads the system textures ("common/texture.dat") into the system texture
// dictionary; a missing or malformed file leaves it empty.
void SystemTexturesInit();
// The system texture dictionary.
CSysTexDic& GetSystemTexDic();

// The default light set made by SystemInit.
extern KW::CRenderModelManager::LightSet* gDefaultLightSet;

// Called with the name of every step of SystemInit, GameDataInit and
// SystemShutdown just before the step runs (null: none).
void SetStartupObserver(void (*observer)(const char* step));
