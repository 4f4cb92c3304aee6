// Character movement: contact bits at rest, push-out between characters,
// floating, no horizontal step while turning, angle wrap and the world
// map's wrap-around, over a collision floor in a shape world.
#include "gfx/model/chara_move.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "tools/trsh_writer.h"

namespace {

// At this step a speed of 60 moves a character by 1 unit and a speed of 600 by 10; the expected
// positions below rest on that.
constexpr float kDt = 1.0f / 60.0f;

// Members are destroyed in reverse order of declaration, so the mesh goes before the block it was
// built from.
struct Floor {
  tools::Bytes block;
  std::unique_ptr<KW::trMeshShape> mesh;
  CollisionObject object;
  ShapeWorld world;
  int queries = 0;
  Vec3 shift{0, 0, 0};

  Floor() {
    std::vector<tools::TrshTriangle> tris;
    const float e = 4000.0f;
    tris.push_back({{-e, 0, -e}, {-e, 0, e}, {e, 0, e}, 0, 0, {}});
    tris.push_back({{-e, 0, -e}, {e, 0, e}, {e, 0, -e}, 0, 0, {}});
    tools::TrshOptions o;
    o.cellSizeX = o.cellSizeZ = 256;
    block = tools::WriteTrsh(tris, o);
    mesh = std::make_unique<KW::trMeshShape>(block.data(), block.size());
    CollisionObjectDesc d;
    d.shape = mesh.get();
    CollisionObject::Init(&object, d);
    ShapeWorld::Create(&world);
    ShapeWorld::Add(&world, &object);
  }
  ~Floor() { ShapeWorld::Destroy(&world); }
};

// The hook lambdas capture nothing, so they reach the current floor through this pointer; SetUp
// must set it before a hook can run.
Floor* gFloor = nullptr;

class CharaMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    floor_ = std::make_unique<Floor>();
    gFloor = floor_.get();
    CharaServiceHooks h;
    h.mapIsActive = [](MapHandle m) { return m == 1; };
    h.findMapAtPosition = [](const Vec3&) -> MapHandle { return 1; };
    h.mapShapeWorld = [](MapHandle m) { return m == 1 ? &gFloor->world : nullptr; };
    h.mapOwnsGround = [](MapHandle m) { return m == 1; };
    h.findMapByGround = [](uint64_t) -> MapHandle { return 1; };
    h.queryGroundHit = [](MapHandle, const Vec3& p, float, float* height) {
      ++gFloor->queries;
      CollisionHit hit;
      ShapeWorld::FindFloor(&gFloor->world, FloorQuery{p, 0, 0}, &hit);
      if (!hit.found) return false;
      *height = hit.origin.y + hit.move.y;
      return true;
    };
    // Half sizes of 1000 and 2000 mean that a wrap moves a character by 2000 in x or 4000 in z.
    h.worldHalfSize = [](float* w, float* d) {
      *w = 1000;
      *d = 2000;
      return true;
    };
    h.shiftWorld = [](const Vec3& s) { gFloor->shift = s; };
    SetCharaServiceHooks(h);
  }
  // The hooks go first, because they read gFloor.
  void TearDown() override {
    SetCharaServiceHooks({});
    FocusCharaHandle = 0;
    InitCharaPool();
    gFloor = nullptr;
  }
  CharaObject* Make(CharaHandle* h, Vec3 at) {
    EXPECT_TRUE(CreateChara(h, 20));
    CharaObject* o = GetCharaObject(h);
    o->position = at;
    o->map = 1;
    return o;
  }
  // Turns before it moves, as the move task does, and clears resetRequest by hand because the task
  // that normally does so is not run here.
  void Step(CharaObject* o, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      TurnChara(o->handle, o, kDt);
      MoveChara(o->handle, o, kDt);
      o->resetRequest = 0;
    }
  }
  std::unique_ptr<Floor> floor_;
};

// A fall from 30 under the default gravity takes about a quarter of a second, some 15 steps, so 40
// steps leave time to come to rest.
TEST_F(CharaMoveTest, RestsOnTheFloorWithoutQueryingIt) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h, {100, 30, 100});
  Step(o, 40);  // falls onto the floor
  EXPECT_FLOAT_EQ(o->position.y, 0.0f);
  EXPECT_EQ(o->contactFlags & 7u, CharaContact::kOnGround | CharaContact::kResting);
  floor_->queries = 0;
  const int32_t resting = o->restingFrames;
  Step(o, 5);
  EXPECT_EQ(floor_->queries, 0);
  EXPECT_EQ(o->contactFlags & 7u, CharaContact::kOnGround | CharaContact::kResting);
  EXPECT_EQ(o->restingFrames, resting + 5);
  EXPECT_EQ(o->velocity.y, 0.0f);
}

