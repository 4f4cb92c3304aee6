// A map's gadget placements turned into effect objects when the map is
// shown: every placement names a pack member (found in the packs of the
// live maps, else among the registered character packs). Placements that
// share a key share one effect object: it is built once, its models are
// hidden and every placement shows them through borrowed instances (kind-2
// scene objects), so a row of identical lamps costs one loaded effect. An
// instanced placement shows its effect's models by distance through a
// level-of-detail switch (a kind-3 scene object).
#pragma once
#include <cstdint>

class GadgetDataView;
struct EffectArg;

constexpr int32_t kMapGadgetEffectLimit = 512;

// The effect object of one gadget, placed by `block` (none: the defaults);
// 0 when no pack has the member or it does not load. Unless the block's
// flags hold 0x2, flag 0x2 is cleared on every scene object of the effect.
uint64_t CreateMapGadget(const char* name, const EffectArg* block);
// Spawns every placement of the view in file order, at most 512 distinct
// effect objects; the handles of the effects made go to `handles` (at most
// `room`, in the order made). The number of effect objects made.
int32_t SpawnMapGadgets(const GadgetDataView& view, uint64_t* handles, int32_t room);

// The map's hooks: the first `room` handles go to the map's slots, the
// rest are kept here for the map; release marks every one of them
// releasing (0x100) and releases it without waiting.
int32_t SpawnGadgetsOfMap(uint64_t map, const GadgetDataView& view, uint64_t* slots, int32_t room);
void ReleaseGadgetsOfMap(uint64_t map, uint64_t* slots, int32_t room);
