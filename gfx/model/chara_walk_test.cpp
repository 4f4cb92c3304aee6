// A named character of the demo data walks across a collision floor through
// the character system's own tasks and is then released.
#include <gtest/gtest.h>

#include <memory>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_pack.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/model/motion_defines.h"
#include "tools/demo_motion.h"
#include "tools/trsh_writer.h"

namespace {

// The service hooks below capture nothing, so they reach the test's world through this pointer. It
// is set before they are installed and cleared after they are removed.
ShapeWorld* gWorld = nullptr;

TEST(CharaWalk, DemoCharacterWalksAcrossAFloorAndIsReleased) {
  TaskSystemInit();
  ResetSystemFlags();
  InitCharaModelRegistry();
  const tools::Bytes chr = tools::DemoChrTable(), bones = tools::DemoBaseBones();
  ASSERT_TRUE(LoadChrTableFromMemory(chr.data(), chr.size()).ok());
  ASSERT_TRUE(LoadBaseBonesFromMemory(bones.data(), bones.size()).ok());
  const tools::Bytes defines = tools::DemoMotionDefines(), scripts = tools::DemoMotionScripts();
  ASSERT_TRUE(LoadMotionDefinesFromMemory(defines.data(), defines.size()).ok());
  ASSERT_TRUE(LoadMotionScriptsFromMemory(scripts.data(), scripts.size()).ok());
  const tools::Bytes packBytes = tools::DemoCharaPack();
  auto pack = std::make_unique<CharaPack>(packBytes.data(), packBytes.size(), false, false);
  ASSERT_TRUE(pack->Register(true));

  // A 2000 x 2000 floor at height 0, sloping up to 100 beyond x = 500.
  std::vector<tools::TrshTriangle> tris;
  // Covers the strip from x0 to x1, with z from -1000 to 1000, by two triangles that share a
  // diagonal. Both list their corners in the same turning order, so they face the same way.
  auto quad = [&](float x0, float y0, float x1, float y1) {
    tris.push_back({{x0, y0, -1000}, {x0, y0, 1000}, {x1, y1, 1000}, 0, 0, {}});
    tris.push_back({{x0, y0, -1000}, {x1, y1, 1000}, {x1, y1, -1000}, 0, 0, {}});
  };
  quad(-1000, 0, 500, 0);
  // Rises 100 over 500 units, the slope of 0.2 that the height check further down uses.
  quad(500, 0, 1000, 100);
  tools::TrshOptions options;
  options.cellSizeX = options.cellSizeZ = 128;
  tools::Bytes block = tools::WriteTrsh(tris, options);
  KW::trMeshShape mesh(block.data(), block.size());
  ASSERT_TRUE(mesh.HasData());
  CollisionObject object;
  CollisionObjectDesc desc;
  desc.shape = &mesh;
  CollisionObject::Init(&object, desc);
  ShapeWorld world;
  ShapeWorld::Create(&world);
  ShapeWorld::Add(&world, &object);
  gWorld = &world;
  CharaServiceHooks hooks;
  hooks.mapIsActive = [](MapHandle m) { return m == 1; };
  hooks.findMapAtPosition = [](const Vec3&) -> MapHandle { return 1; };
  hooks.mapShapeWorld = [](MapHandle m) { return m == 1 ? gWorld : nullptr; };
  hooks.mapOwnsGround = [](MapHandle m) { return m == 1; };
  // The height is the start of the found probe plus its move, and it is written only on a hit.
  hooks.queryGroundHit = [](MapHandle, const Vec3& p, float, float* height) {
    CollisionHit hit;
    ShapeWorld::FindFloor(gWorld, FloorQuery{p, 0, 0}, &hit);
    if (hit.found) *height = hit.origin.y + hit.move.y;
    return hit.found != 0;
  };
  SetCharaServiceHooks(hooks);

  InitCharaSystem();
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, 1));
  ASSERT_TRUE(SetCharaModel(&h, "DEMO_PC", true));
  EXPECT_EQ(GetCharaPartCount(&h), 1);
  CharaObject* o = GetCharaObject(&h);
  // Starts 20 above the floor, so the character has to come down before the height and contact
  // checks can hold.
  o->position = {-200, 20, 0};
  o->map = 1;
  // Thirty frames of 16 ms are 0.48 s, which at 900 units a second is about 432 units, from -200
  // to about 232. The checks allow 0 to 500, as sleeps may run long, and keep the character on the
  // flat part.
  o->velocity = {900, 0, 0};
  // The task steps take the real time between runs: frames of about 1/60 s.
  for (int frame = 0; frame < 30; ++frame) {
    TaskRunQueue(1);
    ThreadSleep(16);
  }
  EXPECT_GT(o->position.x, 0.0f);
  EXPECT_LT(o->position.x, 500.0f);
  EXPECT_NEAR(o->position.y, 0.0f, 0.01f);
  EXPECT_TRUE(o->contactFlags & CharaContact::kOnGround);
  EXPECT_TRUE(o->contactFlags & CharaContact::kResting);
  // The limit of 400 frames ends the loop if the character gets stuck; the check on x then fails.
  while (o->position.x < 600.0f && TaskQueueGetFrameCount(1) < 400) {  // up the slope
    TaskRunQueue(1);
    ThreadSleep(16);
  }
  EXPECT_GE(o->position.x, 600.0f);
  // At x = 600 the expected height is 100 * 0.2 = 20, give or take 5.
  EXPECT_NEAR(o->position.y, (o->position.x - 500.0f) * 0.2f, 5.0f);
  EXPECT_NEAR(o->world.m[3][0], o->position.x, 0.01f);

  const CharaHandle kept = h;
  ReleaseChara(&h, false);
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(IsCharaValid(&kept));
  // No render hooks are installed in this test, so no draw thread is reported and running queue 1
  // alone is enough. The loop stops as soon as the object is gone.
  for (int frame = 0; frame < 4 && GetCharaObjectAnyState(&kept); ++frame) TaskRunQueue(1);
  EXPECT_EQ(GetCharaObjectAnyState(&kept), nullptr);
  EXPECT_EQ(CountCharas(0), 0);

  // The clean-up goes from users to what they use: hooks, characters and their tasks first, then
  // the pack, the registry and the world.
  SetCharaServiceHooks({});
  InitCharaPool();
  for (int t = 0; t < 8; ++t) {
    TaskHandle task = GetCharaTask(t);
    TaskKill(&task);
  }
  pack.reset();
  InitCharaModelRegistry();
  ShapeWorld::Destroy(&world);
  gWorld = nullptr;
}

}  // namespace