// Both radii are the default 40, so two characters touch at a distance of 80. In the first case a
// steps to 10, the gap to 70 is 60 and the overlap 20, which gives -10.
TEST_F(CharaMoveTest, PushOutByTheOverlap) {
  SetSystemFlag(15, 1);  // characters push each other
  struct Case {
    float otherX;  // the other character on the x axis; the step is +10
    float wantX;
    bool blocked;
  } cases[] = {
      {70, -10, false},  // overlap 20 after the step: pushed back by 20
      {80, 0, true},     // overlap 10 cancels the whole step
      {200, 10, false},  // no overlap
  };
  for (const Case& c : cases) {
    InitCharaPool();
    CharaHandle a = 0, b = 0;
    CharaObject* oa = Make(&a, {0, 0, 0});
    Make(&b, {c.otherX, 0, 0});
    Step(oa, 2);  // settle on the floor
    // With the other at 70 the pair overlaps by 10 from the start, so the settling steps can shift
    // a; it is put back at the origin before the measured step.
    oa->position = {0, 0, 0};
    oa->velocity = {600, 0, 0};
    oa->acceleration = {0, 0, 0};
    Step(oa);
    EXPECT_NEAR(oa->position.x, c.wantX, 0.01f) << c.otherX;
    EXPECT_EQ((oa->contactFlags & CharaContact::kBlocked) != 0, c.blocked) << c.otherX;
  }
}

// b is 60 away, overlaps by 20 and pushes towards -x; c is 50 away, overlaps by 30 and pushes
// towards +z. a stands on the queried point itself but, passed as the last argument, adds nothing.
TEST_F(CharaMoveTest, PushSumsEveryOverlap) {
  CharaHandle a = 0, b = 0, c = 0;
  Make(&a, {0, 0, 0});
  Make(&b, {60, 0, 0});
  Make(&c, {0, 0, -50});
  CharaIterator it;
  CharaIterator::Begin(&it, 0);
  Vec3 push{};
  ASSERT_TRUE(PushCharaOut(&push, &it, {0, 0, 0}, a));
  EXPECT_NEAR(push.x, -20.0f, 1e-4f);
  EXPECT_NEAR(push.z, 30.0f, 1e-4f);
  CharaIterator::Begin(&it, 0);
  EXPECT_FALSE(PushCharaOut(&push, &it, {0, 500, 0}, a));
}

TEST_F(CharaMoveTest, FloatingAndTurning) {
  struct Case {
    uint32_t setBits, clearBits;
    float yawTarget;
    Vec3 velocity;
    Vec3 want;
  } cases[] = {
      // Floating: no gravity, no ground; moves freely on all axes.
      {1u << 6, 0, 0, {60, 120, 0}, {1, 2, 0}},
      // Turning with bit 2 clear: no horizontal step, vertical goes on.
      {1u << 6, 1u << 2, 1.0f, {60, 120, 0}, {0, 2, 0}},
      // Turning with bit 2 set: the step is taken.
      {(1u << 6) | (1u << 2), 0, 1.0f, {60, 120, 0}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    InitCharaPool();
    CharaHandle h = 0;
    CharaObject* o = Make(&h, {0, 500, 0});
    o->flags = (o->flags | c.setBits) & ~c.clearBits;
    o->velocity = c.velocity;
    o->yawTarget = c.yawTarget;
    // TurnChara is left out, so yaw is still 0 against a target of 1.0 and the character counts as
    // turning.
    MoveChara(h, o, kDt);
    EXPECT_NEAR(o->position.x, c.want.x, 1e-3f);
    EXPECT_NEAR(o->position.y, 500 + c.want.y, 1e-3f);
    // The default downward acceleration is still set; one step of it would take about 16 off the
    // speed, so an equal speed shows that it was not applied.
    EXPECT_FLOAT_EQ(o->velocity.y, c.velocity.y);
  }
}

TEST_F(CharaMoveTest, AnglesWrapAndTurnTheShortWay) {
  CharaHandle h = 0;
  CharaObject* o = Make(&h, {0, 0, 0});
  o->yawTarget = 3.5f;
  o->yaw = 3.0f;
  TurnChara(h, o, kDt);
  EXPECT_FLOAT_EQ(o->yawTarget, 3.5f - kTwoPi);
  // From 3.0 to 3.5 - 2 pi the short way is upward.
  EXPECT_NEAR(o->yaw, 3.0f + kDt * o->yawSpeed, 1e-5f);
  // 3.4 wraps to about -2.88, which is 0.12 from the target; one second at the default speed
  // covers 3.14.
  o->yaw = 3.4f;
  o->yawTarget = -3.0f + 0.0f;
  TurnChara(h, o, 1.0f);  // a step longer than the difference lands on it
  EXPECT_FLOAT_EQ(o->yaw, -3.0f);
}

TEST_F(CharaMoveTest, WorldMapWrapShiftsTheWorld) {
  SetSystemFlag(kFlagWorldMap, true);
  CharaHandle h = 0, other = 0;
  CharaObject* o = Make(&h, {1005, 0, -2100});
  CharaObject* npc = Make(&other, {1005, 0, 0});
  // Floating with no velocity, so that the wrap alone can change the position: 1005 passes 1000
  // and becomes -995, -2100 passes -2000 and becomes 1900.
  o->flags |= 1u << 6;
  npc->flags |= 1u << 6;
  FocusCharaHandle = h;
  MoveChara(h, o, kDt);
  EXPECT_FLOAT_EQ(o->position.x, 1005 - 2000);
  EXPECT_FLOAT_EQ(o->position.z, -2100 + 4000);
  EXPECT_FLOAT_EQ(floor_->shift.x, -2000);
  EXPECT_FLOAT_EQ(floor_->shift.z, 4000);
  floor_->shift = {0, 0, 0};
  MoveChara(other, npc, kDt);  // only the focus character wraps
  EXPECT_FLOAT_EQ(npc->position.x, 1005);
  EXPECT_FLOAT_EQ(floor_->shift.x, 0);
}

}  // namespace
