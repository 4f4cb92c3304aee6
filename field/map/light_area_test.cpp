// The light area under a position: the hit triangle's group A keys the
// map's light entries, key 0 answering for a key without one and for a
// place off the mesh; no light data or no mesh answers nothing.
#include "field/map/light_area.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/map/weather.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "gfx/render/render_system.h"
#include "tools/env_data_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/trsh_writer.h"

namespace {

// Two squares side by side on x: group A `west` below x 0, `east` above.
tools::Bytes Areas(uint32_t west, uint32_t east) {
  std::vector<tools::TrshTriangle> t;
  for (int side = 0; side < 2; ++side) {
    // Side 0 spans x -500 to 0 and side 1 spans 0 to 500, so the squares meet at x 0 and the mesh
    // ends at 500 on either side.
    const float x0 = side ? 0.0f : -500.0f, x1 = side ? 500.0f : 0.0f;
    const float a[3] = {x0, 0, -500}, b[3] = {x1, 0, -500}, c[3] = {x1, 0, 500}, d[3] = {x0, 0, 500};
    tools::TrshTriangle u, v;
    for (int i = 0; i < 3; ++i) {
      // Corners go in as a, c, b and then a, d, c, which gives both triangles the same winding; (b
      // - a) x (c - a) of each points up along +y.
      u.a[i] = a[i], u.b[i] = c[i], u.c[i] = b[i];
      v.a[i] = a[i], v.b[i] = d[i], v.c[i] = c[i];
    }
    u.groupA = v.groupA = side ? east : west;
    t.push_back(u);
    t.push_back(v);
  }
  return tools::WriteTrsh(t);
}

// Sets just the keyed entries; the other light blocks keep the writer's defaults.
tools::Bytes Light(const std::vector<tools::LightKeyedDesc>& keyed) {
  tools::LightDataDesc d;
  d.keyed = keyed;
  return tools::WriteLightData(d);
}

// Puts the task, collision, camera, map and weather state back to a fresh start before each test,
// so no map or light of an earlier test answers a lookup.
struct LightAreaFixture : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    RenderSystem::Get().ResetForTest();
    ResetWeather();
  }
  void TearDown() override {
    ResetWeather();
    MapPoolReset();
  }
  uint64_t Make(const std::map<uint32_t, tools::MapPackEntry>& e) {
    const tools::Bytes pack = tools::WriteMapPack("lit", e);
    uint64_t h = 0;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(CreateMap(&h, pack.data(), pack.size(), true));
    return h;
  }
};

TEST_F(LightAreaFixture, TheHitGroupKeysTheLightEntries) {
  std::map<uint32_t, tools::MapPackEntry> e;
  // Key 9 is left out on purpose of the light entries, while the mesh uses it for the east square.
  e[3] = {"LIT.KZ5LITD", "", Light({{0, {10, 20, 30, 0.5f}}, {5, {200, 100, 50, 2.0f}}})};
  e[7] = {"LIT.TRSH", "", Areas(5, 9)};
  const uint64_t map = Make(e);
  // x -100 lies in the west square and finds key 5; x 100 lies in the east one, whose key 9 falls
  // back to key 0; x 900 is past the edge at 500 and misses.
  struct Case {
    const char* where;
    Vec3 at;
    uint64_t group;
    float r, b, shader;
  } cases[] = {
      {"group 5 has its entry", {-100, 50, 0}, 5, 200, 50, 2.0f},
      {"group 9 has none: key 0", {100, 50, 0}, 9, 10, 30, 0.5f},
      {"off the mesh: key 0", {900, 50, 0}, 0, 10, 30, 0.5f},
  };
  for (const Case& c : cases) {
    CharaLightArea area;
    ASSERT_TRUE(FindMapLightArea(map, c.at, &area)) << c.where;
    EXPECT_TRUE(area.found) << c.where;
    // The group stays 9 even though the colour came from key 0.
    EXPECT_EQ(area.hit[0], c.group) << c.where;
    EXPECT_FLOAT_EQ(area.r, c.r) << c.where;
    EXPECT_FLOAT_EQ(area.b, c.b) << c.where;
    EXPECT_FLOAT_EQ(area.shader, c.shader) << c.where;
  }
}

TEST_F(LightAreaFixture, NothingWithoutLightDataOrMesh) {
  std::map<uint32_t, tools::MapPackEntry> noMesh, noLight, noKey;
  noMesh[3] = {"LIT.KZ5LITD", "", Light({{0, {10, 20, 30, 0}}})};
  noLight[7] = {"LIT.TRSH", "", Areas(5, 9)};
  // The sole entry has key 4, so both the hit's key 5 and the fallback key 0 come up empty.
  noKey[3] = {"LIT.KZ5LITD", "", Light({{4, {10, 20, 30, 0}}})};
  noKey[7] = {"LIT.TRSH", "", Areas(5, 9)};
  CharaLightArea area;
  EXPECT_FALSE(FindMapLightArea(Make(noMesh), Vec3{-100, 50, 0}, &area));
  EXPECT_FALSE(FindMapLightArea(Make(noLight), Vec3{-100, 50, 0}, &area));
  EXPECT_FALSE(FindMapLightArea(0, Vec3{-100, 50, 0}, &area));
  // Neither the group's key nor key 0 has an entry: answered, not found.
  ASSERT_TRUE(FindMapLightArea(Make(noKey), Vec3{-100, 50, 0}, &area));
  EXPECT_FALSE(area.found);
  EXPECT_EQ(area.hit[0], 5u);
}

}  // namespace
