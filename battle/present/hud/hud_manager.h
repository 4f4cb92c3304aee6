// The battle HUD manager: one battle task under the battle's 2D group that
// owns every HUD task (fades, damage numbers, counters, arte-name boxes,
// start information, the grade display and the gauge feeder) and the
// operations the battle flow, hit processing, units and scripts call. It also
// keeps the auto-item requests shown on the battle menu's member panels, the
// growth queues and the start-information pack loaded at game start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "battle/core/task.h"

namespace BTL {

class CBtl2DFadeTask;
class CBtl2DMagicArtsTask;
class CBtl2DComboTask;
class CBtl2DLimitTimeTask;
class CBtl2DDeadCountTask;
class CBtl2DDamageGroupTask;
class CBtl2DResultTask;
class CBtl2DGrowTask;

// Start information and the grade display: effect objects whose task lives
// until none of them is active.
class CBtl2DEffectHoldTask : public CTask {
 public:
  explicit CBtl2DEffectHoldTask(CTask* parent) : CTask(parent) {}
  ~CBtl2DEffectHoldTask() override;
  bool AnyActive() const;
  uint64_t handles[3] = {};
  // Where the banners went (scale, y), for the log and the tests.
  float scale = 0.0f;
  float ys[3] = {};
  int count = 0;
};

class CBtl2DGaugeTask : public CTask {
 public:
  explicit CBtl2DGaugeTask(CTask* parent) : CTask(parent) {}
  void Update() override;
  int32_t itemEnabled = 0;
  int32_t escapeEnabled = 0;
};

class CBtl2DManagerTask : public CTask {
 public:
  static constexpr const char* kHeapTag = "BTL_2D";
  struct AutoItemRequest {
    int32_t requester;
    int32_t value;
    int32_t target;
  };

  explicit CBtl2DManagerTask(CTask* parent);
  ~CBtl2DManagerTask() override;

  void Prepare() override { RefreshAutoItemRequests(); }
  void Update() override { ReapEffectTasks(); }
  void UpdatePost() override { LayoutCounters(); }
  void RefreshAutoItemRequests();
  void ReapEffectTasks();
  void LayoutCounters();

  // The new number task's id; 0 when nothing was shown.
  uint32_t ShowDamage(int32_t unitId, int32_t value);
  CBtl2DDamageGroupTask* GetDamageGroup(int32_t unitId);
  void NotifyPartyPanelByChara(int32_t mode, int32_t charaId, int32_t value);
  void SetMenuPanelVisible(bool visible, float speed);
  void ShowStartInfo(uint32_t kindBits);
  bool IsStartInfoShown() const { return startInfo_ != nullptr; }
  void DisplayGreat();
  bool IsDisplayGreat() const { return grade_ != nullptr; }
  int32_t ShowArtsName(int32_t unitId, const char* text, uint32_t flags);
  int32_t ShowArtsNamePriority(int32_t unitId, const char* text, uint32_t priority, uint32_t flags);
  int32_t ShowArtsNamePriorityFrames(int32_t unitId, const char* text, uint32_t priority, uint32_t frames,
                                     uint32_t flags);
  bool SetArtsNameChar(int32_t box, int32_t unitId, uint32_t slot, uint64_t value);
  bool SetArtsNameString(int32_t box, int32_t unitId, uint32_t slot, uint64_t value);
  bool SetArtsNameNumber(int32_t box, int32_t unitId, uint32_t slot, int64_t value);
  bool SetArtsNameUnsigned(int32_t box, int32_t unitId, uint32_t slot, uint64_t value);
  bool SetArtsNameFloat(int32_t box, int32_t unitId, uint32_t slot, double value);
  void HideArtsNames(bool immediate);
  void SetItemGaugeEnabled(bool on);
  void SetEscapeGaugeEnabled(bool on);
  void ShowAutoItemRequest(int32_t requester, int32_t value, int32_t target);
  void HideAutoItemRequest(int32_t requester);
  // A withdrawn order's end: the unit's request line on the member panels
  // goes (the only gauge the HUD keeps for one unit's order).
  void RemoveUnitGauges(int32_t unitId) { HideAutoItemRequest(unitId); }
  void SetLimitTimeEnabled(bool on);
  void SetLimitTime(uint32_t frames);
  void UpdateLimitTime();
  bool HasLimitTime() const;
  int32_t GetLimitTimeElapsed() const;
  uint32_t GetLimitTimeRemaining() const;
  void SetDeadCountEnabled(bool on);
  void SetDeadCountTarget(uint32_t target);
  // Null for an index outside 0-2.
  CBtl2DFadeTask* GetFadeTask(int32_t index) const;
  void QueueGrowUnit(int32_t unitId) { growUnits_.push_back(unitId); }
  void QueueGrowChara(int32_t charaId) { growCharas_.push_back(charaId); }
  size_t GetGrowUnitCount() const { return growUnits_.size(); }
  size_t GetGrowCharaCount() const { return growCharas_.size(); }
  // 0 for an index outside the queue.
  int32_t GetGrowUnit(size_t index) const { return index < growUnits_.size() ? growUnits_[index] : 0; }
  int32_t GetGrowChara(size_t index) const { return index < growCharas_.size() ? growCharas_[index] : 0; }
  void RemoveGrowUnit(int32_t unitId);
  void RemoveGrowChara(int32_t charaId);
  // Growth notices: one at a time under the main group, for a battle unit
  // or for a character by id; starting one ends a running one.
  void StartGrowUnit(int32_t unitId);
  void StartGrowChara(int32_t charaId);
  bool IsGrowUnitBusy() const;
  bool IsGrowCharaBusy() const;
  void EndGrowUnit();
  void EndGrowChara();
  CBtl2DGrowTask* GetGrowTask() const { return grow_; }
  // The notice's own end (its destructor).
  void ForgetGrowTask(const CBtl2DGrowTask* task);
  // The first title of the title table the character earns now; 0 when none.
  static int32_t FindNewTitle(int32_t charaId);

