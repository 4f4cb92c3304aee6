// The post-effect data view: refusing malformed files, the lookups by id,
// key, name and position, the cross-fade (integers truncated toward zero)
// and the direction an E entry gives a draw record.
#include "field/map/post_effect_data.h"

#include <gtest/gtest.h>

#include <string>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "tools/env_data_writer.h"

namespace {

// Builds small post-effect images with the tools writer, binds them and checks what the view
// returns. Sample supplies the shared image, with duplicate ids and an unnamed entry to make the
// search order visible. The fixture sets the play time to 1000, and the fade tests move it on by
// hand: 60 units make one second, so a fade of 0.5 s is half done at 1015. Fields are read back by
// byte offset through F and I, independent of the view's own layout table.
float F(const uint8_t* e, size_t at) { return base::LoadF32LE(e + at); }
int32_t I(const uint8_t* e, size_t at) { return int32_t(base::LoadU32LE(e + at)); }

tools::PostEffectDataDesc Sample() {
  tools::PostEffectDataDesc d;
  for (int32_t id : {3, 0, 3}) {
    tools::PostADesc a;
    a.id = id;
    // The values become 0, 1 and 2 in file order, so reading 0 for id 3 proves that the first
    // entry was taken.
    a.value3 = float(d.a.size());  // tells the two id 3 entries apart
    d.a.push_back(a);
  }
  tools::PostBDesc b;
  b.key = 1;
  b.value2 = 10;
  d.b = {b};
  tools::PostCDesc unnamed, named;
  unnamed.values[0] = 1;
  named.name = "WORK";
  named.values[0] = 2;
  // The unnamed entry comes first, so a search by name has to step over it to reach index 1.
  d.c = {unnamed, named};
  tools::PostDDesc dd;
  dd.value4 = 4;
  d.d = {dd};
  tools::PostEDesc e;
  e.direction[1] = 2;
  e.strength = 3;
  d.e = {e};
  tools::PostFDesc f;
  f.extraPass = 1;
  d.f = {f};
  return d;
}

struct PostFixture : ::testing::Test {
  void SetUp() override {
    // System flags are global state: they are reset before and after each test so that none leaks
    // into the next.
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    GetGameData().SetPlayTime(1000);
  }
  void TearDown() override { ResetSystemFlags(); }
};

TEST_F(PostFixture, LookupsFindTheFirstEntryByIdKeyNameOrPosition) {
  const tools::Bytes image = tools::WritePostEffectData(Sample());
  PostEffectDataView v;
  ASSERT_TRUE(v.Bind(image.data(), image.size()));
  ASSERT_NE(v.GetSectionA(3), nullptr);
  EXPECT_EQ(F(v.GetSectionA(3), 8), 0.0f);
  // No fade has been started, so the lookup must return the stored entry itself; comparing
  // addresses proves that no copy was made.
  EXPECT_EQ(v.GetSectionA(3), v.EntryAt(PostSection::A, 0));
  EXPECT_EQ(v.GetSectionA(0), v.EntryAt(PostSection::A, 1));
  EXPECT_EQ(v.GetSectionA(4), nullptr);
  EXPECT_EQ(v.FindByKey(1), v.EntryAt(PostSection::B, 0));
  EXPECT_EQ(v.FindByKey(0), nullptr);
  // An entry without a name never matches, not even no name.
  EXPECT_EQ(v.FindSectionC("WORK"), v.EntryAt(PostSection::C, 1));
  EXPECT_EQ(v.FindSectionC(nullptr), nullptr);
  EXPECT_EQ(v.FindSectionC(""), nullptr);
  EXPECT_STREQ(v.GetString(base::LoadU64LE(v.EntryAt(PostSection::C, 1))), "WORK");
  // These sections hold one entry each, so -1 and 1 are the nearest indices outside on either
  // side.
  for (int32_t i : {-1, 1}) {
    EXPECT_EQ(v.GetSectionDEntry(i), nullptr);
    EXPECT_EQ(v.GetEntry(i), nullptr);
    EXPECT_EQ(v.GetSectionFEntry(i), nullptr);
  }
  // Section C has two entries, so 2 is the first index past its end.
  EXPECT_EQ(v.GetSectionCEntry(2), nullptr);
  EXPECT_TRUE(v.HasExtraPass());
  // A view that was never bound has to answer every lookup with null or false instead of reading
  // through a null image.
  PostEffectDataView unbound;
  EXPECT_FALSE(unbound.HasExtraPass());
  EXPECT_EQ(unbound.GetSectionA(0), nullptr);
  EXPECT_EQ(unbound.GetSectionDEntry(0), nullptr);
}

TEST_F(PostFixture, MalformedFilesAreRefusedWithTheirReason) {
  const tools::Bytes good = tools::WritePostEffectData(Sample());
  // Each case damages one place of a good image: `at` is the byte position and `value` the word
  // stored there. The magic and name cases write their own bytes and do not use `value`.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t keep;  // bytes kept of the image (0: all)
  } cases[] = {
      {"magic", 3, 0x4B, 0},
      {"header", 0, 0, 40},
      {"section D", 40, 0xFFFFFF00u, 0},
      {"negative count", 44, 0xFFFFFFFFu, 0},
      {"section F", 60, 0x01000000u, 0},
      {"string area", 36, 0x7FFFFFFFu, 0},
      {"name", 0, 0, 0},  // the C name's offset past the string area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes image = good;
    if (std::string(c.what) == "name") {
      // Header word 28 holds the offset of section C; 36 more bytes skip the unnamed entry and
      // reach the name offset of the second.
      const size_t entry = base::LoadU32LE(image.data() + 28) + 36;
      base::StoreU64LE(image.data() + entry, 0x400);
    } else if (c.what == std::string("magic")) {
      image[c.at] = 'X';
    } else if (c.keep == 0) {
      base::StoreU32LE(image.data() + c.at, c.value);
    }
    // The header case changes no byte but passes 40 of them: enough for the magic, too few for the
    // 64-byte header.
    const size_t size = c.keep ? c.keep : image.size();
    PostEffectDataView v;
    const base::Status bound = v.Bind(image.data(), size);
    EXPECT_FALSE(bound);
    EXPECT_FALSE(v.IsBound());
    // The status must carry a text as well as the failure.
    EXPECT_FALSE(bound.error().ToString().empty());
  }
  PostEffectDataView v;
  EXPECT_FALSE(v.Bind(nullptr, 0));
}

