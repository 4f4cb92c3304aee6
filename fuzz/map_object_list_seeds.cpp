// Seeds for map_object_list_fuzz: lists from the writer, packed, and one
// image packed stored so that the fuzzer reaches its fields directly.
#include "fuzz/fuzz_seeds.h"
#include "tools/field_view_writer.h"
#include "tools/packed_writer.h"

static fuzz::Register r("map_object_list_fuzz", [](const fuzz::Emit& emit) {
  const std::vector<tools::MapObjectListEntry> objects = {
      {"Lamp", 7, {1, 2, 3}}, {"LAMP", 8, {}}, {"", 9, {}}, {"door", 10, {4, 5, 6}}};
  emit("zlib", tools::WriteMapObjectList(objects));
  emit("stored", tools::WritePackedStored(tools::WriteMapObjectImage(objects)));
});
