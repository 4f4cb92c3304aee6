// The tracks a clip binds to a section's channels, kept for the last few
// clips sampled: found by the clip's serial, else the least recently used
// slot is rebuilt for it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/model/motion_clip.h"

namespace gfx::model {

template <size_t N>
class TrackRowCache {
 public:
  struct Slot {
    uint32_t serial = 0, stamp = 0;
    bool empty = true;  // no channel has a track in the clip
    std::vector<const MotionTrack*> row;
  };

  // The row of `clip`; build(row) fills a fresh row with one track (or null)
  // per channel when the clip is not cached.
  template <class Build>
  const Slot& Bind(const MotionClip& clip, Build&& build) {
    Slot* slot = nullptr;
    for (Slot& s : slots_)
      if (!s.row.empty() && s.serial == clip.serial()) slot = &s;
    if (!slot) {
      slot = &slots_[0];
      for (Slot& s : slots_)
        if (s.stamp < slot->stamp) slot = &s;
      slot->serial = clip.serial();
      slot->row.clear();
      build(slot->row);
      slot->empty = true;
      for (const MotionTrack* t : slot->row)
        if (t) slot->empty = false;
    }
    slot->stamp = counter_++;
    return *slot;
  }

 private:
  std::array<Slot, N> slots_{};
  uint32_t counter_ = 1;
};

}  // namespace gfx::model
