/*
 * Runs effects owned by the effect manager through handles, and gathers them into groups that
 * share a matrix, scale, colour and settings. A group keeps a fixed pool of items whose indices
 * move between a free list and an active list. Start takes a free item and orders its effect;
 * Update then places the living ones again and frees the dead. The manager decides whether a
 * handle is still alive, so items ask it before touching their task.
 */
#include "battle/present/system_effect.h"

#include <algorithm>

#include "battle/present/effect_manager.h"
#include "battle/present/effect_task.h"

namespace BTL {

// The fraction is taken before the counter advances, so a count of 4 yields 0, 0.25, 0.5, 0.75 and
// 1 over five calls and then holds the target. With a count of zero the result stays at start, not
// target.
void ScaleFade::Step() {
  const float fraction = count > 0.0f ? counter / count : 0.0f;
  counter = std::min(counter + 1.0f, count);
  current = {start.x + (target.x - start.x) * fraction, start.y + (target.y - start.y) * fraction,
             start.z + (target.z - start.z) * fraction};
}

void CBtlSystemEffect::Reset() {
  *this = CBtlSystemEffect();
  // Place multiplies by local, so an item without its own offset needs the identity here.
  MtxIdentity(&local);
}

bool CBtlSystemEffect::IsAlive() const {
  CBtlEffectManagerTask* m = GetEffectManager();
  return handle != 0 && m != nullptr && m->IsSystemEffectAlive(handle);
}

// An effect that is gone counts as done. For a living one the flag belongs to the row, so two
// effects of the same row give the same answer.
bool CBtlSystemEffect::IsDone() const {
  if (!IsAlive()) return true;
  return GetEffectManager()->GetEnv()->IsRowFlag3(row);
}

void CBtlSystemEffect::Stop(float fadeFrames) {
  if (!IsAlive()) return;
  CBtlEffectManagerTask* m = GetEffectManager();
  CBtlEffectTask* t = m->GetEffectTask(handle);
  // An effect already ending is left alone, so a second Stop cannot restart its fade.
  if (t == nullptr || t->IsEnding()) return;
  t->SetEndMode(3, int32_t(fadeFrames));
  m->DestroySystemEffect(handle, releaseAtOnce != 0);
}

// Each call advances the item's own scale fade by one step, so calling it twice in a frame would
// run the fade at double speed.
void CBtlSystemEffect::Place(const Matrix4* groupMatrix, const Vec3* groupScale, const float* groupColour,
                             float volumeFactor) {
  if (!IsAlive()) return;
  CBtlEffectTask* t = GetEffectManager()->GetEffectTask(handle);
  scale.Step();
  Vec3 s = scale.current;
  // The scales combine per axis: an item at 2 in a group at 0.5 ends up at 1. The matrices are
  // then multiplied in the order scale, local, group.
  if (groupScale) s = {s.x * groupScale->x, s.y * groupScale->y, s.z * groupScale->z};
  Matrix4 w, tmp;
  MtxScaling(&w, s.x, s.y, s.z);
  MtxMultiply(&tmp, &w, &local);
  if (groupMatrix)
    MtxMultiply(&w, &tmp, groupMatrix);
  else
    w = tmp;
  if (Matrix4* om = t->GetObjectMatrix()) *om = w;
  for (int i = 0; i < 4; ++i) t->SetScriptColour(i, colour[i] * (groupColour ? groupColour[i] : 1.0f));
  (void)volumeFactor;  // the effect's sound volume comes with its sound task
  t->SetStateBit(pause != 0, CBtlEffectTask::kPauseAll);
  framesRun = t->GetFrame();
}

CBtlSystemEffectGroup::CBtlSystemEffectGroup() {
  MtxIdentity(&matrix_);
  for (uint32_t i = 0; i < kItems; ++i) {
    items_[i].Reset();
    free_.push_back(i);
  }
}

// Refuses a row and key pair that is already alive; a dead item with the same pair does not block
// it.
bool CBtlSystemEffectGroup::Start(int32_t row, int32_t key, int32_t owner, int32_t colourPattern) {
  CBtlEffectManagerTask* m = GetEffectManager();
  if (m == nullptr || !m->IsEffectDataReady(row) || FindEffectByKey(row, key) != nullptr || free_.empty()) return false;
  const uint32_t index = free_.front();
  free_.erase(index);
  CBtlSystemEffect& e = items_[index];
  e.Reset();
  e.row = row;
  e.handle = m->OrderSystemEffect(row, colourPattern, owner);
  e.key = key;
  e.releaseAtOnce = releaseAtOnce_;
  e.pause = pause_;
  e.stencil = stencil_;
  e.stencilUnit = stencilUnit_;
  e.stencilValue = stencilValue_;
  // Places the effect at once, after the shared settings are copied, because Place passes the
  // pause setting on to the task.
  e.Place(&matrix_, &scale_.current, colour_, volume_);
  active_.push_back(index);
  return true;
}

void CBtlSystemEffectGroup::Free(uint32_t index) {
  active_.erase(index);
  free_.push_back(index);
}

void CBtlSystemEffectGroup::StopEffect(int32_t row, float fadeFrames, int32_t key, bool returnItem) {
  CBtlSystemEffect* e = FindEffectByKey(row, key);
  if (e == nullptr) return;
  e->Stop(fadeFrames);
  // A returned item leaves the active list, so the group no longer finds or places it while it
  // fades. Otherwise it stays active and follows the group until it dies.
  if (returnItem) Free(uint32_t(e - items_));
}

void CBtlSystemEffectGroup::StopAll(float fadeFrames, bool returnItems) {
  for (uint32_t i : active_)
    if (items_[i].IsAlive()) items_[i].Stop(fadeFrames);
  if (returnItems)
    while (!active_.empty()) Free(active_.front());
}

void CBtlSystemEffectGroup::Update() {
  // With nothing alive the group's scale fade stands still and the active list is left as it is.
  if (!IsAnyAlive()) return;
  scale_.Step();
  // Free erases from active_, so the loop walks a copy.
  const IndexList walk = active_;
  for (uint32_t i : walk) {
    CBtlSystemEffect& e = items_[i];
    if (e.handle == 0 || !e.IsAlive())
      Free(i);
    else
      e.Place(&matrix_, &scale_.current, colour_, volume_);
  }
}

bool CBtlSystemEffectGroup::IsAnyAlive() const {
  return std::any_of(active_.begin(), active_.end(), [this](uint32_t i) { return items_[i].IsAlive(); });
}

uint32_t CBtlSystemEffectGroup::CountEffect(int32_t row) const {
  return uint32_t(std::count_if(active_.begin(), active_.end(),
                                [&](uint32_t i) { return items_[i].row == row && items_[i].IsAlive(); }));
}

// True for an empty group, and dead items count as done.
bool CBtlSystemEffectGroup::AllLiveRowsFlagged() const {
  return std::all_of(active_.begin(), active_.end(), [this](uint32_t i) { return items_[i].IsDone(); });
}

CBtlSystemEffect* CBtlSystemEffectGroup::FindEffect(int32_t row, uint32_t n) {
  // The count-down runs only for living items of the row, so n is zero-based among those: n = 1
  // returns the second.
  for (uint32_t i : active_)
    if (items_[i].row == row && items_[i].IsAlive() && n-- == 0) return &items_[i];
  return nullptr;
}

CBtlSystemEffect* CBtlSystemEffectGroup::FindEffectByKey(int32_t row, int32_t key) {
  for (uint32_t i : active_)
    if (items_[i].row == row && items_[i].key == key && items_[i].IsAlive()) return &items_[i];
  return nullptr;
}

// Each setter names a group field and its item counterpart; Start copies the group's field into
// every new item.
void CBtlSystemEffectGroup::SetReleaseAtOnce(uint8_t v) {
  SetShared(&CBtlSystemEffectGroup::releaseAtOnce_, &CBtlSystemEffect::releaseAtOnce, v);
}
// An item's pause reaches its effect task through Place.
void CBtlSystemEffectGroup::SetSharedByte2(uint8_t pause) {
  SetShared(&CBtlSystemEffectGroup::pause_, &CBtlSystemEffect::pause, pause);
}
void CBtlSystemEffectGroup::SetSharedByte(uint8_t stencil) {
  SetShared(&CBtlSystemEffectGroup::stencil_, &CBtlSystemEffect::stencil, stencil);
}
void CBtlSystemEffectGroup::SetSharedValue1(int32_t unit) {
  SetShared(&CBtlSystemEffectGroup::stencilUnit_, &CBtlSystemEffect::stencilUnit, unit);
}
void CBtlSystemEffectGroup::SetSharedValue2(int32_t value) {
  SetShared(&CBtlSystemEffectGroup::stencilValue_, &CBtlSystemEffect::stencilValue, value);
}

}  // namespace BTL
