// Growth notices and the HUD manager's operations that start and end them.
#include "battle/present/hud/grow_task.h"

#include <vector>

#include "battle/present/hud/growth_rules.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_world.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_slots.h"

namespace {

// Walks through what one character has gained, granting each skill, arte and title as its entry
// comes up on a panel. Start applies the level-up, notes which kinds of growth are waiting and
// lays out their banners; Advance then runs the skill, arte and title steps in that order, moving
// on at a confirm. A skip goes to ApplyAll, which grants everything left at once, including for
// the units and characters queued in the manager. The manager holds a pointer to the current task,
// which the task's destructor has it drop.
constexpr const char* kGadgets[4] = {"E_A018", "E_A019", "E_A024", "E_A062"};
constexpr uint32_t kSkillText = 180009, kArteText = 180010, kTitleText = 180011;
// A search that finds nothing parks its cursor on the matching value here.
constexpr int32_t kSkillIds = 1024, kArteIds = 2048;

const char* TextOr(uint32_t id) {
  const char* t = GetTextById(id);
  return t ? t : "";
}

}  // namespace

namespace BTL {

CBtl2DGrowTask::CBtl2DGrowTask(CTask* parent) : CTask(parent) {
  sounds_.Init(1);
  const HudHooks& h = GetHudHooks();
  panel_ = h.infoCreate ? h.infoCreate() : nullptr;
}

CBtl2DGrowTask::~CBtl2DGrowTask() {
  const HudHooks& h = GetHudHooks();
  for (uint64_t handle : banners_) {
    // The effect may have ended by itself, so it is released only while it is still active.
    if (handle && h.effectActive && h.effectActive(handle) && h.releaseEffect) h.releaseEffect(handle);
  }
  if (panel_ && h.infoEnd) h.infoEnd(panel_);
  sounds_.Stop(0, 0);
  if (CBtl2DManagerTask* m = Get2DManager()) m->ForgetGrowTask(this);
}

int32_t CBtl2DGrowTask::Chara() const {
  // A character id takes precedence over a unit id, and 0 means that neither leads to a character.
  if (charaId_ != 0) return charaId_;
  HudUnitInfo u;
  return unitId_ != 0 && HudGetUnit(unitId_, &u) ? u.charaId : 0;
}

// A party unit's record is the game data's record of its character.
CPCStatus* CBtl2DGrowTask::Status() const {
  const int32_t chara = Chara();
  return chara != 0 ? GetGameData().GetPCStatus(chara) : nullptr;
}

void CBtl2DGrowTask::Start() {
  const bool forChara = unitId_ == 0 && charaId_ != 0;
  CPCStatus* status = Status();
  // The level-up runs before the skill and arte searches and, unlike their entries, waits for no
  // confirm.
  if (status && LevelUpFully(*status)) flags_ |= kLevelUp;
  // This search only sets the flag and the cursor; the skill is mastered later, when FindSkill
  // shows it.
  skillCursor_ = status ? NextMasterableSkill(*status, 0) : -1;
  if (skillCursor_ >= 0) {
    flags_ |= kSkill;
  } else {
    skillCursor_ = kSkillIds;
  }
  arteCursor_ = status ? NextLearnableArte(*status, 0) : -1;
  if (arteCursor_ >= 0) {
    flags_ |= kArte;
  } else {
    arteCursor_ = kArteIds;
  }
  if (status && CBtl2DManagerTask::FindNewTitle(Chara()) != 0) flags_ |= kTitle;
  const HudHooks& h = GetHudHooks();
  if (forChara && h.supportSet) h.supportSet(charaId_);
  MakeBanners(forChara);
  // The walk begins at the skill step even when there are no skills, as RunStep passes over an
  // empty step in the same call.
  flags_ |= kStepSkills | kNothingShown;
  forChara_ = forChara;
  sounds_.Play("SEL_KZ5_BTL_LEVEL_UP", 0, 100.0f, 0.0f, 0, 0, 0);
  flags_ |= kStarted;
}

void CBtl2DGrowTask::MakeBanners(bool forChara) {
  int a = 0;
  for (uint32_t bit = kLevelUp; bit <= kTitle; bit <<= 1) a += (flags_ & bit) ? 1 : 0;
  bannerScale_ = forChara ? 0.5f : 0.875f;
  const float x = forChara ? 144.0f : 0.0f;
  const float step = forChara ? 40.0f : 70.0f;
  // The first row is raised by half a step for each further banner, which centres the stack. Three
  // banners for a unit stand at -70, 0 and 70; three for a character at -64, -24 and 16.
  float y = forChara ? -24.0f - float(a - 1) * 20.0f : -float(a - 1) * 35.0f;
  const HudHooks& h = GetHudHooks();
  for (int i = 0; i < 4; ++i) {
    if (!(flags_ & (kLevelUp << i))) continue;
    bannerY_[bannerCount_] = y;
    size_t size = 0;
    const void* gadget = h.residentGadget ? h.residentGadget(kGadgets[i], &size) : nullptr;
    if (gadget && h.createEffect) {
      base::Result<std::vector<uint8_t>> data = UnpackGadgetPack(base::ByteView(gadget, size));
      if (data.ok()) banners_[bannerCount_] = h.createEffect(data->data(), data->size(), 0, 0, bannerScale_, {x, y, 0});
    }
    // The row is used up even when no effect could be made, so the other banners keep their
    // places.
    ++bannerCount_;
    y += step;
  }
}

bool CBtl2DGrowTask::Confirmed() const {
  const HudHooks& h = GetHudHooks();
  if (!h.actionPressed) return false;
  const bool keyboard = h.inputDeviceKind && h.inputDeviceKind() == kKeyboardMouse;
  return h.actionPressed(kActionConfirm) || (keyboard && h.actionPressed(kActionKeyConfirm));
}

bool CBtl2DGrowTask::Skipped() const {
  const HudHooks& h = GetHudHooks();
  const bool keyboard = h.inputDeviceKind && h.inputDeviceKind() == kKeyboardMouse;
  // The cancel action counts when it is released, the keyboard's own cancel key when it is
  // pressed.
  return (h.actionReleased && h.actionReleased(kActionCancel)) ||
         (keyboard && h.actionPressed && h.actionPressed(kActionKeyCancel));
}

void CBtl2DGrowTask::ShowEntry(const char* name, uint32_t textId) {
  entryName_ = name ? name : "";
  panelText_ = TextOr(textId);
  const HudHooks& h = GetHudHooks();
  if (panel_ && h.infoSetText) h.infoSetText(panel_, panelText_);
}

bool CBtl2DGrowTask::FindSkill() {
  CPCStatus* status = Status();
  const int32_t s = status ? NextMasterableSkill(*status, skillCursor_) : -1;
  if (s < 0) {
    skillCursor_ = kSkillIds;
    return false;
  }
  // The skill is granted as its entry appears, not when the player confirms it, and the cursor
  // moves past it for the next search.
  MasterSkill(*status, s);
  skillCursor_ = s + 1;
  const game::state::TableRecord r = game::state::FindSkill(s);
  ShowEntry(TextOr(uint32_t(r.Word(game::state::SkillWords::kNameText))), kSkillText);
  return true;
}

bool CBtl2DGrowTask::FindArte() {
  CPCStatus* status = Status();
  const int32_t a = status ? NextLearnableArte(*status, arteCursor_) : -1;
  if (a < 0) {
    arteCursor_ = kArteIds;
    return false;
  }
  LearnArte(*status, a);
  arteCursor_ = a + 1;
  const game::state::TableRecord r = game::state::FindArts(a);
  ShowEntry(TextOr(uint32_t(r.Word(game::state::ArtsWords::kNameText))), kArteText);
  return true;
}

bool CBtl2DGrowTask::FindTitle() {
  CPCStatus* status = Status();
  const int32_t title = status ? CBtl2DManagerTask::FindNewTitle(Chara()) : 0;
  if (title == 0) return false;
  // Titles have no cursor: the search takes only the character, so learning the title is what lets
  // the next search move on.
  status->LearnTitle(title);
  const HudHooks& h = GetHudHooks();
  const char* name = h.titleName ? h.titleName(title) : nullptr;
  ShowEntry(name, kTitleText);
  return true;
}

// Returns true while the step holds the panel and false once it has handed over to the next one.
// The first entry of a step needs no confirm. With two skills, the first shows at once, a confirm
// brings the second, and another confirm finds none and opens the arte step, whose first entry
// appears in that same call.
bool CBtl2DGrowTask::RunStep(uint32_t bit, bool (CBtl2DGrowTask::*find)(), uint32_t next, bool confirm) {
  if (flags_ & kNothingShown) {
    if ((this->*find)()) {
      flags_ = (flags_ & ~kNothingShown) | kEntryShown;
      return true;
    }
  } else {
    if (!confirm) return true;
    if ((this->*find)()) return true;
  }
  flags_ = (flags_ & ~bit) | next;
  if (next != kStepFinal) flags_ |= kNothingShown;
  return false;
}

void CBtl2DGrowTask::Advance() {
  if (!(flags_ & kStarted) || (flags_ & kSkipped)) return;
  if (Skipped()) {
    ApplyAll();
    flags_ |= kSkipped | kDone;
    return;
  }
  // The confirm is read once for all steps, and a step that has just opened does not use it, so
  // one press cannot run past an entry unseen.
  const bool confirm = Confirmed();
  bool held = (flags_ & kStepSkills) && RunStep(kStepSkills, &CBtl2DGrowTask::FindSkill, kStepArtes, confirm);
  if (!held && (flags_ & kStepArtes)) held = RunStep(kStepArtes, &CBtl2DGrowTask::FindArte, kStepTitles, confirm);
  if (!held && (flags_ & kStepTitles)) held = RunStep(kStepTitles, &CBtl2DGrowTask::FindTitle, kStepFinal, confirm);
  // The press that closes the last title also ends the walk here. If no title was shown, the walk
  // waits at this step for a confirm.
  if (!held && (flags_ & kStepFinal) && confirm) flags_ = (flags_ & ~kStepFinal) | kDone | kNothingShown;
  const HudHooks& h = GetHudHooks();
  if (forChara_ && (flags_ & kDone) && h.supportHide) h.supportHide();
  if (panel_ && h.infoUpdate) h.infoUpdate(panel_);
}

void CBtl2DGrowTask::ApplyAll() {
  CBtl2DManagerTask* m = Get2DManager();
  bool fromUnits = unitId_ != 0;
  for (;;) {
    if (CPCStatus* status = Status()) ApplyAllGrowth(*status, Chara());
    // The finished id must leave its queue before index 0 is read again, or the loop would take
    // the same one for ever.
    if (m && fromUnits) m->RemoveGrowUnit(unitId_);
    if (m && !fromUnits) m->RemoveGrowChara(charaId_);
    // Both ids are cleared because Chara prefers the character id; one left over would hide the
    // next unit.
    unitId_ = charaId_ = 0;
    skillCursor_ = arteCursor_ = 0;
    if (!m) return;
    // Queued units are finished before queued characters.
    if (m->GetGrowUnitCount() != 0) {
      unitId_ = m->GetGrowUnit(0);
      fromUnits = true;
    } else if (m->GetGrowCharaCount() != 0) {
      charaId_ = m->GetGrowChara(0);
      fromUnits = false;
    } else {
      return;
    }
  }
}

void CBtl2DGrowTask::DrawPanel() {
  // The panel stays hidden until a first entry has been shown, even though the banners are made at
  // the start.
  if ((flags_ & (kStarted | kEntryShown)) != (kStarted | kEntryShown)) return;
  ::SetTextSlotString(0, entryName_, "");
  const HudHooks& h = GetHudHooks();
  if (panel_ && h.infoDraw) h.infoDraw(panel_);
}

// The manager's notices.

void CBtl2DManagerTask::StartGrow(int32_t unitId, int32_t charaId) {
  // The old notice is only marked dead and may be destroyed after its successor has been stored.
  if (grow_) {
    grow_->AddFlags(kDead);
    grow_ = nullptr;
  }
  if (!main_) return;
  auto* t = new (kHeapTag, "戦闘2Dマネージャ:CBtl2DGrowTask") CBtl2DGrowTask(main_);
  if (!t) return;
  grow_ = t;
  // A non-zero unit id decides the kind. The id has to be set before Start, which looks up the
  // status record through it.
  growIsUnit_ = unitId != 0;
  if (growIsUnit_) {
    t->SetUnit(unitId);
  } else {
    t->SetChara(charaId);
  }
  t->Start();
}

void CBtl2DManagerTask::StartGrowUnit(int32_t unitId) { StartGrow(unitId, 0); }
void CBtl2DManagerTask::StartGrowChara(int32_t charaId) { StartGrow(0, charaId); }
bool CBtl2DManagerTask::IsGrowUnitBusy() const { return grow_ && !grow_->IsDead() && growIsUnit_ && grow_->IsBusy(); }
bool CBtl2DManagerTask::IsGrowCharaBusy() const { return grow_ && !grow_->IsDead() && !growIsUnit_ && grow_->IsBusy(); }

void CBtl2DManagerTask::EndGrowUnit() {
  // Ends the notice only if it is a unit's, so a character's notice in progress is left alone.
  if (grow_ && growIsUnit_) {
    grow_->AddFlags(kDead);
    grow_ = nullptr;
  }
}

void CBtl2DManagerTask::EndGrowChara() {
  if (grow_ && !growIsUnit_) {
    grow_->AddFlags(kDead);
    grow_ = nullptr;
  }
}

void CBtl2DManagerTask::ForgetGrowTask(const CBtl2DGrowTask* task) {
  // The comparison protects a newer notice: when a replaced task is destroyed late, the pointer
  // already names its successor and must stay.
  if (grow_ == task) grow_ = nullptr;
}

}  // namespace BTL
