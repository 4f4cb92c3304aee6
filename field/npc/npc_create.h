// Placing people and enemy symbols from the map's data files: the variant
// the choice picks is made into a character through the person command
// set_person, an NPC is bound to it and filled from the variant (facing,
// draw distance, talk values, strings, parameter-set names, flying and
// scale of a symbol, the standby list). The script commands that place
// (create_npc and its relatives, register_npc with a label) end here.
#pragma once
#include <cstdint>

#include "field/npc/npc_placement.h"
#include "field/object/field_row.h"

class EnemyManageFile;

// The optional placement block: the person id to use in place of the
// entry's id, whether to take that person's existing character, and
// whether to stand at the block's position in place of the variant's.
struct NpcPlacementBlock {
  int32_t person = 0;
  uint8_t existingChara = 0;
  uint8_t ownPosition = 0;
  int32_t x = 0, y = 0, z = 0;
};

// What the choice reads of the running game: story progress, weather, map,
// area value.
PlacementContext CurrentPlacementContext();

// The first live character of a person id (2147483647: the player); 0 for
// none.
uint64_t FirstLiveChara(int32_t person);

// The first row of table 0 of the manage file (the flying symbols) whose
// name begins the symbol name over the row's compare length (any case).
FieldRow FindFlyingRow(const EnemyManageFile& manage, const char* symbol);

// Runs set_person with the five arguments natively.
bool SetPersonWrapper(int32_t person, const char* name, int32_t x, int32_t y, int32_t z);
// The character of a variant: set_person at the variant's (or the block's)
// position, then the person's first live character; 0 for none. Variants
// of persons and of enemy symbols keep their position at +16.
uint64_t SetPersonNpcWrapper(int32_t person, const char* name, FieldRow variant, const NpcPlacementBlock* block);
uint64_t SetPersonEnemyWrapper(int32_t person, const char* name, FieldRow variant, const NpcPlacementBlock* block);

// Person id of the placed character, 0 when nothing was placed (no file,
// no entry, no fitting variant, a failed creation).
int32_t CreateNpcById(int32_t entryId, uint32_t placementBits, const NpcPlacementBlock* block);
int32_t CreateEnemyById(int32_t entryId, uint32_t placementBits, const NpcPlacementBlock* block);

namespace NpcScript {
// Binds an NPC to the character and fills it from the entry and variant of
// the NPC data file (persons) or the enemy data file (symbols).
bool RegisterNpcPack(uint64_t chara, uint32_t placementBits, FieldRow entry, FieldRow variant);
bool RegisterEnemyPack(uint64_t chara, uint32_t placementBits, FieldRow entry, FieldRow variant);
}  // namespace NpcScript
