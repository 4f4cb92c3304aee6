// The map pool over written map packs: slots and handles, parts from entry
// 100 with their keywords, tiles, named entries, environment records, part
// display parameters, the staged release and the ground queries.
#include "field/map/map_pool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/task.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "tools/map_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/trsh_writer.h"

namespace {

using Entries = std::map<uint32_t, tools::MapPackEntry>;

// The length goes in as milliseconds, while the pool reports a part's clip length in seconds:
// Clip(2000) is expected back as 2.0 and Clip(1500) as 1.5.
tools::Bytes Clip(float lengthMs) {
  tools::ClipImage c;
  c.length = lengthMs;
  return tools::WriteMotionClip(c);
}

// A model part's ten entries (their content is not read by the pool).
void ModelPart(Entries* e, uint32_t first, const std::string& name, const std::string& path) {
  // The first entry carries the bare name, which becomes the part's model name; the other nine get
  // a digit added (MDL_SEA1 to MDL_SEA9). A part placed at 110 therefore fills 110 to 119, and the
  // next one has to start at 120 or it would overwrite these.
  for (uint32_t i = 0; i < 10; ++i)
    (*e)[first + i] = {i == 0 ? name : name + std::to_string(i), path, tools::Bytes(16, 1)};
}

// Gives each test an empty pool. The reset comes before MapInstancesInit because that call keeps
// live maps and an existing setup as they are, so on its own it would not clear what an earlier
// test left behind.
struct PoolFixture : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
  }
  // Many tests end with maps still live and count on this reset to drop them.
  void TearDown() override { MapPoolReset(); }
  // A refused pack marks the test as failed but still returns, with handle 0, since the fatal
  // ASSERT macros cannot be used in a function that returns a value. Callers may pass a temporary
  // pack, because the map keeps its own copy of what it needs.
  uint64_t Make(const tools::Bytes& pack, bool show = false) {
    uint64_t h = 0;
    EXPECT_TRUE(CreateMap(&h, pack.data(), pack.size(), show));
    return h;
  }
};

TEST_F(PoolFixture, TwentyFourSlotsAndStaleHandles) {
  const tools::Bytes pack = tools::WriteMapPack("m", {{50, {"A.DAT", "", {1}}}});
  std::vector<uint64_t> maps;
  for (int i = 0; i < kMapCount; ++i) maps.push_back(Make(pack));
  // Starts non-zero so that the check for 0 proves the refused call wrote the handle itself.
  uint64_t extra = 5;
  EXPECT_FALSE(CreateMap(&extra, pack.data(), pack.size(), false));
  EXPECT_EQ(extra, 0u);
  EXPECT_EQ(LiveMapCount(), kMapCount);
  uint64_t old = maps[3];
  // ReleaseMap clears the handle it is given, so the old value is kept here to compare with the
  // new one. The low 16 bits name the slot; the serial above them is what makes a kept handle
  // stale once the slot is taken again.
  const uint64_t kept = old;
  ReleaseMap(&old, true);
  EXPECT_EQ(old, 0u);
  const uint64_t reused = Make(pack);
  EXPECT_EQ(reused & 0xFFFF, kept & 0xFFFF);  // the freed slot is used again
  EXPECT_FALSE(MapIsActive(kept));            // under a new serial
  EXPECT_TRUE(MapIsActive(reused));
  // Not a pack, or none at all: refused without taking a slot.
  uint64_t bad = 0;
  const uint8_t junk[64] = {1, 2, 3};
  // Frees one slot first, so the two refusals below cannot be put down to a full pool. The count
  // staying at 23 shows that neither took the free slot.
  ReleaseMap(&maps[0], true);
  EXPECT_FALSE(CreateMap(&bad, junk, sizeof junk, false));
  EXPECT_FALSE(CreateMap(&bad, nullptr, 0, false));
  EXPECT_EQ(LiveMapCount(), kMapCount - 1);
}

