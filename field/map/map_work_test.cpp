// The per-frame map work: the applied motion time at the ends of a clip,
// part matrices, tile wrapping, the warm-up bounds, and a map whose motion
// part advances frame by frame.
#include "field/map/map_work.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/render/named_camera.h"
#include "tools/map_pack_writer.h"
#include "tools/motion_clip_writer.h"

namespace {

TEST(MapWork, AppliedMotionTime) {
  struct Case {
    float time, length;
    bool loop;
    float applied;
  } cases[] = {
      {-0.5f, 2.0f, false, 0.0f},  // before its start: the first frame
      {2.5f, 2.0f, false, 2.0f},   // past its end: the last frame
      {1.5f, 2.0f, false, 1.5f},  {2.5f, 2.0f, true, 0.5f},
      {-0.5f, 2.0f, true, 1.5f},  {7.0f, 0.0f, true, 7.0f},  // no clip
  };
  for (const Case& c : cases)
    EXPECT_NEAR(MapAppliedMotionTime(c.time, c.length, c.loop), c.applied, 1e-5f) << c.time << " " << c.loop;
}

TEST(MapWork, PartMatrixOrder) {
  // Scale, then turn about y, x, z, then move, then the map's world matrix.
  const float s[3] = {2, 1, 1}, r[3] = {0, 1.5707964f, 0}, p[3] = {10, 0, 0};
  Matrix4 world, m;
  MtxTranslation(&world, 0, 5, 0);
  MapPartMatrix(&m, s, r, p, world);
  Vec3 x{1, 0, 0}, out;
  Vec3TransformCoord(&out, &x, &m);
  // (1,0,0) scaled to (2,0,0), turned a quarter about y to (0,0,-2), moved.
  EXPECT_NEAR(out.x, 10.0f, 1e-4f);
  EXPECT_NEAR(out.y, 5.0f, 1e-4f);
  EXPECT_NEAR(out.z, -2.0f, 1e-4f);
}

TEST(MapWork, TilesWrapByOneWorldWidth) {
  const float centre[2] = {3500, 0};
  Matrix4 m;
  MapTileOffset(&m, centre, Vec3{-3000, 0, 0}, 8000, 6000);  // 6500 away: more than half
  EXPECT_EQ(m.m[3][0], -8000.0f);
  MapTileOffset(&m, centre, Vec3{0, 0, 0}, 8000, 6000);  // 3500: within half
  EXPECT_EQ(m.m[3][0], 0.0f);
  const float south[2] = {0, -2900};
  MapTileOffset(&m, south, Vec3{0, 0, 200}, 8000, 6000);
  EXPECT_EQ(m.m[3][2], 6000.0f);
}

struct Worker {
  uint32_t live = 0;
  uint32_t perStep = 0;
  int steps = 0;
};

TEST(MapWork, WarmUpBounds) {
  Worker w;
  MapWarmUp up{[](void* u) { return static_cast<Worker*>(u)->live; }, 1000,
               [](void* u) {
                 auto* k = static_cast<Worker*>(u);
                 ++k->steps;
                 k->live += k->perStep;
               },
               &w};
  EXPECT_EQ(RunMapWarmUp(up, false), 600);
  w = Worker{};
  EXPECT_EQ(RunMapWarmUp(up, true), 300);
  // More than half the capacity stops it: 501 after the 167th step.
  w = Worker{0, 3, 0};
  EXPECT_EQ(RunMapWarmUp(up, false), 167);
  EXPECT_EQ(w.live, 501u);
}

TEST(MapWork, MotionPartsAdvanceEachFrame) {
  TaskSystemInit();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
  tools::ClipImage clip;
  clip.length = 100;  // 0.1 s
  std::map<uint32_t, tools::MapPackEntry> e;
  e[100] = {"MOT", "motion", tools::WriteMotionClip(clip)};
  const tools::Bytes pack = tools::WriteMapPack("", e);
  uint64_t h = 0;
  ASSERT_TRUE(CreateMap(&h, pack.data(), pack.size(), true));
  ASSERT_TRUE(MapSetPartParam(h, 0, 2, 0.0f));
  for (int i = 0; i < 3; ++i) MapWorkFrame();
  bool found = false;
  EXPECT_NEAR(MapGetPartParam(h, 0, 0, &found), 3.0f / 60.0f, 1e-6f);
  EXPECT_NEAR(MapGetPartParam(h, 0, 3, &found), 3.0f / 60.0f, 1e-6f);
  EXPECT_TRUE(MapIsPartMotionRunning("MOT"));
  for (int i = 0; i < 10; ++i) MapWorkFrame();
  EXPECT_NEAR(MapGetPartParam(h, 0, 3, &found), 0.1f, 1e-6f);  // holds the last frame
  EXPECT_FALSE(MapIsPartMotionRunning("MOT"));
  // Paused, nothing advances; flag 30 runs a hundred times faster.
  SetSystemFlag(kFlagPaused, 1);
  const float before = MapGetPartParam(h, 0, 0, &found);
  MapWorkFrame();
  EXPECT_EQ(MapGetPartParam(h, 0, 0, &found), before);
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagEventSkippable, 1);
  MapWorkFrame();
  EXPECT_NEAR(MapGetPartParam(h, 0, 0, &found), before + 100.0f / 60.0f, 1e-4f);
  SetSystemFlag(kFlagEventSkippable, 0);
  ReleaseMap(&h, true);
}

}  // namespace
