// The battle HUD manager and its small effect-driven tasks.
#include "battle/present/hud/hud_manager.h"

#include <cstring>

#include "battle/core/main_root.h"
#include "battle/core/tables/table_view.h"
#include "battle/present/hud/arts_name.h"
#include "battle/present/hud/counters.h"
#include "battle/present/hud/damage_number.h"
#include "battle/present/hud/fade_task.h"
#include "battle/present/hud/hud_world.h"
#include "battle/present/hud/result_task.h"
#include "engine/file/load_file.h"
#include "engine/packed.h"
#include "ui/text/text_language.h"

namespace {

// Heap tag under which Make allocates each task in this file.
constexpr const char* kTag = BTL::CBtl2DManagerTask::kHeapTag;
const int32_t kFadePriorities[3] = {-1, 15, 23};
// A HUD gadget pack (a few banners) unpacks to far less; a larger claim is
// a damaged header, refused before anything is allocated.
constexpr uint64_t kMaxGadgetPackSize = uint64_t{8} << 20;

// Set by the manager's constructor and cleared by its destructor, so a non-null value means that a
// manager exists. The start-up and tear-down polls rely on this.
BTL::CBtl2DManagerTask* gManager = nullptr;
// The start banners' pack, kept in its packed form and null until a pack has been accepted.
std::vector<uint8_t>* gStartInfo = nullptr;

template <typename T, typename... A>
T* Make(const char* label, A&&... args) {
  return new (kTag, label) T(std::forward<A>(args)...);
}

}  // namespace

BTL::CBtl2DManagerTask* BTL::Get2DManager() { return gManager; }

// Effect hold tasks.

BTL::CBtl2DEffectHoldTask::~CBtl2DEffectHoldTask() {
  // A handle is released only while its effect still runs; zero handles are slots where nothing
  // was created.
  const HudHooks& h = GetHudHooks();
  for (uint64_t handle : handles) {
    if (handle && h.effectActive && h.effectActive(handle) && h.releaseEffect) h.releaseEffect(handle);
  }
}

// Also false when no effect was ever created or the hook is missing, which lets the manager drop
// such a task at its next reap.
bool BTL::CBtl2DEffectHoldTask::AnyActive() const {
  const HudHooks& h = GetHudHooks();
  for (uint64_t handle : handles) {
    if (handle && h.effectActive && h.effectActive(handle)) return true;
  }
  return false;
}

void BTL::CBtl2DGaugeTask::Update() {
  const HudHooks& h = GetHudHooks();
  int32_t current = 0, maximum = 0, escape = 0;
  // Without this hook the values stay 0, and both gauges are hidden below.
  if (h.gaugeValues) h.gaugeValues(&current, &maximum, &escape);
  if (h.gaugeSet) {
    h.gaugeSet(0, current, maximum);
    h.gaugeSet(1, escape, 300);
  }
  if (h.gaugeShow) {
    // An enabled gauge is still hidden while its value is 0. Gauge 0 is the item gauge and gauge 1
    // the escape gauge, which is measured against a fixed 300.
    h.gaugeShow(0, itemEnabled != 0 && current != 0);
    h.gaugeShow(1, escapeEnabled != 0 && escape != 0);
  }
}

// The manager.

BTL::CBtl2DManagerTask::CBtl2DManagerTask(CTask* parent) : CTask(parent) {
  // Two parents keep two lifetimes apart: ClearAll kills and rebuilds what hangs under main_,
  // while the limit time and dead count under counters_ live on with their values.
  main_ = Make<CTask>("戦闘2Dマネージャ:CTask", static_cast<CTask*>(this));
  counters_ = Make<CTask>("戦闘2Dマネージャ:CTask", static_cast<CTask*>(this));
  BuildMainChildren();
  if (counters_) {
    limit_ = Make<CBtl2DLimitTimeTask>("戦闘2Dマネージャ:CBtl2DLimitTimeTask", counters_);
    dead_ = Make<CBtl2DDeadCountTask>("戦闘2Dマネージャ:CBtl2DDeadCountTask", counters_);
  }
  // Needs the combo task and both counters in place, since it positions whichever of them exist.
  LayoutCounters();
  growUnits_.reserve(4);
  growCharas_.reserve(5);
  requests_.reserve(4);
  gManager = this;
}

