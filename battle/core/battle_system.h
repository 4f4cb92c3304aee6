// The battle framework as the engine core uses it: start-up of the battle
// system, the resident stage records, and whether a battle runs. Battles
// come with the battle issues; until then none is ever active.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BTL {
// Clears the 256-byte battle parameter block (screen point 640, 360,
// encounter count 1) and loads the resident status tables (level, skill,
// arts and strategy sets; a refused set is logged once and stays empty).
void InitBattleSystem();
// The files of the resident status tables.
inline constexpr const char* kLevelTableFile = "btl/BtlStatusLV.bin";
inline constexpr const char* kSkillTableFile = "btl/BtlStatusSK.bin";
inline constexpr const char* kArtsTableFile = "btl/BtlStatusMA.bin";
inline constexpr const char* kStrategyTableFile = "btl/BtlStatusTA.bin";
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

// The SL table of the battle data: the slash set of a name, which motion
// trails are shaped from. The battle data comes with the battle issues:
// until then no set is found.
class CKz5BtlFileSL {
 public:
  static const void* FindSet(const char* name);
};
}  // namespace BTL
