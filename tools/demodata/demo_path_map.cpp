#include "tools/demodata/demo_path_map.h"

#include <map>
#include <string>

#include "tools/demo_scenery.h"
#include "tools/demo_path_program.h"
#include "tools/env_data_writer.h"
#include "tools/field_data_writer.h"
#include "tools/field_view_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/trsh_writer.h"
#include "tools/treasure_file_writer.h"

namespace tools::demodata {
namespace {

constexpr float kHalf = 1500.0f;
constexpr float kGroundY = -1.0f;

// The path's look: a late afternoon under the default weather; under the
// mist a pale grey-green fog closing in from 150 to 2500, the light
// flattened and the sky's keys greyed.
struct PathLook {
  Bytes fog, light, sky;
};
PathLook Look(bool mist) {
  PathLook look;
  FogDataDesc fog;
  fog.a.resize(1);
  fog.a[0].value1 = mist ? 150.0f : 900.0f;
  fog.a[0].value2 = mist ? 2500.0f : 8000.0f;
  const float colour[2][3] = {{210, 180, 150}, {175, 185, 180}};
  for (int k = 0; k < 3; ++k) fog.a[0].color[k] = colour[mist][k];
  fog.a[0].value3 = mist ? 0.95f : 0.5f;
  fog.a[0].value4 = 1;
  fog.switches[1] = fog.switches[2] = fog.switches[3] = 0;
  look.fog = WriteFogData(fog);
  LightDataDesc light;
  const float lightColour[2][4] = {{255, 220, 180, 255}, {215, 220, 220, 255}};
  const float ambient[2][4] = {{2.2f, 1.8f, 1.4f, 5.0f}, {1.8f, 1.8f, 1.8f, 4.5f}};
  for (int k = 0; k < 4; ++k) {
    light.color[k] = lightColour[mist][k];
    light.ambient[k] = ambient[mist][k];
  }
  light.intensity[0] = mist ? 0.35f : 0.7f;
  light.intensity[1] = mist ? 0.45f : 0.5f;
  const float direction[3] = {0.6f, -0.6f, 0.3f};
  for (int k = 0; k < 3; ++k) light.direction[0][k] = light.direction[1][k] = direction[k];
  light.current[5] = mist ? 2.0f : 4.0f;  // the shadow size
  for (auto& block : light.typed)
    for (int k = 0; k < 4; ++k) block[k] = mist ? 200.0f : 255.0f;
  look.light = WriteLightData(light);
  SkyDataDesc sky;
  sky.values[1] = 1;
  const float keys[2][3][3] = {{{120, 120, 170}, {220, 170, 130}, {250, 220, 180}},
                               {{150, 160, 160}, {175, 185, 180}, {200, 205, 200}}};
  for (int i = 0; i < 3; ++i)
    sky.keys.push_back({0.5f * float(i), {keys[mist][i][0], keys[mist][i][1], keys[mist][i][2]}});
  for (int k = 0; k < 3; ++k) sky.color[k] = keys[mist][2][k];
  look.sky = WriteSkyData(sky);
  return look;
}

}  // namespace

Bytes DemoPathMapPack() {
  // The demo map's following camera: "myself" seen from behind and above,
  // so that the stick's axes are the same on both maps.
  CameraDataDesc cam;
  cam.records.resize(1);
  cam.records[0].name = "PathFollow";
  cam.records[0].target = "myself";
  cam.records[0].focus[1] = 80;
  cam.records[0].eye[1] = 250;
  cam.records[0].eye[2] = -600;
  CameraAreaDesc area;
  area.record = 0;
  area.radius = 2 * kHalf;
  area.points = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
  cam.areas = {area};
  std::map<uint32_t, MapPackEntry> e;
  e[0] = {"DMAP01.KZ5CAMD", "", WriteCameraData(cam)};
  e[1] = {"DMAP01_GROUND.TRSH", "", WriteFlatGroundTrsh(kHalf, kGroundY)};
  const ModelPackFiles ground = DemoPathGroundPack(kHalf, kGroundY);
  // Hedges, trees and low hills round the fields, past every place the
  // walks reach.
  const ModelPackFiles hedges = DemoBackdropPack(1400, kGroundY - 50, kGroundY + 450, 24, 6, DemoPathBackdropImage());
  e[50] = {"MDL_DMAP01_GROUND.TXV", "", ground.texture};
  e[51] = {"MDL_DMAP01_HEDGES.TXV", "", hedges.texture};
  e[101] = {"MDL_DMAP01_GROUND", "", ground.model};
  e[111] = {"MDL_DMAP01_HEDGES", "", hedges.model};
  // The environment: the default records, then the mist's.
  const PathLook clear = Look(false), mist = Look(true);
  const std::string weather = std::string(" weather=") + kDemoPathWeather;
  e[2] = {"DMAP01.KZ5FOGD", "", clear.fog};
  e[3] = {"DMAP01.KZ5LITD", "", clear.light};
  e[8] = {"DMAP01.KZ5SKYD", "", clear.sky};
  e[20] = {"DMAP01_MIST.KZ5FOGD", "fog" + weather, mist.fog};
  e[21] = {"DMAP01_MIST.KZ5LITD", "light" + weather, mist.light};
  e[22] = {"DMAP01_MIST.KZ5SKYD", "sky" + weather, mist.sky};
  return WriteMapPack(kDemoPathMap, e);
}

MapListEntry DemoPathMapRow() { return {kDemoPathMap, "dmap", kDemoPathMap, "", int16_t(kDemoPathArea)}; }

Bytes DemoPathNpcPack() {
  EnemyVariantDesc symbol;
  symbol.model = "DEMO_WOLF";
  // Out in the default weather and in the path's mist (weather bits 0 and 2).
  symbol.weather = 0x5;
  symbol.z = kDemoPathSymbolZ;
  symbol.facing = 180;
  symbol.group = kDemoPathEncounter;
  symbol.stage = 0;
  return WriteNpcPack({WriteNpcData({}, {}),
                       WriteNpcMessages({}),
                       WriteEnemyData({{kDemoPathSymbolId, "DEMO_WOLF", 0, {symbol}}}, {}, {}),
                       {},
                       WriteTreasureBoxes({}),
                       WriteSearchPoints({})});
}

}  // namespace tools::demodata