void BTL::CBtl2DManagerTask::BuildMainChildren() {
  // The pointers are cleared before anything is made, because after ClearAll they refer to killed
  // tasks and without main_ they must stay null.
  damageParent_ = arts_ = nullptr;
  gauge_ = nullptr;
  combo_ = nullptr;
  for (auto*& f : fades_) f = nullptr;
  if (!main_) return;
  damageParent_ = Make<CTask>("戦闘2Dマネージャ:CTask", main_);
  arts_ = Make<CBtl2DMagicArtsTask>("戦闘2Dマネージャ:CBtl2DMagicArtsTask", main_);
  gauge_ = Make<CBtl2DGaugeTask>("戦闘2Dマネージャ:CBtl2DGaugeTask", main_);
  combo_ = Make<CBtl2DComboTask>("戦闘2Dマネージャ:CBtl2DComboTask", main_);
  for (int i = 0; i < 3; ++i)
    fades_[i] = Make<CBtl2DFadeTask>("戦闘2Dマネージャ:CBtl2DFadeTask", main_, kFadePriorities[i]);
}

BTL::CBtl2DManagerTask::~CBtl2DManagerTask() {
  const HudHooks& h = GetHudHooks();
  // Brings the menu panels back into view, in case they were slid out when the manager goes away.
  if (h.slidePanels) h.slidePanels(true, 300.0f);
  // Clears the global just when it still refers to this object, so a manager made in the meantime
  // stays registered.
  if (gManager == this) gManager = nullptr;
}

// Stacks the counters downwards from y 36 in steps of 40, where only a counter that is set and
// shown takes a line. The combo lines follow: they start at 36 with no counter, 76 with one and
// 116 with both.
void BTL::CBtl2DManagerTask::LayoutCounters() {
  float y = 36.0f;
  const float x = 1216.0f;
  if (limit_ && limit_->GetLimit() != 0 && limit_->IsShown()) {
    limit_->SetPosition(x, y);
    y += 40.0f;
  }
  if (dead_ && dead_->GetGoal() != 0 && dead_->IsShown()) {
    dead_->SetPosition(x, y);
    y += 40.0f;
  }
  if (combo_) combo_->PlaceLines(x, y, 40.0f);
}

void BTL::CBtl2DManagerTask::ClearMemberPanels() {
  const HudHooks& h = GetHudHooks();
  for (int32_t p = 0; p < 4 && h.memberClear; ++p) h.memberClear(p);
}

// True when both units hold party positions 0 to 3, even if no hook is there to draw the pair. The
// panels are addressed by position, so the unit ids are translated on each call.
bool BTL::CBtl2DManagerTask::SendPair(int32_t requester, int32_t value, int32_t target) {
  const int32_t a = HudPartyPositionOfUnit(requester), b = HudPartyPositionOfUnit(target);
  if (a < 0 || a > 3 || b < 0 || b > 3) return false;
  const HudHooks& h = GetHudHooks();
  if (h.memberSetPair) h.memberSetPair(a, value, b);
  return true;
}

// Wipes the four panels and sends the kept requests again, as positions may have changed. A
// request whose requester or target has gone, or has left positions 0 to 3, is dropped.
void BTL::CBtl2DManagerTask::RefreshAutoItemRequests() {
  ClearMemberPanels();
  HudUnitInfo u;
  for (size_t i = 0; i < requests_.size();) {
    const AutoItemRequest& r = requests_[i];
    if (HudGetUnit(r.requester, &u) && HudGetUnit(r.target, &u) && SendPair(r.requester, r.value, r.target)) {
      ++i;
    } else {
      // Erasing moves the next request into this index, so `i` advances only when a request is
      // kept.
      requests_.erase(requests_.begin() + std::ptrdiff_t(i));
    }
  }
}

// A requester has at most one request. A new one overwrites the old, and one that cannot be shown
// removes it.
void BTL::CBtl2DManagerTask::ShowAutoItemRequest(int32_t requester, int32_t value, int32_t target) {
  HudUnitInfo u;
  if (!HudGetUnit(requester, &u) || !HudGetUnit(target, &u)) return;
  const bool sent = SendPair(requester, value, target);
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (requests_[i].requester != requester) continue;
    if (sent) {
      requests_[i].value = value;
      requests_[i].target = target;
    } else {
      requests_.erase(requests_.begin() + std::ptrdiff_t(i));
    }
    return;
  }
  if (sent) requests_.push_back(AutoItemRequest{requester, value, target});
}

