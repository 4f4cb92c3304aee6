// The battle main root: the task that owns one battle from the first
// start-up step to the last tear-down step. It holds the five group tasks
// under which every other battle task hangs (stage, units, effects, camera,
// 2D) and the pause mask that freezes them, the flow's main state record,
// the battle pad, the battle-menu request, the scope table and the ring of
// script message records. Each frame it updates the pad and the menu
// request, steps the flow, turns the battle state into group pause bits and
// advances the battle clocks.
#pragma once
#include <cstdint>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/fsm/id_manager.h"
#include "battle/core/main_exec.h"
#include "battle/core/main_state.h"
#include "battle/core/pad.h"
#include "battle/core/task.h"
#include "engine/math.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "script/runners/battle_runners.h"
#include "sound/game/se_pool.h"

namespace BTL {

class CDataObj;

// The battle menu (above the battle) as the request block uses it. Missing
// services answer "closed", "no outcome".
struct BtlMenuHooks {
  void (*requestOpen)() = nullptr;
  bool (*isMenuOpen)() = nullptr;
  void (*setMode)(int32_t mode) = nullptr;
  void (*selectSet)(int32_t a, int32_t b) = nullptr;
  void (*enemyNameClear)() = nullptr;
  void (*setActor)(int32_t unitId) = nullptr;
  // The outcome block: 1 arte, 2 item, 3 escape, others cancel.
  void (*getOutcome)(int32_t* outcome, int32_t* chara, int32_t* id) = nullptr;
  // The unit of a character; 0 when none.
  int32_t (*unitOfChara)(int32_t chara) = nullptr;
  // Tells the unit code that a target was examined.
  void (*examine)(int32_t unitId) = nullptr;
  // Battle menu scene 10: open (when not open), close, and the menu's flag
  // 868.
  void (*openScene)() = nullptr;
  void (*closeScene)() = nullptr;
  void (*setFlag868)(int32_t value) = nullptr;
  // Whether players may switch their control mode from the battle menu.
  void (*setChangeControlMode)(bool on) = nullptr;
};
void SetBtlMenuHooks(const BtlMenuHooks& hooks);
// The battle menu's change-control-mode switch (nothing without the menu).
void SetBattleMenuChangeControlMode(bool on);

constexpr int kMenuTargetMax = 32;

struct BtlMenuRequest {
  int32_t kind = 0;  // 1 command menu, 2 target list
  int32_t device = 0;
  int32_t values[kMenuTargetMax] = {};
  uint32_t count = 0;
};

struct BtlMenuResult {
  int32_t kind = 0;
  int32_t choice = 0;  // 0 arte, 2 item, 4 escape toggle
  int32_t unitId = 0;
  int32_t id = 0;
  uint8_t valid = 0;
};

struct BtlMenuRequestBlock {
  int32_t mode = 0;
  BtlMenuRequest last;
  BtlMenuResult result;
  int32_t pending = 0;
  uint8_t armed = 0;
  std::vector<int32_t> queue;
};

struct ScopeRecord {
  int32_t id = 0;
  int32_t count = 0;
  Vec3 points[16] = {};
};

class ScopeTable {
 public:
  ScopeTable() { ids_.Init(1, 255); }
  // 0 when the ids are used up or the point count is outside 1-16.
  int32_t Add(const Vec3* points, int32_t count);
  void Remove(int32_t id);
  int32_t FindScopeAt(const Vec3& position) const;
  size_t Count() const { return scopes_.size(); }
  void Clear();

