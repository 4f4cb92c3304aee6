// The battle's sound-effect pool: an SePool beside a list of the labels it
// has played, so that battle code can ask whether a sound of a label still
// plays and stop it by label. Finished sounds leave the list at the next
// update.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/game/se_pool.h"

namespace BTL {

class KeptSePool {
 public:
  struct Kept {
    char label[64];
    uint16_t playId;
  };

  // SePool::Init with the slot count; room for 32 kept records.
  void KeepInit(uint32_t slots);
  // Stops every slot at once, empties the list, destroys the pool.
  void KeepDestroy();
  // The pool's update, then every record whose sound no longer plays is
  // dropped (the others keep their order).
  void KeepUpdate();
  // Plays at priority 0 with the volume in percent and the setting as the
  // play parameter, and keeps {label, play id} (also for play id 0).
  uint16_t PlayAndKeep(const char* label, float setting, float volume);
  bool FindKept(const char* label) const;
  // Stops (fade 0) and drops every record of the label.
  void StopKept(const char* label);
  bool HasKept() const { return !kept_.empty(); }
  void StopAllKept();

  SePool& Pool() { return pool_; }
  const std::vector<Kept>& KeptRecords() const { return kept_; }

 private:
  SePool pool_;
  std::vector<Kept> kept_;
};

}  // namespace BTL