void BTL::CBtl2DManagerTask::HideAutoItemRequest(int32_t requester) {
  HudUnitInfo u;
  if (requests_.empty() || !HudGetUnit(requester, &u)) return;
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (requests_[i].requester != requester) continue;
    // Copied out before the erase, which would leave a reference to the entry invalid.
    const int32_t target = requests_[i].target;
    requests_.erase(requests_.begin() + std::ptrdiff_t(i));
    const int32_t a = HudPartyPositionOfUnit(requester), b = HudPartyPositionOfUnit(target);
    const HudHooks& h = GetHudHooks();
    // The request is forgotten in any case, but the panel is cleared only if both units still hold
    // positions 0 to 3.
    if (a >= 0 && a <= 3 && b >= 0 && b <= 3 && h.memberClear) h.memberClear(a);
    return;
  }
}

// Marks a finished effect task dead and forgets it in the same step, so the pointer never outlives
// the task and the same kind of banner can be shown again.
void BTL::CBtl2DManagerTask::ReapEffectTasks() {
  if (startInfo_ && !startInfo_->AnyActive()) {
    startInfo_->AddFlags(kDead);
    startInfo_ = nullptr;
  }
  if (grade_ && !grade_->AnyActive()) {
    grade_->AddFlags(kDead);
    grade_ = nullptr;
  }
}

// Gives the unit's living damage group, or makes one. A group already marked dead is passed over,
// since a number added to it would vanish with it.
BTL::CBtl2DDamageGroupTask* BTL::CBtl2DManagerTask::GetDamageGroup(int32_t unitId) {
  if (!damageParent_) return nullptr;
  for (CTask* c = damageParent_->GetFirstChild(); c; c = c->GetNext()) {
    // The cast is unchecked, so nothing but damage groups may be made under damageParent_.
    auto* g = static_cast<CBtl2DDamageGroupTask*>(c);
    if (!c->IsDead() && g->GetUnitId() == unitId) return g;
  }
  return Make<CBtl2DDamageGroupTask>("戦闘2Dマネージャ:CBtl2DDamageGroupTask", damageParent_, unitId);
}

uint32_t BTL::CBtl2DManagerTask::ShowDamage(int32_t unitId, int32_t value) {
  CBtl2DDamageGroupTask* g = GetDamageGroup(unitId);
  return g ? g->AddNumber(value) : 0;
}

void BTL::CBtl2DManagerTask::NotifyPartyPanelByChara(int32_t mode, int32_t charaId, int32_t value) {
  const HudHooks& h = GetHudHooks();
  // Without the hook the position is -1, and the call ends at the next line.
  const int32_t p = h.partyPosition ? h.partyPosition(charaId) : -1;
  if (p < 0 || p > 3) return;
  if (mode == 0 && h.memberSet100) h.memberSet100(p, value);
  if (mode == 1 && h.memberSetA) h.memberSetA(p, value);
}

void BTL::NotifyPartyPanel(int32_t mode, int32_t unitId, int32_t value) {
  HudUnitInfo u;
  // Callers outside the manager may come before it exists or after the unit has gone; both are
  // ignored.
  if (!gManager || !HudGetUnit(unitId, &u)) return;
  gManager->NotifyPartyPanelByChara(mode, u.charaId, value);
}

void BTL::CBtl2DManagerTask::SetMenuPanelVisible(bool visible, float speed) {
  const HudHooks& h = GetHudHooks();
  if (h.slidePanels) h.slidePanels(visible, speed);
}

