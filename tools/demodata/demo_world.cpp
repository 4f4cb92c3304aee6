// The demo world's maps, program and texture sets.
#include "tools/demodata/demo_world.h"

#include <cstdio>

#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/dds_writer.h"
#include "tools/demo_menu_parts.h"
#include "tools/demo_motion.h"
#include "tools/demo_path_program.h"
#include "tools/field_data_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/treasure_file_writer.h"
#include "tools/trsh_writer.h"

namespace tools::demodata {

namespace {

constexpr int kBlocksX = 8, kBlocksZ = 6;
constexpr float kBlock = 1000.0f;

// A block's ground: one flat square over the block, both triangles of the
// world's area and of ground word `word`.
Bytes BlockGround(int x, int z, uint32_t word) {
  const float x0 = float(x) * kBlock - kBlock * kBlocksX * 0.5f, z0 = float(z) * kBlock - kBlock * kBlocksZ * 0.5f;
  const float x1 = x0 + kBlock, z1 = z0 + kBlock;
  std::vector<TrshTriangle> t(2);
  const float a[3] = {x0, 0, z0}, b[3] = {x1, 0, z0}, c[3] = {x1, 0, z1}, d[3] = {x0, 0, z1};
  for (int i = 0; i < 3; ++i) {
    t[0].a[i] = a[i], t[0].b[i] = c[i], t[0].c[i] = b[i];
    t[1].a[i] = a[i], t[1].b[i] = d[i], t[1].c[i] = c[i];
  }
  for (TrshTriangle& tri : t) tri.groupA = uint32_t(kDemoWorldArea), tri.groupB = word;
  return WriteTrsh(t);
}

Bytes Solid(uint8_t b, uint8_t g, uint8_t r, uint8_t a, uint32_t size) {
  Bytes pixels;
  for (uint32_t i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {b, g, r, a});
  return WriteDds(DdsBgra32(size, size, 1), pixels);
}

bool Write(const std::string& path, const Bytes& bytes) {
  if (WriteFileBytes(path, bytes)) return true;
  std::fprintf(stderr, "demodata: cannot write %s\n", path.c_str());
  return false;
}

// One dictionary of `count` textures named `prefix` + two digits, 16 x 16:
// entry 0 (the world picture) green, opaque and 32 x 32 (its draws stand
// apart in the draw log), the others lighter; entry 19 (the cell brush)
// white.
bool WriteSet(const std::string& folder, const char* file, const char* prefix, int count) {
  TextureBlockDesc block;
  char name[32];
  for (int k = 0; k < count; ++k) {
    std::snprintf(name, sizeof name, "%s%02d", prefix, k);
    const uint8_t shade = uint8_t(40 + 8 * k);
    const uint32_t size = k == 0 ? 32 : 16;
    block.textures2D.push_back({name, size, size, 1,
                                k == 19  ? Solid(255, 255, 255, 255, size)
                                : k == 0 ? Solid(40, 140, 60, 255, size)
                                         : Solid(shade, uint8_t(shade + 40), shade, 200, size)});
  }
  const TextureBlockFiles files = WriteTextureBlock(block);
  const std::string base = folder + "/UI/" + file;
  return Write(base + ".txm", files.header) && Write(base + ".txv", files.data);
}

}  // namespace

MapListEntry DemoWorldRow() { return {kDemoWorldMap, "", kDemoWorldMap, "", int16_t(-1)}; }

std::string DemoWorldProgramAssembly() {
  std::string code = ".entry go\n.interrupt irq\ngo:\n" + IntSlot(0) + NativeCall(1, "fadein");
  code += IntSlot(17) + IntSlot(1) + NativeCall(2, "set_env");
  code += IntSlot(kDemoWorldBackScopeKind) + TextSlot("backat") + IntSlot(kDemoWorldBackRadius) +
          NativeCall(3, "set_scope_circle");
  code += "idle:\n" + WaitTicks(60) + "jmp idle\n";
  // Interrupt 5: the spawn record {area, x, y, z} the second argument (40
  // above the frame) points at; the code is the first (32 above). A point
  // of the demo world's area gets its enemy, once the world's pack is in.
  const auto word = [](int k) { return "local 0x87 4 -40\nconst 7 " + std::to_string(k) + "\ncalc []\n"; };
  code += "irq:\nlocal 7 4 -32\nconst 7 1\ncalc ==\ncalc pop\njnz scope\n";
  code += "local 7 4 -32\nconst 7 5\ncalc ==\ncalc pop\njz done\n";
  code += word(0) + "const 7 " + std::to_string(kDemoWorldArea) + "\ncalc ==\ncalc pop\njz done\n";
  code += IntSlot(1) + NativeResult(1, "get_npc_env") + "jnz done\n";
  code += IntSlot(kDemoWorldEnemyPerson) + IntSlot(1) + IntSlot(kDemoWorldEnemyId) + IntSlot(0);
  for (int k = 1; k <= 3; ++k) code += word(k) + "calc pop\npush\n";
  code += NativeCall(7, "create_npc_by_id_ex");
  code += "done:\nend\n";
  // Interrupt 1, a scope event {kind, ?, code}: the player entering (1) the
  // way back goes onto the path map, west of its way out.
  code += "scope:\n" + word(2) + "const 7 1\ncalc ==\ncalc pop\njz done\n";
  code += word(0) + "const 7 " + std::to_string(kDemoWorldBackScopeKind) + "\ncalc ==\ncalc pop\njz done\n";
  code += TextSlot("pathmap") + FloatSlot(float(kDemoPathFromWorldX)) + FloatSlot(0) +
          FloatSlot(float(kDemoPathFromWorldZ)) + FloatSlot(0) + NativeCall(5, "change_map") + "end\n.data\n";
  code += "backat: .float " + std::to_string(kDemoWorldArrivalX) + " 0 " +
          std::to_string(kDemoWorldArrivalZ - kDemoWorldBackOffset) + "\n";
  code += DataText("pathmap", kDemoPathMap);
  return code;
}

Bytes DemoWorldProgram() {
  auto image = AssembleCScript(DemoWorldProgramAssembly());
  return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
}

Bytes DemoWorldNpcPack() {
  EnemyVariantDesc symbol;
  symbol.model = kDemoWorldSymbolModel;
  symbol.weather = 0xFF;  // out in every weather
  symbol.facing = 180;
  symbol.group = 300;  // the demo battle's encounter
  symbol.stage = 0;
  return WriteNpcPack({WriteNpcData({}, {}),
                       WriteNpcMessages({}),
                       WriteEnemyData({{kDemoWorldEnemyId, kDemoWorldSymbolModel, kDemoWorldArea, {symbol}}}, {}, {}),
                       {},
                       WriteTreasureBoxes({}),
                       WriteSearchPoints({})});
}

Bytes DemoWorldSymbolPack() {
  return WriteSymbolModelPack({{kDemoWorldSymbolModel, WriteKwzcZlib(DemoBattleEnemyPack({kDemoWorldSymbolModel}))}});
}

std::vector<std::pair<std::string, Bytes>> DemoWorldMapEntries() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({std::string(kDemoWorldMap) + ".dat",
                 WriteKwzcZlib(WriteMapPack(kDemoWorldMap, {{50, {"FIELD.DAT", "", Bytes(64, 1)}}}))});
  char name[64];
  for (int x = 0; x < kBlocksX; ++x)
    for (int z = 0; z < kBlocksZ; ++z) {
      // Block (4, 3) takes the drift-ice variant the demo's progress row
      // (value 0) gives it.
      std::snprintf(name, sizeof name, "field%sfld_a_%d_%d", x == 4 && z == 3 ? "F_ryuuhyou00" : "normal", x, z);
      out.push_back(
          {std::string(name) + ".dat",
           WriteKwzcZlib(WriteMapPack(
               name,
               {{1, {"GROUND.TRSH", "", BlockGround(x, z, x == 0 && z == 0 ? kDemoWorldWater : kDemoWorldGround)}}}))});
    }
  return out;
}

