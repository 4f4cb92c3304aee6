// The variant choice of the placement: which variant of a person or enemy
// entry fits the story progress, the time of day or the weather, the
// hidden rule and, for enemy symbols, the removed-symbol record, the
// appearance of defeated special enemies and the "mysd" maps.
#pragma once
#include <cstdint>

class EnemyDataFile;
class EnemyManageFile;
class FieldRow;
class NpcDataFile;

// Placement bits given by the scripts.
constexpr uint32_t kPlaceHidden = 1, kPlaceKeepCreateBit = 2, kPlaceGoalBrain = 4, kPlaceRandomFacing = 8;

// What the choice reads of the game.
struct PlacementContext {
  uint32_t progress = 0;
  const char* weather = "";
  const char* map = "";
  uint32_t areaValue = 0;
  int32_t mysdNumber = 0;
  // Whether special enemy number n (0-10) has been defeated; null: none.
  bool (*specialDefeated)(int32_t n) = nullptr;
  // A random number 0-99 (rand() % 100 when null).
  int32_t (*percent)() = nullptr;
};

// The weather name begins with "night" (any case).
bool IsNightWeather(const char* weather);
// The map name begins with "mysd" but not with "mysd34" (any case).
bool IsNumberedMysdMap(const char* map);
// Creation bits for RegisterNpc: bit 1 from placement bit 2, bit 0 from the
// variant's creation bit (0x10 for persons, 0x20 for symbols) unless
// placement bit 1 is set.
int32_t PlacementCreationBits(uint32_t variantBits, bool enemy, uint32_t placementBits);

bool PersonVariantFits(const FieldRow& v, uint32_t progress, bool night, uint32_t placementBits);
bool EnemyVariantFits(const FieldRow& v, uint32_t progress, uint32_t weatherBit, uint32_t placementBits);

// The first fitting variant of the person entry with that id; -1 for none
// (a missing entry, no variants, none fitting).
int32_t ChoosePersonVariant(const NpcDataFile& file, int32_t entryId, uint32_t placementBits,
                            const PlacementContext& game);
// The same for an enemy entry; -1 also when the entry was removed on this
// map (or its value everywhere) by the standby-enemy record.
int32_t ChooseEnemyVariant(const EnemyDataFile& file, const EnemyManageFile& manage, int32_t entryId,
                           uint32_t placementBits, const PlacementContext& game);
