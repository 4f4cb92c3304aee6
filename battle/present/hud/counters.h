// The counters stacked under the top-right corner of the HUD's safe frame:
// the scripted time limit's clock, the scripted defeat goal and the combo of
// the player or of the player's target (damage, hits and FB lines that
// appear as the combo grows and fade once it has ended).
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "battle/present/hud/hud_text.h"

namespace BTL {

class CBtl2DLimitTimeTask : public CTask {
 public:
  explicit CBtl2DLimitTimeTask(CTask* parent);
  void Draw() override { DrawClock(); }
  void DrawClock();
  void SetShown(bool on);
  void SetLimit(uint32_t frames);
  uint32_t Step();
  void SetElapsed(uint32_t frames);
  uint32_t GetLimit() const { return limit_; }
  uint32_t GetElapsed() const { return elapsed_; }
  uint32_t GetRemaining() const { return limit_ - elapsed_; }
  bool IsShown() const { return (flags_ & 2) != 0; }
  void SetPosition(float x, float y) { text_.SetPosition(x, y); }
  CBtl2DString& Text() { return text_; }

 private:
  uint32_t flags_ = 1;
  uint32_t limit_ = 0;
  uint32_t elapsed_ = 0;
  CBtl2DString text_;
};

class CBtl2DDeadCountTask : public CTask {
 public:
  explicit CBtl2DDeadCountTask(CTask* parent);
  void Draw() override { DrawCount(); }
  void DrawCount();
  void SetShown(bool on);
  void SetGoal(uint32_t goal) { goal_ = goal; }
  uint32_t GetGoal() const { return goal_; }
  bool IsShown() const { return (flags_ & 2) != 0; }
  void SetPosition(float x, float y) { text_.SetPosition(x, y); }
  CBtl2DString& Text() { return text_; }
  // How often the text was written (tests: the text is renewed only when
  // the count changes).
  uint32_t GetRenewals() const { return renewals_; }

 private:
  uint32_t flags_ = 1;
  uint32_t goal_ = 0;
  uint32_t count_ = 0;
  CBtl2DString text_;
  uint32_t renewals_ = 0;
};

class CBtl2DComboTask : public CTask {
 public:
  static constexpr float kHidden = 1.3f;
  explicit CBtl2DComboTask(CTask* parent);
  void Update() override { Track(); }
  void UpdatePost() override { Fade(); }
  void Draw() override { DrawLines(); }
  void Track();
  void Fade();
  void DrawLines();
  void PlaceLines(float x, float y, float step);

  float GetTimer() const { return timer_; }
  uint32_t GetShownSide() const { return shownSide_; }
  bool IsPlural() const { return plural_ != 0; }
  CBtl2DString& Line(int i) { return lines_[i]; }

 private:
  void Write(int side, uint32_t damage, uint32_t hits, uint32_t fb);

  uint32_t shownSide_ = 0;
  float timer_ = 2.3f;
  uint32_t plural_ = 0;
  int32_t previousId_[2] = {};
  int32_t currentId_[2] = {};
  uint32_t previousDamage_[2] = {};
  uint32_t previousHits_[2] = {};
  uint32_t previousFb_[2] = {};
  CBtl2DString lines_[3];  // damage, hits, FB
};

}  // namespace BTL
