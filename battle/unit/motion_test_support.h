// Test aid: a character model "UNITFIGHTER" whose battle motion set
// "BTL_UNIT_DEF" holds BTL_000, BTL_012 and BTL_712 (form 1 of move 12) but
// neither BTL_812 nor BTL_020, all the same clip; made once per test
// program (keep it in a static).
#pragma once
#include "engine/task.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/texture_block_writer.h"

namespace unit_test {

inline tools::Bytes Clip() {
  tools::ClipImage image;
  image.length = 500.0f;
  tools::ClipTrack t;
  // The same id as the single bone in MotionStage's bone table, so the track has a bone to match.
  t.id = 0x1000;
  t.kind = 0x102;
  t.components = 4;
  t.timeFormat = 4;
  t.tick = 250.0f;
  t.keyCount = 3;
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 4; ++c) t.values.push_back(0.1f * float(k + c));
  image.tracks.push_back(t);
  return tools::WriteMotionClip(image);
}

// The images are members, so the memory whose pointers go to the loaders lives as long as the
// stage.
struct MotionStage {
  tools::Bytes models, table, library, defines;
  CharaModelPackHandle pack = 0;
  MotionLibraryHandle motions = 0;
  MotionStage() {
    TaskSystemInit();
    InitMotionLibraryPool();
    InitCharaModelRegistry();
    tools::RegistryModel m;
    m.name = "UNITBODY";
    // Filler bytes for ten entries; entries 1 and 8 are replaced below by a real bone table and
    // texture header.
    for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(16, uint8_t(k));
    tools::BoneTable bones;
    tools::BoneTableBone root;
    root.id = 0x1000;
    bones.bones = {root};
    m.entries[1] = tools::WriteBoneTable(bones);
    m.entries[8] = tools::WriteTextureBlock({}).header;
    models = tools::WriteModelRegistryPack({m});
    RegisterCharaModelPack(&pack, models.data(), models.size());
    tools::ChrRowDesc row;
    row.name = "UNITFIGHTER";
    row.parts[0] = "UNITBODY";
    row.motionSet = "BTL_UNIT_DEF";
    table = tools::WriteChrTable({row});
    (void)LoadChrTableFromMemory(table.data(), table.size());
    library = tools::WriteMotionLibraryPack({{"u/MOVE", Clip()}});
    MotionLibraryCreateFromPack(&motions, library.data(), library.size());
    // With "u" put in for %s the pattern spells "u/MOVE", the name of the clip in the library pack
    // above, so the two must change together.
    defines = tools::WriteMotionDefines({{"BTL_UNIT_DEF",
                                          {{"BTL_000", {{"%s/MOVE", "u", {}}}},
                                           {"BTL_012", {{"%s/MOVE", "u", {}}}},
                                           {"BTL_712", {{"%s/MOVE", "u", {}}}}}}});
    (void)LoadMotionDefinesFromMemory(defines.data(), defines.size());
    InitCharaSystem();
  }
};

}  // namespace unit_test
