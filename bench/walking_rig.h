// What the character benchmarks share: a chain of bones, one walk clip
// turning every bone, the model "BODY" of that skeleton and a character row
// wearing it whose motion set "BENCH" holds "WALK" (clip "b/WALK"), all
// registered with the model and motion systems.
#pragma once
#include <cmath>
#include <cstdint>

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

// Each bone `boneStep` from its parent along axis `boneAxis`; the clip's
// value for key k of component c of bone i is
// amplitude x sin(rate x (k (c + 1) + i)).
struct WalkingRigShape {
  int bones = 0;
  uint32_t firstBoneId = 0;
  int boneAxis = 0;
  float boneStep = 0.0f;
  float clipLength = 0.0f;
  int keys = 0;  // per track
  float amplitude = 0.0f, rate = 0.0f;
};

// A chain: each bone the child of the one before.
inline tools::Bytes WalkingRigBones(const WalkingRigShape& r) {
  tools::BoneTable t;
  for (int i = 0; i < r.bones; ++i) {
    tools::BoneTableBone b;
    b.id = r.firstBoneId + uint32_t(i);
    b.parentIndex = i - 1;
    b.translation[r.boneAxis] = r.boneStep;
    t.bones.push_back(b);
  }
  return tools::WriteBoneTable(t);
}

inline tools::Bytes WalkingRigClip(const WalkingRigShape& r) {
  tools::ClipImage image;
  image.length = r.clipLength;
  for (int i = 0; i < r.bones; ++i) {
    tools::ClipTrack t;
    t.id = r.firstBoneId + uint32_t(i);
    t.kind = 0x102;
    t.components = 4;
    t.timeFormat = 4;
    t.tick = r.clipLength / float(r.keys - 1);
    t.keyCount = uint32_t(r.keys);
    for (int k = 0; k < r.keys; ++k)
      for (int c = 0; c < 4; ++c) t.values.push_back(r.amplitude * std::sin(r.rate * float(k * (c + 1) + i)));
    image.tracks.push_back(t);
  }
  return tools::WriteMotionClip(image);
}

// The registered data; it stays in place while the systems read it.
struct WalkingRig {
  tools::Bytes bones, models, table, library, defines;
  CharaModelPackHandle pack = 0;
  MotionLibraryHandle motions = 0;
};

// Starts the motion pools, the model registry and the character system
// (after the task system) with the rig's model and the character row
// `chara`.
inline void LoadWalkingRig(WalkingRig* rig, const WalkingRigShape& shape, const char* chara) {
  InitMotionLibraryPool();
  InitCharaModelRegistry();
  rig->bones = WalkingRigBones(shape);
  tools::RegistryModel m;
  m.name = "BODY";
  for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(16, uint8_t(k));
  m.entries[1] = rig->bones;
  m.entries[8] = tools::WriteTextureBlock({}).header;
  rig->models = tools::WriteModelRegistryPack({m});
  RegisterCharaModelPack(&rig->pack, rig->models.data(), rig->models.size());
  tools::ChrRowDesc row;
  row.name = chara;
  row.parts[0] = "BODY";
  row.motionSet = "BENCH";
  rig->table = tools::WriteChrTable({row});
  (void)LoadChrTableFromMemory(rig->table.data(), rig->table.size());
  rig->library = tools::WriteMotionLibraryPack({{"b/WALK", WalkingRigClip(shape)}});
  MotionLibraryCreateFromPack(&rig->motions, rig->library.data(), rig->library.size());
  rig->defines = tools::WriteMotionDefines({{"BENCH", {{"WALK", {{"%s/WALK", "b", {}}}}}}});
  (void)LoadMotionDefinesFromMemory(rig->defines.data(), rig->defines.size());
  InitCharaSystem();
}
