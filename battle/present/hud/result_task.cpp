// The battle result screen.
#include "battle/present/hud/result_task.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "base/result.h"
#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"
#include "battle/present/hud/growth_rules.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_world.h"
#include "engine/math.h"
#include "game/state/config_data.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "input/input.h"
#include "ui/text/string_dic.h"

namespace {

// Runs the battle result screen: Build scales the collected totals by skills, accessories,
// difficulty and new-game bonuses, then Run moves state_ from counting through waiting and item
// pages to the hand-out. The rows display shown_, which climbs toward target_, while HandOut pays
// from target_ and grade_, so skipping the count costs nothing. Totals and grade lines must be in
// place before Build. Flags run beside the state: kEntering marks a state's first step, and
// kGradeOpen and kCookMessage hold the states still while a panel has the input. The item-only
// form starts at the item pages and ends without HandOut.
BTL::ResultGrowth gGrowth;

// Binding actions of the result screen, and the keyboard-and-mouse
// alternatives accepted while the active device is of kind 1.
constexpr int32_t kActionNext = 110, kActionSkip = 111, kActionGrade = 112, kActionCook = 113;
constexpr int32_t kActionCookUp = 114, kActionCookLeft = 115, kActionCookDown = 116, kActionCookRight = 117;
constexpr int32_t kActionConfirm = 48, kActionCancel = 49;
constexpr int32_t kAltDeviceKind = 1;

// step is how far the row's shown value moves in one counting frame.
struct Row {
  float labelX, valueX, y;
  uint32_t step;
};
// Row 6 has step 0 because it shows the grade, a float that moves by kGradeStep instead.
constexpr Row kRowPlaces[BTL::CBtl2DResultTask::kRows] = {
    {328, 744, 80, 117},  {328, 744, 124, 13},    {328, 744, 168, 3},  {760, 1176, 80, 9},
    {760, 1176, 124, 17}, {760, 1176, 168, 1113}, {760, 1176, 212, 0},
};
constexpr float kGradeStep = 0.13f;
constexpr uint32_t kFirstLabelText = 180047;
// Percentage points by battle rank, added to the grade's 100: rank 0 pays 80 percent, rank 3 pays
// 200.
constexpr int32_t kDifficultyBonus[4] = {-20, 0, 50, 100};
constexpr float kItemOnlyPanelX = 260.0f;

const BTL::HudHooks& H() { return BTL::GetHudHooks(); }

// An SK record's two values (0 without the record).
float SkillP1(int32_t skill) {
  const uint8_t* r = BTL::CKz5BtlFileSK::GetRecordById(uint32_t(skill));
  return r ? BTL::BtlF32(r, 52) : 0.0f;
}
float SkillP2(int32_t skill) {
  const uint8_t* r = BTL::CKz5BtlFileSK::GetRecordById(uint32_t(skill));
  return r ? BTL::BtlF32(r, 56) : 0.0f;
}
// A random number mod 100 below the chance.
bool Roll(float chance) { return float(RandNext() % 100) < chance; }
int64_t Whole(float v) { return SaturateToInt(double(v)); }
// Clamps instead of wrapping, so a percentage sum below zero gives a total of 0 and not a huge
// number.
uint32_t ToU32(int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
int32_t ToI32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The format must take a string and then a double, in that order; output past 95 characters is
// cut.
std::string Format(const char* format, const char* text, double value) {
  char line[96];
  std::snprintf(line, sizeof line, format, text, value);
  return line;
}

void GradeLine(const char* name, const std::string& value) {
  if (H().gradeLine) H().gradeLine(name ? name : "", value.c_str());
}

// A resident gadget unpacked into effect objects at the points; the
// handles (0 where nothing was made).
void CreateBanners(const char* gadget, const Vec3* at, uint64_t* handles, int count) {
  const BTL::HudHooks& h = H();
  size_t size = 0;
  const void* packed = h.residentGadget ? h.residentGadget(gadget, &size) : nullptr;
  // An early return leaves the caller's handles as they were; it does not write zeros.
  if (!packed || !h.createEffect) return;
  base::Result<std::vector<uint8_t>> data = BTL::UnpackGadgetPack(base::ByteView(packed, size));
  if (!data.ok()) return;
  for (int i = 0; i < count; ++i) handles[i] = h.createEffect(data->data(), data->size(), 0, 0, 1.0f, at[i]);
}

// Releases the effect if it is still active, and zeroes the handle either way so that a second
// call does nothing.
void ReleaseEffect(uint64_t* handle) {
  const BTL::HudHooks& h = H();
  if (*handle && h.effectActive && h.effectActive(*handle) && h.releaseEffect) h.releaseEffect(*handle);
  *handle = 0;
}

// A function set through SetResultGrowth takes precedence; a null entry falls back to the built-in
// rule, separately for this check and for ApplyAll.
bool Pending(CPCStatus& s, int32_t chara) {
  return gGrowth.pending ? gGrowth.pending(s, chara) : BTL::HasPendingGrowth(s, chara);
}
void ApplyAll(CPCStatus& s, int32_t chara) {
  if (gGrowth.applyAll)
    gGrowth.applyAll(s, chara);
  else
    BTL::ApplyAllGrowth(s, chara);
}

std::string RecipeName(int32_t recipe) {
  const CCookData& c = GetCookData();
  const char* text = GetTextById(uint32_t(c.Field(c.FindIndex(recipe), game::state::RecipeField::kNameText)));
  return text ? text : "";
}

}  // namespace

void BTL::SetResultGrowth(const ResultGrowth& growth) { gGrowth = growth; }

std::string BTL::FormatResultTime(uint32_t t) {
  const uint32_t minutes = std::min(t / 3600, 999u);
  const uint32_t seconds = (t / 60) % 60;
  const auto hundredths = uint32_t(float((t % 60) * 100) * 0.016666668f);
  char text[32];
  std::snprintf(text, sizeof text, "%u'%02u\"%02u", minutes, seconds, hundredths);
  return text;
}

BTL::CBtl2DResultTask::CBtl2DResultTask(CTask* parent) : CTask(parent) {
  const HudHooks& h = H();
  if (h.gradeClear) h.gradeClear();
  // Both info panels come from the same hook and belong to this task until the destructor ends
  // them.
  if (h.infoCreate) {
    itemPanel_ = h.infoCreate();
    messagePanel_ = h.infoCreate();
  }
  characters_.reserve(9);
  for (int r = 0; r < kRows; ++r) {
    CBtl2DString& label = labels_[r];
    // Label texts have consecutive ids: row 0 reads 180047 and row 6 reads 180053.
    label.SetText(GetTextById(kFirstLabelText + uint32_t(r)));
    label.SetAnchorPoint(3);
    label.SetColorRow(7);
    label.SetPosition(kRowPlaces[r].labelX, kRowPlaces[r].y);
    CBtl2DString& value = values_[r];
    // These placeholders stay up through the frame in which CountUp just creates the banners;
    // WriteValues replaces them from the next one.
    value.SetText(r == 6 ? "+0.00" : r == 5 ? "00'00\"00" : "0");
    value.SetAnchorPoint(5);
    value.SetColorRow(8);
    value.SetPosition(kRowPlaces[r].valueX, kRowPlaces[r].y);
    for (CBtl2DString* s : {&label, &value}) {
      s->SetItalic(true);
      s->SetSlant(8.0f);
    }
  }
}

// Hides the menu's panels whatever state was reached, because the task can be destroyed while the
// grade or cooking panel is still up.
BTL::CBtl2DResultTask::~CBtl2DResultTask() {
  ReleaseBanners();
  const HudHooks& h = H();
  if (h.cookShow) h.cookShow(false);
  if (h.helpShow) h.helpShow(false);
  if (h.helpSwitch) h.helpSwitch(false);
  if (h.gradeClear) h.gradeClear();
  if (h.gradeShow) h.gradeShow(false);
  for (void* panel : {itemPanel_, messagePanel_}) {
    if (panel && h.infoEnd) h.infoEnd(panel);
  }
}

void BTL::CBtl2DResultTask::ReleaseBanners() {
  ReleaseEffect(&gradeBanner_);
  for (uint64_t& b : rowBanners_) ReleaseEffect(&b);
}

void BTL::CBtl2DResultTask::PlaySe(int32_t id) const {
  if (H().playSystemSe) H().playSystemSe(id);
}

// Duplicate ids share one entry, so an item is listed once with its summed count; the sum is taken
// in 64 bits and clamped.
void BTL::CBtl2DResultTask::AddItem(int32_t itemId, int32_t count) {
  for (Item& i : items_) {
    if (i.id == itemId) {
      i.count = ToI32(int64_t(i.count) + count);
      return;
    }
  }
  items_.push_back(Item{itemId, count});
}

// Must run before Build, which prints and applies the grade factors when kGradeLines is set. The
// sign is written apart from the padded number so that digits line up: -3.5 gives "- 3.50" and 12
// gives "+12.00".
void BTL::CBtl2DResultTask::AddGradeLine(int32_t ruleId, float amount) {
  // A negative rule id, or one without a record, still adds its amount, under an empty name.
  const uint8_t* r = ruleId >= 0 ? CKz5BtlFileBTGR::GetRecordById(uint32_t(ruleId)) : nullptr;
  char value[48];
  std::snprintf(value, sizeof value, amount < 0.0f ? "-%5.2f" : "+%5.2f", double(std::fabs(amount)));
  GradeLine(r ? GetTextById(BtlU32(r, 20)) : "", value);
  flags_ |= kGradeLines;
  grade_ += amount;
}

// Turns true once one of these flags is set, and false again when the hand-out or the item-only
// run reaches kDone.
bool BTL::CBtl2DResultTask::IsBusy() const {
  return (flags_ & (kRowsShown | kFinishAllowed | kItemOnly)) != 0 && state_ != kDone;
}

// Scales target_ and grade_ in place, so a second full call would apply the bonuses twice. The
// item-only form touches neither and goes straight to the item pages.
void BTL::CBtl2DResultTask::Build(bool itemOnly) {
  const HudHooks& h = H();
  if (itemOnly) {
    if (itemPanel_ && h.infoSetX) h.infoSetX(itemPanel_, kItemOnlyPanelX);
    state_ = kItems;
    flags_ |= kEntering | kItemOnly;
    return;
  }
  flags_ |= kRowsShown;
  // The party in order, then the members the battle started with.
  CGameData& g = GetGameData();
  const int32_t party = std::max(g.GetPartyCount(), 0);
  // Keeps a member found in both lists once. The party must be added before the snapshot, because
  // fighting_ counts from the front of characters_.
  auto add = [this](int32_t id) {
    if (id > 0 && std::find(characters_.begin(), characters_.end(), id) == characters_.end()) characters_.push_back(id);
  };
  characters_.clear();
  for (int32_t p = 0; p < party; ++p) add(g.GetPartyMember(p));
  int32_t snapshot[9] = {};
  const int32_t n = h.partySnapshot ? std::clamp(h.partySnapshot(snapshot, 9), 0, 9) : 0;
  // The list ends at the first 0, even when the returned count is larger.
  for (int32_t i = 0; i < n && snapshot[i] != 0; ++i) add(snapshot[i]);
  // Characters below this index count as fighting, four at most; later ones are treated as
  // reserves.
  fighting_ = std::min(party, 4);

  // The skills' and accessories' percentages.
  int64_t bonusPct = 100, moneyPct = 100, gradePct = 100;
  int64_t with430 = 0;
  bool chara3Fighting = false;
  // Bonuses are summed as points on top of 100 and multiplied in once: accessories 538 and 539
  // together make 250 percent of the money, not 300.
  for (size_t i = 0; i < characters_.size(); ++i) {
    const CPCStatus* s = g.GetPCStatus(characters_[i]);
    if (!s) continue;
    // Roll is tested last, so a random number is drawn just for a character whose skill is active.
    // Skill 78's second value is points to add, while skill 290's is a total percentage, hence the
    // - 100 there: 150 adds 50.
    if (s->IsSkillActive(78) && Roll(SkillP1(78))) moneyPct += Whole(SkillP2(78));
    if (s->IsSkillActive(290) && s->GetWeaponValue() == 12 && Roll(SkillP1(290))) bonusPct += Whole(SkillP2(290)) - 100;
    if (s->IsSkillActive(430)) ++with430;
    // Reserves leave here, after their skills were taken, because accessories count for fighting
    // members alone.
    if (int32_t(i) >= fighting_) continue;
    if (characters_[i] == 3) chara3Fighting = true;
    switch (s->GetEquip4()) {
      case 538: moneyPct += 50; break;
      case 539: moneyPct += 100; break;
      case 540: gradePct += 10; break;
      case 541: gradePct += 20; break;
      default: break;
    }
  }
  // Needs character 3 among the fighting, but then pays for each holder of skill 430, reserves
  // included: with a first value of 120, two holders add 40 points.
  if (chara3Fighting) moneyPct += with430 * (Whole(SkillP1(430)) - 100);

  // The grade panel's bonus lines.
  const char* gradeMark = GetTextById(30438);
  if (flags_ & kGradeLines) {
    // Printed before the difficulty joins gradePct, so the line shows the accessories' factor
    // alone: 110 prints as 1.10.
    if (gradePct > 100) GradeLine(GetTextById(180014), Format("%s%5.2f", gradeMark, double(gradePct) * 0.01));
    const int32_t rank = CConfigData::Get()->GetBattleRank();
    // A rank outside 0 to 3 counts as no bonus, which also keeps the index inside the table.
    const int32_t d = rank >= 0 && rank < 4 ? kDifficultyBonus[rank] : 0;
    if (d != 0) {
      GradeLine(GetTextById(180015), Format("%s%5.2f", gradeMark, double(d + 100) * 0.01));
      // The points add to those of the accessories: 110 and rank 2's 50 make 160 percent, so a
      // grade of 2.00 becomes 3.20.
      gradePct += d;
    }
  }
  // The products are taken in 64 bits because a 32-bit total times a percentage can pass 32 bits.
  // The division drops the fraction: 333 at 150 percent is 499.
  target_[1] = ToU32(int64_t(target_[1]) * bonusPct / 100);
  target_[4] = ToU32(moneyPct * int64_t(target_[4]) / 100);
  grade_ = float(gradePct) * grade_ / 100.0f;

  // The new-game bonuses.
  if (g.TestGradeBonus(26)) target_[4] = ToU32(int64_t(target_[4]) * 2);
  // These chain in order: 301 with bonuses 28 and 30 becomes 150 and then 1500. Bonus 33 must come
  // last, since it replaces the value with 1 whatever the others made of it.
  if (g.TestGradeBonus(28)) target_[0] /= 2;
  if (g.TestGradeBonus(29)) target_[0] = ToU32(int64_t(target_[0]) * 2);
  if (g.TestGradeBonus(30)) target_[0] = ToU32(int64_t(target_[0]) * 10);
  if (g.TestGradeBonus(33)) {
    target_[0] = 1;
    target_[1] = ToU32(int64_t(target_[1]) * 5);
  }
  if ((flags_ & kGradeLines) && g.TestGradeBonus(31)) {
    grade_ *= 2.0f;
    const char* doubled = GetTextById(180022);
    GradeLine(GetTextById(180021), doubled ? doubled : "");
    GradeLine(GetTextById(180020), Format("%s%5.2f", gradeMark, 2.0));
  }
  // One filled slot of the four is enough to offer cooking.
  for (int32_t slot = 0; slot < 4; ++slot) {
    if (g.GetCounter(slot) != 0) flags_ |= kCookAvailable;
  }
  if (h.missionComplete && h.missionComplete() != 0) {
    const Vec3 at{0.0f, 0.0f, 0.0f};
    CreateBanners("E_A027", &at, &gradeBanner_, 1);
  }
  state_ = kCounting;
  flags_ |= kEntering;
}

// Input.

bool BTL::CBtl2DResultTask::Pressed(int32_t action) const {
  const HudHooks& h = H();
  return h.actionPressed && h.actionPressed(action);
}

bool BTL::CBtl2DResultTask::Held(int32_t action) const {
  const HudHooks& h = H();
  return h.actionHeld && h.actionHeld(action);
}

namespace {
// Without the hook the kind is 0, which turns the keyboard-and-mouse alternatives off.
int32_t DeviceKind() {
  const BTL::HudHooks& h = BTL::GetHudHooks();
  return h.inputDeviceKind ? h.inputDeviceKind() : 0;
}
}  // namespace

bool BTL::CBtl2DResultTask::Confirm() const {
  return Pressed(kActionNext) || (DeviceKind() == kAltDeviceKind && Pressed(kActionConfirm));
}

bool BTL::CBtl2DResultTask::Cancel() const {
  return Pressed(kActionSkip) || (DeviceKind() == kAltDeviceKind && Pressed(kActionCancel));
}

// The frame.

void BTL::CBtl2DResultTask::Run() {
  // A skip has already handed out the rewards and applied the growth, so there is nothing left to
  // step.
  if (flags_ & kSkipped) return;
  device_ = CSysInput::GetInstance().GetUiInputDevice();
  const HudHooks& h = H();
  if (flags_ & kItemOnly) {
    if (state_ == kItems) StepItems();
  } else {
    // Counting may move to kWaiting within this frame. StepStates then spends the frame on
    // clearing kEntering, so one press of Confirm does not both finish the count and open the
    // items.
    if (state_ == kCounting) CountUp();
    // The grade panel gets the input first. The frame that closes it returns true, so that press
    // does not also confirm or skip below; while it stays open, kGradeOpen blocks the rest.
    const bool panelTook = StepGradePanel();
    if (!panelTook && !(flags_ & kGradeOpen) && (flags_ & kFinishAllowed)) {
      // A skip hands out at once, but only once: not before the screen is
      // built nor after the hand-out.
      const bool skip = state_ >= kCounting && state_ < kDone && Cancel();
      if (skip) {
        // Besides ending later runs and drawing, kSkipped makes HandOut apply growth directly
        // instead of queueing notices.
        flags_ |= kSkipped | kFinishAllowed;
        state_ = kHandOut;
        PlaySe(3);
      }
      // Cooking comes ahead of the states: a frame in which it used the press, or still shows its
      // message, does not advance them.
      const bool cookTook = !skip && StepCooking();
      if (skip || (!cookTook && !(flags_ & kCookMessage))) StepStates();
    }
  }
  if (itemPanel_ && h.infoUpdate) h.infoUpdate(itemPanel_);
}

void BTL::CBtl2DResultTask::CountUp() {
  // The first step creates the row banners and returns, so the numbers start moving one frame
  // later.
  if (flags_ & kEntering) {
    Vec3 at[kRows];
    for (int r = 0; r < kRows; ++r) at[r] = Vec3{kRowPlaces[r].labelX, kRowPlaces[r].y, 0.0f};
    CreateBanners("E_A021", at, rowBanners_, kRows);
    flags_ &= ~kEntering;
    return;
  }
  // Confirm jumps to the final values, unless a cooking message is up, which needs the press for
  // itself.
  if ((flags_ & kFinishAllowed) && !(flags_ & kCookMessage) && Confirm()) {
    std::copy(std::begin(target_), std::end(target_), std::begin(shown_));
    shownGrade_ = grade_;
  } else {
    // Moves the whole-number rows and lands exactly on the target: 300 with step 117 shows 117,
    // 234 and 300. Testing the distance first keeps the unsigned values from overshooting or
    // wrapping.
    for (int r = 0; r < 6; ++r) {
      const uint32_t step = kRowPlaces[r].step;
      uint32_t& v = shown_[r];
      if (v < target_[r])
        v = target_[r] - v <= step ? target_[r] : v + step;
      else if (v > target_[r])
        v = v - target_[r] <= step ? target_[r] : v - step;
    }
    // Snapping within one step is what ends the count: AllShown compares the floats for equality,
    // and bare steps of 0.13 could swing around the grade without meeting it.
    if (std::fabs(grade_ - shownGrade_) <= kGradeStep)
      shownGrade_ = grade_;
    else
      shownGrade_ += shownGrade_ < grade_ ? kGradeStep : -kGradeStep;
  }
  WriteValues();
  // Until kFinishAllowed is set, a finished count stays in kCounting.
  if ((flags_ & kFinishAllowed) && AllShown()) {
    const HudHooks& h = H();
    if (h.helpShow) h.helpShow(true);
    if (h.helpSwitch) h.helpSwitch(true);
    // The grade panel is offered just when AddGradeLine has put something in it.
    if (flags_ & kGradeLines) flags_ |= kGradeOpenable;
    flags_ |= kEntering;
    state_ = kWaiting;
  }
}

bool BTL::CBtl2DResultTask::AllShown() const {
  return std::equal(std::begin(shown_), std::end(shown_), std::begin(target_)) && shownGrade_ == grade_;
}

void BTL::CBtl2DResultTask::WriteValues() {
  char text[32];
  for (int r = 0; r < 5; ++r) {
    std::snprintf(text, sizeof text, "%u", shown_[r]);
    values_[r].SetText(text);
  }
  values_[5].SetText(FormatResultTime(shown_[5]).c_str());
  std::snprintf(text, sizeof text, "%+.2f", double(shownGrade_));
  values_[6].SetText(text);
}

bool BTL::CBtl2DResultTask::StepGradePanel() {
  const HudHooks& h = H();
  // Holds while the rows still count and again after the hand-out, so the help switch stays off
  // whenever the grade panel cannot be opened.
  if (!(flags_ & kGradeOpenable)) {
    if (h.helpSwitch) h.helpSwitch(false);
    return false;
  }
  if (flags_ & kGradeOpen) {
    if (!Confirm() && !Cancel()) return false;
    if (h.gradeShow) h.gradeShow(false);
    if (h.helpShow) h.helpShow(true);
    if (h.helpSwitch) h.helpSwitch(true);
    // Opening the panel hid the cooking panel; it comes back if a dish can still be cooked.
    if ((flags_ & kCookAvailable) && h.cookShow) h.cookShow(true);
    flags_ &= ~kGradeOpen;
    PlaySe(3);
    return true;
  }
  if (!Pressed(kActionGrade)) return false;
  if (h.gradeShow) h.gradeShow(true);
  if (h.helpShow) h.helpShow(false);
  if (h.helpSwitch) h.helpSwitch(false);
  if (h.cookShow) h.cookShow(false);
  flags_ |= kGradeOpen;
  return true;
}

bool BTL::CBtl2DResultTask::StepCooking() {
  const HudHooks& h = H();
  if ((flags_ & kCookAvailable) && h.cookShow) h.cookShow(true);
  // If a recipe was learned, the first Confirm turns to the second page and the next one closes
  // the message; otherwise the first closes it. Returning true keeps the press from StepStates.
  if (flags_ & kCookMessage) {
    if (!Confirm()) return false;
    if (!secondPage_ && hasNewRecipe_) {
      secondPage_ = true;
      if (messagePanel_ && h.infoSetText) h.infoSetText(messagePanel_, GetTextById(180023));
    } else {
      flags_ &= ~kCookMessage;
    }
    return true;
  }
  if (!(flags_ & kCookAvailable) || !Pressed(kActionCook)) return false;
  // The cook button needs a direction held with it; when several are held, the first in this order
  // wins.
  const int32_t slot = Held(kActionCookUp)      ? 0
                       : Held(kActionCookDown)  ? 1
                       : Held(kActionCookLeft)  ? 2
                       : Held(kActionCookRight) ? 3
                                                : -1;
  if (slot < 0) return false;
  CGameData& g = GetGameData();
  const int32_t recipe = g.GetCounter(slot), cook = g.GetCookCount(slot);
  // A refused dish leaves kCookAvailable set, so another slot can be tried.
  if (!CanCook(recipe, cook)) {
    PlaySe(4);
    return false;
  }
  // Must come before the code below, which takes the party panels' values, the names and the sound
  // from the resulting cook state.
  TryCook(cook, recipe);
  const CookState& state = GetCookState();
  if (CBtl2DManagerTask* m = Get2DManager()) {
    for (int32_t i = 0; i < fighting_ && size_t(i) < characters_.size(); ++i) {
      const CPCStatus* s = g.GetPCStatus(characters_[size_t(i)]);
      if (!s) continue;
      const int32_t hp = s->HpPercent(state.hpResult), tp = s->TpPercent(state.tpResult);
      if (hp != 0) m->NotifyPartyPanelByChara(0, characters_[size_t(i)], hp);
      if (tp != 0) m->NotifyPartyPanelByChara(1, characters_[size_t(i)], tp);
    }
  }
  const CPCStatus* cookStatus = g.GetPCStatus(cook);
  // The names are kept in members because DrawScreen passes on raw pointers to their characters in
  // later calls.
  cookName_ = cookStatus ? cookStatus->GetNameForText() : "";
  recipeName_ = RecipeName(state.recipe);
  hasNewRecipe_ = state.learned;
  newRecipeName_ = state.learned ? RecipeName(state.learnedRecipe) : "";
  secondPage_ = false;
  PlaySe(state.success ? 11 : 12);
  if (messagePanel_ && h.infoSetText) h.infoSetText(messagePanel_, GetTextById(state.success ? 180005 : 180006));
  if (h.cookShow) h.cookShow(false);
  // Build raised this flag once, so clearing it allows one dish per result screen.
  flags_ &= ~kCookAvailable;
  flags_ |= kCookMessage;
  return true;
}

// The checks follow one another without else, so one call can cross several states: Confirm with
// no items to show goes from kWaiting through kItems to the hand-out in the same frame.
void BTL::CBtl2DResultTask::StepStates() {
  if (state_ == kWaiting) {
    if (flags_ & kEntering) {
      flags_ &= ~kEntering;
    } else if (Confirm()) {
      flags_ |= kEntering;
      state_ = kItems;
    }
  }
  if (state_ == kItems) StepItems();
  if (state_ == kHandOut) {
    flags_ &= ~kGradeOpenable;
    // Pays once: kDone follows directly, and Run accepts no skip in that state.
    HandOut();
    state_ = kDone;
  }
}

void BTL::CBtl2DResultTask::StepItems() {
  const bool itemOnly = (flags_ & kItemOnly) != 0;
  if (flags_ & kEntering) {
    if (ShowItemPage()) {
      flags_ &= ~kEntering;
      flags_ |= kItemPage;
    } else {
      // The item-only form has no hand-out to go to: with nothing to show
      // it is done.
      state_ = itemOnly ? kDone : kHandOut;
    }
    // Returning here keeps the Confirm that opened the pages from also turning the first one.
    return;
  }
  // ShowItemPage does the turning itself, so getting past this line means that the last page was
  // confirmed.
  if (!Confirm() || ShowItemPage()) return;
  // HandOut does not run in this form, so the items are added here.
  if (itemOnly) {
    AddItemsToInventory();
    state_ = kDone;
    return;
  }
  if (H().cookShow) H().cookShow(false);
  flags_ &= ~(kCookAvailable | kItemPage);
  flags_ |= kEntering;
  state_ = kHandOut;
}

// Fills a page with up to four entries and leaves the cursor behind them: nine items give pages of
// 4, 4 and 1. With none left it returns false and keeps the panel as it is.
bool BTL::CBtl2DResultTask::ShowItemPage() {
  if (itemCursor_ >= items_.size()) return false;
  const HudHooks& h = H();
  if (itemPanel_ && h.infoClear) h.infoClear(itemPanel_);
  for (int k = 0; k < 4 && itemCursor_ < items_.size(); ++k, ++itemCursor_) {
    const Item& i = items_[itemCursor_];
    if (itemPanel_ && h.infoAddEntry) h.infoAddEntry(itemPanel_, i.id, i.count);
  }
  return true;
}

void BTL::CBtl2DResultTask::AddItemsToInventory() const {
  for (const Item& i : items_) GetItemData().AddCount(i.id, i.count, true);
}

// Money, grade and items go to the party as a whole, the rest per character. a is the percentage
// for both experience amounts and b the one for skill learn points.
void BTL::CBtl2DResultTask::HandOut() {
  CGameData& g = GetGameData();
  g.AddDolm(ToI32(target_[4]));
  g.AddGrade(grade_);
  if (grade_ > g.GetBestGrade()) g.SetBestGrade(grade_);
  AddItemsToInventory();
  const HudHooks& h = H();
  int32_t units[16] = {};
  const int32_t unitCount = h.partyUnits ? std::clamp(h.partyUnits(units, 16), 0, 16) : 0;
  CBtl2DManagerTask* manager = Get2DManager();
  for (size_t i = 0; i < characters_.size(); ++i) {
    const int32_t chara = characters_[i];
    CPCStatus* s = g.GetPCStatus(chara);
    // A member at 0 HP, or with the ailment bit of value 8, gets neither points nor growth.
    if (!s || s->GetHp() == 0 || (s->GetAilmentBits() & 8) != 0) continue;
    const bool fighting = int32_t(i) < fighting_;
    // Reserves keep unit 0, which shuts them out of the accessory and undamaged bonuses below and
    // queues their growth by character.
    const int32_t unit = fighting && h.findUnitByChara ? h.findUnitByChara(chara) : 0;
    int64_t a = 100, b = 100;
    // Pays when no other party unit landed a hit. It sets a rather than adding to it, so it must
    // come before the additions below.
    if (s->IsSkillActive(111)) {
      bool othersHit = false;
      for (int32_t u = 0; u < unitCount && !othersHit; ++u)
        othersHit = units[u] != unit && h.unitLandedHit && h.unitLandedHit(units[u]);
      a = othersHit ? 100 : Whole(SkillP1(111));
    }
    if (s->IsSkillActive(76) && Roll(SkillP1(76))) a += Whole(SkillP2(76));
    if (s->IsSkillActive(77) && Roll(SkillP1(77))) b = Whole(SkillP2(77)) + 100;
    if (unit != 0) {
      const int32_t accessory = s->GetEquip4();
      if (accessory == 502 && h.unitEquipBonus && h.unitEquipBonus(unit, 502)) a += 50;
      if (accessory == 503 && h.unitEquipBonus && h.unitEquipBonus(unit, 503)) a += 100;
      const bool undamaged = h.unitUndamaged && h.unitUndamaged(unit);
      // Skills 192 and 259 hold a total percentage, hence the - 100, while 76 and 77 above hold
      // points to add.
      if (s->IsSkillActive(192) && undamaged && Roll(SkillP1(192))) a += Whole(SkillP2(192)) - 100;
      if (s->IsSkillActive(259) && undamaged) b += Whole(SkillP2(259)) - 100;
    }
    int64_t e = a * int64_t(target_[0]) / 100;
    const int64_t above = int64_t(s->GetLevel()) - enemyLevel_;
    // While the clear flag is 0, each level above enemyLevel_ takes off 5 percent, 50 at most:
    // level 14 against 10 turns 1000 into 800, and level 20 or more halves it.
    if (g.GetClearFlag() == 0 && above > 0) e -= e * std::min<int64_t>(5 * above, 50) / 100;
    s->AddExp(ToI32(e));
    s->AddSkillLearnPoints(ToI32(b * int64_t(target_[3]) / 100));
    // This second amount escapes the level cut and goes to fighting members and holders of skill
    // 91.
    if (fighting || s->IsSkillActive(91)) s->AddExp(ToI32(a * int64_t(target_[1]) / 100));
    if (flags_ & kSkipped) {
      ApplyAll(*s, chara);
    } else if (manager && Pending(*s, chara)) {
      if (unit != 0)
        manager->QueueGrowUnit(unit);
      else
        manager->QueueGrowChara(chara);
    }
  }
}

void BTL::CBtl2DResultTask::DrawScreen() {
  if (flags_ & kSkipped) return;
  const HudHooks& h = H();
  if (flags_ & kRowsShown) {
    for (int r = 0; r < kRows; ++r) {
      labels_[r].Draw();
      values_[r].Draw();
    }
  }
  // Cooking is still possible on the item pages, so both flags can be set; the message then takes
  // the item page's place.
  if (flags_ & kCookMessage) {
    // The slots get bare pointers, so the strings must stay unchanged until infoDraw below has
    // used them.
    if (h.setTextSlot) {
      if (secondPage_) {
        h.setTextSlot(2, 0, uint64_t(reinterpret_cast<uintptr_t>(newRecipeName_.c_str())));
      } else {
        h.setTextSlot(2, 0, uint64_t(reinterpret_cast<uintptr_t>(cookName_.c_str())));
        h.setTextSlot(2, 1, uint64_t(reinterpret_cast<uintptr_t>(recipeName_.c_str())));
      }
    }
    if (messagePanel_ && h.infoDraw) h.infoDraw(messagePanel_);
  } else if ((flags_ & kItemPage) && itemPanel_ && h.infoDraw) {
    h.infoDraw(itemPanel_);
  }
}
