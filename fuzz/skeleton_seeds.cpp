// Seeds for skeleton_fuzz: bone tables with dynamics, constraints, follow
// bones and names, each with a clip of plain and compressed tracks.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/bone_table_writer.h"
#include "tools/motion_clip_writer.h"

static fuzz::Register r("skeleton_fuzz", [](const fuzz::Emit& emit) {
  tools::BoneTable table;
  for (uint32_t i = 0; i < 6; ++i) {
    tools::BoneTableBone b;
    b.id = i + 1;
    // The cast comes before the subtraction, so bone 0 gets -1 and the six bones form one chain.
    b.parentIndex = int32_t(i) - 1;
    b.translation[0] = 5.0f;
    table.bones.push_back(b);
  }
  table.bones[0].name = "root";
  table.bones[2].flags = 0x4;
  table.bones[4].flags = 0x10;
  table.bones[5].flags = 0x80 | 0x8;
  table.bones[1].flags = 2;
  table.dynamics.push_back(tools::BoneTableDynamics{});
  table.constraints.push_back(tools::BoneTableConstraint{});
  table.followDefaults.push_back(2.0f);
  table.bind1.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

  tools::ClipImage clip;
  clip.length = 500.0f;
  tools::ClipTrack linear;
  // Bone ids run from 1 to 6, so this equals the id of bones[1]; the compressed track below takes
  // that of bones[2].
  linear.id = 2;
  linear.kind = 0x103;
  linear.components = 3;
  linear.times = {0, 100, 400};
  linear.values = {0, 0, 0, 1, 2, 3, 4, 5, 6};
  // The copy keeps id, components and the float times; ticks of 0, 10 and 40 at 10.0f each give
  // the same 0, 100 and 400.
  tools::ClipTrack ticks = linear;
  ticks.kind = 0x101;
  ticks.timeFormat = 2;
  ticks.tick = 10.0f;
  ticks.ticks = {0, 10, 40};
  ticks.short16 = true;
  ticks.values = {0.5f, 0.5f, 0.5f, 1, 1, 1, -1, 0, 1};
  tools::ClipTrack compressed;
  compressed.id = 3;
  compressed.kind = 0x102;
  compressed.components = 4;
  compressed.timeFormat = 4;
  compressed.tick = 5.0f;
  // 80 keys of four components, stored key by key: 320 floats.
  std::vector<float> curve;
  for (int k = 0; k < 80; ++k)
    for (int c = 0; c < 4; ++c) curve.push_back(std::sin(0.1f * float(k + c)));
  tools::ClipCompression mixed;
  mixed.groups16 = 2, mixed.groups8 = 2, mixed.groups4 = 2, mixed.weighted1 = 2, mixed.weighted2 = 1;
  // Writes through the track's pointer, so it has to run before clip.tracks copies the track.
  tools::EncodeCompressedTrack(&compressed, curve, 80, mixed);
  tools::ClipTrack ground;
  ground.id = 0;
  ground.kind = 0x105;
  ground.type = 3;
  ground.timeFormat = 0;
  ground.values = {2};
  clip.tracks = {linear, ticks, compressed, ground};

  const tools::Bytes t = tools::WriteBoneTable(table);
  const tools::Bytes c = tools::WriteMotionClip(clip);
  // Low byte first, as the target's LoadU16LE reads it: a table of 300 bytes gives 0x2C, 0x01. Two
  // bytes hold sizes up to 65535.
  std::vector<uint8_t> seed = {uint8_t(t.size()), uint8_t(t.size() >> 8)};
  seed.insert(seed.end(), t.begin(), t.end());
  seed.insert(seed.end(), c.begin(), c.end());
  emit("full", seed);
  // With no bytes after the table, the target's clipSize is 0 and it passes MotionClip::Init a
  // null pointer.
  std::vector<uint8_t> tableOnly = {uint8_t(t.size()), uint8_t(t.size() >> 8)};
  tableOnly.insert(tableOnly.end(), t.begin(), t.end());
  emit("table_only", tableOnly);
});
