// A growth notice: after a won battle, one character that grew is shown
// with banners for a level-up, a mastered skill, a learned arte and an
// earned title, then an info panel naming each new skill, arte and title in
// turn, each waiting for a confirm, and a last confirm. The growth is
// applied to the character's status record as it is shown; a skip applies
// the growth of the whole queue at once.
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "sound/game/se_pool.h"

class CPCStatus;

namespace BTL {

class CBtl2DGrowTask : public CTask {
 public:
  // Flags.
  static constexpr uint32_t kStarted = 1u << 0, kSkipped = 1u << 1;
  static constexpr uint32_t kStepSkills = 1u << 2, kStepArtes = 1u << 3, kStepTitles = 1u << 4, kStepFinal = 1u << 5;
  static constexpr uint32_t kDone = 1u << 6, kEntryShown = 1u << 7;
  static constexpr uint32_t kLevelUp = 1u << 27, kSkill = 1u << 28, kArte = 1u << 29, kTitle = 1u << 30;
  static constexpr uint32_t kNothingShown = 1u << 31;
  // Binding actions.
  static constexpr int32_t kActionConfirm = 110, kActionCancel = 111, kActionKeyConfirm = 48, kActionKeyCancel = 49;
  static constexpr int32_t kKeyboardMouse = 1;

  explicit CBtl2DGrowTask(CTask* parent);
  ~CBtl2DGrowTask() override;
  void Prepare() override { UpdateSound(); }
  void Update() override { Advance(); }
  void Draw() override { DrawPanel(); }

  void SetUnit(int32_t unitId) { unitId_ = unitId; }
  void SetChara(int32_t charaId) { charaId_ = charaId; }
  void Start();
  bool IsBusy() const { return (flags_ & (kStarted | kDone)) != (kStarted | kDone); }
  bool HasLevelUp() const { return (flags_ & kLevelUp) != 0; }
  bool HasSkill() const { return (flags_ & kSkill) != 0; }
  bool HasArte() const { return (flags_ & kArte) != 0; }
  bool HasTitle() const { return (flags_ & kTitle) != 0; }
  void Advance();
  // The current character's growth and then every queued character's, at
  // once; both queues end empty.
  void ApplyAll();
  void DrawPanel();
  void UpdateSound() { sounds_.Update(); }

  uint32_t GetGrowFlags() const { return flags_; }
  int32_t GetUnitId() const { return unitId_; }
  int32_t GetCharaId() const { return charaId_; }
  // The entry on the panel and the panel's text (empty when none).
  const char* GetEntryName() const { return entryName_; }
  const char* GetPanelText() const { return panelText_; }
  // The banners made (their count and y, in order of level-up, skill, arte
  // and title) for the log and the tests.
  int GetBannerCount() const { return bannerCount_; }
  float GetBannerY(int i) const { return i >= 0 && i < bannerCount_ ? bannerY_[i] : 0.0f; }
  float GetBannerScale() const { return bannerScale_; }

 private:
  CPCStatus* Status() const;
  int32_t Chara() const;
  // A step with an entry to show (true) or none (the step ends).
  bool FindSkill();
  bool FindArte();
  bool FindTitle();
  // Runs the step of `bit`; true when the frame's work stops here.
  bool RunStep(uint32_t bit, bool (CBtl2DGrowTask::*find)(), uint32_t next, bool confirm);
  bool Confirmed() const;
  bool Skipped() const;
  void MakeBanners(bool forChara);
  void ShowEntry(const char* name, uint32_t textId);

  uint32_t flags_ = 0;
  int32_t unitId_ = 0;
  int32_t charaId_ = 0;
  int32_t skillCursor_ = 0;
  int32_t arteCursor_ = 0;
  bool forChara_ = false;
  uint64_t banners_[4] = {};
  float bannerY_[4] = {};
  float bannerScale_ = 0.0f;
  int bannerCount_ = 0;
  const char* entryName_ = "";
  const char* panelText_ = "";
  void* panel_ = nullptr;
  SePool sounds_;
};

}  // namespace BTL
