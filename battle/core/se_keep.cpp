/*
 * Plays sounds through a pool and records the label and id of each labelled play, so that later
 * calls can work by label until an update finds the id no longer playing or a stop drops the
 * record.
 */
#include "battle/core/se_keep.h"

#include <cstdio>
#include <cstring>

namespace BTL {

void KeptSePool::KeepInit(uint32_t slots) {
  pool_.Init(slots);
  kept_.clear();
  kept_.reserve(32);
}

void KeptSePool::KeepDestroy() {
  pool_.Stop(0, 0);
  kept_.clear();
  pool_.Destroy();
}

void KeptSePool::KeepUpdate() {
  pool_.Update();
  size_t n = 0;
  // Survivors move down in place; n never passes the record being read, so nothing unread is
  // overwritten.
  for (const Kept& k : kept_)
    if (pool_.IsPlaying(k.playId)) kept_[n++] = k;
  kept_.resize(n);
}

uint16_t KeptSePool::PlayAndKeep(const char* label, float setting, float volume) {
  if (!label) return 0;
  const uint16_t id = pool_.Play(label, 0, volume, setting, 0, 0, 0);
  Kept k{};
  std::snprintf(k.label, sizeof k.label, "%s", label);
  k.playId = id;
  kept_.push_back(k);
  return id;
}

bool KeptSePool::FindKept(const char* label) const {
  if (!label) return false;
  for (const Kept& k : kept_)
    if (std::strcmp(k.label, label) == 0) return true;
  return false;
}

void KeptSePool::StopKept(const char* label) {
  if (!label) return;
  size_t n = 0;
  for (const Kept& k : kept_) {
    if (std::strcmp(k.label, label) == 0) {
      // Id 0 marks a failed play and must not reach the pool, where Stop(0, 0) stops every slot.
      if (k.playId) pool_.Stop(k.playId, 0);
    } else {
      kept_[n++] = k;
    }
  }
  kept_.resize(n);
}

void KeptSePool::StopAllKept() {
  pool_.Stop(0, 0);
  kept_.clear();
}

}  // namespace BTL