// Shows up to three start banners centred on y 360, smaller and closer together the more there
// are. One has scale 1.2 at y 360; two have scale 1.0 and pitch 72, at 324 and 396; three have
// scale 0.8 and pitch 64, at 296, 360 and 424. A call while banners are still held is ignored.
void BTL::CBtl2DManagerTask::ShowStartInfo(uint32_t kindBits) {
  if (startInfo_ || !main_) return;
  // Reorders the bits into the banners' order from top to bottom: bit 2 becomes 0, bit 0 becomes 1
  // and bit 1 becomes 2. A kindBits of 5 thus gives 3, the first two banners.
  const uint32_t bits = ((kindBits >> 2) & 1) | ((kindBits & 1) << 1) | (((kindBits >> 1) & 1) << 2);
  auto* t = Make<CBtl2DEffectHoldTask>("戦闘2Dマネージャ:CBtl2DStartInfoTask", main_);
  if (!t) return;
  // Stored before the empty check, so a call without any kind leaves a task with no effects, which
  // the next reap removes.
  startInfo_ = t;
  const int n = int(bits & 1) + int((bits >> 1) & 1) + int((bits >> 2) & 1);
  if (n == 0) return;
  const float pitch = float(3 - n) * 8.0f + 64.0f;
  float y = 360.0f - pitch * 0.5f * float(n - 1);
  t->scale = 1.2f - 0.2f * float(n - 1);
  const HudHooks& h = GetHudHooks();
  // A pack that is absent or does not unpack leaves the handles at zero; the rows are still
  // counted, but nothing is drawn.
  base::Result<std::vector<uint8_t>> pack = UnpackGadgetPack(GetStartInfoData());
  for (uint32_t bit = 0; bit < 3; ++bit) {
    if (!(bits & (1u << bit))) continue;
    t->ys[t->count] = y;
    if (pack.ok() && h.createEffect) {
      t->handles[t->count] =
          h.createEffect(pack->data(), pack->size(), bit, uint32_t(t->count), t->scale, Vec3{640.0f, y, 0.0f});
    }
    ++t->count;
    y += pitch;
  }
}

void BTL::CBtl2DManagerTask::DisplayGreat() {
  if (grade_ || !main_) return;
  auto* t = Make<CBtl2DEffectHoldTask>("戦闘2Dマネージャ:CBtl2DGrateTask", main_);
  if (!t) return;
  // Remembered before the gadget is looked up; if that fails, the task has no active effect and is
  // reaped.
  grade_ = t;
  const HudHooks& h = GetHudHooks();
  size_t size = 0;
  const void* gadget = h.residentGadget ? h.residentGadget("E_A028", &size) : nullptr;
  if (!gadget) return;
  base::Result<std::vector<uint8_t>> pack = UnpackGadgetPack(base::ByteView(gadget, size));
  if (pack.ok() && h.createEffect) {
    t->handles[0] = h.createEffect(pack->data(), pack->size(), 0, 0, 1.0f, Vec3{640.0f, 360.0f, 0.0f});
  }
  t->count = 1;
  t->ys[0] = 360.0f;
}

// Bit 0 of `flags` is the only one read. The result is the box number that the value setters below
// take, or -1 when there is no name task.
int32_t BTL::CBtl2DManagerTask::ShowArtsName(int32_t unitId, const char* text, uint32_t flags) {
  return arts_ ? arts_->Show(unitId, text, (flags & 1) != 0, 0, CBtl2DMagicArtsTask::kDefaultHold) : -1;
}

int32_t BTL::CBtl2DManagerTask::ShowArtsNamePriority(int32_t unitId, const char* text, uint32_t priority,
                                                     uint32_t flags) {
  return arts_ ? arts_->Show(unitId, text, (flags & 1) != 0, priority, CBtl2DMagicArtsTask::kDefaultHold) : -1;
}

int32_t BTL::CBtl2DManagerTask::ShowArtsNamePriorityFrames(int32_t unitId, const char* text, uint32_t priority,
                                                           uint32_t frames, uint32_t flags) {
  return arts_ ? arts_->Show(unitId, text, (flags & 1) != 0, priority, frames) : -1;
}

// The third argument of AddValue tells how the 64 bits are to be read: 1 a character, 2 a string,
// 3 a signed number, 4 an unsigned one and 5 a double.
bool BTL::CBtl2DManagerTask::SetArtsNameChar(int32_t box, int32_t unitId, uint32_t slot, uint64_t value) {
  return arts_ && arts_->AddValue(box, unitId, 1, slot, value);
}

bool BTL::CBtl2DManagerTask::SetArtsNameString(int32_t box, int32_t unitId, uint32_t slot, uint64_t value) {
  return arts_ && arts_->AddValue(box, unitId, 2, slot, value);
}

bool BTL::CBtl2DManagerTask::SetArtsNameNumber(int32_t box, int32_t unitId, uint32_t slot, int64_t value) {
  return arts_ && arts_->AddValue(box, unitId, 3, slot, uint64_t(value));
}