 private:
  void StartGrow(int32_t unitId, int32_t charaId);
  CBtl2DGrowTask* grow_ = nullptr;
  bool growIsUnit_ = false;

 public:
  void ClearAll();
  // The result screen: made on first use under the main group; ended here
  // or by ClearAll.
  CBtl2DResultTask* GetResultTask();
  void EndResult();
  CBtl2DResultTask* FindResultTask() const { return result_; }

  CBtl2DMagicArtsTask* GetArtsTask() const { return arts_; }
  CBtl2DComboTask* GetComboTask() const { return combo_; }
  CBtl2DLimitTimeTask* GetLimitTimeTask() const { return limit_; }
  CBtl2DDeadCountTask* GetDeadCountTask() const { return dead_; }
  CBtl2DGaugeTask* GetGaugeTask() const { return gauge_; }
  CBtl2DEffectHoldTask* GetStartInfoTask() const { return startInfo_; }
  CTask* GetDamageParent() const { return damageParent_; }
  CTask* GetMainGroup() const { return main_; }
  const std::vector<AutoItemRequest>& GetAutoItemRequests() const { return requests_; }

 private:
  void BuildMainChildren();
  // Sends the pair to the requester's member panel; false when either
  // unit's character is outside party positions 0-3.
  bool SendPair(int32_t requester, int32_t value, int32_t target);
  void ClearMemberPanels();

  std::vector<int32_t> growUnits_;
  std::vector<int32_t> growCharas_;
  std::vector<AutoItemRequest> requests_;
  CTask* main_ = nullptr;
  CTask* counters_ = nullptr;
  CTask* damageParent_ = nullptr;
  CBtl2DEffectHoldTask* startInfo_ = nullptr;
  CBtl2DMagicArtsTask* arts_ = nullptr;
  CBtl2DGaugeTask* gauge_ = nullptr;
  CBtl2DComboTask* combo_ = nullptr;
  CBtl2DLimitTimeTask* limit_ = nullptr;
  CBtl2DDeadCountTask* dead_ = nullptr;
  CBtl2DFadeTask* fades_[3] = {};
  CBtl2DEffectHoldTask* grade_ = nullptr;
  CBtl2DResultTask* result_ = nullptr;
};

// The live manager; null outside battle.
CBtl2DManagerTask* Get2DManager();
// Operations from a unit id (nothing outside battle or for a missing unit).
void NotifyPartyPanel(int32_t mode, int32_t unitId, int32_t value);

// The start-up and tear-down steps of the battle.
void Btl2DInitStart();
bool Btl2DInitPoll();
void Btl2DInitEnd();
void Btl2DTermStart();
bool Btl2DTermPoll();
// Achievement 53 when every learnable skill is learned by a character 1-9.
void CheckAllSkillsAchievement();

// The start-information pack: read at game start-up ("effect/E_A023.dat"
// for text language 0, "effect/E_A034.dat" otherwise) and kept for the life
// of the process; missing or malformed, it is named once in the log and the
// banners are not shown.
const char* StartInfoPackName(int textLanguage);
void LoadStartInfoData();
// The kept pack; empty when none.
base::ByteView GetStartInfoData();
// Tests and tools: keep these bytes as the pack after checking them.
base::Status SetStartInfoData(base::ByteView bytes);
// Checks a packed gadget pack and unpacks it.
base::Result<std::vector<uint8_t>> UnpackGadgetPack(base::ByteView packed);

}  // namespace BTL