// Faded integers against the anchors of anchors/env_int_fade_anchors.py
// (numpy, 32-bit floats, then truncated toward zero).
TEST_F(PostFixture, FadedScreenValueFourMovesInWholeStepsTowardZero) {
  // Worked through for the first row: 22 of the 30 units in 0.5 s give t = 0.733, and 4 times that
  // is 2.93, truncated to 2. Its negative twin gives -2, where rounding down would give -3.
  const struct {
    int32_t previous, current;
    float seconds;
    uint32_t elapsed;
    int32_t faded;
  } anchors[] = {
      {0, 4, 0.5f, 22, 2},  {0, -4, 0.5f, 22, -2},   {4, 0, 0.5f, 15, 2},
      {-7, 7, 1.0f, 31, 0}, {100, 3, 0.35f, 11, 49}, {-1000000, 250, 2.0f, 119, -8085},
  };
  for (const auto& a : anchors) {
    SCOPED_TRACE(a.faded);
    tools::PostEffectDataDesc oldDesc, newDesc;
    oldDesc.d.resize(1);
    newDesc.d.resize(1);
    oldDesc.d[0].value4 = a.previous;
    newDesc.d[0].value4 = a.current;
    oldDesc.d[0].alpha = 0;
    newDesc.d[0].alpha = 200;
    newDesc.d[0].on = 0;  // not faded: from the new entry
    const tools::Bytes oldImage = tools::WritePostEffectData(oldDesc), newImage = tools::WritePostEffectData(newDesc);
    PostEffectDataView previous, v;
    ASSERT_TRUE(previous.Bind(oldImage.data(), oldImage.size()));
    ASSERT_TRUE(v.Bind(newImage.data(), newImage.size()));
    // The round before has moved the clock on, so it goes back to 1000 before the fade starts.
    GetGameData().SetPlayTime(1000);
    v.StartCrossFade(&previous, a.seconds);
    GetGameData().SetPlayTime(1000 + a.elapsed);
    const uint8_t* d = v.GetSectionDEntry(0);
    EXPECT_EQ(I(d, 16), a.faded);
    EXPECT_EQ(d[0], 0);
    // The result must be the scratch copy; the bound image itself is not written to.
    EXPECT_NE(d, v.EntryAt(PostSection::D, 0));
  }
}