bool BTL::CBtl2DManagerTask::SetArtsNameUnsigned(int32_t box, int32_t unitId, uint32_t slot, uint64_t value) {
  return arts_ && arts_->AddValue(box, unitId, 4, slot, value);
}

bool BTL::CBtl2DManagerTask::SetArtsNameFloat(int32_t box, int32_t unitId, uint32_t slot, double value) {
  uint64_t bits;
  // Copies the bit pattern without converting the number, so 1.0 travels as 0x3FF0000000000000.
  std::memcpy(&bits, &value, 8);
  return arts_ && arts_->AddValue(box, unitId, 5, slot, bits);
}

void BTL::CBtl2DManagerTask::HideArtsNames(bool immediate) {
  if (arts_) arts_->HideAll(immediate);
}

// Sets a flag only; the gauge appears or vanishes at its task's next update.
void BTL::CBtl2DManagerTask::SetItemGaugeEnabled(bool on) {
  if (gauge_) gauge_->itemEnabled = on ? 1 : 0;
}

void BTL::CBtl2DManagerTask::SetEscapeGaugeEnabled(bool on) {
  if (gauge_) gauge_->escapeEnabled = on ? 1 : 0;
}

void BTL::CBtl2DManagerTask::SetLimitTimeEnabled(bool on) {
  if (limit_) limit_->SetShown(on);
}

void BTL::CBtl2DManagerTask::SetLimitTime(uint32_t frames) {
  if (limit_) limit_->SetLimit(frames);
}

void BTL::CBtl2DManagerTask::UpdateLimitTime() {
  if (limit_) limit_->Step();
}

bool BTL::CBtl2DManagerTask::HasLimitTime() const { return limit_ && limit_->GetLimit() != 0; }

// Returns -1 without a limit, which keeps that case apart from a limit that has just begun at 0.
int32_t BTL::CBtl2DManagerTask::GetLimitTimeElapsed() const {
  return HasLimitTime() ? int32_t(limit_->GetElapsed()) : -1;
}

uint32_t BTL::CBtl2DManagerTask::GetLimitTimeRemaining() const { return HasLimitTime() ? limit_->GetRemaining() : 0; }

void BTL::CBtl2DManagerTask::SetDeadCountEnabled(bool on) {
  if (dead_) dead_->SetShown(on);
}

void BTL::CBtl2DManagerTask::SetDeadCountTarget(uint32_t target) {
  if (dead_) dead_->SetGoal(target);
}

BTL::CBtl2DFadeTask* BTL::CBtl2DManagerTask::GetFadeTask(int32_t index) const {
  return index >= 0 && index < 3 ? fades_[index] : nullptr;
}

// Removes the first match only, so a unit queued twice stays queued once. An id that is not queued
// changes nothing.
void BTL::CBtl2DManagerTask::RemoveGrowUnit(int32_t unitId) {
  for (auto it = growUnits_.begin(); it != growUnits_.end(); ++it) {
    if (*it == unitId) {
      growUnits_.erase(it);
      return;
    }
  }
}

void BTL::CBtl2DManagerTask::RemoveGrowChara(int32_t charaId) {
  for (auto it = growCharas_.begin(); it != growCharas_.end(); ++it) {
    if (*it == charaId) {
      growCharas_.erase(it);
      return;
    }
  }
}

void BTL::CBtl2DManagerTask::ClearAll() {
  // Kills the tasks that the pointers below refer to, so those are cleared before anything can use
  // them.
  if (main_) main_->KillChildren();
  startInfo_ = nullptr;
  grade_ = nullptr;
  result_ = nullptr;
  BuildMainChildren();
  // The combo task is new at this point and has no position yet, while the surviving counters keep
  // their lines.
  LayoutCounters();
  ClearMemberPanels();
  requests_.clear();
}

// Makes the result task on first use, and again after EndResult or ClearAll has dropped the
// earlier one.
BTL::CBtl2DResultTask* BTL::CBtl2DManagerTask::GetResultTask() {
  if (!result_ && main_) result_ = Make<CBtl2DResultTask>("戦闘2Dマネージャ:CBtl2DResultTask", main_);
  return result_;
}

void BTL::CBtl2DManagerTask::EndResult() {
  if (result_) result_->AddFlags(kDead);
  result_ = nullptr;
}

// The battle's start-up and tear-down steps.

