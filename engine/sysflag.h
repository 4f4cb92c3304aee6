// System flags: the game-wide modes (paused, battle running, movie, control
// locked, menu not openable, return to title requested ...), one byte each,
// read by number. Flag 11 is counted, flags 22 and 23 have side effects, and
// 1024-1026 are computed from several flags. Also the listener lists and the
// draw-environment values the script commands change.
#pragma once
#include <cstdint>

constexpr int kSystemFlagCount = 40;

// Flag numbers with a meaning of their own in the engine.
enum SystemFlag : int {
  kFlagGameRunning = 1,
  kFlagBattle = 2,
  kFlagNoAutoResume = 3,
  kFlagMovie = 4,
  kFlagLoadingSeen = 7,
  kFlagPaused = 9,
  kFlagMapLoading = 10,
  kFlagControlLock = 11,
  kFlagWorldMap = 12,
  kFlagLadder = 13,
  kFlagBootLogos = 18,
  kFlagTitle = 19,
  kFlagSkit = 21,
  kFlagMiniGame = 22,
  kFlagReturnToTitle = 23,
  kFlagStepFrozen = 27,
  kFlagEventSkippable = 30,
  kFlagModalWindow = 32,
  kFlagPausedByFocus = 34,
  kFlagFieldControllable = 1024,
  kFlagSaveInfoBusy = 1025,
  kFlagFieldControllableAny = 1026,
};

// Computed values for 1024-1026, else whether the byte is non-zero.
// Numbers outside the array (other than the computed ones) read as false.
bool GetSystemFlag(int index);
// The same rules over a caller's array of kSystemFlagCount flag bytes; the
// battle test of 1024/1026 still asks the live battle state.
bool TestFlagArray(const uint8_t* flags, int index);
// Numbers outside the array are ignored.
void SetSystemFlag(int index, uint8_t value);
// As SetSystemFlag, but clearing flag 11 drops the whole count at once.
void SetSystemFlagForce(int index, uint8_t value);
// Inverts the byte (for 11 the count becomes 1 or 0 with it); no side
// effects, no listeners.
void ToggleSystemFlag(int index);
int32_t GetControlLockCount();

using SystemFlagListener = void (*)();
// The return-to-title listeners (flag 23), kept free of duplicates.
void AddSystemFlagListener(SystemFlagListener fn);
void RemoveSystemFlagListener(SystemFlagListener fn);
// The control-lock listeners (flag 11), kept free of duplicates.
void AddControlLockListener(SystemFlagListener fn);
void RemoveControlLockListener(SystemFlagListener fn);
void NotifyControlLockListeners();

// Flag 32: a modal window is open.
bool IsModalFlagSet();

// The mini-game mode set by the script command; -1 once flag 22 is cleared.
extern int32_t gMiniGameMode;

// Draw-environment values that the script commands change and the draw
// environment hands to the renderer every frame.
struct DrawEnvValues {
  uint8_t switchA;
  uint8_t switchB;
  float colorFactors[4];
  uint8_t switchC;
};
extern DrawEnvValues gDrawEnvValues;
void ResetDrawEnvValues();

// Services of higher layers that the flags reach; the start-up installs them.
// Missing ones are skipped (the battle counts as not active).
struct SystemFlagHooks {
  void (*setPostAntialiasSuppressed)(bool value);
  void (*resetCameraHistory)();
  bool (*isBattleActive)();
};
void SetSystemFlagHooks(const SystemFlagHooks& hooks);
const SystemFlagHooks& GetSystemFlagHooks();

// Clears every flag, the count, both listener lists and the mini-game mode.
void ResetSystemFlags();
