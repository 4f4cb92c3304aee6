// Hit volumes of gadgets: each "BTL" entry of an effect pack is a battle
// map-object table whose secondary records are cubes. A set of them follows
// its owner effect object (position and rotation, every frame) as
// collision objects in the ground world of the moment: the battle map's
// while a battle runs, else the field's shared ground. At most 48 sets
// (one table of owners) and 128 boxes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/file/fps4.h"

constexpr int kGadgetAtariSets = 48;
constexpr int kGadgetAtariBoxes = 128;

// Create flag: load the sets without building their boxes.
constexpr uint32_t kGadgetAtariNoBuild = 0x2;

void GadgetAtariInit();
// One set per "BTL" entry, tagged with its owner; built at once unless
// the flags ask otherwise. A set past the 48th is not made.
void LoadGadgetAtari(const FPS4Reader& pack, uint64_t owner, uint32_t flags);
// Builds the owner's sets that have no boxes (on) or removes their boxes
// (off), while the owner is active.
void GadgetAtariEnable(uint64_t owner, bool on);
void ReleaseGadgetAtari(uint64_t owner);
// One pass of the sets' "TaskWorkGadgetAtari" tasks.
void WorkGadgetAtari();

int GadgetAtariUsedCount();
int GadgetAtariBoxUsedCount();
// The world position of box `index` of the owner's first set (false when
// there is none) and its edge.
bool GadgetAtariBoxAt(uint64_t owner, int index, float* position, float* edge);
