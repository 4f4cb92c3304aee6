#include "battle/action/main_hit.h"

#include "battle/core/main_root.h"

namespace BTL {

void CBtlMainHit::Init() {
  ClearLists();
  units_.reserve(64);
  effects_.reserve(64);
  if (!TaskIsAlive(&task_)) TaskCreate(&task_, 1, &CBtlMainHit::TaskWork, 10, this, "CBtlMainHit::TaskWork");
}

void CBtlMainHit::Term() {
  if (TaskIsAlive(&task_)) TaskKill(&task_);
  // A killed task leaves its queue at the queue's next run: it must not
  // find us.
  TaskSetUserData(&task_, nullptr);
  task_ = 0;
}

void CBtlMainHit::ClearLists() {
  units_.clear();
  effects_.clear();
}

void CBtlMainHit::AddUnit(int32_t unitId, const void* hitData) { units_.push_back({unitId, hitData}); }
void CBtlMainHit::AddEffect(int32_t slot, void (*onHit)(int32_t)) { effects_.push_back({slot, onHit}); }

void CBtlMainHit::TaskWork(TaskHandle self) {
  auto* hit = static_cast<CBtlMainHit*>(TaskGetUserData(&self));
  CBtlMainRoot* root = GetBtlMainRoot();
  if (!hit || !root || !root->IsBattleRunning()) return;
  ++hit->activeFrames_;
}

CBtlMainHit* GetBtlMainHit() {
  CBtlMainRoot* root = GetBtlMainRoot();
  return root ? static_cast<CBtlMainHit*>(root->HitManager()) : nullptr;
}

void RegisterHitUnit(int32_t unitId, const void* hitData) {
  if (CBtlMainHit* hit = GetBtlMainHit()) hit->AddUnit(unitId, hitData);
}

void RegisterHitEffect(int32_t slot, void (*onHit)(int32_t)) {
  if (CBtlMainHit* hit = GetBtlMainHit()) hit->AddEffect(slot, onHit);
}

void* CreateMainHit() {
  auto* hit = new CBtlMainHit();
  hit->Init();
  return hit;
}

void ClearMainHitLists(void* hit) {
  if (hit) static_cast<CBtlMainHit*>(hit)->ClearLists();
}

void DestroyMainHit(void* hit) { delete static_cast<CBtlMainHit*>(hit); }

}  // namespace BTL