void BTL::Btl2DInitStart() {
  if (gManager) return;
  // The returned pointer is not kept: the constructor registers the manager in gManager, and the
  // 2D group task is its parent.
  Make<CBtl2DManagerTask>(nullptr, Get2DGroupTask());
}

bool BTL::Btl2DInitPoll() { return gManager != nullptr; }

void BTL::Btl2DInitEnd() {}

// Only marks the manager dead. The destructor clears gManager, so the poll reports the end once
// the task is really deleted, not when it was asked to go.
void BTL::Btl2DTermStart() {
  if (gManager) gManager->AddFlags(CTask::kDead);
}

bool BTL::Btl2DTermPoll() { return gManager == nullptr; }

// Reports achievement 53 when each counted skill is known to at least one of characters 1 to 9.
// Different characters may supply different skills, and the first skill nobody knows ends the
// check.
void BTL::CheckAllSkillsAchievement() {
  const HudHooks& h = GetHudHooks();
  if (!h.skillCount || !h.skillRecord || !h.skillLearned || !h.setAchievement) return;
  const uint32_t n = h.skillCount();
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* r = h.skillRecord(i);
    // Records with 0 in the word at offset 32 do not count towards the achievement.
    if (!r || BtlU32(r, 32) == 0) continue;
    const uint32_t skill = BtlU32(r, 8);
    bool learned = false;
    for (int32_t chara = 1; chara <= 9 && !learned; ++chara) learned = h.skillLearned(chara, skill);
    if (!learned) return;
  }
  h.setAchievement(53);
}

// The start-information pack.

const char* BTL::StartInfoPackName(int textLanguage) {
  // Language 0 has a pack of its own; the other languages share the second one.
  return textLanguage == 0 ? "effect/E_A023.dat" : "effect/E_A034.dat";
}

// Unpacks into a buffer of the size the header claims, after checking that claim against the
// limit. Exactly 8 MB, 8388608 bytes, still passes. An empty view is an error, so callers need no
// check of their own for a pack that was not found.
base::Result<std::vector<uint8_t>> BTL::UnpackGadgetPack(base::ByteView packed) {
  if (packed.size() == 0) return base::Error::At("no gadget pack", 0);
  base::Result<uint64_t> size = CheckUnpackedSize(packed.data(), packed.size());
  if (!size.ok()) return size.error();
  if (*size > kMaxGadgetPackSize) return base::Error::At("gadget pack claims more than 8 MB unpacked", 0);
  std::vector<uint8_t> out(static_cast<size_t>(size.value()));
  const int got = Decompress(out.data(), out.size(), packed.data(), packed.size());
  if (got != engine::kPackedOk) return base::Error::At("gadget pack does not unpack to its size", 0);
  return out;
}

// Unpacks the bytes once as a trial and throws the result away, so a damaged pack is refused here
// and the one kept before stays in use.
base::Status BTL::SetStartInfoData(base::ByteView bytes) {
  base::Result<std::vector<uint8_t>> check = UnpackGadgetPack(bytes);
  if (!check.ok()) return check.error();
  if (!gStartInfo) gStartInfo = new std::vector<uint8_t>();
  // Takes a copy, so the caller may free its buffer as soon as this returns.
  gStartInfo->assign(bytes.data(), bytes.data() + bytes.size());
  return {};
}

// The view points into the kept pack and goes stale when another pack is set. It is empty while
// none is kept.
base::ByteView BTL::GetStartInfoData() {
  return gStartInfo ? base::ByteView(gStartInfo->data(), gStartInfo->size()) : base::ByteView();
}

// A pack that cannot be read or unpacked is logged and otherwise ignored, so the battle goes on
// without start banners.
void BTL::LoadStartInfoData() {
  const char* name = StartInfoPackName(GetTextLanguage());
  uint32_t size = 0;
  base::Result<void*> file = LoadFileWithReason(name, &size, false, false);
  if (!file.ok()) {
    DebugPrintf("battle HUD: start information \"%s\": %s; the banners are not shown\n", name,
                file.error().ToString().c_str());
    return;
  }
  base::Status kept = SetStartInfoData(base::ByteView(*file, size));
  // Freed before the status is looked at, so the buffer is returned whether or not the pack was
  // accepted.
  MemFree(*file);
  if (!kept.ok()) {
    DebugPrintf("battle HUD: start information \"%s\": %s; the banners are not shown\n", name,
                kept.error().In(name).ToString().c_str());
  }
}
