// Shared set-up of the character tests: a registry model with a one-bone
// skeleton, the BODY/HEAD pack most tests register, CHR rows, and putting
// the character systems back to their start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/demo_model.h"
#include "tools/texture_block_writer.h"

namespace chara_test {

// A registry model whose skeleton is one root bone of id `boneId`; the other
// members are 16-byte fillers and an empty texture block.
inline tools::RegistryModel RegistryModel(const std::string& name, uint32_t boneId = 0x1000) {
  tools::RegistryModel m;
  m.name = name;
  for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(16, uint8_t(k));
  tools::BoneTable bones;
  tools::BoneTableBone root;
  root.id = boneId;
  bones.bones = {root};
  m.entries[1] = tools::WriteBoneTable(bones);
  m.entries[8] = tools::WriteTextureBlock({}).header;
  return m;
}

// A registry model that draws: the demo model's skeleton (.bld), model
// description (.spm) over its geometry (.spv), bone links (.cls), materials
// (.mtr) and clip (.anm), with an empty texture block.
inline tools::RegistryModel DrawableRegistryModel(const std::string& name) {
  const std::array<tools::Bytes, 10> pack = tools::DemoModelEntries();
  tools::RegistryModel m;
  m.name = name;
  m.entries[1] = pack[0];
  m.entries[6] = pack[1];
  m.entries[7] = pack[2];
  m.entries[2] = pack[5];
  m.entries[4] = pack[6];
  m.entries[0] = pack[7];
  m.entries[8] = tools::WriteTextureBlock({}).header;
  return m;
}

// The pack of BODY (root bone 0x1000) and HEAD (root bone 0x1015).
inline tools::Bytes BodyAndHeadPack() {
  return tools::WriteModelRegistryPack({RegistryModel("BODY", 0x1000), RegistryModel("HEAD", 0x1015)});
}

// A CHR row naming its parts in slot order.
inline tools::ChrRowDesc ChrRow(const std::string& name, const std::vector<std::string>& parts) {
  tools::ChrRowDesc row;
  row.name = name;
  for (size_t i = 0; i < parts.size(); ++i) row.parts[i] = parts[i];
  return row;
}

// Tasks, system flags, service hooks, the character pool, the model
// registry and the CHR aliases back to their start.
inline void ResetCharaSystems() {
  TaskSystemInit();
  ResetSystemFlags();
  SetCharaServiceHooks({});
  InitCharaPool();
  InitCharaModelRegistry();
  ClearChrAliases();
}

}  // namespace chara_test
