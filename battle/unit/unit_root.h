// The unit root (BTL::CBtlUnitRoot): the battle task that owns every unit.
// It hands out unit ids 9000-9099, queues creation requests and creates one
// unit a frame from the first that fits the free creation cost (16 minus the
// costs of the live units), stamps the units into the two crowding spaces,
// gives one A* turn a frame, runs the control of the unit choosing a target,
// ticks and draws the units in creation order and deletes units that have
// faded out. Its lists are the unit registry (unit_registry.h). Start-up and
// tear-down are polls of one step a frame.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/data_server.h"
#include "battle/core/fsm/id_manager.h"
#include "battle/core/task.h"
#include "battle/unit/astar.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_space.h"
#include "battle/unit/unit_voice.h"
#include "battle/unit/unit_voice_action.h"
#include "gfx/model/chara_pack.h"

namespace BTL {

constexpr int32_t kUnitCostBudget = 16;

// A creation request (the fields the root reads of the 256-byte block).
struct UnitCreateRequest {
  int32_t charaId = 0;
  int32_t side = 0;
  int32_t tacticsRow = 0;
  int32_t cost = 0;
  Vec3 position = {0, 0, 0};
  Vec3 rotation = {0, 0, 0};
  Vec3 scale = {1, 1, 1};
  float hover = 0.0f;
  uint8_t leader = 0;
  uint8_t startGuard = 0;  // status change 19 for 300 frames at creation
};

// What the root reaches in the layers above. Missing ones do nothing (the
// attachments are current, no object is kept).
struct UnitRootHooks {
  // Whether the party's attachment sets are current (missing: they are).
  bool (*partyAttachmentsCurrent)() = nullptr;
  void (*updateFlaggedSceneObjects)() = nullptr;
  int32_t (*countKeptObjects)() = nullptr;
  void (*highlightMember)(int32_t a, int32_t b) = nullptr;
  void (*unitCreated)(int32_t unitId, int32_t charaId) = nullptr;
  void (*unitDeleted)(int32_t unitId) = nullptr;
};
void SetUnitRootHooks(const UnitRootHooks& hooks);
const UnitRootHooks& GetUnitRootHooks();

// What the units' tear-down waits on before it drops the character packs:
// the main root's kept characters and effects (a released character counts
// until its release has finished) plus the objects the hook reports.
int32_t CountKeptBattleObjects();

// The pause mask kept while a target is being chosen.
constexpr int32_t kTargetSelectMask = 0x20000006;

class CBtlUnitRoot : public CTask {
 public:
  // Made under the unit group task (null without a battle main root: a
  // task of its own, as in tests) and stored as the singleton.
  static CBtlUnitRoot* Create();
  explicit CBtlUnitRoot(CTask* parent);
  ~CBtlUnitRoot() override;
  CBtlUnitRoot(const CBtlUnitRoot&) = delete;
  CBtlUnitRoot& operator=(const CBtlUnitRoot&) = delete;

  bool PollStartUp();
  void BeginTearDown() { step_ = 0; }
  bool PollTearDown();
  // Clears the units-present flag, marks the task dead, drops the singleton.
  void EndTearDown();

  void Prepare() override;
  void Update() override;
  void Draw() override;

  // Creates, sets up, files and spawns one unit and adds its cost. A unit
  // whose spawn fails is removed again at once (null).
  CBtlUnitBase* CreateUnit(int32_t unitId, int32_t charaId, int32_t side, uint8_t leader, int32_t cost,
                           int32_t tacticsRow);
  void DeleteUnit(int32_t unitId);
  void DeleteAllUnits();
  void MoveUnitSide(int32_t unitId);
  void QueuePathSearch(CBtlUnitBase* unit);
  void CancelPathSearch(CBtlUnitBase* unit);
  int32_t GetPathQueueSize() const { return int32_t(pathQueue_.size()); }

