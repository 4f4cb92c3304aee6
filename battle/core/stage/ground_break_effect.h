// The effect object at a crack of the ground break: the resident gadget
// "E_B000" built at the crack, with the crack's size (the parameter block's
// user factor) and kind (its first user word). The task carries the stage's
// pause to the effect and ends once the effect has played out; ended
// before that (the stage unprepared or gone), it hands the releasing
// effect to the battle's kept effects.
#pragma once
#include <cstdint>

#include "battle/core/task.h"
#include "engine/math.h"

namespace BTL {

inline constexpr const char* kGroundBreakGadget = "E_B000";

class CBtlBgBreakEffectTask : public CTask {
 public:
  // A task without an effect (no gadget, data that does not expand, no
  // free effect slot) ends at its first update.
  CBtlBgBreakEffectTask(CTask* parent, const Vec3& position, float size, int32_t kind);
  ~CBtlBgBreakEffectTask() override;
  CBtlBgBreakEffectTask(const CBtlBgBreakEffectTask&) = delete;
  CBtlBgBreakEffectTask& operator=(const CBtlBgBreakEffectTask&) = delete;

  uint64_t GetEffect() const { return effect_; }
  void Prepare() override;
  void Update() override;

 private:
  uint64_t effect_ = 0;
};

}  // namespace BTL
