// A seeded stream of requests that keeps a battle's units busy in mixed
// states, the way a fight does: each unit holds an intent for a while
// (standing, walking, running, walking back or guarding, with a direction)
// or makes one request and then stands (a jump, a step in, a backstep, an
// arte, a hit reaction), and picks its next intent when that time is up.
// The same seed gives the same requests in the same frames; nothing is
// allocated after construction. Used by the unit-state benchmark, the
// determinism test and the unit-state fuzz target.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "battle/unit/unit_base.h"

namespace BTL {

class MixedRequests {
 public:
  static constexpr int32_t kMaxUnits = 32;
  static constexpr int32_t kMaxArtes = 8;

  // Artes are requested with these ids (MA records the caller has loaded);
  // without any, arte intents make the bare arte request.
  explicit MixedRequests(uint32_t seed, const int32_t* artes = nullptr, int32_t arteCount = 0)
      : random_(seed ? seed : 1u) {
    for (int32_t i = 0; i < arteCount && i < kMaxArtes; ++i) artes_[size_t(arteCount_++)] = artes[i];
  }

  // This frame's requests of the unit in `slot` (0 to kMaxUnits - 1; others
  // get none), added to its request word.
  void Drive(CBtlUnitBase* unit, int32_t slot) {
    if (!unit || slot < 0 || slot >= kMaxUnits) return;
    Intent& it = intents_[size_t(slot)];
    if (it.frames <= 0) Pick(unit, &it);
    --it.frames;
    unit->SetRequestBits(it.held | it.once);
    it.once = 0;
  }

 private:
  struct Intent {
    int32_t frames = 0;
    uint32_t held = 0;
    uint32_t once = 0;
  };

  uint32_t Next() {
    // xorshift32: a generator of the driver's own, apart from the game's.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
  }
  int32_t Between(int32_t lo, int32_t hi) { return lo + int32_t(Next() % uint32_t(hi - lo + 1)); }

  void Pick(CBtlUnitBase* unit, Intent* it) {
    constexpr uint32_t kHeld[] = {0, req::kWalk, req::kRun, req::kWalkBack, req::kGuard};
    constexpr uint32_t kOnce[] = {req::kJump, req::kStepIn, req::kBackstep, req::kArte, req::kHit};
    constexpr uint32_t kKinds = sizeof kHeld / sizeof kHeld[0] + sizeof kOnce / sizeof kOnce[0];
    const uint32_t kind = Next() % kKinds;
    it->held = 0;
    it->once = 0;
    if (kind < sizeof kHeld / sizeof kHeld[0]) {
      it->held = kHeld[kind];
      it->frames = Between(10, 60);
      const float angle = float(Next() % 360u) * 0.017453292f;
      unit->SetMoveDirection(std::sin(angle), std::cos(angle));
      return;
    }
    it->once = kOnce[kind - sizeof kHeld / sizeof kHeld[0]];
    it->frames = Between(20, 90);
    if (it->once == req::kArte && arteCount_ > 0) {
      const int32_t id = artes_[size_t(Next() % uint32_t(arteCount_))];
      // Half through the pending arte (taken before any request), half as a
      // queued arte behind the arte request.
      if (Next() & 1) {
        unit->SetPendingArte(id);
        it->once = 0;
      } else {
        unit->SetQueuedArte(id);
      }
    }
  }

  uint32_t random_;
  std::array<Intent, kMaxUnits> intents_{};
  std::array<int32_t, kMaxArtes> artes_{};
  int32_t arteCount_ = 0;
};

}  // namespace BTL