  // Creation requests: an id from the pool, 0 when none is left or the
  // request is refused (side outside 0-3, negative cost).
  int32_t CreateCharaRequest(const UnitCreateRequest& request);
  int32_t GetCreateRequestCount() const { return int32_t(requests_.size()); }
  bool CheckCreateRemainderCost() const;
  bool CheckCreateCharaCost(int32_t cost) const;
  int32_t GetRemainderCost() const { return kUnitCostBudget - costInUse_; }
  void AddCost(int32_t n) { costInUse_ += n; }
  void SubtractCost(int32_t n) { costInUse_ -= n; }
  void ProcessCreateRequest();
  // The script's removal of a unit: to side 0 with its vanish flag set, so
  // that it fades out and goes (retargeting the units that aim at it is
  // the command handler's).
  void DeleteCharaRequest(int32_t unitId);
  int32_t AllocCharaNo() { return int32_t(ids_.Allocate()); }
  void FreeCharaNo(int32_t id) { ids_.Release(uint64_t(id)); }
  // Gives every unit its first target and itself as move target.
  void InitTargets();
  // The over-limit points of the unit's side, points / 100 and the side's
  // maximum level; 0 for a missing unit or another side (unit_over_limit.cpp).
  static float GetOverLimitsPoint(int32_t unitId);
  static float GetOverLimitsPointRate(int32_t unitId);
  static int32_t GetOverLimitsMaxLevel(int32_t unitId);

  // Start-up requests (unit_request.cpp): the first four party members
  // (cost 0, facing +pi/2) and every member of the encounter's enemy
  // groups (cost by size class, facing -pi/2; mirrored in x, and enemies
  // turned to +pi/2, in surround modes 2, 3 and 6).
  void RequestPartyUnits();
  void CreateEnemyGroupRequest();
  // Stage type from the groups, the spaces' radius and the A* grid.
  void SetupStageGrids();
  // A party character's formation point on the stage as (x, 0, -y).
  bool GetFormationPc(Vec3* out, int32_t charaId) const;
  // Character packs (unit_chara_pack.cpp). A path longer than 63
  // characters, absolute or with a ".." requests nothing (false); a path
  // asked for again is loaded once.
  bool LoadRequestCharaPack(const char* path);
  // True when no pack is still loading (a failed load counts as finished).
  bool IsLoadCharaPack() const;
  void RegisterCharaPack(const char* path);
  void UnregisterCharaPack(const char* path);
  void RegisterLoadedCharaPacks();
  void ReleaseCharaPacks();
  int32_t GetCharaPackCount() const { return int32_t(packs_.size()); }
  // The path of pack i in the order asked for; null outside.
  const char* GetCharaPackPath(int32_t i) const {
    return i >= 0 && i < GetCharaPackCount() ? packs_[size_t(i)].path : nullptr;
  }
  // Registered (loaded without fault and handed to its pack).
  bool IsCharaPackRegistered(const char* path) const;
  bool FindCharaPack(const char* path) const;
  // The party's and the encounter's packs, with the model-name swap.
  void RequestBattleCharaPacks();
  void RestoreModelNames();
  // A queued request's fields by queue index (null outside).
  const UnitCreateRequest* GetCreateRequest(int32_t index) const {
    return index >= 0 && size_t(index) < requests_.size() ? &requests_[size_t(index)].request : nullptr;
  }

  // Requests the root serves at the start of its next Prepare. Request 4
  // ends a finishing pause: freeze bit 4 cleared on every unit (raised when
  // a unit's timed removal runs out).
  static constexpr uint32_t kRequestEndPause = 4;
  void RaiseRequest(uint32_t bits) { requestWord_ |= bits; }
  uint32_t GetRequestWord() const { return requestWord_; }

  // The target cursor's drawing flag (scripts set it; the aiming marker
  // of a unit shows while it is set).
  void SetCursorDraw(bool on) { cursorDraw_ = on; }
  bool GetCursorDraw() const { return cursorDraw_; }

  uint32_t GetStep() const { return step_; }
  CAStar& GetAStar() { return astar_; }
  CBtlUnitVoice& GetVoices() { return voices_; }
  CBtlUnitVoiceAction& GetVoiceAction() { return voiceAction_; }
  CBtlUnitSpace& GetSpaceA() { return spaceA_; }
  CBtlUnitSpace& GetSpaceB() { return spaceB_; }

