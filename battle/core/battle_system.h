// The battle framework as the engine core uses it: start-up of the battle
// system, the resident stage records, and whether a battle runs. Battles
// come with the battle issues; until then none is ever active.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BTL {
// Clears the 256-byte battle parameter block (screen point 640, 360,
// encounter count 1) and loads the battle data pack and the resident effect
// data (a refused set is logged once and stays empty).
void InitBattleSystem();
void LoadBtlSystemBgData();
// Query 4: true while a battle runs; `out` (optional) receives 0.
bool IsBattleActive(int query, uint32_t* out);

// The battle parameter block (256 bytes): bytes 0-127 and word 32 hold the
// encounter arguments a script sets, the after-battle callback pointer sits
// at byte 136 and word 39 holds the battle result.
constexpr size_t kBattleParamSize = 256;
constexpr size_t kBattleParamCallback = 136;
constexpr size_t kBattleParamResult = 39 * 4;
uint8_t* BattleParam();

}  // namespace BTL