// Parts are read one after another from entry 100, a model part taking ten entries and a motion
// part one. The parts here start at 100, 110, 120, 121, 131 and 141, which makes six.
TEST_F(PoolFixture, PartsKeywordsAndNamedEntries) {
  Entries e;
  ModelPart(&e, 100, "MDL_GROUND", "");
  ModelPart(&e, 110, "MDL_SEA", "water");
  e[120] = {"MOT_PROP", "motion", Clip(2000)};
  ModelPart(&e, 121, "MDL_DOME", "sky skipfog");
  ModelPart(&e, 131, "MDL_CLOUD", "cloud reflect");
  // A leading number in the path gives the render flags outright, 12345 in decimal. The colour
  // word counts from one while the stored variant counts from zero, so color3 gives 2.
  ModelPart(&e, 141, "MDL_N", "12345 skyline color3");
  e[50] = {"FIRST.DAT", "", {1, 2}};
  e[51] = {"SECOND.BIN.X", "", {3}};
  // Entry 52 is left out on purpose, so this one lies behind a gap.
  e[53] = {"AFTERGAP.DAT", "", {4}};
  const uint64_t h = Make(tools::WriteMapPack("dmap00", e));
  ASSERT_EQ(MapGetPartCount(h), 6);
  // A keyword may replace the default render flags instead of adding to them: the water part
  // expects 0x5000, which shares no bit with the default 0x20A0.
  struct Row {
    const char* name;
    uint32_t kind, render;
    int32_t variant;
  } rows[] = {{"MDL_GROUND", 0, 0x20A0, 0},
              {"MDL_SEA", kPartWater, 0x5000, 0},
              {"MOT_PROP", kPartMotion, 0x20A0, 0},
              {"MDL_DOME", kPartSky, 0x2008 | 0x8, 0},
              {"MDL_CLOUD", kPartCloud | kPartReflect, 0x7000 | 0x40, 0},
              {"MDL_N", 0, 12345, 2}};  // "skyline" is not the word "sky"
  for (int i = 0; i < 6; ++i) {
    const MapPart* p = MapGetPartRecord(h, i);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->modelName, rows[i].name);
    EXPECT_EQ(p->kind, rows[i].kind) << i;
    EXPECT_EQ(p->renderFlags, rows[i].render) << i;
    EXPECT_EQ(p->colorVariant, rows[i].variant) << i;
    // The sort id follows the part's index, not its pack entry: the dome starts at entry 121 but
    // is part 3, so it gets 0x20000003.
    EXPECT_EQ(p->sortId, uint32_t(i) + 0x20000000u);
  }
  EXPECT_FLOAT_EQ(MapGetPartRecord(h, 2)->clipLength, 2.0f);
  // Named entries end at the first missing one; names are cut at the last '.'.
  uint32_t size = 0;
  // The lower-case name finds FIRST.DAT, so the lookup ignores case, and it leaves out the
  // extension. The size is the entry's byte count; the next call shows that a caller may pass null
  // for it.
  ASSERT_NE(MapFindPackEntry(h, "first", &size), nullptr);
  EXPECT_EQ(size, 2u);
  EXPECT_NE(MapFindPackEntry(h, "SECOND.BIN", nullptr), nullptr);
  EXPECT_EQ(MapFindPackEntry(h, "AFTERGAP", nullptr), nullptr);
  EXPECT_STREQ(MapGetPackName(h), "dmap00");
  EXPECT_EQ(MapGetPartRecord(h, 6), nullptr);
}

// Entries 100 to 102 are one-entry motion parts and 103 is absent, so the walk stops there and the
// part at 104 is never reached.
TEST_F(PoolFixture, MissingPartThreeEndsThePartList) {
  Entries e;
  for (uint32_t i = 0; i < 3; ++i) e[100 + i] = {"MOT" + std::to_string(i), "motion", Clip(1000)};
  e[104] = {"MOT4", "motion", Clip(1000)};
  EXPECT_EQ(MapGetPartCount(Make(tools::WriteMapPack("", e))), 3);
}

