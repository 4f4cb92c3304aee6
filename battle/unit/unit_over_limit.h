// The over-limit gauge: side-wide points that fill during battle (the
// party's in the game data, kept between battles; the enemies' in the
// battle's state record, new each battle) and a unit's raised mode, its
// gauge level 1 to 4. The gain scaling, the side's points, rate and maximum
// level, the raise, the side evaluation of the units' gauge levels by skill
// group, and the fortune roll several skills use.
//
// Units are named by id (0x7FFFFFFF the focus unit); a missing unit gives
// 0 or false and changes nothing. Sides other than the party (1) and the
// enemies (2) hold no points.
#pragma once
#include <cstdint>

namespace BTL {

// The gain after the side-level factor, the unit's over-limit factor and
// its skills and accessories; a gain of 0 or less comes back unchanged.
float ScaleOverLimitGain(int32_t unitId, float gain);
// Adds to the points of the unit's side, each side kept within 0 and its
// maximum level x 100.
void AddOverLimitsPoint(int32_t unitId, float points);
// The points of a side (1 or 2; 0 for any other), points / 100 and the
// side's maximum level.
float GetSideOverLimitsPoint(int32_t side);
float GetSideOverLimitsRate(int32_t side);
int32_t GetSideOverLimitsMaxLevel(int32_t side);
// Rate of the unit's side at least 1.
bool IsOverLimitReady(int32_t unitId);
// Raises the unit's gauge level by up to `count` levels (at least 1),
// paying 100 points a level from its side when `pay` is set, up to the
// side's maximum level (1-4) with `useMaximum`, else up to 4. False when
// the unit is already at that cap or cannot pay for one level.
bool RaiseOverLimit(int32_t unitId, int32_t count, bool pay, bool useMaximum);
// 0 for a unit out of over-limit; else the value that the built-in table
// gives for the skill group that `selector` (0-9) picks, by how many
// raised units of the side belong to it and their capped level. A selector
// outside 0-9 gives 0.
int32_t EvalSideGaugeLevels(int32_t unitId, int32_t selector);
// 0 to 3; 2 for a missing unit.
int32_t RollFortune(int32_t unitId);

}  // namespace BTL
