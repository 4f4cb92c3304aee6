// Seeds for map_pack_fuzz: map packs from the writer with parts, named
// entries, environment entries, a ground and camera data.
#include "fuzz/fuzz_seeds.h"
#include "tools/map_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/trsh_writer.h"

// Builds the camera data, one ground triangle and one motion clip first, then reuses them in three
// packs: a full map, a pack holding just the motion, and an unnamed pack holding just the camera.
static fuzz::Register r("map_pack_fuzz", [](const fuzz::Emit& emit) {
  tools::CameraDataDesc cam;
  cam.records.resize(2);
  cam.records[0].name = "Cam0";
  cam.records[0].target = "myself";
  cam.records[1].name = "Cam1";
  cam.records[1].type = 1;
  cam.records[1].areaB = 1;
  tools::CameraAreaDesc a;
  a.radius = 200;
  a.points = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}};
  cam.areas = {a};
  std::vector<tools::TrshTriangle> tris(1);
  const float p[3][3] = {{-500, 0, -500}, {0, 0, 500}, {500, 0, -500}};
  // Each pass copies one coordinate of all three corners: i = 0 sets the x values -500, 0 and 500.
  for (int i = 0; i < 3; ++i) tris[0].a[i] = p[0][i], tris[0].b[i] = p[1][i], tris[0].c[i] = p[2][i];
  tools::ClipImage clip;
  clip.length = 2000;
  // The key is the entry's number in the pack, so gaps between the groups are left on purpose by
  // the chosen keys.
  std::map<uint32_t, tools::MapPackEntry> e;
  e[0] = {"CAM.DAT", "", tools::WriteCameraData(cam)};
  e[1] = {"GROUND.TRSH", "", tools::WriteTrsh(tris)};
  e[2] = {"FOG.DAT", "", {1, 2, 3}};
  e[20] = {"RAIN.DAT", "fog weather=rain|snow weather2=ring", {4}};
  e[50] = {"NAMED.DAT", "", {5}};
  e[100] = {"MOT_PROP", "motion", tools::WriteMotionClip(clip)};
  // Fills entries 101 to 110, named MDL_GROUND0 to MDL_GROUND9, directly after the motion at 100.
  for (uint32_t i = 0; i < 10; ++i) e[101 + i] = {"MDL_GROUND" + std::to_string(i), "water 8192", {6, 7}};
  emit("map", tools::WriteMapPack("dmap00", e));
  emit("tile", tools::WriteMapPack("fieldnormalfld_a_3_5", {{100, {"MOT", "motion", tools::WriteMotionClip(clip)}}}));
  emit("camera", tools::WriteMapPack("", {{0, {"CAM.DAT", "", tools::WriteCameraData(cam)}}}));
});
