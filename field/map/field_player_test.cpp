// The field's player character: made on the ground under its place with
// the leader's model and footprints, the followed character; made again,
// the old one goes; a map change's teardown releases every character.
#include "field/map/field_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/task.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "tools/map_pack_writer.h"
#include "tools/trsh_writer.h"

namespace {

// Checks player creation and release on real character and map pools with one flat ground at
// height 25. The hooks are plain function pointers and cannot capture the fixture, so they record
// the handles they receive in these globals for the tests to compare.
std::vector<uint64_t> gLeaderModel, gFootmarks;

// Each test gets fresh pools, hooks and ground map; map holds the handle that a player standing on
// the ground should carry.
struct PlayerFixture : ::testing::Test {
  uint64_t map = 0;
  void SetUp() override {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    InitCharaPool();
    // The characters find their floor on the map pool's ground.
    CharaServiceHooks chara;
    chara.findMapAtPosition = [](const Vec3& p) { return FindMapAtPosition(p.x, p.y, p.z); };
    chara.queryGroundHit = [](MapHandle map, const Vec3& p, float step, float* height) {
      return QueryMapGroundHit(map, p.x, p.y, p.z, step, height);
    };
    SetCharaServiceHooks(chara);
    // The globals outlive a fixture, so handles from an earlier test must be dropped here.
    gLeaderModel.clear();
    gFootmarks.clear();
    FieldFlowHooks hooks;
    hooks.applyLeaderModel = [](uint64_t c, int32_t delay) {
      EXPECT_EQ(delay, 0);  // the new player shows the leader at once
      gLeaderModel.push_back(c);
    };
    hooks.addFootmarkChara = [](uint64_t c) { gFootmarks.push_back(c); };
    SetFieldFlowHooks(hooks);
    const tools::Bytes pack =
        tools::WriteMapPack("ground", {{1, {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(500.0f, 25.0f)}}});
    // A failure here is fatal: the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), true));
  }
  void TearDown() override {
    // Characters go first, while the hooks and the map they may use are still in place.
    ReleaseFieldCharacters();
    SetFieldFlowHooks({});
    SetCharaServiceHooks({});
    MapPoolReset();
    InitCharaPool();
  }
};

TEST_F(PlayerFixture, MadeOnTheGroundUnderItsPlaceAsTheFollowedCharacter) {
  // Starts 75 above the ground, so a height of 25 can only come from the drop.
  const uint64_t player = CreateFieldPlayer(Vec3{10, 100, -20}, 1.25f);
  ASSERT_NE(player, 0u);
  EXPECT_EQ(GetPlayerCharaHandle(), player);
  EXPECT_EQ(FocusCharaHandle, player);
  EXPECT_EQ(GetCharaPersonId(&player), 0);
  const CharaObject* o = GetCharaObject(&player);
  ASSERT_NE(o, nullptr);
  EXPECT_FLOAT_EQ(o->position.x, 10.0f);
  EXPECT_NEAR(o->position.y, 25.0f, 1e-3f);  // dropped onto the ground
  EXPECT_FLOAT_EQ(o->position.z, -20.0f);
  EXPECT_FLOAT_EQ(o->yaw, 1.25f);
  EXPECT_FLOAT_EQ(o->yawTarget, 1.25f);
  EXPECT_FLOAT_EQ(o->yawSpeed, 12.566371f);
  EXPECT_EQ(o->velocity.x, 0.0f);
  EXPECT_EQ(o->map, map);
  for (int bit : {2, 16, 25}) EXPECT_TRUE(GetCharaFlag(&player, bit)) << bit;
  // Starts at 0, so the 1 expected below must have been written by the call.
  uint8_t ok = 0;
  EXPECT_NEAR(GetCharaFloorHeight(&player, &ok), 25.0f, 1e-3f);
  EXPECT_EQ(ok, 1);
  // Comparing with a one-element list also proves that the hook ran just once.
  EXPECT_EQ(gLeaderModel, std::vector<uint64_t>{player});
  EXPECT_EQ(gFootmarks, std::vector<uint64_t>{player});

  // Off the ground the place is kept.
  const uint64_t again = CreateFieldPlayer(Vec3{900, 40, 0}, 0.0f);
  ASSERT_NE(again, 0u);
  EXPECT_FALSE(IsCharaValid(&player));  // the first player went
  EXPECT_EQ(GetPlayerCharaHandle(), again);
  // A ground hit would have given 25, so 40 shows that the height passed in was kept.
  EXPECT_FLOAT_EQ(GetCharaObject(&again)->position.y, 40.0f);
  EXPECT_EQ(CountCharas(0), 1);
}

TEST_F(PlayerFixture, TheTeardownReleasesEveryCharacter) {
  CharaHandle person = 0;
  // A character other than the player, to show that the release is not limited to the player's
  // handle.
  ASSERT_TRUE(CreateChara(&person, 7));
  const uint64_t player = CreateFieldPlayer(Vec3{0, 50, 0}, 0.0f);
  ASSERT_NE(player, 0u);
  ReleaseFieldCharacters();
  // No task frame has run since the release, so the handles must turn invalid at once, even if the
  // objects themselves take longer to go.
  EXPECT_FALSE(IsCharaValid(&person));
  EXPECT_FALSE(IsCharaValid(&player));
  EXPECT_EQ(GetPlayerCharaHandle(), 0u);
  EXPECT_EQ(FocusCharaHandle, 0u);
}

}  // namespace