 private:
  CIDManager ids_;
  std::vector<ScopeRecord> scopes_;
};

// The hit manager (battle actions, above the root): made with the root's
// set-up, its frame lists emptied at the end of each root frame, ended with
// the root. Missing: the root holds no hit manager.
struct BtlHitHooks {
  void* (*create)() = nullptr;
  void (*clearLists)(void* hit) = nullptr;
  void (*destroy)(void* hit) = nullptr;
};
void SetBtlHitHooks(const BtlHitHooks& hooks);

constexpr int kKeptCharas = 1024;
constexpr int kKeptEffects = 512;

constexpr int kMessageRecords = 256;
constexpr size_t kMessageRecordSize = 304;
struct BtlMessageRecord {
  uint8_t bytes[kMessageRecordSize];
};

class CBtlMainRoot : public CTask {
 public:
  static constexpr uint32_t kBattleRunning = 1u << 29;
  static constexpr uint32_t kStartUpFinished = 1u << 28;
  enum Group { kStage, kUnits, kEffects, kCamera, k2D, kGroups };

  explicit CBtlMainRoot(CTask* parent);
  ~CBtlMainRoot() override;

  void Prepare() override;

  CTask* GetGroup(int g) const { return g >= 0 && g < kGroups ? groups_[g] : nullptr; }
  CBtlMainState& State() { return state_; }
  CPad& Pad() { return pad_; }
  BtlMenuRequestBlock& Menu() { return menu_; }
  ScopeTable& Scopes() { return scopes_; }

  int32_t GetPauseMask() const { return pauseMask_; }
  void SetPauseMask(int32_t mask) { pauseMask_ = mask; }
  bool IsPaused() const { return paused_ != 0; }
  bool IsBattleRunning() const { return (StateWord() & kBattleRunning) != 0; }
  bool IsStartUpFinished() const { return (StateWord() & kStartUpFinished) != 0; }
  void SetBattleRunning(bool on);
  void SetStartUpFinished(bool on);

  CBtlMainExec& Exec() { return exec_; }
  // Puts the game into battle mode and back (nothing when system flag 2 is
  // already in the wanted state): the battle pad made current, the pause
  // and battle flags, the result handed to the scenario script.
  void BeginBattleMode();
  void EndBattleMode();

  // Battle code keeps every character and effect object it makes, so that
  // the tear-down can wait until all are gone: only when forced or while
  // system flag 17 is set, only live objects, no duplicates. False when the
  // object was not kept.
  bool KeepCharaObject(uint64_t handle, bool force);
  bool KeepEffectObject(uint64_t handle, bool force);
  // Still-live kept effects plus characters; stale slots are cleared.
  int32_t CountKeptObjects();

  // The field view around the battle (start-up 4 and the end of tear-down
  // 10): the character colour values and render switch saved and set to
  // their battle values, the field's characters, maps and effects put away
  // and brought back.
  void CaptureFieldView();
  void RestoreFieldView();

  // The battle event script (start-up 10 and tear-down 1).
  CSCBase& Runner() { return runner_; }
  // Loads the script of the block's event id; false when there is none.
  bool LoadEventScript();
  // Sends the battle-end message (kind 0) to the event script.
  bool SendEndMessage();

  // The effect data (start-up 13, tear-down 7).
  void StartEffectData();
  bool IsEffectDataDone() const;
  void RegisterEffectPack();
  void RegisterCommonPack();
  void ReleasePacks();

  // The draw-sync task of tear-down 10.
  void StartDrawSync();
  bool IsDrawSyncDone() const;

  SePool& SoundPool() { return sePool_; }
  // The field picture captured at the battle's start (none before it is made).
  KW::CCaptureTexture* GetCaptureTexture() { return captureMade_ ? &capture_ : nullptr; }
  int32_t GetControlLockCount() const { return controlLocks_; }
  void* HitManager() const { return hit_; }
  // Ends what the root set up: the runner, the capture texture, scopes,
  // sound pool, reverb, menu scene, hit manager and state lists.
  void Term();

  BtlMessageRecord* AllocMessageRecord();
  uint32_t GetMessageIndex() const { return messageIndex_; }
  // Hands a kind-11 record (unit entered or left a scope) to the event
  // script; nothing while the event flag is clear. The record sent, or null.
  BtlMessageRecord* QueueMessage(int32_t unitId, int32_t scopeId, bool entered);
  int32_t SetScope(const Vec3* points, int32_t count) { return scopes_.Add(points, count); }
  void DeleteScope(int32_t id) { scopes_.Remove(id); }

