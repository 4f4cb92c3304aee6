// "TaskGameMain": the task that runs the game while one is in progress
// (queue 1, priority 128): keeps player 1's input device current, toggles
// the pause, selects the field camera, sends the party to the game-over map
// when nobody can fight, performs the soft reset and the return to the
// title, opens the camp menu and turns the movement stick into the player
// character's velocity and heading.
#pragma once
#include <cstdint>

#include "engine/math.h"

// What the task needs of the layers above the field (field events, menus,
// effects, the battle, sound); app/ installs them. An empty entry is
// skipped (a query answers false).
struct GameMainHooks {
  void (*checkPadDisconnect)() = nullptr;
  bool (*isLadderCameraActive)() = nullptr;
  bool (*isMacroCameraActive)() = nullptr;
  bool (*hasMapEnvOverride)(int32_t kind) = nullptr;
  bool (*isScreenCaptureActive)() = nullptr;
  bool (*isFading)() = nullptr;
  float (*getFadeAlpha)() = nullptr;
  void (*startFadeOut)(float seconds, uint32_t colour) = nullptr;
  // At least one window is in state 5.
  bool (*windowInStateFive)() = nullptr;
  // An effect object of group 0x8000 is alive.
  bool (*pauseEffectAlive)() = nullptr;
  bool (*battlePauseLocked)() = nullptr;
  void (*stopEncounterBarrier)() = nullptr;
  void (*stopBottle)() = nullptr;
  void (*openMenuScene)(int32_t scene) = nullptr;
  void (*playSystemSe)(int32_t se) = nullptr;
  void (*startAppealMotion)(uint64_t chara) = nullptr;
  void (*stopAppealMotion)(uint64_t chara) = nullptr;
  void (*saveSystemRefresh)() = nullptr;
  void (*updateSynopsis)() = nullptr;
  void (*tickPlayStatistics)() = nullptr;
  // The environment of the frame: a menu scene is open; the battle stage's
  // map once the stage is ready (0 before); the event layer keeps the
  // second light block when the environment slots are reset.
  bool (*isMenuSceneOpen)() = nullptr;
  uint64_t (*battleStageMap)() = nullptr;
  bool (*retainSecondLight)() = nullptr;
};
void SetGameMainHooks(const GameMainHooks& hooks);
const GameMainHooks& GetGameMainHooks();

// Pad bits of the soft reset (start, back and both shoulders) and the
// camera-stick direction bits.
constexpr uint32_t kSoftResetBits = 0x330;
constexpr uint32_t kCameraStickDownLeft = 0x6000000, kCameraStickUpRight = 0x9000000;

// The running speed: 150 walking, 0 standing (below 0.1), else running (450
// or 550 with item 667 on the world map, 550 or 650 in the field) unless the
// walk key is held or the linked value is 4 or more.
float GameMainSpeed(float magnitude, bool walkHeld, int32_t linkValue, bool worldMap, bool fastItem);
// A turn on the spot: step t in direction s from the target heading,
// snapped to the step grid when within 1 degree less than a step of it, and
// wrapped into [-pi, pi).
float GameMainTurn(float targetHeading, int32_t direction, float step);
// The mouse's turn on the spot in quarter-degree steps: the integer part of
// 5 x (right - left), each movement count taken over 65535; 0 falls through
// to the camera stick.
int32_t GameMainMouseTurn(int32_t leftCount, int32_t rightCount);
// The soft reset: one of the four bits newly pressed while all four are
// held.
bool GameMainSoftResetKeys(uint32_t pressed, uint32_t held);
// The pause test (flags, fade, mini-game mode and map name).
bool GameMainPauseAllowed(bool fading, int32_t miniGameMode, const char* mapName);

// One frame of the task.
void GameMainFrame();
