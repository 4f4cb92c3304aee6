#include "tools/demo_motion.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/demo_model.h"
#include "tools/effect_pack_writer.h"
#include "tools/lookat_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"

namespace tools {
namespace {

// A body model that draws: the demo model's skeleton (.bld), model
// description (.spm) over its geometry (.spv), bone links (.cls), materials
// (.mtr), clip (.anm) and texture (.txm over .txv), `scale` times as large;
// with `entries`, those of another model of the demo model's kind.
RegistryModel DrawableBodyModel(const std::string& name, float scale = 1.0f,
                                const std::array<Bytes, 10>* entries = nullptr) {
  const std::array<Bytes, 10> pack = entries ? *entries : DemoModelEntries(scale);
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

// The battle motions share three small clips: standing, moving and acting.
constexpr const char* kBattleClips[3] = {"btl/STAND", "btl/MOVE", "btl/ACT"};

const char* BattleClipFormat(int n) {
  if (n == 0 || n == 500) return "%s/STAND";
  if ((n >= 1 && n <= 9) || (n >= 200 && n <= 215)) return "%s/MOVE";
  return "%s/ACT";
}

std::string BattleMotionName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "BTL_%03d", n);
  return name;
}

// The battle names of the unit sets: the party members' and the enemies'.
std::vector<std::string> BattleUnitNames() {
  std::vector<std::string> names(kDemoPartyModels, kDemoPartyModels + 9);
  names.insert(names.end(), kDemoBattleEnemies, kDemoBattleEnemies + 3);
  return names;
}

// With `swing`, the acting clip swings the arm (bone 2) about z from 60
// degrees back to 60 degrees forward: the sword's stroke.
Bytes BattleMotionLibrary(bool swing = false) {
  std::vector<NamedBytes> clips;
  for (const char* name : kBattleClips) {
    ClipImage clip;
    clip.length = std::string(name) == "btl/STAND" ? 1000.0f : 500.0f;
    if (swing && std::string(name) == "btl/ACT") {
      ClipTrack arm;
      arm.id = 2;
      arm.kind = 0x102;
      arm.timeFormat = 1;
      arm.components = 4;
      arm.times = {0, 250, 500};
      arm.values = {0, 0, 0.5f, 0.8660254f, 0, 0, 0, 1, 0, 0, -0.5f, 0.8660254f};
      clip.tracks = {arm};
    }
    clips.push_back({name, WriteMotionClip(clip)});
  }
  return WriteMotionLibraryPack(clips);
}

}  // namespace

const char* const kDemoBattleEnemies[3] = {"EN_SLIME", "EN_WOLF", "EN_GOLEM"};

std::vector<int> DemoBattleMotionNumbers() {
  std::vector<int> numbers;
  for (int n = 0; n <= 47; ++n) numbers.push_back(n);
  for (int n = 200; n <= 215; ++n) numbers.push_back(n);
  for (int n = 500; n <= 506; ++n) numbers.push_back(n);
  return numbers;
}

Bytes DemoLineGadget() {
  Fps4Entry part;
  part.name = "LINE";
  part.data = Bytes(16, 0);
  return WritePackedStored(WriteFps4({part}, Fps4Options()).pack);
}

Bytes DemoBattlePartyPack(bool swing) {
  CharaPackDesc d;
  d.motions = BattleMotionLibrary(swing);
  d.members = {{"name=OBJ_B501_LINE_01", DemoLineGadget()}, {"name=OBJ_B500_LINE_00", DemoLineGadget()}};
  d.packing = Fps4Packing::kKwzcZlib;
  return WriteCharaPack(d);
}

Bytes DemoBattleEnemyPack(const std::vector<std::string>& enemies) {
  std::vector<RegistryModel> models;
  for (const std::string& e : enemies) {
    const std::array<Bytes, 10> body = DemoModelEntries(kDemoBattleBodyScale, DemoBodyLook(e, kDemoBattleBodyScale));
    models.push_back(DrawableBodyModel(e + "_BODY", kDemoBattleBodyScale, &body));
  }
  CharaPackDesc d;
  d.models = WriteModelRegistryPack(models);
  d.motions = BattleMotionLibrary();
  d.packing = Fps4Packing::kKwzcZlib;
  return WriteCharaPack(d);
}

Bytes DemoMotionDefines() {
  MotionStepDesc idle{"%s/IDLE", "demo", {}};
  MotionStepDesc walk{"%s/WALK", "demo", {{22, 1.5f}}};
  MotionStepDesc turn{"%s/IDLE", "demo", {{23, 0}, {1, 0}}};
  std::vector<MotionSetDesc> sets = {{"DEMO_PC", {{"IDLE", {idle}}, {"WALK", {walk}}, {"TURN_R", {turn}}}},
                                     {"DEMO_NPC", {{"IDLE", {idle}}}}};
  // "BTL_<name>_DEF": every battle motion as one step of a shared clip.
  for (const std::string& name : BattleUnitNames()) {
    MotionSetDesc set{"BTL_" + name + "_DEF", {}};
    for (int n : DemoBattleMotionNumbers())
      set.defines.push_back({BattleMotionName(n), {{BattleClipFormat(n), "btl", {}}}});
    sets.push_back(set);
  }
  return WriteMotionDefines(sets);
}

Bytes DemoMotionScripts() {
  std::vector<MotionScriptDesc> scripts = {{"DEMO_IDLE",
                                            {{"", {{1, 0, "IDLE"}}},
                                             {"IDLE", {{3, 0, "WALK", 1, 0.2f}, {18, 0, "IDLE"}}},
                                             {"WALK", {{2, 0, "IDLE", 1, 0.2f}}}}}};
  // "BTL_<name>_SCR": standing by default.
  for (const std::string& name : BattleUnitNames())
    scripts.push_back({"BTL_" + name + "_SCR", {{"", {{1, 0, BattleMotionName(0)}}}}});
  return WriteMotionScripts(scripts);
}

