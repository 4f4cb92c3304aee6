#include "tools/demo_motion.h"

#include <array>
#include <string>
#include <vector>

#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/demo_model.h"
#include "tools/lookat_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/texture_block_writer.h"

namespace tools {
namespace {

// A body model of 32-byte stand-in entries, with one bone of its own under
// the base skeleton and an empty texture block.
RegistryModel BodyModel(const std::string& name) {
  RegistryModel body;
  body.name = name;
  for (int k = 0; k < 10; ++k) body.entries[k] = Bytes(32, uint8_t(k));
  BoneTable bones;
  BoneTableBone root;
  root.id = 0x1100;
  bones.bones = {root};
  body.entries[1] = WriteBoneTable(bones);
  body.entries[8] = WriteTextureBlock({}).header;
  return body;
}

// A body model that draws: the demo model's skeleton (.bld), model
// description (.spm) over its geometry (.spv), bone links (.cls), materials
// (.mtr), clip (.anm) and texture (.txm over .txv).
RegistryModel DrawableBodyModel(const std::string& name) {
  const std::array<Bytes, 10> pack = DemoModelEntries();
  RegistryModel body;
  body.name = name;
  body.entries[1] = pack[0];
  body.entries[6] = pack[1];
  body.entries[7] = pack[2];
  body.entries[2] = pack[5];
  body.entries[4] = pack[6];
  body.entries[0] = pack[7];
  body.entries[8] = pack[8];
  body.entries[9] = pack[9];
  return body;
}

}  // namespace

Bytes DemoMotionDefines() {
  MotionStepDesc idle{"%s/IDLE", "demo", {}};
  MotionStepDesc walk{"%s/WALK", "demo", {{22, 1.5f}}};
  MotionStepDesc turn{"%s/IDLE", "demo", {{23, 0}, {1, 0}}};
  return WriteMotionDefines(
      {{"DEMO_PC", {{"IDLE", {idle}}, {"WALK", {walk}}, {"TURN_R", {turn}}}}, {"DEMO_NPC", {{"IDLE", {idle}}}}});
}

Bytes DemoMotionScripts() {
  return WriteMotionScripts({{"DEMO_IDLE",
                              {{"", {{1, 0, "IDLE"}}},
                               {"IDLE", {{3, 0, "WALK", 1, 0.2f}, {18, 0, "IDLE"}}},
                               {"WALK", {{2, 0, "IDLE", 1, 0.2f}}}}}});
}

Bytes DemoCharaPack() {
  ClipImage clip;
  clip.length = 1000.0f;
  CharaPackDesc d;
  d.models = WriteModelRegistryPack({DrawableBodyModel("DEMO_BODY")});
  d.motions = WriteMotionLibraryPack({{"demo/IDLE", WriteMotionClip(clip)}, {"demo/WALK", WriteMotionClip(clip)}});
  d.members = {{"name=DEMO_SWORD", Bytes(16, 1)}};
  d.textureHeader = WriteTextureBlock({}).header;
  d.textureData = Bytes(16, 0);
  return WriteCharaPack(d);
}

const char* const kDemoPartyModels[9] = {"BOK_C000", "MIV_C000", "DUL_C000", "ZEF_C000", "GOW_C000",
                                         "TAS_C000", "NIB_C000", "TOR_C000", "MNS_C000"};

Bytes DemoPartyPack(const char* model) {
  CharaPackDesc d;
  d.models = WriteModelRegistryPack({BodyModel(std::string(model) + "_BODY")});
  d.packing = Fps4Packing::kKwzcZlib;
  return WriteCharaPack(d);
}

Bytes DemoChrTable() {
  ChrRowDesc row;
  row.name = "DEMO_PC";
  row.parts[0] = "DEMO_BODY";
  row.partFlags = {1};  // the body runs its own clip
  row.skeleton = "BB_DEMO";
  row.motionSet = "DEMO_PC";
  row.motionScripts[0] = "DEMO_IDLE";
  row.lookAt = "DEMO_LOOK";
  std::vector<ChrRowDesc> rows{row};
  for (const char* model : kDemoPartyModels) {
    ChrRowDesc party;
    party.name = model;
    party.parts[0] = std::string(model) + "_BODY";
    party.skeleton = "BB_DEMO";
    rows.push_back(party);
  }
  return WriteChrTable(rows);
}

Bytes DemoBaseBones() {
  BoneTable table;
  for (uint32_t id : {0x1000u, 0x1010u, 0x1015u}) {
    BoneTableBone b;
    b.id = id;
    b.parentIndex = id == 0x1000u ? -1 : int32_t(table.bones.size()) - 1;
    b.parentId = id == 0x1000u ? -1 : int32_t(table.bones.back().id);
    b.translation[1] = 10.0f;
    table.bones.push_back(b);
  }
  return WriteBaseBones({{"BB_DEMO", WriteBoneTable(table)}});
}

Bytes DemoLookAtTable() {
  LookAtEntryDesc look;
  look.name = "DEMO_LOOK";
  return WriteLookAtTable({look});
}

}  // namespace tools