namespace {

// Until a new game stands on its map (flags 19 and 10 clear), then `give`,
// then the change onto the world map at the path's arrival there and the
// wait until it is loaded.
std::string OntoTheWorldMap(const std::string& give) {
  std::string code = "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  code += "town:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz town\n" + give;
  code += TextSlot("worldmap") + FloatSlot(float(kDemoWorldArrivalX)) + FloatSlot(0) +
          FloatSlot(float(kDemoWorldArrivalZ)) + FloatSlot(0) + NativeCall(5, "change_map") + WaitTicks(10);
  return code + "world:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz world\n";
}

}  // namespace

base::Result<Bytes> WorldRestScript() {
  // The rest item given on the way; on the world map the camp menu, waited
  // for while open; then the wait while the rest holds the control lock
  // (flag 11).
  std::string before = OntoTheWorldMap(IntSlot(kDemoWorldRestItem) + IntSlot(1) + NativeCall(2, "item_addcount"));
  before += WaitTicks(60) + NativeResult(0, "boot_menu");
  const std::string after =
      WaitTicks(10) + "rest:\n" + WaitTicks(1) + IntSlot(11) + NativeResult(1, "is_gamestate") + "jnz rest\n";
  return demo_menu::MenuWaitScript(before, after, DataText("worldmap", kDemoWorldMap));
}