// The demo character's gadget: an effect pack (packed, as character pack
// members are) with one model, the demo model at a fifth of its size.
Bytes DemoGadgetMember() {
  std::array<Bytes, 10> parts = DemoModelEntries(0.2f, DemoLampLook(0.2f));
  return WritePackedStored(
      WriteModelEffectPack("EF_DEMO_LAMP", "EF_DEMO_LAMP/MDL_GADGET", std::vector<Bytes>(parts.begin(), parts.end())));
}

Bytes DemoCharaPack() {
  ClipImage clip;
  clip.length = 1000.0f;
  CharaPackDesc d;
  const std::array<Bytes, 10> leader = DemoModelEntries(1.0f, DemoPersonLook(DemoRole::kLeader, 1.0f));
  d.models = WriteModelRegistryPack({DrawableBodyModel("DEMO_BODY", 1.0f, &leader)});
  d.motions = WriteMotionLibraryPack({{"demo/IDLE", WriteMotionClip(clip)}, {"demo/WALK", WriteMotionClip(clip)}});
  d.members = {{"name=DEMO_SWORD", Bytes(16, 1)}, {"name=EF_DEMO_LAMP", DemoGadgetMember()}};
  d.textureHeader = WriteTextureBlock({}).header;
  d.textureData = Bytes(16, 0);
  return WriteCharaPack(d);
}

const char* const kDemoPartyModels[9] = {"BOK_C000", "MIV_C000", "DUL_C000", "ZEF_C000", "GOW_C000",
                                         "TAS_C000", "NIB_C000", "TOR_C000", "MNS_C000"};

Bytes DemoPartyPack(const char* model, bool trailTexture) {
  CharaPackDesc d;
  const DemoModelLook look = DemoBodyLook(model, kDemoBattleBodyScale);
  const bool leader = std::string(model) == kDemoPartyModels[0];
  const std::array<Bytes, 10> body = leader ? DemoSwordModelEntries(kDemoBattleBodyScale, trailTexture, look)
                                            : DemoModelEntries(kDemoBattleBodyScale, look);
  d.models = WriteModelRegistryPack({DrawableBodyModel(std::string(model) + "_BODY", kDemoBattleBodyScale, &body)});
  d.packing = Fps4Packing::kKwzcZlib;
  return WriteCharaPack(d);
}

Bytes DemoFieldBodies() {
  const float s = kDemoBattleBodyScale;
  const std::pair<const char*, DemoModelLook> bodies[4] = {{"DEMO_WOLF_BODY", DemoWolfLook(s)},
                                                           {"DEMO_PERSON_BODY", DemoPersonLook(DemoRole::kPerson1, s)},
                                                           {"DEMO_SHOP_BODY", DemoPersonLook(DemoRole::kShopkeeper, s)},
                                                           {"DEMO_CARDS_BODY", DemoPersonLook(DemoRole::kPerson2, s)}};
  std::vector<RegistryModel> models;
  for (const auto& [name, look] : bodies) {
    const std::array<Bytes, 10> body = DemoModelEntries(s, look);
    models.push_back(DrawableBodyModel(name, s, &body));
  }
  return WriteModelRegistryPack(models);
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
  // The gadget "KK_DEMO_LAMP" of the gadget list hangs on the arm (bone 2).
  row.namedValues = {{"KK_DEMO_LAMP", 2}};
  std::vector<ChrRowDesc> rows{row};
  for (const char* model : kDemoPartyModels) {
    ChrRowDesc party;
    party.name = model;
    party.parts[0] = std::string(model) + "_BODY";
    party.skeleton = "BB_DEMO";
    rows.push_back(party);
  }
  // The demo map's leader wears the body of a party member's pack, its
  // person, townspeople and wolf symbol the map pack's own bodies
  // (DemoFieldBodies); all stand and walk by the demo NPC motions (as do
  // the world map's field enemy and its vehicles).
  for (const auto& [name, body] : {std::pair<const char*, const char*>{"DMAP_LEADER", "MIV_C000_BODY"},
                                   std::pair<const char*, const char*>{"DEMO_WOLF", "DEMO_WOLF_BODY"},
                                   std::pair<const char*, const char*>{"DEMO_PERSON", "DEMO_PERSON_BODY"},
                                   std::pair<const char*, const char*>{"DEMO_SHOP", "DEMO_SHOP_BODY"},
                                   std::pair<const char*, const char*>{"DEMO_CARDS", "DEMO_CARDS_BODY"},
                                   // the world map's field enemy, its body a symbol model of
                                   // "chara/field2.dat"
                                   std::pair<const char*, const char*>{"DEMO_FIELD_WOLF", "DEMO_FIELD_WOLF_BODY"},
                                   // and the world map's two vehicles, the flyer and the ship
                                   std::pair<const char*, const char*>{"OSK_M005", "ZEF_C000_BODY"},
                                   std::pair<const char*, const char*>{"SHI_F010", "GOW_C000_BODY"}}) {
    ChrRowDesc npc;
    npc.name = name;
    npc.parts[0] = body;
    npc.skeleton = "BB_DEMO";
    npc.motionSet = "DEMO_NPC";
    rows.push_back(npc);
  }
  // The battle's enemies: their body comes with their group's battle pack.
  for (const char* enemy : kDemoBattleEnemies) {
    ChrRowDesc row;
    row.name = enemy;
    row.parts[0] = std::string(enemy) + "_BODY";
    row.skeleton = "BB_DEMO";
    rows.push_back(row);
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
