// The three numbers of a skill's SK record (a at +52, b at +56, c at +60)
// that the unit checks scale by; 0 for a skill without a record.
#pragma once
#include <cstdint>

#include "battle/core/tables/table_view.h"
#include "battle/core/tables/tables.h"

namespace BTL {

inline float SkillNumber(int32_t skill, int32_t which) {
  const uint8_t* r = CKz5BtlFileSK::GetRecordById(uint32_t(skill));
  return r && which >= 0 && which < 3 ? BtlF32(r, 52 + 4 * uint32_t(which)) : 0.0f;
}
inline float SkillA(int32_t skill) { return SkillNumber(skill, 0); }
inline float SkillB(int32_t skill) { return SkillNumber(skill, 1); }
inline float SkillC(int32_t skill) { return SkillNumber(skill, 2); }

}  // namespace BTL
