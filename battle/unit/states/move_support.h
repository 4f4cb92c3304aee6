// What the standing, moving and jumping states share: the unit's free,
// supported and levitating tests, its BS record's numbers, skills, the
// accumulated regeneration and turning to face the aim.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/core/tables/table_view.h"
#include "battle/unit/states/state_common.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_frame.h"
#include "engine/math.h"

namespace BTL::unit_move {

using unit_states::Levitating;
using unit_states::Moves;
using unit_states::Skill;

// A float and a word of the unit's BS record; 0 without a record.
inline float BsFloat(const CBtlUnitBase& u, uint32_t offset) {
  const uint8_t* bs = u.GetParamRecord();
  return bs ? BtlF32(bs, offset) : 0.0f;
}
inline int32_t BsInt(const CBtlUnitBase& u, uint32_t offset) {
  const uint8_t* bs = u.GetParamRecord();
  return bs ? BtlI32(bs, offset) : 0;
}

// Accumulated regeneration: the accumulator grows by `rate`; its whole part
// is returned and taken off, and it never goes below 0.
inline int32_t Accumulate(float* accumulator, float rate) {
  const float sum = std::max(0.0f, *accumulator + rate);
  const float whole = std::floor(sum);
  *accumulator = std::max(0.0f, sum - whole);
  return SaturateToInt(whole);
}

// The unit turns towards `aim`: yaw atan2(x, z), pitch -atan2(y, the length
// of (x, z)), no roll.
inline void FaceAim(CBtlUnitBase& u, const Vec3& aim) {
  const float flat = std::sqrt(aim.x * aim.x + aim.z * aim.z);
  u.SetRequestedRotation({-std::atan2(aim.y, flat), std::atan2(aim.x, aim.z), 0.0f});
}

}  // namespace BTL::unit_move