  // The frame's mask from the pause flag, the hold flag, the battle state
  // and the kept mask.
  static int32_t ChooseFrameMask(bool flag9, bool flag17, int32_t battleState, int32_t kept);
  static bool IsPausePattern(int32_t mask);
  void ApplyGroupMask(int32_t mask);

 private:
  CTask* groups_[kGroups] = {};
  CPad pad_;
  CPad* previousPad_ = nullptr;
  int32_t pauseMask_ = 0;
  uint8_t paused_ = 0;
  CBtlMainExec exec_{this};
  BtlMenuRequestBlock menu_;
  CBtlMainState state_;
  ScopeTable scopes_;
  BtlMessageRecord* messages_ = nullptr;
  uint32_t messageIndex_ = 0;
  int32_t controlLocks_ = 0;
  uint64_t savedFocus_ = 0;
  void* hit_ = nullptr;
  SePool sePool_;
  KW::CCaptureTexture capture_;
  bool captureMade_ = false;
  TaskHandle drawSync_ = 0;
  CharaStateList charaStates_;
  uint64_t keptCharas_[kKeptCharas] = {};
  uint64_t keptEffects_[kKeptEffects] = {};
  CDataObj* effectData_ = nullptr;
  CharaPack* commonPack_ = nullptr;
  CharaPack* effectPack_ = nullptr;
  CSCBase runner_;
  bool termed_ = false;
  MapEnvValues savedColors_;
  bool colorsSaved_ = false;
  MapEnvValues savedEnv_;
  bool envSaved_ = false;
  uint64_t savedCamera_ = 0;

  // Fills the event argument (type 6, the record's script handle) and
  // hands the record to the event script's interrupt; false when refused.
  bool PostMessage(BtlMessageRecord* record);
};

CBtlMainRoot* GetBtlMainRoot();
void SetBtlMainRoot(CBtlMainRoot* root);
BtlMenuRequestBlock* GetBtlMenuRequest();
CTask* GetStageGroupTask();
CTask* GetUnitGroupTask();
CTask* GetEffectGroupTaskParent();
CTask* GetCameraGroupTask();
CTask* Get2DGroupTask();
BtlMessageRecord* AllocBtlMessageRecord();

// The event script's message entry (installed with the script runner);
// null: messages go nowhere.
void SetBtlMessageSink(void (*sink)(int32_t argType, const BtlMessageRecord* record));

bool RequestBtlMenu(BtlMenuRequestBlock* block, const BtlMenuRequest& request);
bool IsBtlMenuRequested(const BtlMenuRequestBlock* block);
void UpdateBtlMenuRequest(BtlMenuRequestBlock* block);

// The party line-up and leader at battle start into the parameter block,
// and back into the party at the end (neither while restarting; no
// restore after a surprised party's defeat).
void SaveParty();
void RestoreParty();

// The battle preparation of start-up 2: the special-encounter bit, the
// merge of several groups (flag 1944, skill 127), the surprise (flag 1902,
// skill 190) with its rearranged party, the stand-alone members (skill
// 444), the arena events' cure (ids 16-19) and the special enemies.
void PrepareBattle();
// The surprised party: the first saved member, random reserve members up
// to four, the front member swapped for the next reserve and then former
// front members until someone can fight, then the rest; the saved leader
// leads again.
void RearrangeSurprisedParty();
// Battle menu scene 10 opened (with the menu's flag 868 set) and closed.
void OpenBattleMenuScene();
void CloseBattleMenuScene();

// Chosen EMGP id of an EMEG id: entry r mod n of its id list, r the next
// random number; -1, with no number drawn, when the record is missing or
// lists nothing.
int32_t GetRandomEnemyGroupId(int32_t encounterId);
// Fills the block's chosen groups for each encounter (the others -1).
void PickEnemyGroups();

}  // namespace BTL
