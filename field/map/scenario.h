// The scenario layer: the game flow from the title into the start-up
// program, the per-frame task that steps both scenario contexts, the wait
// requests through which a script waits for the engine, the interrupts
// through which the engine tells the main script what happened, the map
// change request that halts both contexts, and the "Scenario" save block.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/task.h"
#include "field/map/weather.h"

class CScript;
struct ScenarioContext;

// The pending or current map: name, position, heading (radians), pending.
struct MapChangeRequest {
  char name[64] = {};
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float heading = 0.0f;
  bool pending = false;
};
extern MapChangeRequest gMapChangeRequest;
bool IsMapChangePending();

// The "Scenario" block layout.
constexpr uint32_t kScenarioBlockSize = 4864;
constexpr int32_t kScenarioBlockOrder = 200;
constexpr size_t kScenarioMapNameAt = 64;
constexpr size_t kScenarioWeatherAt = 96;
constexpr size_t kScenarioGlobalAt = 256;
constexpr size_t kScenarioFlagsAt = 4352;
bool ScenarioBlockCallback(int32_t op, const struct SaveBlockEntry* entry, void* data, uint32_t size, uint64_t user);
// The map and place a save records now: the current map, where the player
// stands and the way it faces (the map change's place while there is no
// player).
MapChangeRequest GetSavePlace();

// Interrupt codes raised on the main script.
constexpr int32_t kInterruptBattleWon = 3;
constexpr int32_t kInterruptSpawnPoint = 5;
constexpr int32_t kInterruptGameStart = 7;
constexpr int32_t kInterruptVehicle = 8;
constexpr int32_t kInterruptBattleOther = 10;
// Raises an interrupt with (code, payload address) on the main script;
// nothing without one.
void RaiseScenarioInterrupt(int32_t code, const void* payload);

// Frees the context's read, program and requests (see the contexts' file).
void ScenarioContextReset(ScenarioContext* context);
// Makes the script task running now (or context 0's current task) wait on a
// condition of `kind` (1-35) with `value`; a condition that no longer holds
// goes on at once. Kinds outside 1-35 do nothing.
void ScenarioSuspendValue(int32_t kind, uint64_t value);
// The same with a small value, as the battle start calls it.
void ScenarioSuspend(int kind, int value);

// "TaskWorkScenario": the frame of the scenario layer (queue 1, priority 97).
void TaskWorkScenario(TaskHandle self);
void ScenarioFrame();
// The four event counters (get_env / set_env selectors 22-25, waits 22-25).
extern int32_t ScenarioCounters[4];

// Starts the game flow: mode 0 a new game, 1 after a load. False when the
// start-up program cannot be loaded (nothing else then happens).
bool StartGameFlow(int32_t mode);
int GameFlowStarts();
// The game-start record {mode, start serial}.
struct GameStartRecord {
  int32_t mode = 0;
  int32_t serial = 0;
};
const GameStartRecord& GetGameStartRecord();

// The battle's result for the main script: the first 132 bytes of the
// battle parameter block (`battleParam`, 256 bytes) into the won record
// (interrupt 3) or, with the encounter-symbol values and the result code at
// byte 156, into the other record (interrupt 10).
void PostBattleResultToScript(bool won, const uint8_t* battleParam);
constexpr size_t kBattleResultCopy = 132;
constexpr size_t kBattleOtherRecordSize = 148;
const uint8_t* GetBattleWonRecord();
const uint8_t* GetBattleOtherRecord();
// The three encounter-symbol values the encounter task writes when a battle
// starts from a symbol.
void SetEncounterSymbolValues(int32_t a, int32_t b, int32_t c);

// Queries.
bool IsEventRunning();
bool IsRunningMainProgram();
bool IsRunningEventProgram();
bool IsMainProgramStartup();
uint64_t GetPlayerCharaHandle();
void SetPlayerCharaHandle(uint64_t chara);
const char* GetCurrentMapName();

// Registers the native blocks scripts are handed by address (the current
// map's name, the mouse position and the interrupts' payloads, all read
// only) with an interpreter.
void RegisterScenarioBlocks(CScript* script);
// The mouse cursor position (two i32, client coordinates) scripts read.
int32_t* ScenarioMousePosition();

// Ring-shot level (0-5) and the "Scenario" block's other bytes.
void SetRingShotLevel(int32_t level);
int32_t GetRingShotLevel();

// The scenario script commands (get_global, suspend, is_initial_chunk_loaded,
// get_mouse_position, is_mouse_activated).
void RegisterScenarioCommands();

// The value functions of situation flags 17-19 (by the current map's name)
// and 20-22 (by the story progress counter's millions).
void InstallSituationFlags();
// Registers the "Scenario" save block and installs the situation flags.
void RegisterScenarioSaveBlock();

// Boot set-up of the scenario layer (see FieldGameInit) and its shutdown.
void ScenarioLayerInit();
void ScenarioLayerShutdown();
