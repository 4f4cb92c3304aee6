// The map preloader: the candidate list's order and limits, the field and
// world-map lists over a written visibility file and field settings, the
// requests to the cache, and the world map's ground sharing.
#include "field/map/map_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/task.h"
#include "field/map/field_data_view.h"
#include "field/map/map_pool.h"
#include "field/map/part_visibility.h"
#include "field/map/world_blocks.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "tools/field_settings_writer.h"
#include "tools/field_view_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/trsh_writer.h"

namespace {

struct Named {
  std::string name;
  float distance;
  bool operator==(const Named& o) const { return name == o.name && std::fabs(distance - o.distance) < 0.01f; }
};
std::ostream& operator<<(std::ostream& o, const Named& n) { return o << n.name << "@" << n.distance; }

std::vector<Named> Entries(const MapLoaderList& list) {
  std::vector<Named> out;
  for (const MapLoaderEntry& e : list.entries)
    if (e.name[0]) out.push_back({e.name, e.distance});
  return out;
}

tools::MpvPolygonDesc Square(float x0, float z0, float x1, float z1, std::vector<std::string> parts) {
  tools::MpvPolygonDesc p;
  p.points = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
  p.parts = std::move(parts);
  return p;
}

TEST(MapLoaderList, InsertKeepsFixedEntriesFirstAndTheRestNearestFirst) {
  struct Step {
    const char* name;
    float distance;
    bool result;
  };
  struct Case {
    const char* what;
    std::vector<Named> start;
    Step step;
    std::vector<Named> want;
  } cases[] = {
      {"fixed entries keep their order", {{"a", 0}, {"b", 0}}, {"c", 0, true}, {{"a", 0}, {"b", 0}, {"c", 0}}},
      {"a fixed entry goes before the distant ones",
       {{"a", 0}, {"far", 30}},
       {"b", 0, true},
       {{"a", 0}, {"b", 0}, {"far", 30}}},
      {"distant ones ascend",
       {{"a", 0}, {"x", 10}, {"z", 30}},
       {"y", 20, true},
       {{"a", 0}, {"x", 10}, {"y", 20}, {"z", 30}}},
      {"an equal distance goes first", {{"x", 10}}, {"y", 10, true}, {{"y", 10}, {"x", 10}}},
      {"a listed name changes nothing", {{"a", 0}, {"x", 10}}, {"x", 5, true}, {{"a", 0}, {"x", 10}}},
      {"a negative distance never displaces a fixed one", {{"a", -1}}, {"b", -5, true}, {{"a", -1}, {"b", -5}}},
  };
  for (const Case& c : cases) {
    MapLoaderList list{};
    for (const Named& n : c.start) ASSERT_TRUE(LoaderListInsert(&list, n.name.c_str(), n.distance));
    EXPECT_EQ(LoaderListInsert(&list, c.step.name, c.step.distance), c.step.result) << c.what;
    EXPECT_EQ(Entries(list), c.want) << c.what;
  }
}

TEST(MapLoaderList, AFullListDropsTheFarthest) {
  MapLoaderList list{};
  for (int i = 0; i < kMapLoaderListSize; ++i)
    ASSERT_TRUE(LoaderListInsert(&list, ("m" + std::to_string(i)).c_str(), float(10 * (i + 1))));
  EXPECT_FALSE(LoaderListInsert(&list, "farther", 1000.0f));
  EXPECT_EQ(list.Count(), kMapLoaderListSize);
  EXPECT_STREQ(list.entries[kMapLoaderListSize - 1].name, "m19");
  // A nearer one takes its place and the last drops out.
  EXPECT_TRUE(LoaderListInsert(&list, "near", 15.0f));
  EXPECT_STREQ(list.entries[1].name, "near");
  EXPECT_STREQ(list.entries[kMapLoaderListSize - 1].name, "m18");
  // Full of fixed entries: nothing fits.
  MapLoaderList fixed{};
  for (int i = 0; i < kMapLoaderListSize; ++i) ASSERT_TRUE(LoaderListInsert(&fixed, std::to_string(i).c_str(), 0));
  EXPECT_FALSE(LoaderListInsert(&fixed, "x", 0.0f));
  EXPECT_FALSE(LoaderListInsert(&fixed, "y", 1.0f));
}

TEST(MapLoaderList, DistanceToTheEdges) {
  const Vec3 square[4] = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
  struct Case {
    Vec3 point;
    float want;
  } cases[] = {
      {{50, 0, 50}, 50.0f},                                                  // inside: to the nearest edge
      {{10, 0, 50}, 10.0f},  {{150, 0, 50}, 50.0f}, {{130, 0, 140}, 50.0f},  // to a corner (30, 40)
      {{50, 0, -20}, 20.0f},                                                 // the closing edge counts
      {{0, 0, 30}, 0.0f},                                                    // on the outline
  };
  for (const Case& c : cases) EXPECT_NEAR(DistanceToPolygonEdges(square, 4, c.point), c.want, 1e-3f);
  EXPECT_EQ(DistanceToPolygonEdges(square, 0, Vec3{}), std::numeric_limits<float>::max());
}

struct MpvFixture : ::testing::Test {
  tools::Bytes file;
  MpvDataView mpv;
  void Bind(const std::vector<tools::MpvMapDesc>& maps) {
    file = tools::WriteMpvData(maps);
    ASSERT_TRUE(mpv.Bind(file.data(), file.size()));
  }
};

TEST_F(MpvFixture, FieldListTakesTheAreaUnderThePlayerThenTheOthersByDistance) {
  // The far area comes first in the file, so a map both areas list keeps
  // the far area's distance.
  Bind({{"mysd34",
         {Square(200, 0, 300, 100, {"m200", "m100"}), Square(0, 0, 100, 100, {"m100", "m110"}),
          Square(0, 500, 100, 600, {"m500"})}},
        {"m200", {Square(0, 0, 100, 100, {"m201", "m202"})}}});
  MapLoaderList list;
  // Inside the second area: the current map and its maps are must-haves.
  EXPECT_EQ(BuildFieldLoaderList(&list, mpv, "mysd34", Vec3{50, 0, 50}, nullptr, Vec3{}), 3);
  EXPECT_EQ(Entries(list), (std::vector<Named>{{"mysd34", 0}, {"m100", 0}, {"m110", 0}, {"m200", 150}, {"m500", 450}}));
  // Between the areas: no must-have beside the map itself; m100 is listed
  // once, at the distance of the area met first.
  EXPECT_EQ(BuildFieldLoaderList(&list, mpv, "mysd34", Vec3{120, 0, 50}, nullptr, Vec3{}), 1);
  EXPECT_EQ(Entries(list),
            (std::vector<Named>{{"mysd34", 0}, {"m110", 20}, {"m100", 80}, {"m200", 80}, {"m500", 450.444f}}));
  // A map the file does not know: only itself.
  EXPECT_EQ(BuildFieldLoaderList(&list, mpv, "m999", Vec3{50, 0, 50}, nullptr, Vec3{}), 1);
  EXPECT_EQ(Entries(list), (std::vector<Named>{{"m999", 0}}));
  // Without the file: the current map only.
  MpvDataView unbound;
  EXPECT_EQ(BuildFieldLoaderList(&list, unbound, "mysd34", Vec3{50, 0, 50}, nullptr, Vec3{}), 1);
  EXPECT_EQ(Entries(list), (std::vector<Named>{{"mysd34", 0}}));
}

TEST_F(MpvFixture, WithADestinationNoNeighbourIsListedAndNothingIsKept) {
  Bind({{"mysd34", {Square(0, 0, 100, 100, {"m100"}), Square(200, 0, 300, 100, {"m200"})}},
        {"m200", {Square(0, 0, 100, 100, {"m201", "m202"})}}});
  MapLoaderList list;
  EXPECT_EQ(BuildFieldLoaderList(&list, mpv, "mysd34", Vec3{50, 0, 50}, "m200", Vec3{10, 0, 10}), 0);
  EXPECT_EQ(Entries(list), (std::vector<Named>{{"mysd34", 0}, {"m100", 0}, {"m201", 0}, {"m202", 0}}));

  std::vector<std::string> requested;
  static std::vector<std::string>* seen;
  static int kept;
  seen = &requested;
  kept = 0;
  MapLoaderCache cache;
  cache.keep = [](const char* const*, int32_t) { ++kept; };
  cache.request = [](const char* name, bool* started) {
    seen->push_back(name);
    *started = false;
    return true;
  };
  EXPECT_EQ(RunMapLoaderRequests(list, 0, cache), 4);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(requested, (std::vector<std::string>{"mysd34", "m100", "m201", "m202"}));
}

TEST(MapLoaderRequests, KeepTheMustHavesAndStopAtABusyCacheOrANewLoad) {
  MapLoaderList list{};
  for (const char* n : {"cur", "zone", "a", "b", "c"}) LoaderListInsert(&list, n, 0.0f);
  static std::vector<std::string> kept, asked;
  static std::string startAt, refuseAt;
  MapLoaderCache cache;
  cache.keep = [](const char* const* names, int32_t count) { kept.assign(names, names + count); };
  cache.request = [](const char* name, bool* started) {
    asked.push_back(name);
    *started = name == startAt;
    return name != refuseAt;
  };
  struct Case {
    std::string start, refuse;
    std::vector<std::string> want;
  } cases[] = {
      {"", "", {"a", "b", "c"}},  // all cached already
      {"b", "", {"a", "b"}},      // a new load ends the frame's requests
      {"", "a", {"a"}},           // so does a busy cache
  };
  for (const Case& c : cases) {
    kept.clear();
    asked.clear();
    startAt = c.start;
    refuseAt = c.refuse;
    RunMapLoaderRequests(list, 2, cache);
    EXPECT_EQ(kept, (std::vector<std::string>{"cur", "zone"}));
    EXPECT_EQ(asked, c.want);
  }
}

// The world: 8 x 6 blocks of 1000.
struct WorldFixture : ::testing::Test {
  tools::Bytes settings;
  void SetUp() override {
    tools::FieldSettings s;
    s.worldWidth = 8000.0f;
    s.worldDepth = 6000.0f;
    s.blockWidth = 1000.0f;
    s.blockDepth = 1000.0f;
    settings = tools::WriteFieldSettings(s);
    ASSERT_TRUE(GetFieldDataView().Bind(settings.data(), settings.size()));
  }
  void TearDown() override { GetFieldDataView().Unbind(); }
};

TEST_F(WorldFixture, WorldListTakesTheNearestTilesOrTheRiddenTile) {
  MpvDataView none;
  MapLoaderList list;
  const Vec3 at{100, 0, 100};
  WorldBlockInfo near[kMapLoaderListSize];
  const float p[3] = {at.x, at.y, at.z};
  ASSERT_EQ(GetNearestWorldBlocks(near, kMapLoaderListSize, p), kMapLoaderListSize);
  EXPECT_EQ(BuildWorldLoaderList(&list, none, at, -1, 0, nullptr, Vec3{}), 9);
  EXPECT_EQ(list.Count(), kMapLoaderListSize) << ::testing::PrintToString(Entries(list));
  for (int i = 1; i < kMapLoaderListSize; ++i) EXPECT_LE(list.entries[i - 1].distance, list.entries[i].distance);
  // On vehicle 0: the nine nearest and one tile picked by the frame count.
  EXPECT_EQ(BuildWorldLoaderList(&list, none, at, 0, 1, nullptr, Vec3{}), 9);
  EXPECT_EQ(list.Count(), 10);
  char picked[64];
  ASSERT_TRUE(GetWorldBlockMapName(picked, sizeof picked, 0, 1, 0));
  bool found = false;
  for (const MapLoaderEntry& e : list.entries) found |= std::string(e.name) == picked && e.distance == 50000.0f;
  EXPECT_TRUE(found) << picked;
  // With a destination on the world map: no must-haves.
  EXPECT_EQ(BuildWorldLoaderList(&list, none, at, -1, 0, "fieldnormalfld_a_5_4", Vec3{-3500, 0, 2500}), 0);
}

TEST_F(WorldFixture, GroundSharingMovesOneMapEachWayAFrame) {
  TaskSystemInit();
  InstallCollisionHooks();
  CameraPoolInit();
  MapPoolReset();
  MapInstancesInit();
  WorldBlockInfo tile;
  const float at[3] = {300, 0, 300};
  ASSERT_TRUE(GetWorldBlockInfo(&tile, at));
  char names[4][kMapLoaderNameSize];
  ASSERT_TRUE(WorldGroundTileNames(tile, 0, names));
  // Pack names are the tiles' names without the story variant's prefix;
  // two far tiles start shared.
  std::vector<std::string> packs;
  for (const char* n : names) packs.push_back(std::strstr(n, "fld_a_"));
  packs.push_back("fld_a_far1");
  packs.push_back("fld_a_far2");
  std::map<uint32_t, tools::MapPackEntry> e;
  e[1] = {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(500.0f)};
  std::vector<tools::Bytes> images;
  uint64_t maps[6];
  for (int i = 0; i < 6; ++i) {
    images.push_back(tools::WriteMapPack(packs[size_t(i)], e));
    ASSERT_TRUE(CreateMap(&maps[i], images.back().data(), images.back().size(), true));
  }
  ASSERT_TRUE(MapShareGround(maps[4], true));
  ASSERT_TRUE(MapShareGround(maps[5], true));
  auto shared = [&] {
    std::string s;
    for (uint64_t m : maps) s += MapGetGroundWorld(m) == GetSharedGroundWorld() ? '1' : '0';
    return s;
  };
  // The pool walks the newest map first.
  const char* frames[] = {"000110", "001100", "011100", "111100", "111100"};
  for (const char* want : frames) {
    ShareWorldGrounds(names);
    EXPECT_EQ(shared(), want);
  }
  // A pool reset takes the shared grounds out of the shared world with
  // their maps: a ground query afterwards finds nothing.
  MapPoolReset();
  MapInstancesInit();
  EXPECT_EQ(FindMapAtPosition(0, 100, 0), 0u);
}

}  // namespace
