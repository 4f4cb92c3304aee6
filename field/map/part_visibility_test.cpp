// The part visibility view (region containment against shapely, stacked
// regions taking the nearest floor, names cut at 127 characters, part
// counts held to 13, files that do not fit), the ground effect view and the
// choice of a ground effect by map name, and tween evaluation.
#include "field/map/part_visibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bytes.h"
#include "field/map/anchors/mpv_anchors.h"
#include "field/map/ground_effect.h"
#include "field/map/tween.h"
#include "tools/field_view_writer.h"

namespace {

tools::MpvPolygonDesc Square(float x0, float z0, float x1, float z1, float y, std::vector<std::string> parts) {
  tools::MpvPolygonDesc p;
  // Clockwise in x-z.
  p.points = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
  p.parts = std::move(parts);
  return p;
}

std::vector<std::string> Parts(const MpvDataView& v, const uint8_t* region) {
  std::vector<std::string> out;
  for (int k = 0; k < v.RegionPartCount(region); ++k) out.emplace_back(v.RegionPartName(region, k));
  return out;
}

TEST(PartVisibility, RegionContainmentMatchesShapely) {
  for (const mpv_anchors::RegionCase& c : mpv_anchors::kRegionCases) {
    tools::MpvPolygonDesc p;
    for (int i = 0; i < c.count; ++i) p.points.push_back({c.corners[i][0], c.y, c.corners[i][1]});
    p.parts = {"PART"};
    const tools::Bytes file = tools::WriteMpvData({{"map", {p}}});
    MpvDataView v;
    ASSERT_TRUE(v.Bind(file.data(), file.size()));
    const uint8_t* region = v.FindRegion(v.FindMap("map"), Vec3{c.point[0], c.y + 3.0f, c.point[1]});
    EXPECT_EQ(region != nullptr, c.want != 0) << c.point[0] << ", " << c.point[1];
  }
}

TEST(PartVisibility, StackedRegionsTakeTheNearestFloor) {
  tools::MpvPolygonDesc slope = Square(200, 0, 300, 100, 0, {"SLOPE"});
  slope.points[1][1] = slope.points[2][1] = 100.0f;  // rises towards +z
  const tools::Bytes file =
      tools::WriteMpvData({{"mysd34",
                            {Square(0, 0, 100, 100, 0, {"LOW", "CELLAR"}), Square(0, 0, 100, 100, 100, {"HIGH"}),
                             Square(150, 0, 160, 10, 0, {"LOW", "CELLAR"}), slope}}});
  MpvDataView v;
  ASSERT_TRUE(v.Bind(file.data(), file.size()));
  const uint8_t* map = v.FindMap("mysd34");
  ASSERT_NE(map, nullptr);
  struct Case {
    Vec3 point;
    std::vector<std::string> want;
  } cases[] = {
      {{50, 10, 50}, {"LOW", "CELLAR"}},
      {{50, 90, 50}, {"HIGH"}},
      {{50, 50, 50}, {"HIGH"}},  // a tie goes to the later polygon
      {{50, -500, 50}, {"LOW", "CELLAR"}},
      {{155, 0, 5}, {"LOW", "CELLAR"}},  // another polygon naming the same record
      {{250, 70, 75}, {"SLOPE"}},        // the surface under the point, not a corner's height
      {{120, 0, 50}, {}},
  };
  for (const Case& c : cases) {
    const uint8_t* region = v.FindRegion(map, c.point);
    EXPECT_EQ(Parts(v, region), c.want) << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
  EXPECT_EQ(v.FindRegion(nullptr, Vec3{50, 0, 50}), nullptr);
}

TEST(PartVisibility, NamesAndCounts) {
  const std::string longName(200, 'n');
  tools::MpvPolygonDesc many = Square(0, 0, 10, 10, 0, {});
  for (int k = 0; k < 13; ++k) many.parts.push_back("P" + std::to_string(k));
  many.parts[12] = std::string(150, 'q');
  many.countByte = 200;
  const tools::Bytes file = tools::WriteMpvData(
      {{"a", {Square(0, 0, 10, 10, 0, {"FIRST"})}}, {"a", {Square(0, 0, 10, 10, 0, {"SECOND"})}}, {longName, {many}}});
  MpvDataView v;
  ASSERT_TRUE(v.Bind(file.data(), file.size()));
  EXPECT_EQ(v.MapCount(), 3u);
  EXPECT_EQ(Parts(v, v.FindRegion(v.FindMap("a"), Vec3{5, 0, 5})), std::vector<std::string>{"FIRST"});
  EXPECT_EQ(v.FindMap("A"), nullptr);
  EXPECT_EQ(v.FindMap(nullptr), nullptr);
  // Stored and asked-for names alike are cut at 127 characters.
  const uint8_t* cut = v.FindMap(longName.substr(0, 127).c_str());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(v.FindMap(longName.c_str()), cut);
  EXPECT_EQ(v.FindMap(longName.substr(0, 126).c_str()), nullptr);
  const uint8_t* region = v.FindRegion(cut, Vec3{5, 0, 5});
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(v.RegionPartCount(region), 13);  // the count byte says 200
  EXPECT_EQ(v.RegionPartName(region, 12), std::string(127, 'q'));
  EXPECT_EQ(v.RegionPartName(region, 13), "");
}

TEST(PartVisibility, FilesThatDoNotFit) {
  const tools::Bytes good =
      tools::WriteMpvData({{"m", {Square(0, 0, 10, 10, 0, {"X"}), Square(0, 0, 10, 10, 5, {"Y"})}}});
  MpvDataView v;
  EXPECT_FALSE(v.Bind(nullptr, 0));
  EXPECT_FALSE(v.Bind(good.data(), 20));
  tools::Bytes magic = good;
  magic[3] = 'X';
  EXPECT_FALSE(v.Bind(magic.data(), magic.size()));
  tools::Bytes count = good;
  base::StoreU32LE(count.data() + 32, 1000);
  EXPECT_FALSE(v.Bind(count.data(), count.size()));
  tools::Bytes table = good;
  base::StoreU32LE(table.data() + 24, uint32_t(good.size() + 1));
  EXPECT_FALSE(v.Bind(table.data(), table.size()));
  // A name running to the end of the file without its terminator.
  tools::Bytes name = good;
  base::StoreU64LE(name.data() + base::LoadU32LE(good.data() + 12),
                   good.size() - base::LoadU32LE(good.data() + 28) - 1);
  name.back() = 'z';
  EXPECT_FALSE(v.Bind(name.data(), name.size()));
  EXPECT_FALSE(v.IsBound());
  EXPECT_EQ(v.FindMap("m"), nullptr);

  // The second polygon's points or region record leave the file: it holds
  // nothing, and the first is still found.
  const size_t polygons = base::LoadU32LE(good.data() + 16);
  for (size_t field : {size_t(8), size_t(0)}) {
    tools::Bytes bad = good;
    base::StoreU32LE(bad.data() + polygons + 32 + field, 0x7FFFFFF0u);
    ASSERT_TRUE(v.Bind(bad.data(), bad.size()));
    EXPECT_EQ(Parts(v, v.FindRegion(v.FindMap("m"), Vec3{5, 4, 5})), std::vector<std::string>{"X"});
  }
  // A polygon count beyond the file is read up to the file's end.
  tools::Bytes many = good;
  base::StoreU32LE(many.data() + base::LoadU32LE(good.data() + 12) + 24, 0xFFFFFFFFu);
  ASSERT_TRUE(v.Bind(many.data(), many.size()));
  EXPECT_EQ(Parts(v, v.FindRegion(v.FindMap("m"), Vec3{5, 4, 5})), std::vector<std::string>{"Y"});
}

// ---- ground effects ---------------------------------------------------------

tools::EtrEntryDesc Entry(uint8_t kind, const std::string& filter, float scale) {
  tools::EtrEntryDesc e;
  e.kind = kind;
  e.filter = filter;
  e.scale = scale;
  return e;
}

struct Chosen {
  bool on;
  float scale;
};

TEST(GroundEffects, ChosenByTheMapName) {
  tools::EtrDataDesc d;
  d.scale = 2.0f;
  d.height = 1.0f;
  d.value = 3.0f;
  d.color[0] = 127.5f;
  d.entries = {Entry(0, "", 10),       Entry(0, "", 11),       Entry(0, "mys", 20), Entry(0, "MYSD34", 30),
               Entry(0, "mysd99", 40), Entry(1, "mysd34", 50), Entry(4, "my", 60)};
  d.entries[3].height = 5.0f;
  d.entries[3].value = 0.5f;
  d.entries[3].color[0] = 51.0f;
  const tools::Bytes file = tools::WriteEtrData(d);
  EtrDataView v;
  ASSERT_TRUE(v.Bind(file.data(), file.size()));
  ASSERT_EQ(v.Count(), 7);
  EXPECT_EQ(v.GetHeader()[0], 1);
  std::vector<const uint8_t*> chosen;
  for (int i = 0; i < kEtrChosenEntries; ++i) chosen.push_back(v.GetEntry(i));
  EXPECT_EQ(chosen[7], nullptr);

  struct Case {
    int kind;
    const char* map;
    float scale;  // entry scale times the default 2
  } cases[] = {
      {0, "mysd34", 60},                                      // whole name: the search stops there
      {0, "Mysa01", 80},                                      // the last entry matching in three letters
      {0, "abc00", 20},                                       // the first entry without a filter
      {0, "my", 20},                                          // "mys" is not "my"
      {1, "MYSD34", 100}, {1, "mysa01", 100}, {1, "zzz", 2},  // no entry at all: the built-in entry
      {4, "my", 120},                                         // a filter shorter than three letters matches whole
      {4, "myx", 2},      {2, nullptr, 2},
  };
  for (const Case& c : cases) {
    GroundEffectSettings s;
    ASSERT_TRUE(ChooseGroundEffect(v.GetHeader(), chosen.data(), kEtrChosenEntries, c.kind, c.map, &s));
    EXPECT_EQ(s.scale, c.scale) << c.kind << " " << (c.map ? c.map : "(null)");
  }
  GroundEffectSettings s;
  ASSERT_TRUE(ChooseGroundEffect(v.GetHeader(), chosen.data(), kEtrChosenEntries, 0, "mysd34", &s));
  EXPECT_FLOAT_EQ(s.color[0], 0.2f * 0.5f);
  EXPECT_FLOAT_EQ(s.color[1], 1.0f);
  EXPECT_EQ(s.height, 6.0f);
  EXPECT_EQ(s.value, 1.5f);
  // The choice stops at the first missing entry.
  chosen[1] = nullptr;
  ASSERT_TRUE(ChooseGroundEffect(v.GetHeader(), chosen.data(), kEtrChosenEntries, 0, "mysd34", &s));
  EXPECT_EQ(s.scale, 20.0f);
  // Without data: the built-in records.
  ASSERT_TRUE(ChooseGroundEffect(nullptr, nullptr, 0, 3, "mysd34", &s));
  EXPECT_EQ(s.scale, 1.0f);
  EXPECT_EQ(s.color[3], 1.0f);
  // Switched off by the default record.
  d.on = 0;
  const tools::Bytes off = tools::WriteEtrData(d);
  ASSERT_TRUE(v.Bind(off.data(), off.size()));
  s.scale = -1.0f;
  EXPECT_FALSE(ChooseGroundEffect(v.GetHeader(), chosen.data(), kEtrChosenEntries, 0, "abc", &s));
  EXPECT_EQ(s.scale, -1.0f);
}

TEST(GroundEffects, FilesThatDoNotFit) {
  tools::EtrDataDesc d;
  d.entries = {Entry(0, std::string(95, 'f'), 1)};
  const tools::Bytes good = tools::WriteEtrData(d);
  EtrDataView v;
  EXPECT_FALSE(v.Bind(nullptr, 0));
  EXPECT_FALSE(v.Bind(good.data(), 415));
  tools::Bytes negative = good;
  base::StoreU32LE(negative.data() + 16, 0xFFFFFFFFu);
  EXPECT_FALSE(v.Bind(negative.data(), negative.size()));
  tools::Bytes outside = good;
  base::StoreU32LE(outside.data() + 12, 420);
  EXPECT_FALSE(v.Bind(outside.data(), outside.size()));
  EXPECT_EQ(v.GetHeader(), nullptr);
  EXPECT_EQ(v.GetEntry(0), nullptr);
  // A filter filling all 96 bytes is read as 96 characters.
  tools::Bytes full = good;
  full[416 + 32 + 95] = 'f';
  ASSERT_TRUE(v.Bind(full.data(), full.size()));
  const uint8_t* e = v.GetEntry(0);
  GroundEffectSettings s;
  ASSERT_TRUE(ChooseGroundEffect(v.GetHeader(), &e, 1, 0, std::string(96, 'F').c_str(), &s));
  EXPECT_EQ(v.GetEntry(-1), nullptr);
  EXPECT_EQ(v.GetEntry(1), nullptr);
}

// ---- tweens -----------------------------------------------------------------

TEST(Tweens, ValuesOverTime) {
  const Tween<float> rise{0, 0.0f, 2.0f, 10.0f, 0.0f};
  struct Case {
    float x, want;
  } floats[] = {{-0.5f, 0}, {0, 0}, {0.5f, 2.5f}, {1.0f, 5.0f}, {1.999f, 9.995f}, {2.0f, 0}, {9.0f, 0}};
  for (const Case& c : floats) EXPECT_FLOAT_EQ(TweenEvalFloat(rise, c.x), c.want) << c.x;

  struct IntCase {
    int32_t ease, end, from;
    float x;
    int32_t want;
  } ints[] = {
      {0, 10, 0, 0.5f, 2},    // 2.5 truncated
      {0, -10, 0, 0.5f, -2},  // toward zero
      {1, 10, 0, 0.5f, 7},    // falling: 0.75 of the way
      {2, 10, 0, 0.5f, 2},    // type 2 equals type 0
      {9, 10, 0, 0.5f, 10},   // other types weigh 1
      {0, 10, 4, 2.0f, 4},    // the start value again at the end
      {0, INT32_MAX, INT32_MIN, 1.0f, -1},
  };
  for (const IntCase& c : ints)
    EXPECT_EQ(TweenEvalInt(Tween<int32_t>{c.ease, 0.0f, 2.0f, c.end, c.from}, c.x), c.want) << c.ease << " " << c.x;

  const Tween<Vec3> move{0, 1.0f, 4.0f, Vec3{4, 8, -4}, Vec3{0, 0, 0}};
  const Vec3 half = TweenEvalVector(move, 3.0f);
  EXPECT_EQ(half.x, 2.0f);
  EXPECT_EQ(half.y, 4.0f);
  EXPECT_EQ(half.z, -2.0f);
  EXPECT_EQ(TweenEvalVector(move, 5.0f).x, 0.0f);
  // A zero duration never runs; its weight would be 1.
  EXPECT_EQ(TweenEvalFloat(Tween<float>{0, 1.0f, 0.0f, 10.0f, 3.0f}, 1.0f), 3.0f);
  EXPECT_EQ(EaseValue(0, 1.0f, 1.0f, 0.0f), 1.0f);
  EXPECT_EQ(EaseValue(1, 1.5f, 1.0f, 2.0f), 0.75f);
}

}  // namespace
