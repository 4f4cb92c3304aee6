// The menu mode: the always-running frame of the 2D menus (two tasks that
// run the menu system's update and draw every frame) and the one entry to
// every menu screen, OpenMenuScene. An opened scene gets a record with a
// start task that begins the scene on its second run, then an update task
// (queue 1) and a draw task (queue 6), both at priority 129, that run it
// every frame until it is done. Closing restores what opening changed.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/task.h"

class CSceneBase;

struct MenuSceneRecord {
  TaskHandle startTask = 0;
  TaskHandle updateTask = 0;
  TaskHandle drawTask = 0;
  CSceneBase* scene = nullptr;
  int32_t id = 0;
  int32_t startCounter = 0;

  // Kills the record's tasks (a start task that has not begun the scene
  // too), ends and deletes the scene and the record, and restores the frame
  // interval, the action masks and the particle pool. The record is gone
  // afterwards.
  void Close();
};

// Stage 1 (system start-up): the menu system and the two menu-mode tasks.
void MenuModeInit();
void MenuModeTerm();
// Stage 2 (game-data start-up): scene manager, menu manager, menu sounds.
void MenuModeInit2();
void MenuModeTerm2();

// Opens scene `id`; null (and no record, no task) for an id without a scene.
MenuSceneRecord* OpenMenuScene(int32_t id);
// True when an open record's draw task is alive.
bool IsMenuSceneOpen();
// The open records in opening order.
const std::vector<MenuSceneRecord*>& GetOpenMenuScenes();
// The menu backdrop (while flag 24 is set): the screen copy, then the
// tinted copy fading in by 20 a frame.
void MenuDrawFade();
// The stored fade value, and the alpha the last backdrop used.
int32_t GetMenuFadeAlpha();
int32_t GetMenuFadeAlphaUsed();
// The task labels (colour-coded names).
const char* MenuTaskLabel(int which);
