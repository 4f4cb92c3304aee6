// Seeds for the character pack, model registry, motion definition, motion
// script, character table and base skeleton fuzz targets, from the writers.
#include "fuzz/fuzz_seeds.h"
#include "tools/attach_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/lookat_writer.h"
#include "tools/motion_define_writer.h"
#include "tools/texture_block_writer.h"

#include <cstddef>

namespace {

tools::RegistryModel Model(const char* name, size_t txv) {
  tools::RegistryModel m;
  m.name = name;
  // Fills all ten entries with 24 bytes of their own index. Entries 8 and 9 are then replaced by a
  // texture header and txv bytes of texture data, so only 0 to 7 keep the filler.
  for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(24, uint8_t(k));
  m.entries[8] = tools::WriteTextureBlock({}).header;
  m.entries[9] = tools::Bytes(txv, 1);
  return m;
}

tools::Bytes Pack(tools::Fps4Packing packing) {
  tools::CharaPackDesc d;
  d.models = tools::WriteModelRegistryPack({Model("CHR_A", 16)});
  d.motions = tools::WriteMotionLibraryPack({{"pc/RUN", tools::Bytes(32, 0)}});
  // The names are written both plain and as name=, once with an extra offset word. SWORD, SHIELD
  // and GLOW are the names the pack target looks up, so renaming one here would lose that lookup.
  d.members = {{"name=SWORD", tools::Bytes(16, 2)}, {"SHIELD", tools::Bytes(8, 3)}, {"name=GLOW,offset", {1}}};
  d.textureHeader = tools::WriteTextureBlock({}).header;
  d.textureData = tools::Bytes(32, 0);
  d.textureDataPath = "txv,offset=16";
  d.packing = packing;
  return tools::WriteCharaPack(d);
}

tools::Bytes With(uint8_t mode, const tools::Bytes& b) {
  // The target strips this byte before it reads the pack: bit 0 means packed, bit 1 copied
  // members, and bit 2 a second SetData with a base buffer.
  tools::Bytes out{mode};
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

fuzz::Register a("chara_pack_fuzz", [](const fuzz::Emit& emit) {
  emit("plain", With(0, Pack(tools::Fps4Packing::kNone)));
  // 6 is 2 + 4, so members are copied and the base buffer is given.
  emit("copied_base", With(6, Pack(tools::Fps4Packing::kNone)));
  // Mode 1 must go with a compressed pack, as the two seeds above go with plain ones.
  emit("packed", With(1, Pack(tools::Fps4Packing::kKwzcZlib)));
});

fuzz::Register b("model_registry_fuzz", [](const fuzz::Emit& emit) {
  // Unequal texture sizes, 16 and 200 bytes, make the two models differ in length.
  emit("two", tools::WriteModelRegistryPack({Model("CHR_A", 16), Model("CHR_B", 200)}));
});

fuzz::Register c("motion_defines_fuzz", [](const fuzz::Emit& emit) {
  tools::MotionStepDesc run{"%s/RUN", "pc", {{1, 0}}};
  tools::MotionStepDesc walk{"%s/WALK", "pc", {{4, 2}, {14, 0.1f}, {19, -1}}};
  // Covers a set with two motions, one of them of two steps, beside a set with a single motion.
  emit("sets", tools::WriteMotionDefines({{"PC", {{"RUN", {run}}, {"TWO", {run, walk}}}}, {"A", {{"X", {walk}}}}}));
});

fuzz::Register d("motion_scripts_fuzz", [](const fuzz::Emit& emit) {
  emit("scripts", tools::WriteMotionScripts({{"IDLE_ONLY", {{"", {{1, 0, "IDLE"}}}}},
                                             {"RUNNER", {{"RUN", {{6, 4, "WALK", 1, 0.2f}, {18, 0, ""}}}}}}));
});

}  // namespace

namespace {

fuzz::Register e("chr_table_fuzz", [](const fuzz::Emit& emit) {
  tools::ChrRowDesc pc;
  pc.name = "PC";
  pc.parts[0] = "BODY";
  pc.skeleton = "BB_PC";
  pc.extraParts = {"SWORD"};
  pc.namedValues = {{"HEIGHT", 180}};
  pc.colors = {{{255, 0, 0, 255}, 0}};
  pc.partFlags = {1};
  pc.texturePairs = {{"A", "B"}};
  pc.records.resize(1);
  tools::ChrRowDesc npc;
  npc.name = "NPC";
  // A row with most fields filled stands beside one with only a name, so both full and empty lists
  // are parsed.
  emit("rows", tools::WriteChrTable({pc, npc}));
});

fuzz::Register g("lookat_fuzz", [](const fuzz::Emit& emit) {
  tools::LookAtEntryDesc a, b;
  a.name = "LOOK_PC";
  b.name = "LOOK_NPC";
  emit("two", tools::WriteLookAtTable({a, b}));
});

fuzz::Register f("basebones_fuzz", [](const fuzz::Emit& emit) {
  emit("two", tools::WriteBaseBones({{"BB_PC", tools::Bytes(32, 7)}, {"E0", tools::Bytes(8, 1)}}));
});

fuzz::Register h("attach_fuzz", [](const fuzz::Emit& emit) {
  std::vector<tools::AttachRecordDesc> records(3);
  // Among the third values, the 1 in the first record equals the index of the second record, and
  // the 2 in the last record equals its own index. Reordering the records would break these
  // matches.
  records[0].entries = {
      {"common", "%s", 0x1000, "BELT"}, {"hero", "HERO", 0x1015, "SWORD"}, {"fx_%s", "H*RO", 1, "GLOVE"}};
  records[1].entries = {{"%s_l", "%s", 0x1020, "%s_L"}};
  records[2].entries = {{"x", "%s", 2, "LOOP"}};
  emit("nested", tools::WriteAttachTable(records));
});

}  // namespace
