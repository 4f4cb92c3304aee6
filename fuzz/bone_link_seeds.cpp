// Seeds for bone_link_fuzz: link sets from the writer.
#include "fuzz/fuzz_seeds.h"
#include "tools/bone_table_writer.h"

// Emits a floor of two triangles at height -2 on bone 1, alone and together with a link for bone 2
// that has no triangles.
static fuzz::Register r("bone_link_fuzz", [](const fuzz::Emit& emit) {
  tools::BoneLink floor;
  floor.boneId = 1;
  floor.triangles.push_back({0, -2, -10, 0, -2, 10, 20, -2, 10});
  floor.triangles.push_back({0, -2, -10, 20, -2, 10, 20, -2, -10});
  tools::BoneLink empty;
  empty.boneId = 2;
  emit("floor", tools::WriteBoneLinkSet({floor}));
  emit("two", tools::WriteBoneLinkSet({floor, empty}));
});