 private:
  struct RequestEntry {
    int32_t unitId;
    UnitCreateRequest request;
  };
  struct CharaPackEntry {
    char path[64] = {};
    CDataObj* loader = nullptr;  // kept while its pack uses its bytes
    std::unique_ptr<CharaPack> pack;
    bool registered = false;
    bool failed = false;
  };
  void RegisterEntry(CharaPackEntry& e);
  void DropEntry(CharaPackEntry& e);
  CAStar astar_;
  std::vector<CharaPackEntry> packs_;
  CBtlUnitSpace spaceA_, spaceB_;
  CBtlUnitVoice voices_;
  CBtlUnitVoiceAction voiceAction_;
  CIDManager ids_;
  std::vector<RequestEntry> requests_;
  std::vector<CBtlUnitBase*> pathQueue_;
  std::vector<CBtlUnitChara*> removal_;
  uint32_t step_ = 0;
  int32_t costInUse_ = 0;
  uint32_t requestWord_ = 0;
  bool cursorDraw_ = false;
};

CBtlUnitRoot* GetBtlUnitRoot();
// The root's unit voices; null without a root.
CBtlUnitVoice* GetUnitVoice();
// A voice track of the unit voices for the unit: false when no root is
// there or every track is taken.
bool AssignUnitVoiceTrack(int32_t unitId);
// The unit's track stopped and given back.
void UnassignUnitVoiceTrack(int32_t unitId);
// Every unit's voice stopped (nothing without a root).
void StopAllUnitVoices();

// The creation cost of an enemy by its EMST size class: 1, 2, 5, 9 for
// classes 0-3, else 0.
int32_t EnemyCreationCost(int32_t enemyId);
// Tactics rows of the party: 2 for characters 2 and 4, 1 for 5 and 9.
int32_t PartyTacticsRow(int32_t charaId);
// The encounter's chosen enemy groups (at most 3).
int32_t GetEncounterGroupCount();
int32_t GetEncounterGroupId(int32_t i);

// Lookups over the root's units (every id accepts 0x7FFFFFFF).
CBtlUnitBase* GetUnitByIndex(int32_t index);
CBtlUnitBase* GetUnitById(int32_t unitId);
CBtlUnitBase* GetSideUnitById(int32_t side, int32_t unitId);
int32_t CountUnitsOfCharacter(int32_t charaId);
int32_t FindUnitIdByCharacter(int32_t charaId, int32_t n);
// The unit choosing a target under the target-selection mask, else 0.
int32_t CountPadUnits();
// The side's units less those gone down past their first 10 frames and the
// incapacitated ones leaving.
int32_t CountLiveSideUnits(int32_t side);
int32_t FindUnitIdInActionState18();
// In a battle whose state is not 0, the unit's battle parameters 130 (a)
// and 129 (b); nothing outside a battle, in state 0, or for an unknown unit.
void SetUnitBattleValues(int32_t unitId, int32_t a, int32_t b);
// After a menu changed the equipment during a battle whose state is not 0:
// every unit's attachments put on again and the effect manager's
// equipment-dependent effects rebuilt; true. False (nothing done) outside
// a battle or in state 0.
bool RefreshUnitModels();
void SetFreezeBitOfOthers(int32_t bit, bool value, int32_t excludedId);
bool AnyUnitHasFreezeBit(int32_t bit);

// Over the party and the tables (unit_root_lookups.cpp).
// The unit of the first front-line member (party order) whose control mode
// is not fully automatic, else the first front-line member's unit, else 0.
int32_t GetPriorityPlayerNo();
// What 0x7FFFFFFF names: the unit of the focus character (the unit whose
// script runs), else the priority player's unit.
int32_t GetFocusUnitId();
int32_t GetPartyLeaderUnitId();
int32_t CountNonAutoPartyMembers();
// Means over the side's units other than the excluded one, divided by the
// side's full count (0 for an empty side).
int32_t SumSideValue(int32_t excludedId, int32_t side);
int32_t SumSideValueExcept(int32_t excludedId, int32_t side);
void SetAreaFlagOfOthers(int32_t request, uint8_t value, int32_t excludedA, int32_t excludedB);
// True when items may not be used now by that unit.
bool CheckNotItemUse(int32_t unitId, bool checkEquipment);
// A free spot near the unit in its side's space (kinds 0-2), else its
// position; (0, 0, 0) for no unit.
void SearchArea(Vec3* out, int32_t unitId, int32_t kind);
// The arte (kinds 8-11, not yet learned) that the learned arte `key` turns
// into for the unit when all five of its conditions hold, else 0.
int32_t CheckBoostMagicArts(int32_t unitId, int32_t key);
bool CanLearnArteInBattle(int32_t unitId, int32_t arteId);
// The first arte (file order, kinds other than 6 and 7) the unit may learn
// that wins a 1-in-4 draw; 0 under battle mode bit 0x40000.
int32_t PickLearnableArte(int32_t unitId);

}  // namespace BTL
