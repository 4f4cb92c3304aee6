// The game-side general commands: set_env/get_env, is_gamestate,
// get_last_error, the mini-game mode, pads (get_pad_dat/rep/new,
// get_pad_bit, get_pad_stick) and vibration, the person commands
// (get_free_id, deleting persons, instances, bones and motion times), the
// ground queries (get_y, get_ground_angle, get_ground_normal), set_pos_ex,
// map parts, colours, the
// water reflection offset and the encounter block. RegisterGameCommands puts them into the
// command table once at start-up.
//
// The owners above the script engines (game state, field, events, NPCs,
// battle, windows, mini-games) are reached through GameCommandHooks; a
// missing hook answers "nothing" (0, false, no effect). Commands that write
// through a pointer the script gives store only into memory the calling
// script may touch (script/script_memory.h).
#pragma once
#include <cstdint>

#include "engine/task.h"
#include "script/script_call.h"

struct ShapeWorld;

namespace script::game_commands {

struct GameCommandHooks {
  // Game state.
  void (*setAchievementFlag)(int32_t index, uint8_t value) = nullptr;
  bool (*isAchievementsReady)() = nullptr;
  bool (*isAchievementUnlocked)(int32_t id) = nullptr;
  void (*recoverParty)(int32_t percent) = nullptr;
  // Renderer: the screen blur.
  void (*blurReset)(bool enable) = nullptr;
  void (*blurSetTarget)(int32_t mode, float strength) = nullptr;
  float (*blurGetStrength)() = nullptr;
  // Field mode and maps.
  bool (*isFieldCharaPackLoading)(int32_t n) = nullptr;
  void (*setWeatherId)(int32_t id) = nullptr;
  int32_t (*getWeatherId)() = nullptr;
  void (*setFieldAreaLocked)(bool locked) = nullptr;
  bool (*isFieldAreaLocked)() = nullptr;
  void (*setVehicleState)(int32_t vehicle, int32_t value) = nullptr;
  int32_t (*getVehicleState)(int32_t vehicle) = nullptr;
  float (*getVehicleParam)(int32_t vehicle) = nullptr;
  void (*setMapLoaderMode)(bool on) = nullptr;
  bool (*isCameraShaking)() = nullptr;
  float (*cameraShakeTime)() = nullptr;
  int32_t* scenarioCounters = nullptr;  // four ints
  // The ring shot's level, kept (and saved) by the field scenario.
  void (*setRingShotLevel)(int32_t level) = nullptr;
  int32_t (*getRingShotLevel)() = nullptr;
  ShapeWorld* (*defaultEnvironment)() = nullptr;          // the collision environment ground queries probe
  ShapeWorld* (*mapEnvironment)(uint64_t map) = nullptr;  // a map's collision environment, or null
  // The live maps in iteration order (at most `max` written; the count).
  int32_t (*liveMaps)(uint64_t* out, int32_t max) = nullptr;
  int32_t (*mapPartCount)(uint64_t map) = nullptr;
  const char* (*mapPartName)(uint64_t map, int32_t index) = nullptr;
  uint8_t (*mapPartFlag)(uint64_t map, int32_t index) = nullptr;
  float (*mapPartParam)(uint64_t map, int32_t index, int32_t parameter) = nullptr;
  bool (*mapReplaceDefinition)(uint64_t map, const char* name, const char* replacement) = nullptr;
  void (*setWaterReference)(int32_t person, float offset) = nullptr;
  // Field objects: whether a live effect object of the group exists (0 =
  // any), and whether one has the state word.
  bool (*effectGroupLive)(int32_t group) = nullptr;
  bool (*effectStateUsed)(uint32_t state) = nullptr;
  bool (*isSystemBusyFlagSet)() = nullptr;
  // NPCs.
  bool (*isNpcChara)(uint64_t chara) = nullptr;
  void (*releaseNpcByChara)(uint64_t chara) = nullptr;
  // Field events.
  void (*unregisterTalkTarget)(uint64_t chara) = nullptr;
  void (*fadeOut)() = nullptr;
  void (*fadeIn)() = nullptr;
  bool (*isFading)() = nullptr;
  float (*getFadeAlpha)() = nullptr;
  void (*setEventSkippable)(bool on) = nullptr;
  bool (*isEventSkippable)() = nullptr;
  void (*setTitleChoice)(int32_t value) = nullptr;
  int32_t (*getTitleChoice)() = nullptr;
  void (*setSavePointsEnabled)(bool on) = nullptr;
  bool (*getSavePointsEnabled)() = nullptr;
  float (*getMacroCameraTime)() = nullptr;
  float (*getMoviePlayTime)() = nullptr;
  // Windows.
  int32_t (*windowCount)() = nullptr;
  // Battle: the 256-byte battle parameter block.
  uint8_t* (*battleParam)() = nullptr;
  // Mini-games.
  void (*startPoker)() = nullptr;
  // Input: a pad's state words (held, pressed, repeat) of FillPadState's
  // layout, the bindings' tests of an action on a device, the menu device,
  // whether the device used last is the keyboard, the active device index,
  // the primary device and pad vibration.
  bool (*readPad)(int32_t pad, uint32_t* held, uint32_t* pressed, uint32_t* repeat) = nullptr;
  bool (*actionPressed)(int32_t action, int32_t device) = nullptr;
  bool (*actionHeld)(int32_t action, int32_t device) = nullptr;
  bool (*actionRepeat)(int32_t action, int32_t device) = nullptr;
  float (*actionAnalog)(int32_t action, int32_t device) = nullptr;
  int32_t (*uiInputDevice)() = nullptr;
  bool (*lastDeviceIsKeyboard)() = nullptr;
  int32_t (*activeDeviceIndex)() = nullptr;
  void (*setPrimaryDevice)(int32_t device) = nullptr;
  void (*vibrate)(int32_t pad, int32_t motor, float strength) = nullptr;
};
void SetGameCommandHooks(const GameCommandHooks& hooks);
const GameCommandHooks& GetGameCommandHooks();

// The environment words of set_env/get_env, process-wide.
// The ring level (selector 2) is not one of them: the ring shot owns it.
struct EnvironmentWords {
  int32_t titleRequest = 0;
  uint8_t drawFlagA = 0;
  uint8_t menuReturn = 0;
  uint8_t blurEnable = 0;
  uint8_t fogParts[5] = {};
  uint8_t drawFlagB = 0;
  uint8_t menuBackground = 0;
  int32_t titleValueC = 0;
  int32_t titleValueD = 0;
  float environmentColor[3] = {1, 1, 1};
  float charaColor[4] = {1, 1, 1, 1};
  float drawColor[4] = {1, 1, 1, 1};
};
EnvironmentWords& Environment();

// The mini-game words (the mode word is engine's gMiniGameMode).
uint8_t& MiniGameActive();
uint8_t& MiniGamePause();

// Registers the commands into the command table.
void RegisterGameCommands();
// Resets the environment and mini-game words and stops every vibration
// (start-up and tests).
void ResetGameCommands();

// The script button bits of a pad-state word (the 24-row map).
uint32_t MapPadBits(uint32_t padState);
// The script bit of a button role 0-4 (0 outside).
uint32_t PadRoleBit(int32_t role);

// Deletes the objects of a person (0 every object but a focus character that
// comes first); with wait the release completes before it returns.
void ScriptDeletePerson(int32_t person, bool wait);

// The vibration record of a pad 0-7.
struct VibrationRecord {
  TaskHandle task = 0;
  float remaining = 0;
  int32_t motor = 0;
};
const VibrationRecord& Vibration(int pad);

}  // namespace script::game_commands