TEST_F(PostFixture, CrossFadeMixesEachSectionsFadedFieldsOnly) {
  tools::PostEffectDataDesc oldDesc = Sample(), newDesc = Sample();
  newDesc.a[0].value3 = 100;
  newDesc.a[0].value1 = 9;  // a byte: from the new entry
  newDesc.b[0].alpha = 200;
  newDesc.c[1].values[2] = 50;
  newDesc.f[0].points[7][2] = 80;                     // field 104: faded
  newDesc.f[0].value3 = 9;                            // field 4, an integer
  newDesc.f[0].fields.F(4 * 113, 20).F(4 * 122, 30);  // 113 faded, 122 not
  const tools::Bytes oldImage = tools::WritePostEffectData(oldDesc), newImage = tools::WritePostEffectData(newDesc);
  PostEffectDataView previous, v;
  ASSERT_TRUE(previous.Bind(oldImage.data(), oldImage.size()));
  ASSERT_TRUE(v.Bind(newImage.data(), newImage.size()));
  v.StartCrossFade(&previous, 0.5f);
  // 15 of 30 units: every faded field should stand exactly midway between the two images.
  GetGameData().SetPlayTime(1015);
  EXPECT_EQ(F(v.GetSectionA(3), 8), 50.0f);
  EXPECT_EQ(v.GetSectionA(3)[5], 9);
  EXPECT_EQ(F(v.FindByKey(1), 40), 100.0f);
  // The values of a C entry start at byte 8, after the name offset, so values[2] lies at byte 16.
  EXPECT_EQ(F(v.FindSectionC("WORK"), 16), 25.0f);
  const uint8_t* f = v.GetSectionFEntry(0);
  EXPECT_EQ(F(f, 4 * 104), 40.0f);
  // Midway from 0 to 9 is 4.5, truncated to 4.
  EXPECT_EQ(I(f, 16), 4);
  EXPECT_EQ(F(f, 4 * 113), 10.0f);
  // The faded run of this group ends with field 121, so field 122 shows the new 30 at once.
  EXPECT_EQ(F(f, 4 * 122), 30.0f);
  // At the full 30 units the faded value has reached the new one.
  GetGameData().SetPlayTime(1030);
  EXPECT_EQ(F(v.GetSectionA(3), 8), 100.0f);
  // The same image, or no time, starts nothing.
  PostEffectDataView same;
  ASSERT_TRUE(same.Bind(newImage.data(), newImage.size()));
  // Both views are bound to newImage here, so there is nothing to fade between.
  same.StartCrossFade(&v, 1.0f);
  v.StartCrossFade(&previous, 0.0f);
  float t = 0;
  EXPECT_FALSE(same.GetFadeProgress(&t));
  EXPECT_FALSE(v.GetFadeProgress(&t));
}

TEST_F(PostFixture, DirectionIsTheNormalisedDirectionTimesTheStrength) {
  uint8_t entry[128] = {};
  entry[0] = 1;
  // The entry is built by hand: direction (0, 2, 0) from byte 4, strength 3 at byte 16 and the
  // first further value at byte 20.
  base::StoreF32LE(entry + 8, 2.0f);
  base::StoreF32LE(entry + 16, 3.0f);
  base::StoreF32LE(entry + 20, 7.0f);
  PostEffectDirection record;
  ApplyPostEffectDirection(&record, entry, 12.5);
  EXPECT_EQ(record.enabled, 1);
  EXPECT_EQ(record.time, 12.5);
  EXPECT_EQ(record.vector[1], 3.0f);
  EXPECT_EQ(record.further[0], 7.0f);
  // A zero direction gives zero whatever the strength.
  base::StoreF32LE(entry + 8, 0.0f);
  // The second strength overflows to infinity. Infinity times zero is NaN, so the result is zero
  // only if the strength is not multiplied in at all.
  for (float strength : {5.0f, 1e38f * 10.0f}) {
    base::StoreF32LE(entry + 16, strength);
    ApplyPostEffectDirection(&record, entry, 0.0);
    for (float v : record.vector) EXPECT_EQ(v, 0.0f);
  }
  entry[0] = 0;
  ApplyPostEffectDirection(&record, entry, 0.0);
  EXPECT_EQ(record.enabled, 0);
  // Switched on again by hand, so that the null entry is seen to clear it.
  record.enabled = 1;
  ApplyPostEffectDirection(&record, nullptr, 0.0);
  EXPECT_EQ(record.enabled, 0);
}

}  // namespace
