// The screen after a won battle: seven labelled values that count up
// (experience, bonus experience, highest combo, skill points, money, battle
// time, grade), the grade bonuses on the battle menu's grade panel, the
// items gained four to a page, cooking, and then the hand-out of everything
// to the party, with the characters that grew queued for growth notices. A
// reduced form shows only an item list (items taken while escaping).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/task.h"
#include "battle/present/hud/hud_text.h"

class CPCStatus;

namespace BTL {

// What the hand-out asks of a grown character (tests count the calls);
// unset members are the growth rules of growth_rules.h.
struct ResultGrowth {
  bool (*pending)(CPCStatus& status, int32_t charaId) = nullptr;
  void (*applyAll)(CPCStatus& status, int32_t charaId) = nullptr;
};
void SetResultGrowth(const ResultGrowth& growth);

// "%u'%02u\"%02u" of a time in frames: minutes (at most 999), seconds and
// hundredths.
std::string FormatResultTime(uint32_t frames);

class CBtl2DResultTask : public CTask {
 public:
  static constexpr int kRows = 7;
  enum Flag : uint32_t {
    kRowsShown = 1u << 0,
    kSkipped = 1u << 1,
    kEntering = 1u << 2,  // row banners pending; later the states' entered toggle
    kFinishAllowed = 1u << 3,
    kCookAvailable = 1u << 4,
    kCookMessage = 1u << 5,
    kGradeLines = 1u << 6,
    kGradeOpenable = 1u << 7,
    kGradeOpen = 1u << 8,
    kItemPage = 1u << 9,
    kItemOnly = 1u << 10,
  };
  enum State : uint32_t { kBuilt = 0, kCounting, kWaiting, kItems, kHandOut, kDone };
  struct Item {
    int32_t id;
    int32_t count;
  };

  explicit CBtl2DResultTask(CTask* parent);
  ~CBtl2DResultTask() override;
  CBtl2DResultTask(const CBtl2DResultTask&) = delete;
  CBtl2DResultTask& operator=(const CBtl2DResultTask&) = delete;

  void Update() override { Run(); }
  void Draw() override { DrawScreen(); }

  void SetExp(uint32_t v) { target_[0] = v; }
  void SetBonusExp(uint32_t v) { target_[1] = v; }
  void SetMaxCombo(uint32_t v) { target_[2] = v; }
  void SetSkillPoints(uint32_t v) { target_[3] = v; }
  void SetMoney(uint32_t v) { target_[4] = v; }
  void SetBattleTime(uint32_t v) { target_[5] = v; }
  void SetEnemyLevel(int32_t v) { enemyLevel_ = v; }
  void AddItem(int32_t itemId, int32_t count);
  // A line of the grade panel with the rule's name and the amount; the
  // amount adds to the grade.
  void AddGradeLine(int32_t ruleId, float amount);
  void Build(bool itemOnly);
  void AllowFinish() { flags_ |= kFinishAllowed; }
  bool IsBusy() const;
  bool IsItemPageShown() const { return flags_ >= kItemPage; }
  void Run();
  void DrawScreen();

  uint32_t GetResultFlags() const { return flags_; }
  uint32_t GetState() const { return state_; }
  // Rows 0-5.
  uint32_t GetShown(int row) const { return row >= 0 && row < 6 ? shown_[row] : 0; }
  uint32_t GetTarget(int row) const { return row >= 0 && row < 6 ? target_[row] : 0; }
  float GetShownGrade() const { return shownGrade_; }
  float GetGrade() const { return grade_; }
  const std::vector<Item>& GetItems() const { return items_; }
  uint32_t GetItemCursor() const { return itemCursor_; }
  const std::vector<int32_t>& GetCharacters() const { return characters_; }
  int32_t GetFightingCount() const { return fighting_; }
  CBtl2DString& Label(int row) { return labels_[row]; }
  CBtl2DString& Value(int row) { return values_[row]; }

 private:
  bool Pressed(int32_t action) const;
  bool Held(int32_t action) const;
  bool Confirm() const;
  bool Cancel() const;
  void CountUp();
  bool AllShown() const;
  void WriteValues();
  bool StepGradePanel();
  bool StepCooking();
  void Cook(int32_t slot);
  void StepStates();
  void StepItems();
  bool ShowItemPage();
  void AddItemsToInventory() const;
  void HandOut();
  void ReleaseBanners();
  void PlaySe(int32_t id) const;

  int32_t device_ = 0;
  uint32_t flags_ = 0;
  uint32_t state_ = kBuilt;
  uint64_t gradeBanner_ = 0;
  int32_t enemyLevel_ = 0;
  uint32_t shown_[6] = {};
  float shownGrade_ = 0.0f;
  uint32_t target_[6] = {};
  float grade_ = 0.0f;
  CBtl2DString labels_[kRows];
  CBtl2DString values_[kRows];
  uint64_t rowBanners_[kRows] = {};
  uint32_t itemCursor_ = 0;
  std::vector<Item> items_;
  void* itemPanel_ = nullptr;
  std::string cookName_, recipeName_, newRecipeName_;
  bool hasNewRecipe_ = false;
  bool secondPage_ = false;
  void* messagePanel_ = nullptr;
  int32_t fighting_ = 0;
  std::vector<int32_t> characters_;
};

}  // namespace BTL
