// The battle environment and the battle entry: the one object that exists
// whenever the battle system does (made at game-data start-up, kept for the
// life of the program), which owns the battle task tree and drives it from
// three scheduler tasks, and the 256-byte battle parameter block through
// which the field, treasure boxes and scripts start a battle and read its
// result. The field, events and menus lie above the battle; it reaches them
// through BtlFieldHooks, which the start-up installs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "battle/core/fsm/base.h"
#include "battle/core/task.h"
#include "engine/task.h"

namespace BTL {

class CDataServer;
class CBtlInitBase;

// Offsets of the battle parameter block (little-endian, 32-bit words unless
// said otherwise).
namespace bp {
constexpr size_t kMode = 0;
constexpr size_t kGroup0 = 4;
constexpr size_t kStage = 8;
constexpr size_t kEvent = 12;
constexpr size_t kScriptValue = 16;
constexpr size_t kFormation = 20;
constexpr size_t kEncounterCount = 24;
constexpr size_t kGroup1 = 28;
constexpr size_t kGroup2 = 32;
constexpr size_t kPoint0 = 36;
constexpr size_t kPoint1 = 44;
constexpr size_t kPoint2 = 52;
constexpr size_t kXtmRank = 60;
constexpr size_t kXtmMapName = 64;
constexpr size_t kCallback = 136;
constexpr size_t kChosenGroups = 144;
constexpr size_t kResult = 156;
constexpr size_t kLastDownPc = 160;
constexpr size_t kXtmWarp = 164;
constexpr size_t kLineUp = 168;
constexpr size_t kLineUpClear = 204;
constexpr size_t kLeader = 240;
constexpr size_t kLeaderClear = 244;
constexpr size_t kVictory = 248;
}  // namespace bp
constexpr size_t kBattleParamSize = 256;
constexpr size_t kBattleParamCallback = bp::kCallback;
constexpr size_t kBattleParamResult = bp::kResult;

// The block itself (16-byte aligned, static).
uint8_t* BattleParam();
uint32_t GetParamWord(size_t offset);
void SetParamWord(size_t offset, uint32_t value);
float GetParamFloat(size_t offset);
using AfterBattleCallback = void (*)();
AfterBattleCallback GetAfterBattleCallback();
void SetAfterBattleCallback(AfterBattleCallback callback);
// The encounter count as battle code uses it: the stored count within 1-3.
int GetEncounterCount();

// The map environment's values that battle mode saves, sets to their
// battle values and puts back (kept by the field).
struct MapEnvValues {
  int32_t renderMode = 0;       // 1 in battle
  float charaColor[4] = {};     // 1.0 in battle
  uint32_t charaWords[3] = {};  // 1 in battle
  uint8_t renderSwitch = 0;     // 0 in battle
  int32_t timeStop = 0;         // the renderer's time-stop value
};

// Services of the field, events and menus. A missing one does nothing;
// a missing transition query answers "done", so a battle never waits for a
// field piece that is not there.
struct BtlFieldHooks {
  void (*scenarioSuspend)(int kind, int value) = nullptr;
  void (*startFadeOut)(float seconds, uint32_t color) = nullptr;
  void (*startFadeIn)(float seconds) = nullptr;
  float (*getFadeAlpha)() = nullptr;
  void (*setFadeOnTop)(bool onTop) = nullptr;
  bool (*isSystemBusy)() = nullptr;
  bool (*pollFieldPackTransition)() = nullptr;
  void (*postBattleResultToScript)(int startFlag) = nullptr;
  void (*releaseFieldPacksForBattle)() = nullptr;
  // kind 0 maps and programs, 1 character packs.
  bool (*isFieldPackTransitionDone)(int kind) = nullptr;
  void (*startFieldPackTransition)(int kind) = nullptr;
  void (*restoreFieldPacksAfterBattle)() = nullptr;
  // Every live map (map iterator mask 1) hidden or shown.
  void (*setMapsShown)(bool shown) = nullptr;
  void (*resetMapEnvOverrides)() = nullptr;
  // The view handed back from event macro cameras to the field camera, the
  // macro cameras released (the battle camera does it when it is built).
  void (*restoreFieldCameraAfterMacro)() = nullptr;
  // The field's map environment values; null when the field keeps none.
  MapEnvValues* (*mapEnvValues)() = nullptr;
  // The current field camera handle.
  uint64_t (*getCamera)() = nullptr;
  void (*setCamera)(uint64_t camera) = nullptr;
  // Every live camera settled at once (CameraUpdate with -1).
  void (*settleCameras)() = nullptr;
  void (*clearChatTriggerFlags)() = nullptr;
  void (*resetChatNotice)() = nullptr;
  // Field objects: the live effect objects captured and put back around
  // the battle, effect group 20000 released without waiting, and whether
  // an effect object lives.
  void (*captureEffects)() = nullptr;
  void (*restoreEffects)() = nullptr;
  void (*releaseAllEffects)() = nullptr;
  bool (*isEffectLive)(uint64_t handle) = nullptr;
  // The field's action icons: one added (kind, size, value; its id, -1
  // when the display is full), one hidden (-1: all), and whether they stay
  // shown during events.
  int32_t (*showActInfo)(int32_t kind, int32_t size, int32_t value) = nullptr;
  void (*hideActInfo)(int32_t id) = nullptr;
  void (*setActInfoShowInEvent)(bool on) = nullptr;
};
void SetBtlFieldHooks(const BtlFieldHooks& hooks);
const BtlFieldHooks& GetBtlFieldHooks();
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
void FieldStartFadeOut(float seconds, uint32_t color);
void FieldStartFadeIn(float seconds);

// The only top-level task of the battle tree; no behaviour of its own.
class CBtlEnvRoot : public CTask {
 public:
  explicit CBtlEnvRoot(CTaskSystem* system) : CTask(system) {}
};

// Keeps the screen black and the game paused while the old battle's
// tear-down finishes, counts three frames more and starts the battle again.
class CBtlReBootRoot : public CTask {
 public:
  explicit CBtlReBootRoot(CTask* parent) : CTask(parent) {}
  void Update() override;
  int32_t counter = 3;
};

class CBtlEnv : public CBase {
 public:
  CBtlEnv() = default;
  ~CBtlEnv() override;
  void Init();