base::Result<Bytes> WorldSaveScript() {
  // On the world map the wait until the party rides a vehicle (flag 20), a
  // second more; then the save screen, waited for while open.
  std::string before = OntoTheWorldMap("");
  before += "ride:\n" + WaitTicks(1) + IntSlot(20) + NativeResult(1, "is_gamestate") + "jz ride\n";
  before += WaitTicks(60) + NativeResult(0, "boot_save");
  return demo_menu::MenuWaitScript(before, "", DataText("worldmap", kDemoWorldMap));
}

base::Result<Bytes> WorldShipScript() {
  // The story counter, the first word of the scenario area (`get_global`),
  // and the ship's state before the map change; the script ends once the
  // party rides (flag 20).
  std::string code = "title:\n" + WaitTicks(1) + IntSlot(19) + NativeResult(1, "is_gamestate") + "jnz title\n";
  code += "town:\n" + WaitTicks(1) + IntSlot(10) + NativeResult(1, "is_gamestate") + "jnz town\n";
  code += NativeCall(0, "get_global") + "retype 0x87 4\nconst 7 0\ncalc []\nconst 7 " +
          std::to_string(kDemoWorldGadgetCounter) + "\ncalc =\ncalc pop\n";
  code += IntSlot(18) + IntSlot(2) + NativeCall(2, "set_env");
  code += TextSlot("bythesea") + FloatSlot(float(kDemoWorldShipX)) + FloatSlot(0) + FloatSlot(float(kDemoWorldShipZ)) +
          FloatSlot(0) + NativeCall(5, "change_map") + WaitTicks(10);
  code += "ride:\n" + WaitTicks(1) + IntSlot(20) + NativeResult(1, "is_gamestate") + "jz ride\nend\n.data\n";
  code += DataText("bythesea", "fieldocean");
  base::Result<CScriptImage> image = AssembleCScript(code);
  if (!image.ok()) return image.error();
  return image->bytes;
}

bool WriteDemoWorldTextures(const std::string& folder) {
  return WriteSet(folder, "WorldNavi", "U_WORLDNAVI", 22) && WriteSet(folder, "WorldMap", "U_WORLDMAP", 21) &&
         WriteSet(folder, "EventSuitou", "U_EVENTSUITOU", 3);
}

}  // namespace tools::demodata
