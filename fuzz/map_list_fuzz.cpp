// Arbitrary bytes as "map/maplist.dat": a list that loads is looked up by
// every entered name, by every program and row by row, with and without a
// position.
#include <cstddef>
#include <cstdint>

#include "field/map/map_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto load = LoadMapListFromBytes(data, size);
  if (!load) return 0;
  const float position[3] = {12.5f, 0.0f, -300.0f};
  for (int32_t i = 0; i < GetMapListRowCount() && i < 4096; ++i) {
    MapListRow row;
    if (!FillMapListRow(&row, i, (i & 1) ? position : nullptr)) continue;
    MapListRow again;
    int32_t index = -1;
    FindMapListEntry(&again, &index, row.name, position);
    if (row.program) FindMapListEntryByProgram(&again, &index, row.program, nullptr);
  }
  FindMapListEntry(nullptr, nullptr, "field", nullptr);
  ReleaseMapList();
  return 0;
}