  static void InputHook(TaskHandle self);
  static void WorkHook(TaskHandle self);
  static void DrawHook(TaskHandle self);
  // One run of each hook's body (the scheduler tasks call these).
  void RunInput();
  void RunWork();
  void RunDraw();

  void Start();
  bool IsActive() const { return inBattle_ != 0; }
  bool IsRestarted() const { return restart_ != 0; }
  void EndBattle();
  void Restart();
  void RestoreSystemFlag16();
  // The last tear-down step: the in-battle byte back to 0.
  void MarkBattleOver() { inBattle_ = 0; }
  const void* GetBtlEffectData() const;

  CTaskSystem* GetTaskSystem() const { return system_; }
  CBtlEnvRoot* GetRoot() const { return root_; }
  CDataServer* GetDataServer() const { return server_; }
  const TaskHandle* GetHookHandles() const { return hooks_; }

 private:
  uint8_t inBattle_ = 0;
  uint8_t restart_ = 0;
  TaskHandle hooks_[3] = {0, 0, 0};
  CTaskSystem* system_ = nullptr;
  CDataServer* server_ = nullptr;
  CBtlEnvRoot* root_ = nullptr;
  uint8_t savedFlag16_ = 0;
  int32_t busyCountdown_ = 0;
};

// Zeroes the block (screen point 0 = 640, 360; encounter count 1), then
// makes the environment, which loads the battle data pack and the resident
// effect data.
void InitBattleSystem();
CBtlEnv* GetBtlEnv();
// The environment when one was made, else null (never makes one).
CBtlEnv* FindBtlEnv();
// The in-battle byte; `out` (optional) receives it too.
bool IsBattleActive(int query, uint32_t* out);
bool IsBattleActive();
// 1 when started, 0 when a battle already runs.
int StartBattle();
// Percentage of enemy statistic n (0-8) at the configured battle rank; 100
// outside the table.
int GetBattleRankRate(int n);
int GetBattleRankRate(int rank, int n);

// The player slot rule of the input hook: slot 0 keeps its pad while the
// active user is below 4; slots 1-3 lose a pad that is gone; each connected
// pad no slot holds goes into the first free slot.
void UpdatePlayerSlots(int32_t slots[4], const bool connected[4], int32_t activeUser);

// The start-up and tear-down step lists that the environment hands to a new
// sequence (battle_steps.cpp).
void AddStartUpSteps(CBtlInitBase* sequence);
void AddTearDownSteps(CBtlInitBase* sequence);

}  // namespace BTL
