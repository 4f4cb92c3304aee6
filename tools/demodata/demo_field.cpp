// The demo field: a title map, one small demo map and their programs.
#include "tools/demodata/demo_field.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "tools/chara_pack_writer.h"
#include "tools/cscript_calls.h"
#include "tools/cscript_writer.h"
#include "tools/demodata/demo_path_map.h"
#include "tools/demodata/demo_world.h"
#include "tools/demo_map_program.h"
#include "tools/demo_model.h"
#include "tools/demo_motion.h"
#include "tools/demo_scenery.h"
#include "tools/demo_path_program.h"
#include "tools/demo_plate_script.h"
#include "tools/effect_pack_writer.h"
#include "tools/env_data_writer.h"
#include "tools/field_data_writer.h"
#include "tools/field_settings_writer.h"
#include "tools/field_view_writer.h"
#include "tools/map_list_writer.h"
#include "tools/effect_pack_writer.h"
#include "tools/gadget_placement_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/packed_writer.h"
#include "tools/scenario_file_writer.h"
#include "tools/treasure_file_writer.h"
#include "tools/trsh_writer.h"

namespace tools::demodata {
namespace {
Bytes FieldPack(const std::string& member, bool bodies = false) {
  CharaPackDesc d;
  d.members = {{"name=" + member, Bytes(256, 0x5A)}};
  if (bodies) d.models = DemoFieldBodies();
  return WriteKwzcZlib(WriteCharaPack(d));
}

CameraAreaDesc Area(uint32_t record, float x0, float x1) {
  CameraAreaDesc a;
  a.record = record;
  a.centre[0] = (x0 + x1) / 2;
  a.radius = std::max(x1 - x0, 2000.0f);
  a.points = {{x0, 0, -1000}, {x1, 0, -1000}, {x1, 0, 1000}, {x0, 0, 1000}};
  return a;
}

// The demo map's look under a weather (clear or rain): the colour fog, the
// light, a screen filter, the water, the sky with its colour keys and a 2D
// sky layer. `ring` gives the 2D sky of the second sky variant.
struct DemoLook {
  Bytes fog, light, post, water, sky, sky2d;
};
DemoLook DemoMapLook(bool rain, bool ring = false) {
  DemoLook look;
  FogDataDesc fog;
  fog.a.resize(1);
  fog.a[0].value1 = rain ? 300.0f : 800.0f;
  fog.a[0].value2 = rain ? 5000.0f : 9000.0f;
  const float fogColour[2][3] = {{170, 190, 220}, {110, 115, 125}};
  for (int k = 0; k < 3; ++k) fog.a[0].color[k] = fogColour[rain][k];
  fog.a[0].value3 = rain ? 0.9f : 0.6f;
  fog.a[0].value4 = 1;
  fog.switches[1] = fog.switches[2] = fog.switches[3] = 0;
  look.fog = WriteFogData(fog);
  LightDataDesc light;
  const float colour[4] = {255, 240, 220, 255};
  const float ambient[2][4] = {{2.5f, 2.0f, 1.5f, 5.0f}, {1.5f, 1.5f, 1.5f, 4.0f}};
  for (int k = 0; k < 4; ++k) {
    light.color[k] = colour[k];
    light.ambient[k] = ambient[rain][k];
  }
  light.intensity[0] = rain ? 0.4f : 0.8f;
  light.intensity[1] = rain ? 0.5f : 0.6f;
  const float directions[2][3] = {{0.3f, -0.9f, 0.2f}, {-0.5f, -1.0f, 0.4f}};
  for (int k = 0; k < 3; ++k) {
    light.direction[0][k] = directions[0][k];
    light.direction[1][k] = directions[1][k];
  }
  light.current[5] = rain ? 2.5f : 4.0f;  // the shadow size
  // The parts' colour variants: white in the clear, greyer in the rain.
  const float variant[2][4] = {{255, 255, 255, 255}, {190, 195, 205, 255}};
  for (auto& block : light.typed)
    for (int k = 0; k < 4; ++k) block[k] = variant[rain][k];
  look.light = WriteLightData(light);
  PostEffectDataDesc post;
  post.a.resize(1);
  post.a[0].value3 = rain ? 0.5f : 0.25f;
  const float filter[4] = {255, 250, 240, 64};
  for (int k = 0; k < 4; ++k) post.a[0].color[k] = filter[k];
  look.post = WritePostEffectData(post);
  WaterDataDesc water;
  water.fog.height = rain ? -40.0f : -50.0f;
  water.fog.fog1 = rain ? 600.0f : 1000.0f;
  const float waterColour[2][3] = {{40, 80, 120}, {30, 45, 60}};
  for (int k = 0; k < 3; ++k) {
    water.fog.color[k] = water.fog.color2[k] = waterColour[rain][k];
    water.fog.tint1[k] = 255;
    water.fog.tint2[k] = rain ? 150.0f : 200.0f;
  }
  water.surfaces.resize(1);
  look.water = WriteWaterData(water);
  SkyDataDesc sky;
  sky.values[1] = 1;
  // The clear keys match the sky map's painted dome about the horizon,
  // which they meet at the top of the view.
  const float keys[2][3][3] = {{{70, 120, 205}, {120, 165, 225}, {176, 202, 234}},
                               {{80, 85, 95}, {110, 115, 125}, {150, 155, 160}}};
  for (int i = 0; i < 3; ++i)
    sky.keys.push_back({0.5f * float(i), {keys[rain][i][0], keys[rain][i][1], keys[rain][i][2]}});
  for (int k = 0; k < 3; ++k) sky.color[k] = keys[rain][2][k];
  look.sky = WriteSkyData(sky);
  Sky2DDataDesc sky2d;
  sky2d.scale = ring ? 2.0f : 1.0f;
  sky2d.a.resize(1);
  sky2d.a[0].position[1] = 3000;
  look.sky2d = WriteSky2DData(sky2d);
  return look;
}

// The demo map's environment records: its defaults, the rain records
// ("weather=rain") and the 2D sky of sky variant 1 ("weather2=ring"), and
// its ground effects.
void AddDemoEnvironment(std::map<uint32_t, MapPackEntry>* e) {
  const DemoLook clear = DemoMapLook(false), rain = DemoMapLook(true);
  const struct {
    uint32_t entry;
    const char* kind;
    const char* suffix;
    Bytes DemoLook::*file;
  } kinds[] = {{2, "fog", "KZ5FOGD", &DemoLook::fog},         {3, "light", "KZ5LITD", &DemoLook::light},
               {4, "posteffect", "KZ5PSTD", &DemoLook::post}, {6, "water", "KZ5WTRD", &DemoLook::water},
               {8, "sky", "KZ5SKYD", &DemoLook::sky},         {10, "sk2", "KZ5SK2D", &DemoLook::sky2d}};
  uint32_t next = 20;
  for (const auto& k : kinds) {
    (*e)[k.entry] = {std::string("DMAP00.") + k.suffix, "", clear.*k.file};
    (*e)[next++] = {std::string("DMAP00_RAIN.") + k.suffix, std::string(k.kind) + " weather=rain", rain.*k.file};
  }
  (*e)[next] = {"DMAP00_RING.KZ5SK2D", "sk2 weather2=ring", DemoMapLook(false, true).sky2d};
  EtrDataDesc etr;
  etr.entries.resize(1);
  etr.entries[0].filter = "dmap00";
  (*e)[11] = {"DMAP00.KZ5ETRD", "", WriteEtrData(etr)};
}

// The demo map's gadgets: a row of three lamps sharing one key (one effect
// shown through borrowed instances), a keyless gadget turning its arm by
// its own clip and a gadget whose script makes a text plate and a parts
// sprite, all effect packs of the map (field-area codes, read in place from
// the named entries 52, 53 and 54).
void AddDemoGadgets(std::map<uint32_t, MapPackEntry>* e) {
  const auto pack = [](const char* name, float scale, const DemoModelLook& look) {
    std::array<Bytes, 10> parts = DemoModelEntries(scale, look);
    return WriteModelEffectPack(name, std::string(name) + "/MDL_GADGET",
                                std::vector<Bytes>(parts.begin(), parts.end()));
  };
  (*e)[52] = {"F_VIL00.DAT", "", pack("F_VIL00", 60.0f, DemoLampLook(60.0f))};
  (*e)[53] = {"F_VIX00.DAT", "", pack("F_VIX00", 100.0f, DemoWindmillLook(100.0f))};
  (*e)[54] = {"F_SEA00.DAT", "", DemoPlatePack("F_SEA00", kDemoWindmillTexture, "F_VIX00/MDL_GADGET")};
  std::vector<GadgetPlacementRow> rows(5);
  for (int i = 0; i < 3; ++i) {
    rows[size_t(i)].key = "DMAP_LAMPS";
    rows[size_t(i)].name = "F_VIL00";
    rows[size_t(i)].position[0] = -900.0f + 300.0f * float(i);
    rows[size_t(i)].position[2] = 600.0f;
  }
  rows[3].name = "F_VIX00";
  rows[3].position[0] = 600.0f;
  rows[3].position[2] = 600.0f;
  // The program making a text plate and a parts sprite on the screen, a
  // screen-copying model object and a model drawn as a sprite.
  rows[4].name = "F_SEA00";
  (*e)[5] = {"DMAP00.KZ5GDTD", "", WriteGadgetPlacements(rows)};
}

// The demo map: a following camera on "myself" with the area in the middle,
// where the player starts, two cameras with areas west and east of it and
// an area-blend camera between them; the ground; a motion part driving a
// prop; the prop's and the ground's model entries.
Bytes DemoMapPack() {
  CameraDataDesc cam;
  cam.records.resize(4);
  cam.records[0].name = "DmapFollow";
  cam.records[0].target = "myself";
  cam.records[0].focus[1] = 80;
  cam.records[0].eye[1] = 250;
  cam.records[0].eye[2] = -600;
  cam.records[1].name = "DmapWest";
  cam.records[1].followMode = 1;
  cam.records[1].eye[0] = -1500;
  cam.records[1].eye[1] = 400;
  cam.records[1].eye[2] = -800;
  cam.records[2].name = "DmapEast";
  cam.records[2].followMode = 1;
  cam.records[2].eye[0] = 1500;
  cam.records[2].eye[1] = 400;
  cam.records[2].eye[2] = -800;
  cam.records[3].name = "DmapBlend";
  cam.records[3].type = 1;
  cam.records[3].target = "myself";
  cam.records[3].areaA = 1;
  cam.records[3].areaB = 2;
  cam.areas = {Area(0, -1500, 1500), Area(1, -3000, -1500), Area(2, 1500, 3000)};
  ClipImage clip;
  clip.length = 2000;
  std::map<uint32_t, MapPackEntry> e;
  e[0] = {"DMAP00.KZ5CAMD", "", WriteCameraData(cam)};
  e[1] = {"DMAP00_GROUND.TRSH", "", DemoGroundMesh(4000)};
  e[100] = {"MOT_DMAP_PROP", "motion", WriteMotionClip(clip)};
  // Each model part's model file in its entry, its texture file in the
  // named entry of its name.
  const ModelPackFiles ground = DemoTownGroundPack(4000);
  const ModelPackFiles prop = WriteModelPack(DemoModelEntries(100.0f, DemoGateLook(100.0f)));
  // The town's houses and trees stand round it, far from every walk.
  const ModelPackFiles houses = DemoBackdropPack(3600, -50, 650, 32, 8, DemoTownBackdropImage());
  e[50] = {"MDL_DMAP_GROUND.TXV", "", ground.texture};
  e[51] = {"MDL_DMAP_PROP.TXV", "", prop.texture};
  e[55] = {"MDL_DMAP_HOUSES.TXV", "", houses.texture};
  AddDemoGadgets(&e);
  e[101] = {"MDL_DMAP_GROUND", "", ground.model};
  e[111] = {"MDL_DMAP_PROP", "", prop.model};
  e[121] = {"MDL_DMAP_HOUSES", "", houses.model};
  AddDemoEnvironment(&e);
  return WriteMapPack("dmap00", e);
}

// The sky map and the world map's model, each one plain part: its model
// file in the part's entry, its texture file in the named entry of its
// name.
Bytes SkyPack(const char* name, const char* part, const char* words, const ModelPackFiles& model) {
  std::map<uint32_t, MapPackEntry> e;
  e[50] = {part + std::string(".TXV"), "", model.texture};
  e[100] = {part, words, model.model};
  return WriteMapPack(name, e);
}

// Row i of the list runs entry i of the scenario file; row 0 names the
// game's start-up program (entry 0), which no map runs.
std::vector<MapListEntry> Rows() {
  return {{"startup", "", "startup", "", -1},
          {"dmap00", "dmap", "dmap00", "", 0},
          {"titletitle", "title", "titletitle", "", -1},
          DemoPathMapRow(),
          DemoWorldRow()};
}

// The title map's program: the title's black cover lifted at once, the
// title input on, the consent asked for until it is given, then the quit
// button shown (logo step 2) and the title's menu: New Game, Continue or
// Settings reported as the title choice (0, 1 or 6). The menu waits while a
// choice is being carried out (the choice is not -1) and while the title's
// input is off (a program aid drives the game from the title); it cannot be
// cancelled, since the cancel key asks the title's quit question.
Bytes TitleProgram() {
  constexpr int32_t kMenuWindow = 100;
  const std::string get43 = IntSlot(43) + NativeCall(1, "get_env");
  std::string code = ".entry go\ngo:\n" + IntSlot(0) + NativeCall(1, "fadein") + IntSlot(40) + IntSlot(1) +
                     NativeCall(2, "set_env") + "ask:\n" + IntSlot(43) + IntSlot(1) + NativeCall(2, "set_env") +
                     "consent:\n" + WaitTicks(1) + get43 + "const 7 1\ncalc ==\ncalc pop\njnz consent\n" + get43 +
                     "const 7 0\ncalc !=\ncalc pop\njnz ask\n" + IntSlot(2) + NativeCall(1, "set_logo_step");
  code += "menu:\n" + WaitTicks(1) + IntSlot(40) + NativeCall(1, "get_env") +
          "const 7 0\ncalc ==\ncalc pop\njnz menu\n" + IntSlot(4) + NativeCall(1, "get_env") +
          "const 7 -1\ncalc !=\ncalc pop\njnz menu\n";
  code += IntSlot(kMenuWindow) + IntSlot(2) + TextSlot("menutitle") + TextSlot("menuchoices") +
          NativeResult(4, "select_window");
  code += "choosing:\n" + WaitTicks(1) + IntSlot(kMenuWindow) + NativeResult(1, "is_window") + "jnz choosing\n";
  const int32_t choices[3] = {0, 1, 6};
  for (int32_t row = 0; row < 3; ++row)
    code += NativeCall(0, "get_select") + "const 7 " + std::to_string(row) + "\ncalc ==\ncalc pop\njz next" +
            std::to_string(row) + "\n" + IntSlot(4) + IntSlot(choices[row]) + NativeCall(2, "set_env") +
            "jmp menu\nnext" + std::to_string(row) + ":\n";
  code +=
      "jmp menu\n.data\n" + DataText("menutitle", "Title") + DataText("menuchoices", "New Game\nContinue\nSettings");
  auto image = AssembleCScript(code);
  return image.ok() ? WriteKwzcZlib(image->bytes) : Bytes{};
}
}  // namespace

Bytes DemoGroundMesh(float half) { return WriteFlatGroundTrsh(half); }

namespace {
// The part visibility file: on the demo map, the middle area (where the
// player starts) loads the neighbour map "dmap01"; the west area nothing.
Bytes DemoPartVisibility() {
  MpvPolygonDesc middle, west;
  middle.points = {{-1500, 0, -1000}, {-1500, 0, 1000}, {1500, 0, 1000}, {1500, 0, -1000}};
  middle.parts = {"dmap01"};
  west.points = {{-3000, 0, -1000}, {-3000, 0, 1000}, {-1500, 0, 1000}, {-1500, 0, -1000}};
  return WriteMpvData({{"dmap00", {middle, west}}});
}
}  // namespace

std::vector<std::pair<std::string, Bytes>> DemoMapEntries(bool damageMapList, bool damageMapPack) {
  Bytes list = WriteMapList(Rows());
  if (damageMapList) base::StoreU32LE(&list[16], 0x00100000);  // rows far past the file
  FieldSettings s;
  s.worldWidth = 8000;
  s.worldDepth = 6000;
  s.blockWidth = s.blockDepth = 1000;
  s.cameras = {{{45, 60, 90, 120, 0.1f, 10, 0.5f}}};
  // The demo map keeps a loaded slot's rain: the field task's weather check
  // leaves default, cloud and rain as they are.
  s.weatherRows = {{{1, 1, 0, 0, 1, 0, 0, 0}}};
  s.progress = {FieldSettingsProgress{}};
  // The demo world's: the cameras of the two vehicles, and the vehicles
  // (ride radius, collision radius, top speed, rest height; drive, damping,
  // shake).
  s.cameras.push_back({{30, 50, 80, 100, 0.25f, 20, 0.25f}});
  s.cameras.push_back({{30, 50, 80, 100, 0.25f, 20, 0.25f}});
  s.vehicles = {{{300, 200, 2000, 150}}, {{400, 300, 1500, 0}}};
  s.vehicleSteering = {{{1000, 0.25f, 1, 2}}, {{800, 0.2f, 1, 2}}};
  // The demo world's field enemies: area kind 0 (its ground) spawns one at a
  // time, 1500-1700 ahead within 90 degrees (out of the party's way), a
  // second after the last, taken away 5000 off.
  s.spawns = {{1, 60, 1500, 1700, 90, 50, 5000}};
  s.areaKinds = {{0, 0}};
  // The world's two roaming gadgets' closed routes (route 0 "KK_FIELD_APH",
  // route 1 "KK_FIELD_DEV"), squares in the east, away from the walks about
  // the arrival (-2500, -1500), walked at 400 and 300 a second (a side in
  // 2.5 and 3.3 s).
  s.routes = {{0, 4, 0, 400.0f}, {4, 4, 0, 300.0f}};
  s.routePoints = {{2000, 0, 1000},  {3000, 0, 1000},  {3000, 0, 2000},  {2000, 0, 2000},
                   {2000, 0, -2000}, {3000, 0, -2000}, {3000, 0, -1000}, {2000, 0, -1000}};
  Bytes map = DemoMapPack();
  if (damageMapPack) base::StoreU32BE(&map[4], 0x00FFFFFF);  // an entry table far past the pack
  std::vector<std::pair<std::string, Bytes>> world = DemoWorldMapEntries();
  std::vector<std::pair<std::string, Bytes>> out = {
      {"maplist.dat", list},
      {"fieldsettings.dat", WriteFieldSettings(s)},
      {"dmap00.dat", WriteKwzcZlib(map)},
      {"skynormal.dat", WriteKwzcZlib(SkyPack("skynormal", "MDL_SKY_DOME", "sky", DemoSkyPack(12000, 1000)))},
      {"fieldnormalfld_a_HRC.dat",
       WriteKwzcZlib(SkyPack("fieldnormalfld_a_HRC", "MDL_WORLD", "", DemoWorldGroundPack(12000)))},
      {"titletitle.dat", WriteKwzcZlib(WriteMapPack("titletitle", {{50, {"TITLE.DAT", "", Bytes(512, 1)}}}))},
      {"dmap01.dat", WriteKwzcZlib(DemoPathMapPack())},
      {"mpv.dat", DemoPartVisibility()}};
  out.insert(out.end(), world.begin(), world.end());
  return out;
}

Bytes DemoEventMapDefs() {
  FogDataDesc fog;
  fog.a.resize(1);
  fog.a[0].value1 = 500;
  fog.a[0].value2 = 4000;
  fog.a[0].color[0] = fog.a[0].color[1] = fog.a[0].color[2] = 200;
  LightDataDesc light;
  light.color[0] = light.color[1] = light.color[2] = light.color[3] = 255;
  light.ambient[0] = 3, light.ambient[1] = 2, light.ambient[2] = 1, light.ambient[3] = 6;
  light.intensity[0] = 0.7f;
  light.direction[0][1] = -0.8f;
  PostEffectDataDesc post;
  post.d.resize(1);
  SkyDataDesc sky;
  sky.keys = {{0.0f, {120, 160, 220}}};
  WaterDataDesc water;
  water.fog.height = -100;
  return WriteEventMapDefs({{"FOG", "FOG_DEFAULT", WriteFogData(fog, base::Endian::Big)},
                            {"LIT", "LIT_DEFAULT", WriteLightData(light)},
                            {"PST", "PST_DEFAULT", WritePostEffectData(post)},
                            {"SKY", "SKY_DEFAULT", WriteSkyData(sky)},
                            {"WTR", "WTR_DEFAULT", WriteWaterData(water)}});
}

namespace {
// The common parts: the common model, the barrier and bottle effects
// ("E_A011"-"E_A013", each a small effect pack), the save point's
// ("E_A010_SAVE" and the healing kind's "E_A014_SAVE02", small effect
// packs), the ring shot's ring ("E_A000_SORCERERRING00"), the world map's compass ("E_A015_COMPASS", the same) and the
// treasure box's gadget
// ("DEMO_BOX", kind 0 of the box management table: an effect pack of one
// model, the demo model at 60, without a motion, so that its opening is
// over at once).
Bytes CommonPartsPack() {
  CharaPackDesc d;
  d.members = {{"name=COMMON_PART", Bytes(256, 0x5A)}};
  for (const char* effect : {"E_A011", "E_A012", "E_A013"})
    d.members.push_back(
        {std::string("name=") + effect, WritePackedStored(WriteEffectPack(effect, {{"TEX", "tex", {1, 2, 3, 4}}}))});
  // The save points' effects (kinds 0 and 1).
  d.members.push_back(
      {"name=E_A010_SAVE", WritePackedStored(WriteEffectPack("E_A010_SAVE", {{"TEX", "tex", {1, 2, 3, 4}}}))});
  d.members.push_back(
      {"name=E_A014_SAVE02", WritePackedStored(WriteEffectPack("E_A014_SAVE02", {{"TEX", "tex", {1, 2, 3, 4}}}))});
  // The ring shot's flying ring.
  d.members.push_back({"name=E_A000_SORCERERRING00",
                       WritePackedStored(WriteEffectPack("E_A000_SORCERERRING00", {{"TEX", "tex", {1, 2, 3, 4}}}))});
  // The world map's compass (the navigation window's).
  d.members.push_back(
      {"name=E_A015_COMPASS", WritePackedStored(WriteEffectPack("E_A015_COMPASS", {{"TEX", "tex", {1, 2, 3, 4}}}))});
  // The ship's wakes (the world map's vehicle 1).
  for (const char* wake : {"F_SHI_RIPPLE00", "F_SHI_RIPPLE01"})
    d.members.push_back(
        {std::string("name=") + wake, WritePackedStored(WriteEffectPack(wake, {{"TEX", "tex", {1, 2, 3, 4}}}))});
  std::array<Bytes, 10> box = DemoModelEntries(60.0f, DemoChestLook(60.0f));
  d.members.push_back({"name=DEMO_BOX", WritePackedStored(WriteModelEffectPack("DEMO_BOX", "DEMO_BOX/MDL_GADGET",
                                                                               {box.begin(), box.end()}))});
  return WriteKwzcZlib(WriteCharaPack(d));
}
}  // namespace

std::vector<std::pair<std::string, Bytes>> DemoFieldPackEntries() {
  return {{"commonparts.dat", CommonPartsPack()},
          {"title.dat", FieldPack("TITLE_PART")},
          {"zzz_c.dat", FieldPack("ZZZ_C_PART")},
          {"dmap.dat", FieldPack("DMAP_LEADER", true)}};
}

namespace {
// The demo person's three lines: one group, said in turn, the last again.
std::vector<NpcMessageDesc> PersonLines() {
  std::vector<NpcMessageDesc> lines;
  for (int32_t text : kDemoPersonLines) lines.push_back({0, 0xFFFFFFFF, uint32_t(text), 0x0C, "", ""});
  return lines;
}
}  // namespace

std::vector<std::pair<std::string, Bytes>> DemoNpcEntries(bool damageNpcList) {
  // The NPC list: the demo map's people are in "npc/dmap00.dat".
  Bytes list = WriteNpcList({{"dmap00", "dmap00.dat"}, {"dmap01", "dmap01.dat"}, {kDemoWorldMap, "field.dat"}});
  if (damageNpcList) base::StoreU32LE(&list[16], 0x00100000);  // rows far past the file
  std::vector<EnemyManageRowDesc> tables[3] = {{{"DEMO_WOLF", 9, 0}}, {}, {}};
  // The boxes and points of the whole game: the demo map's two boxes and
  // its point.
  const Bytes boxKinds = WriteTreasureManage({{"DEMO_BOX"}, {1, 2}});
  const Bytes pointKinds = WriteSearchManage({{"DEMO_SPARKLE"}, {}, {1}});
  const Bytes common = WriteNpcPack({list, WriteEnemyManage(tables), WriteMapObjects({}), boxKinds, pointKinds,
                                     WriteNpcCommon({{"walk", 60, 150, 500}}, {})});
  NpcVariantDesc person;
  person.model = "DEMO_PERSON";
  person.x = 100;
  person.paramSet = "walk";
  person.motionMode = "WALK";
  person.stayMotion = "STAY";
  person.walkMotion = "WALK";
  EnemyVariantDesc wolf;
  wolf.model = "DEMO_WOLF";
  // Beyond its sight of the leader's start (500), facing it: the leader
  // walking up the map comes into its view. Its battle is the demo
  // battle's encounter 300 on stage 0.
  wolf.z = 700;
  wolf.facing = 180;
  wolf.group = 300;
  wolf.stage = 0;
  // A box with an item and money, a trapped box (a battle of the wolf's
  // group) and a search point with two groups; the map's program places
  // them.
  TreasureBoxDesc box;
  box.id = kDemoBoxId;
  box.kind = 0;
  box.x = kDemoBoxX;
  box.z = kDemoBoxZ;
  box.angle = kDemoBoxAngle;
  box.items = {{1, 1}, {-2, 100}};
  TreasureBoxDesc trapped;
  trapped.id = kDemoTrapBoxId;
  trapped.kind = 0;
  trapped.x = kDemoTrapBoxX;
  trapped.z = kDemoTrapBoxZ;
  trapped.angle = kDemoTrapBoxAngle;
  trapped.trapGroup = 300;
  trapped.trapStage = 0;
  trapped.items = {{3, 1}};
  SearchPointDesc point;
  point.id = kDemoPointId;
  point.kind = 0;
  point.x = kDemoPointX;
  point.y = 10;
  point.z = kDemoPointZ;
  point.angle = kDemoPointAngle;
  point.maxUses = 2;
  point.groups = {{3, {{4, 1}}}, {1, {{5, 1}, {6, 1}}}};
  // The town's shopkeeper and card player (entries 1 and 2), who stand,
  // each heard from a little further than the default talk radius.
  const auto townsperson = [](const char* model, int32_t x, int32_t z, int16_t facing) {
    NpcVariantDesc v;
    v.model = model;
    v.x = x;
    v.z = z;
    v.facing = facing;
    v.talkRadius = 80;
    return v;
  };
  const NpcEntryDesc shopkeeper = {
      kDemoShopkeeperId, "DEMO_SHOPKEEPER", {townsperson("DEMO_SHOP", kDemoShopkeeperX, kDemoShopkeeperZ, 90)}};
  const NpcEntryDesc cardPlayer = {
      kDemoCardPlayerId, "DEMO_CARD_PLAYER", {townsperson("DEMO_CARDS", kDemoCardPlayerX, kDemoCardPlayerZ, 270)}};
  const Bytes people =
      WriteNpcPack({WriteNpcData({{kDemoPersonId, "DEMO_PERSON", {person}}, shopkeeper, cardPlayer}, {}),
                    WriteNpcMessages({{kDemoPersonId, PersonLines()}}),
                    WriteEnemyData({{1, "DEMO_WOLF", 0, {wolf}}}, {}, {}),
                    {},
                    WriteTreasureBoxes({box, trapped}),
                    WriteSearchPoints({point})});
  // A map's pack is read with unpacking: it is packed as a whole too.
  return {{"npc.dat", common},
          {"dmap00.dat", WriteKwzcZlib(people)},
          {"dmap01.dat", WriteKwzcZlib(DemoPathNpcPack())},
          {"field.dat", WriteKwzcZlib(DemoWorldNpcPack())}};
}

namespace {

// The demo map's program with its header's code offset (word 1) past the
// image, written in the image's own byte order (the interpreter's rule: the
// data size, word 6, reads larger the wrong way round).
Bytes DamagedDemoMapProgram() {
  auto image = AssembleCScript(DemoMapProgramAssembly());
  if (!image.ok() || image->bytes.size() < 32) return {};
  Bytes bytes = image->bytes;
  const uint32_t size = uint32_t(bytes.size()) + 0x1000;
  const uint32_t probe = base::LoadU32LE(bytes.data() + 24);
  const uint32_t swapped = (probe >> 24) | ((probe >> 8) & 0xFF00) | ((probe << 8) & 0xFF0000) | (probe << 24);
  if (swapped <= probe)
    base::StoreU32BE(bytes.data() + 4, size);
  else
    base::StoreU32LE(bytes.data() + 4, size);
  return WriteKwzcZlib(bytes);
}

}  // namespace

bool WriteDemoScenario(const std::string& folder, bool damageTownProgram) {
  // Entry 0, "startup": goes to the demo map for a new game and reloads the
  // saved map for a loaded one. Entry 1, the demo map's program (places its
  // people, sets the sign and answers the sign and the talks,
  // tools/demo_map_program.h). Entry 2, the title's.
  const Bytes demoMap = damageTownProgram ? DamagedDemoMapProgram() : DemoMapProgram();
  const Bytes title = TitleProgram();
  // A new game starts with a purse of 500: the town's shop sells its sword
  // for 200. Entry 3, the path map's (tools/demo_path_program.h).
  const Bytes pathMap = DemoPathProgram();
  // Entry 4, the demo world's (tools/demodata/demo_world.h).
  const Bytes world = DemoWorldProgram();
  const Bytes file = WriteScenarioFile({StartupProgram("dmap00", 500), demoMap, title, pathMap, world});
  if (demoMap.empty() || title.empty() || pathMap.empty() || world.empty() ||
      !WriteFileBytes(folder + "/language/scenario_ENG.dat", file)) {
    std::fprintf(stderr, "demodata: cannot write language/scenario_ENG.dat\n");
    return false;
  }
  return true;
}

}  // namespace tools::demodata