TEST_F(PoolFixture, WholeWordKeywords) {
  // A word counts only between spaces or the ends of the text. A letter, a digit or '=' touching
  // it spoils the match, which keeps "weather=rain" from being read as the plain word "weather".
  struct Case {
    const char* text;
    const char* word;
    bool found;
  } cases[] = {
      {"sky", "sky", true},   {"a sky b", "sky", true}, {"skyline", "sky", false},         {"bluesky", "sky", false},
      {"sky2", "sky", false}, {"x  sky", "sky", true},  {"weather=rain", "weather", false}};
  for (const Case& c : cases) EXPECT_EQ(PathHasWord(c.text, c.word), c.found) << c.text;
}

TEST_F(PoolFixture, TileNames) {
  // The last two fields between underscores must both be whole numbers. "a_b_5" has no column
  // number, "x_3_5a" has a letter after its row and "_3_" has an empty row; zero and several
  // digits are fine.
  struct Case {
    const char* name;
    bool tile;
    int32_t column, row;
  } cases[] = {{"fieldnormalfld_a_3_5", true, 3, 5},
               {"fieldnormalfld_a_HRC", false, 0, 0},
               {"field_12_0", true, 12, 0},
               {"dmap00", false, 0, 0},
               {"a_b_5", false, 0, 0},
               {"x_3_5a", false, 0, 0},
               {"_3_", false, 0, 0}};
  for (const Case& c : cases) {
    int32_t col = -1, row = -1;
    EXPECT_EQ(ParseTileName(c.name, &col, &row), c.tile) << c.name;
    // The outputs are compared only for a tile, so nothing is required of them when the parse
    // returns false.
    if (c.tile) {
      EXPECT_EQ(col, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
}

// Records follow entry order and leave out entries without a known kind word. "foggy" is not the
// word "fog", so entry 22 gives none, and the five entries make four records with LATE.DAT at
// index 3.
TEST_F(PoolFixture, EnvironmentRecords) {
  Entries e;
  e[2] = {"FOG.DAT", "", {1}};
  e[20] = {"RAINFOG.DAT", "fog weather=rain|snow weather2=ring|hand_extra|odd", {2}};
  e[21] = {"W2.DAT", "light weather2=ring weather=storm", {3}};
  e[22] = {"NOT.DAT", "foggy", {4}};
  // "weatherx" begins like the list's key but is not it; the search has to go on to
  // "weather=late".
  e[23] = {"LATE.DAT", "sky weatherx weather=late", {5}};
  const uint64_t h = Make(tools::WriteMapPack("", e));
  ASSERT_EQ(MapGetEnvironmentCount(h), 4);
  const MapEnvironmentRecord* def = MapGetEnvironmentRecord(h, 0);
  EXPECT_STREQ(def->kind, "fog");
  EXPECT_STREQ(def->weather[0], "default");
  const MapEnvironmentRecord* rain = MapGetEnvironmentRecord(h, 1);
  EXPECT_STREQ(rain->weather[0], "rain");
  EXPECT_STREQ(rain->weather[1], "snow");
  EXPECT_STREQ(rain->weather[2], "");
  EXPECT_EQ(rain->skyVariants[0], 1);
  EXPECT_EQ(rain->skyVariants[1], 5);
  EXPECT_EQ(rain->skyVariants[2], 0);
  EXPECT_EQ(rain->skyVariants[3], 6);
  // "weather2=" before "weather=" still gives the weather list.
  const MapEnvironmentRecord* w2 = MapGetEnvironmentRecord(h, 2);
  EXPECT_STREQ(w2->kind, "light");
  EXPECT_STREQ(w2->weather[0], "storm");
  EXPECT_STREQ(MapGetEnvironmentRecord(h, 3)->weather[0], "late");
  // Replacing an entry's data and back.
  EXPECT_TRUE(MapReplaceEnvironmentData(h, "FOG.DAT", "RAINFOG.DAT"));
  // The replacement redirects a pointer to the other entry's data, leaving the record's own
  // pointer untouched, and that is what lets a null replacement restore it. Repeating the same
  // replacement returns false. Unlike the named entries, these names are matched here with their
  // extension.
  EXPECT_EQ(def->current, rain->own);
  EXPECT_FALSE(MapReplaceEnvironmentData(h, "FOG.DAT", "RAINFOG.DAT"));
  EXPECT_TRUE(MapReplaceEnvironmentData(h, "FOG.DAT", nullptr));
  EXPECT_FALSE(MapReplaceEnvironmentData(h, "NONE.DAT", nullptr));
}

// The entries would make 6 + 30 + 100 = 136 records, six more than fit. The first 36 fill indexes
// 0 to 35, so F1100 is at 36 and the last record, 129, is F1193 (1100 + 129 - 36).
TEST_F(PoolFixture, EnvironmentRecordsPast130AreIgnored) {
  Entries e;
  for (uint32_t i : {2, 3, 4, 6, 8, 10}) e[i] = {"D" + std::to_string(i), "", {1}};
  for (uint32_t i = 20; i < 50; ++i) e[i] = {"E" + std::to_string(i), "fog", {2}};
  for (uint32_t i = 1100; i < 1200; ++i) e[i] = {"F" + std::to_string(i), "water", {3}};
  const uint64_t h = Make(tools::WriteMapPack("", e));
  EXPECT_EQ(MapGetEnvironmentCount(h), kMapEnvironmentCount);
  EXPECT_STREQ(MapGetEnvironmentRecord(h, 129)->entryName, "F1193");
}

TEST_F(PoolFixture, PartDisplayParameters) {
  Entries e;
  for (uint32_t i = 0; i < 3; ++i) e[100 + i] = {"M" + std::to_string(i), "motion", Clip(1500)};
  ModelPart(&e, 103, "PLAIN", "");
  const uint64_t h = Make(tools::WriteMapPack("", e));
  // INT_MAX stands for every part, including the plain model part at index 3, which has no clip.
  EXPECT_TRUE(MapSetPartParam(h, INT_MAX, 2, 0.0f));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MapGetPartRecord(h, i)->loop, 0) << i;
  // Types 3 and 4 cannot be set, although type 4 can be read below as the clip length. The other
  // two refusals are a type past 19 and a part index one past the last of four.
  EXPECT_FALSE(MapSetPartParam(h, 0, 3, 1.0f));
  EXPECT_FALSE(MapSetPartParam(h, 0, 4, 1.0f));
  EXPECT_FALSE(MapSetPartParam(h, 0, 20, 1.0f));
  EXPECT_FALSE(MapSetPartParam(h, 4, 0, 1.0f));
  bool found = false;
  EXPECT_FLOAT_EQ(MapGetPartParam(h, 0, 4, &found), 1.5f);
  EXPECT_TRUE(found);
  // A hidden plain part has no instance: length 0, still found.
  found = false;
  EXPECT_EQ(MapGetPartParam(h, 3, 4, &found), 0.0f);
  EXPECT_TRUE(found);
  MapGetPartParam(h, 0, 20, &found);
  EXPECT_FALSE(found);
  // A NaN is accepted but reads back as 1, so it never reaches the stored value. A plain 0 is kept
  // as 0 and is not mistaken for a missing value.
  EXPECT_TRUE(MapSetPartParam(h, 1, 18, std::nanf("")));
  EXPECT_EQ(MapGetPartParam(h, 1, 18, &found), 1.0f);
  EXPECT_TRUE(MapSetPartParam(h, 1, 18, 0.0f));
  EXPECT_EQ(MapGetPartParam(h, 1, 18, &found), 0.0f);
  EXPECT_TRUE(MapSetPartParam(h, 2, 7, 42.0f));
  EXPECT_EQ(MapGetPartRecord(h, 2)->position[2], 42.0f);
  const float scale[3] = {2, 3, 4};
  // Null arrays leave their values alone: the position set on part 2 is still 42 after every
  // part's scale has changed.
  MapSetPartTransform(h, INT_MAX, nullptr, nullptr, scale, nullptr);
  EXPECT_EQ(MapGetPartRecord(h, 3)->scale[2], 4.0f);
  EXPECT_EQ(MapGetPartRecord(h, 2)->position[2], 42.0f);
}

TEST_F(PoolFixture, ReleasingMapsAreSkipped) {
  const tools::Bytes pack = tools::WriteMapPack("", {{50, {"A", "", {1}}}});
  uint64_t a = Make(pack), b = Make(pack, true);
  MapSetExcluded(a, true);
  // Walks the pool with one filter and counts the maps it yields, so the same walk can be compared
  // before and after a release.
  auto count = [](int32_t filter) {
    int n = 0;
    MapIterator it;
    for (MapIteratorBegin(&it, filter); !MapIteratorAtEnd(&it); MapIteratorNext(&it)) ++n;
    return n;
  };
  EXPECT_EQ(count(1), 1);
  EXPECT_EQ(count(2), 1);
  EXPECT_EQ(count(3), 2);
  MapIterator it;
  MapIteratorBegin(&it, 3);
  EXPECT_EQ(MapIteratorHandle(&it), b);  // newest first
  // The release clears b, and the old value is needed to ask about the map while its slot is still
  // being emptied.
  const uint64_t keep = b;
  ReleaseMap(&b, false);
  // Released without waiting: the slot still holds the handle, but nothing
  // sees the map.
  EXPECT_FALSE(MapIsActive(keep));
  EXPECT_EQ(MapGetPartCount(keep), 0);
  EXPECT_EQ(count(3), 1);
  // The live count goes by occupied slots, so it still includes the map that the iterator already
  // skips.
  EXPECT_EQ(LiveMapCount(), 2);
  // The release tasks finish it over the following frames.
  for (int i = 0; i < 4 && LiveMapCount() == 2; ++i) {
    TaskRunQueue(1);
    TaskRunQueue(5);
  }
  EXPECT_EQ(LiveMapCount(), 1);
  ReleaseMap(&a, true);
  EXPECT_EQ(LiveMapCount(), 0);
}

// Hiding and showing every map for a battle leaves the excluded maps (the
// sky map and the world map) as they are.
TEST_F(PoolFixture, AllMapsShownLeavesExcludedMaps) {
  const tools::Bytes pack = tools::WriteMapPack("", {{50, {"A", "", {1}}}});
  // One excluded map starts shown and the other hidden, so both directions are tested: hiding must
  // not touch sky, and showing must not touch world.
  uint64_t field = Make(pack, true), sky = Make(pack, true), world = Make(pack);
  MapSetExcluded(sky, true);
  MapSetExcluded(world, true);
  SetAllMapsShown(false);
  EXPECT_FALSE(MapIsShown(field));
  EXPECT_TRUE(MapIsShown(sky));
  SetAllMapsShown(true);
  EXPECT_TRUE(MapIsShown(field));
  EXPECT_FALSE(MapIsShown(world));
  for (uint64_t* m : {&field, &sky, &world}) ReleaseMap(m, true);
}

TEST_F(PoolFixture, HiddenMapReleaseContinuesIntoTheFullRelease) {
  const tools::Bytes pack = tools::WriteMapPack("", {{50, {"A", "", {1}}}});
  // Hidden: the release task returns the map to idle, keeping its data.
  uint64_t h = Make(pack, true);
  MapSetShown(h, false);
  // Hiding sets only the release state in the low bits. Without the 0x100 releasing bit the handle
  // stays active, and the map can be shown again later.
  EXPECT_EQ(MapGetRecord(h)->flags.load(), 1u);
  for (int i = 0; i < 3 && MapGetRecord(h)->flags.load() != 0; ++i) TaskRunQueue(1);
  EXPECT_EQ(MapGetRecord(h)->flags.load(), 0u);
  EXPECT_TRUE(MapIsActive(h));
  // Hidden and released before its task ran: the task goes on to free it.
  MapSetShown(h, true);
  MapSetShown(h, false);
  uint64_t copy = h;
  ReleaseMap(&copy, false);
  for (int i = 0; i < 4 && LiveMapCount() == 1; ++i) {
    TaskRunQueue(1);
    TaskRunQueue(5);
  }
  EXPECT_EQ(LiveMapCount(), 0);
  // Synchronously: complete on return.
  h = Make(pack, true);
  MapSetShown(h, false);
  ReleaseMap(&h, true);
  EXPECT_EQ(LiveMapCount(), 0);
  // Lets anything still queued from the hide run against the freed slot before the test ends.
  TaskRunQueue(1);
  TaskRunQueue(5);
}

TEST_F(PoolFixture, ShowingTwiceAddsNoCameraReference) {
  tools::CameraDataDesc d;
  d.records.push_back({});
  d.records[0].name = "MapCam";
  const tools::Bytes pack = tools::WriteMapPack("", {{0, {"CAM.DAT", "", tools::WriteCameraData(d)}}});
  // Built hidden, so the first show is a real change and takes the camera reference, while the
  // second must do nothing.
  uint64_t h = Make(pack);
  MapSetShown(h, true);
  MapSetShown(h, true);
  const uint64_t cam = FindCamera(nullptr, "MapCam");
  ASSERT_NE(cam, 0u);
  EXPECT_EQ(CameraGetRefCount(cam), 1);
  MapSetShown(h, false);
  // The first hide drops the map's reference, which was the only one, and the camera goes with it.
  // The second hide must not drop it again.
  MapSetShown(h, false);
  EXPECT_FALSE(CameraIsValid(cam));
  ReleaseMap(&h, true);
}

TEST_F(PoolFixture, GroundQueries) {
  Entries e;
  e[1] = {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(500.0f, 25.0f)};
  // A collision mesh that fails its check is left out by itself; the map is still built and its
  // ground still works.
  e[9] = {"WALL.TRSH", "", tools::Bytes(64, 0)};  // fails its check: no wall
  uint64_t h = Make(tools::WriteMapPack("", e), true);
  EXPECT_TRUE(MapHasGround(h, false));
  EXPECT_EQ(FindMapAtPosition(0, 100, 0), h);
  float y = 0.0f;
  ASSERT_TRUE(QueryMapGroundHit(h, 10, 100, 10, 50, &y));
  EXPECT_NEAR(y, 25.0f, 1e-3f);
  // The point at x = 900 lies beyond the edge of the flat ground, so no map is found there.
  EXPECT_EQ(FindMapAtPosition(900, 100, 0), 0u);
  // Shared into the one ground world: found through it.
  EXPECT_TRUE(MapShareGround(h, true));
  EXPECT_FALSE(MapShareGround(h, true));
  EXPECT_EQ(MapGetGroundWorld(h), GetSharedGroundWorld());
  EXPECT_EQ(FindMapAtPosition(0, 100, 0), h);
  // Switching the ground off makes the map report none, even though it is still shared.
  MapSetGroundEnabled(h, false);
  EXPECT_FALSE(MapHasGround(h, false));
  ReleaseMap(&h, true);
  // The map was released while its ground was still shared, so this checks that the shared world
  // does not hand back the dead handle.
  EXPECT_EQ(FindMapAtPosition(0, 100, 0), 0u);
}

TEST_F(PoolFixture, GroundWithGroupWordsIsFound) {
  // A world-map ground: area 30, a ground word with bit 24 (water). Both
  // the shown map's own ground and the shared ground find it.
  Entries e;
  e[1] = {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(500.0f, 25.0f, 30, 0x1000001)};
  uint64_t h = Make(tools::WriteMapPack("", e), true);
  // The first pass queries the map's own ground; the second shares it and repeats the same queries
  // on the same map.
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    if (shared) ASSERT_TRUE(MapShareGround(h, true));
    EXPECT_EQ(FindMapAtPosition(0, 100, 0), h);
    float y = 0.0f;
    // Handle 0 asks any shown map, so the hit must be found without naming the map.
    ASSERT_TRUE(QueryMapGroundHit(0, 10, 100, 10, 50, &y));
    EXPECT_NEAR(y, 25.0f, 1e-3f);
  }
  ReleaseMap(&h, true);
}

}  // namespace
