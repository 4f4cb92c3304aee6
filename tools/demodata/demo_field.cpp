// The demo field: a title map, one small demo map and their programs.
#include "tools/demodata/demo_field.h"

#include <cstdio>

#include "base/bytes.h"
#include "tools/chara_pack_writer.h"
#include "tools/cscript_writer.h"
#include "tools/field_data_writer.h"
#include "tools/field_settings_writer.h"
#include "tools/map_list_writer.h"
#include "tools/packed_writer.h"
#include "tools/scenario_file_writer.h"

namespace tools::demodata {
namespace {
Bytes FieldPack(const std::string& member) {
  CharaPackDesc d;
  d.members = {{"name=" + member, Bytes(256, 0x5A)}};
  return WriteKwzcZlib(WriteCharaPack(d));
}

// Row i of the list runs entry i of the scenario file.
std::vector<MapListEntry> Rows() {
  return {{"titletitle", "title", "startup", "", -1}, {"dmap00", "dmap", "dmap00", "", 0}};
}
}  // namespace

std::vector<std::pair<std::string, Bytes>> DemoMapEntries(bool damageMapList) {
  Bytes list = WriteMapList(Rows());
  if (damageMapList) base::StoreU32LE(&list[16], 0x00100000);  // rows far past the file
  FieldSettings s;
  s.worldWidth = 8000;
  s.worldDepth = 6000;
  s.blockWidth = s.blockDepth = 1000;
  s.cameras = {{{45, 60, 90, 120, 0.1f, 10, 0.5f}}};
  s.weatherRows = {{{1, 1, 0, 0, 0, 0, 0, 0}}};
  s.progress = {FieldSettingsProgress{}};
  // The demo map: its ground only, packed as maps are.
  Bytes ground(2048);
  for (size_t i = 0; i < ground.size(); ++i) ground[i] = uint8_t(i * 7);
  return {{"maplist.dat", list},
          {"fieldsettings.dat", WriteFieldSettings(s)},
          {"dmap00.dat", WriteKwzcZlib(ground)},
          {"titletitle.dat", WriteKwzcZlib(Bytes(512, 1))}};
}

std::vector<std::pair<std::string, Bytes>> DemoFieldPackEntries() {
  return {{"commonparts.dat", FieldPack("COMMON_PART")},
          {"title.dat", FieldPack("TITLE_PART")},
          {"zzz_c.dat", FieldPack("ZZZ_C_PART")},
          {"dmap.dat", FieldPack("DMAP_LEADER")}};
}

std::vector<std::pair<std::string, Bytes>> DemoNpcEntries(bool damageNpcList) {
  // The NPC list: the demo map's people are in "npc/dmap00.dat".
  Bytes list = WriteNpcList({{"dmap00", "dmap00.dat"}});
  if (damageNpcList) base::StoreU32LE(&list[16], 0x00100000);  // rows far past the file
  std::vector<EnemyManageRowDesc> tables[3] = {{{"DEMO_WOLF", 9, 0}}, {}, {}};
  const Bytes common = WriteNpcPack(
      {list, WriteEnemyManage(tables), WriteMapObjects({}), {}, {}, WriteNpcCommon({{"walk", 60, 150, 500}}, {})});
  NpcVariantDesc person;
  person.model = "DMAP_LEADER";
  person.x = 100;
  person.paramSet = "walk";
  EnemyVariantDesc wolf;
  wolf.model = "DEMO_WOLF";
  wolf.z = 400;
  const Bytes people = WriteNpcPack({WriteNpcData({{1000, "DEMO_PERSON", {person}}}, {}),
                                     WriteNpcMessages({{1000, {{0, 0xFFFFFFFF, 1, 0x0C, "", ""}}}}),
                                     WriteEnemyData({{1, "DEMO_WOLF", 0, {wolf}}}, {}, {})});
  // A map's pack is read with unpacking: it is packed as a whole too.
  return {{"npc.dat", common}, {"dmap00.dat", WriteKwzcZlib(people)}};
}

bool WriteDemoScenario(const std::string& folder) {
  // Entry 0, "startup": goes to the demo map. Entry 1, the demo map's
  // program: waits 30 frames, then 2, then ends.
  const Bytes demoMap = [] {
    const std::string wait =
        "  const 7 1\n  calc pop\n  push\n  const 7 30\n  calc pop\n  push\n  native 2 15\n  drop 16\n";
    const std::string again =
        "  const 7 1\n  calc pop\n  push\n  const 7 2\n  calc pop\n  push\n  native 2 15\n  drop 16\n";
    auto image = AssembleCScript(".entry go\ngo:\n" + wait + again + "  end\n");
    return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
  }();
  const Bytes file = WriteScenarioFile({ChangeMapProgram("dmap00"), demoMap});
  if (demoMap.empty() || !WriteFileBytes(folder + "/language/scenario_ENG.dat", file)) {
    std::fprintf(stderr, "demodata: cannot write language/scenario_ENG.dat\n");
    return false;
  }
  return true;
}

}  // namespace tools::demodata
