// The shader programs of the feature renderers: each feature looks its
// programs up once at renderer start-up, by numeric id, in a fixed order,
// and keeps the program-table indices (0xFFFFFFFF for an id missing from
// the shader pack). Drawing code selects a program by the kept index.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kMissingProgram = 0xFFFFFFFFu;

// One start-up entry: its name and the ids it looks up, in order.
struct FeatureProgramEntry {
  const char* name;
  int32_t ids[9];
  int count;
};
constexpr int kFeatureProgramEntries = 33;
const FeatureProgramEntry& GetFeatureProgramEntry(int entry);

// Looks up every entry's programs in order (after the shader pack is
// loaded). Entry 18 empties the kept mesh hook and looks nothing up.
void InitFeaturePrograms();
// The index kept for program k of an entry; kMissingProgram when out of
// range or not looked up.
uint32_t GetFeatureProgram(int entry, int k);

// The post program slots: 21 indices (entries 6, 25, 26, 28, 30) and the
// second table of two (entry 33).
constexpr int kPostProgramSlots = 21;
uint32_t GetPostProgramSlot(int slot);
uint32_t GetPostProgramSlotAlt(int slot);

// The lookups made, in order (ids), for start-up checks and tests.
size_t GetFeatureProgramLookupCount();
int32_t GetFeatureProgramLookupId(size_t n);
