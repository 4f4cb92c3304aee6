// The fog data view: binding in both byte orders and refusing malformed
// files untouched, name and index lookups, the cross-fade on the play-time
// clock, and the blending of two entries.
#include "field/map/fog_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "tools/env_data_writer.h"

namespace {

// Reads a float of a raw entry at a byte offset. It serves both byte orders, because Bind leaves
// every accepted image little-endian.
float F(const uint8_t* e, size_t at) { return base::LoadF32LE(e + at); }

// Builds a file with entries in all six sections, ordered so that a wrong match shows. Section A
// holds a nameless entry (value1 11), then FOG (100), then a second FOG (222). Section E holds the
// indices 0 to 2 with an angle of ten times the index, and F has two entries under one name.
tools::FogDataDesc Sample() {
  tools::FogDataDesc d;
  tools::FogADesc a;
  a.name = "FOG";
  a.value1 = 100;
  a.value2 = 900;
  a.color[0] = 255;
  a.color[1] = 128;
  a.color[2] = 64;
  a.value3 = 0.5f;
  a.value4 = 7;
  // Copied once a is filled in, so it differs from a in name and value1 alone.
  tools::FogADesc unnamed = a;
  unnamed.name.clear();
  unnamed.value1 = 11;
  tools::FogADesc second = a;
  second.value1 = 222;  // a later entry of the same name is never found
  d.a = {unnamed, a, second};
  tools::FogBDesc b;
  b.name = "FOG";
  b.angle = 180;
  b.mode = 1;
  d.b = {b};
  tools::FogCDesc c;
  c.name = "FOG";
  c.values[0] = 3;
  c.switch1 = 1;
  c.value7 = 2;
  d.c = {c};
  tools::FogDDesc dd;
  dd.name = "FOG";
  dd.value4 = 9;
  d.d = {dd};
  for (uint8_t i = 0; i < 3; ++i) {
    tools::FogEDesc e;
    e.name = "FOG";
    e.index = i;
    e.angle = 10.0f * i;
    e.color[3] = 200;
    d.e.push_back(e);
  }
  tools::FogFDesc f0, f1;
  f0.name = f1.name = "FOG";
  f0.value1 = 1;
  f1.value1 = 2;
  f1.mode = 1;
  // Negative so that the swap test can show the sign surviving in a field one byte wide.
  f1.value3 = -3;
  d.f = {f0, f1};
  return d;
}

// System flags and play time are global state. Each test starts with the clock at 1000 and the
// game running, so a fade begins at a known frame whatever the test before did.
struct FogFixture : ::testing::Test {
  void SetUp() override {
    ResetSystemFlags();
    SetSystemFlag(kFlagGameRunning, 1);
    GetGameData().SetPlayTime(1000);
  }
  void TearDown() override { ResetSystemFlags(); }
};

TEST_F(FogFixture, BigEndianImageIsSwappedOnceIntoTheLittleEndianImage) {
  const tools::Bytes little = tools::WriteFogData(Sample());
  tools::Bytes big = tools::WriteFogData(Sample(), base::Endian::Big);
  // Without this the comparison after Bind could pass for a writer that ignores the byte order and
  // gives two equal images from the start.
  ASSERT_NE(big, little);
  FogDataView v;
  ASSERT_TRUE(v.Bind(big.data(), big.size()));
  EXPECT_EQ(big, little);  // every header word, field and name swapped, no byte twice
  const tools::Bytes once = big;
  // The image is now little-endian, and a second Bind has to see that and leave it alone; swapping
  // again would turn it back.
  ASSERT_TRUE(v.Bind(big.data(), big.size()));
  EXPECT_EQ(big, once);
  const uint8_t* a = v.FindSectionA("FOG");
  ASSERT_NE(a, nullptr);
  // In a section A entry the name offset takes the first 8 bytes, then come value1 at 8, value2 at
  // 12, the colour from 16, value3 at 28 and the single byte value4 at 32.
  EXPECT_EQ(F(a, 8), 100.0f);
  EXPECT_EQ(F(a, 24), 64.0f);
  EXPECT_EQ(a[32], 7);
  const uint8_t* f = v.FindSectionF("FOG", 1);
  ASSERT_NE(f, nullptr);
  // The field is one unsigned byte of the image, so it needs the cast before -3 can compare equal.
  EXPECT_EQ(int8_t(f[18]), -3);
  EXPECT_STREQ(v.EntryName(FogSection::E, v.FindEntry("FOG", 2)), "FOG");
}

TEST_F(FogFixture, MalformedFilesAreRefusedWithTheirReasonAndLeftAsTheyWere) {
  struct Case {
    const char* what;
    base::Endian order;
    // Lambdas without captures convert to this plain pointer. A case that writes a header word has
    // to store it in its own byte order, or it would damage the file in another way than its label
    // says.
    void (*damage)(tools::Bytes&);
    // Searched for inside the error text, so the wording around it may change freely.
    const char* reason;
  };
  // The header words broken here are A's offset at 12, B's offset at 20 and count at 24, the
  // string area's offset at 36 and F's count at 64; the first entry starts at 68. A count of
  // 0xFFFFFFFF makes an end offset computed in 32 bits wrap round to a small number, so the bounds
  // check has to survive that.
  const Case cases[] = {
      {"magic", base::Endian::Little, [](tools::Bytes& b) { b[3] = 'X'; }, "magic"},
      {"short header", base::Endian::Little, [](tools::Bytes& b) { b.resize(60); }, "header"},
      {"section past the end", base::Endian::Big, [](tools::Bytes& b) { base::StoreU32BE(b.data() + 24, 1000); },
       "section B"},
      {"count overflowing", base::Endian::Little, [](tools::Bytes& b) { base::StoreU32LE(b.data() + 64, 0xFFFFFFFF); },
       "section F"},
      {"section over the header", base::Endian::Little, [](tools::Bytes& b) { base::StoreU32LE(b.data() + 12, 8); },
       "header"},
      {"sections overlapping", base::Endian::Big,
       [](tools::Bytes& b) { base::StoreU32BE(b.data() + 20, base::LoadU32BE(b.data() + 12) + 68); }, "overlaps"},
      {"string area past the end", base::Endian::Little,
       [](tools::Bytes& b) { base::StoreU32LE(b.data() + 36, uint32_t(b.size() + 1)); }, "string area"},
      {"string area over a section", base::Endian::Big, [](tools::Bytes& b) { base::StoreU32BE(b.data() + 36, 200); },
       "string area"},
      {"name not ending in the file", base::Endian::Big,
       [](tools::Bytes& b) {
         b.back() = 'x';  // the last name loses its terminator
       },
       "name"},
      {"name offset past the strings", base::Endian::Little,
       [](tools::Bytes& b) { base::StoreU64LE(b.data() + 68, 0x8000); }, "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes b = tools::WriteFogData(Sample(), c.order);
    c.damage(b);
    // Taken after the damage, since Bind is held to what it was given. In the big-endian cases an
    // equal image afterwards shows that nothing is swapped until every check has passed.
    const tools::Bytes before = b;
    FogDataView v;
    const base::Status s = v.Bind(b.data(), b.size());
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().what.find(c.reason), std::string::npos) << s.error().what;
    EXPECT_FALSE(v.IsBound());
    EXPECT_EQ(b, before);
    // Lookups on a refused view answer null and don't touch the bytes.
    EXPECT_EQ(v.FindSectionA("FOG"), nullptr);
    EXPECT_EQ(v.FindEntry("FOG", 0), nullptr);
  }
  FogDataView v;
  EXPECT_FALSE(v.Bind(nullptr, 0));
  // Empty sections may point anywhere.
  tools::FogDataDesc empty;
  tools::Bytes e = tools::WriteFogData(empty);
  // An offset far past the end is harmless while the section has no entries, because nothing
  // follows it; the same offset with entries would have to be refused.
  base::StoreU32LE(e.data() + 12, 0xFFFFFF00);
  EXPECT_TRUE(v.Bind(e.data(), e.size()));
}

TEST_F(FogFixture, LookupsTakeTheFirstEntryByNameAndIndex) {
  tools::FogDataDesc d = Sample();
  d.e[1].index = 9;  // no index the parts use
  tools::Bytes b = tools::WriteFogData(d);
  FogDataView v;
  ASSERT_TRUE(v.Bind(b.data(), b.size()));
  EXPECT_EQ(F(v.FindSectionA("FOG"), 8), 100.0f);
  EXPECT_EQ(F(v.FindSectionA(nullptr), 8), 11.0f);  // none finds the entry without a name
  // A prefix and a longer name both miss, so the comparison covers the whole string. The empty
  // string misses too: only null asks for the nameless entry.
  EXPECT_EQ(v.FindSectionA("FO"), nullptr);
  EXPECT_EQ(v.FindSectionA("FOGX"), nullptr);
  EXPECT_EQ(v.FindSectionA(""), nullptr);
  EXPECT_NE(v.FindSectionD("FOG"), nullptr);
  // The index is the entry's own field and not its position. Position 2 holds index 2 and angle
  // 20, while position 1 now says 9 and so answers neither to 1 nor to 9.
  EXPECT_EQ(F(v.FindEntry("FOG", 2), 4), 20.0f);
  EXPECT_EQ(v.FindEntry("FOG", 1), nullptr);
  EXPECT_EQ(v.FindEntry("FOG", 9), nullptr);
  EXPECT_EQ(v.FindEntry("FOG", -1), nullptr);
  EXPECT_EQ(F(v.FindSectionF("FOG", 0), 8), 1.0f);
  EXPECT_EQ(F(v.FindSectionF("FOG", 1), 8), 2.0f);
  EXPECT_EQ(v.FindSectionF("FOG", 2), nullptr);
  // A name field beyond the string offsets (an address in the original
  // data) reads as no name.
  uint8_t* named = const_cast<uint8_t*>(v.EntryAt(FogSection::A, 1));
  // Bind has already checked the names, and this one changes behind its back, so the lookup has to
  // test the offset again for itself.
  base::StoreU64LE(named, 0x7FFF12345678ull);
  EXPECT_EQ(v.EntryName(FogSection::A, named), nullptr);
  // The first FOG has lost its name, so the search goes on to the duplicate with 222. Null still
  // gives 11, because the nameless entry at position 0 comes before the altered one.
  EXPECT_EQ(F(v.FindSectionA("FOG"), 8), 222.0f);
  EXPECT_EQ(F(v.FindSectionA(nullptr), 8), 11.0f);
}

TEST_F(FogFixture, CrossFadeRunsOnPlayTimeFrames) {
  tools::FogDataDesc oldDesc = Sample(), newDesc = Sample();
  // Position 1 is the first entry named FOG, the one lookups return; changes to the nameless entry
  // or to the duplicate would not show.
  newDesc.a[1].value1 = 300;
  newDesc.a[1].color[0] = 55;
  newDesc.a[1].value3 = 8;  // not faded by lookups
  newDesc.a[1].value4 = 9;
  newDesc.e[2].angle = 40;
  newDesc.e[2].enabled = 1;
  newDesc.b[0].name = "OTHER";
  tools::Bytes oldImage = tools::WriteFogData(oldDesc, base::Endian::Big);
  tools::Bytes newImage = tools::WriteFogData(newDesc);
  FogDataView previous, v;
  ASSERT_TRUE(previous.Bind(oldImage.data(), oldImage.size()));
  ASSERT_TRUE(v.Bind(newImage.data(), newImage.size()));
  // Half a second is 30 frames at 60 a second, counted from play time 1000: 1015 is halfway and
  // 1030 is the end.
  v.StartCrossFade(&previous, 0.5f);
  // Starts at a value no fade gives, so reading 0 proves that the call wrote it.
  float t = -1;
  ASSERT_TRUE(v.GetFadeProgress(&t));
  EXPECT_EQ(t, 0.0f);
  GetGameData().SetPlayTime(1015);
  ASSERT_TRUE(v.GetFadeProgress(&t));
  EXPECT_EQ(t, 0.5f);
  const uint8_t* a = v.FindSectionA("FOG");
  ASSERT_NE(a, nullptr);
  // A faded result lives outside the image; mixing in place would change the file's own values and
  // spoil the next frame's mix.
  EXPECT_NE(a, v.EntryAt(FogSection::A, 1));
  // Halfway, value1 is (100 + 300) / 2 = 200 and the first colour channel (255 + 55) / 2 = 155.
  // Value3 and value4 come whole from the new entry.
  EXPECT_EQ(F(a, 8), 200.0f);
  EXPECT_EQ(F(a, 16), 155.0f);
  EXPECT_EQ(F(a, 28), 8.0f);
  EXPECT_EQ(a[32], 9);
  // The name is resolved in the strings of v, so the mixed entry has to carry the offset of the
  // new image and not that of the previous one.
  EXPECT_STREQ(v.EntryName(FogSection::A, a), "FOG");
  const uint8_t* e = v.FindEntry("FOG", 2);
  // (20 + 40) / 2 = 30. Byte 1 is the enabled field, again taken from the new entry.
  EXPECT_EQ(F(e, 4), 30.0f);
  EXPECT_EQ(e[1], 1);
  // A name the previous image lacks gives the new entry unchanged.
  EXPECT_EQ(v.FindSectionB("OTHER"), v.EntryAt(FogSection::B, 0));
  // Frame 29 of 30 still counts as fading; one frame later the fade is over and the lookup gives
  // the plain 300.
  GetGameData().SetPlayTime(1029);
  EXPECT_TRUE(v.GetFadeProgress(&t));
  GetGameData().SetPlayTime(1030);
  EXPECT_FALSE(v.GetFadeProgress(&t));
  EXPECT_EQ(F(v.FindSectionA("FOG"), 8), 300.0f);
}

// Faded values against the anchors of anchors/env_fade_anchors.py (numpy in
// 32-bit floats): the frame count of the time truncated, then the mix.
TEST_F(FogFixture, FadedValuesMatchTheAnchors) {
  // The expected value is previous + (current - previous) * elapsed / frames. In the third row
  // 0.05 seconds make 3 frames, and one of them gives -250.5 + 10250.5 / 3, about 3166.33.
  const struct {
    float previous, current, seconds;
    uint32_t elapsed;
    float faded;
  } anchors[] = {
      {100.0f, 300.0f, 0.5f, 15, 200.0f},             // 30 frames
      {0.1f, 7.3f, 1.0f, 7, 0.939999998f},            // 60 frames
      {-250.5f, 10000.0f, 0.05f, 1, 3166.3335f},      // 3 frames
      {255.0f, 0.0f, 0.5f, 29, 8.50000668f},          // 30 frames
      {0.001f, 3.14159f, 0.35f, 11, 1.6460712f},      // 21 frames
      {1000000.0f, -0.001f, 2.0f, 119, 8333.32422f},  // 120 frames
  };
  for (const auto& a : anchors) {
    SCOPED_TRACE(a.faded);
    tools::FogDataDesc oldDesc, newDesc;
    oldDesc.a.resize(1);
    newDesc.a.resize(1);
    // A fade pairs entries by name; with different names the lookup would return the new entry
    // unmixed.
    oldDesc.a[0].name = newDesc.a[0].name = "FOG";
    oldDesc.a[0].value2 = a.previous;
    newDesc.a[0].value2 = a.current;
    tools::Bytes oldImage = tools::WriteFogData(oldDesc), newImage = tools::WriteFogData(newDesc);
    FogDataView previous, v;
    ASSERT_TRUE(previous.Bind(oldImage.data(), oldImage.size()));
    ASSERT_TRUE(v.Bind(newImage.data(), newImage.size()));
    // The row before left the clock past 1000, and a fade counts from the play time at which it
    // starts, so the clock is set back first.
    GetGameData().SetPlayTime(1000);
    v.StartCrossFade(&previous, a.seconds);
    GetGameData().SetPlayTime(1000 + a.elapsed);
    // Compared exactly and not within a tolerance, so reordering the float operations of the mix
    // can fail this by its last bit.
    EXPECT_EQ(F(v.FindSectionA("FOG"), 12), a.faded);
  }
}

TEST_F(FogFixture, CrossFadeStartsOnlyFromAnotherImageOverATime) {
  tools::Bytes one = tools::WriteFogData(Sample()), two = tools::WriteFogData(Sample());
  FogDataView a, b, unbound;
  ASSERT_TRUE(a.Bind(one.data(), one.size()));
  ASSERT_TRUE(b.Bind(two.data(), two.size()));
  FogDataView same;
  // A second view over the bytes of a. The refusal has to compare images, as the two view objects
  // differ; b has equal contents in a buffer of its own and is accepted as a source.
  ASSERT_TRUE(same.Bind(one.data(), one.size()));
  struct Case {
    const char* what;
    FogDataView* view;
    const FogDataView* previous;
    float seconds;
  };
  // 0.01 seconds are 0.6 of a frame and truncate to 0 frames, which would leave the progress
  // nothing to divide by.
  const Case cases[] = {
      {"same image", &a, &same, 1.0f},          {"zero time", &a, &b, 0.0f},
      {"negative time", &a, &b, -1.0f},         {"no previous", &a, nullptr, 1.0f},
      {"unbound previous", &a, &unbound, 1.0f}, {"unbound view", &unbound, &a, 1.0f},
      {"below a frame", &a, &b, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.view->StartCrossFade(c.previous, c.seconds);
    EXPECT_FALSE(c.view->GetFadeProgress(nullptr));
  }
  // The same pair with a usable time does start, which ties the refusals above to the condition
  // each row names.
  a.StartCrossFade(&b, 1.0f);
  EXPECT_TRUE(a.GetFadeProgress(nullptr));
  ASSERT_TRUE(a.Bind(one.data(), one.size()));  // binding clears the fade
  EXPECT_FALSE(a.GetFadeProgress(nullptr));
}

TEST_F(FogFixture, BlendingMixesFadedFieldsAndScalesALoneEntrysStrength) {
  tools::FogDataDesc d = Sample();
  // A copy of the first named FOG, so the blends below differ just in the fields set here: value1
  // 100 against 200, strength 0.5 against 1.5, and the byte value4.
  tools::FogADesc a2 = d.a[1];
  a2.name = "SECOND";
  a2.value1 = 200;
  a2.value3 = 1.5f;
  a2.value4 = 3;
  d.a.push_back(a2);
  tools::FogCDesc c2 = d.c[0];
  c2.name = "SECOND";
  c2.switch1 = 0;
  c2.switch2 = 1;
  c2.value6 = 5;
  c2.value7 = 6;
  d.c.push_back(c2);
  tools::FogEDesc e2 = d.e[0];
  e2.name = "SECOND";
  e2.angle = 100;
  e2.color[3] = 100;
  d.e.push_back(e2);
  tools::Bytes b = tools::WriteFogData(d);
  FogDataView v;
  ASSERT_TRUE(v.Bind(b.data(), b.size()));
  const uint8_t* a1 = v.FindSectionA("FOG");
  const uint8_t* a2e = v.FindSectionA("SECOND");
  uint8_t out[kFogEntrySize];

  // The weight is the second entry's share: 100 + (200 - 100) * 0.25 = 125, and the strength is
  // 0.5 + 1.0 * 0.25 = 0.75. The name stays that of the first entry.
  BlendFogA(out, a1, a2e, 0.25f);
  EXPECT_EQ(F(out, 8), 125.0f);
  EXPECT_EQ(F(out, 28), 0.75f);  // the strength is mixed too
  EXPECT_EQ(out[32], 3);         // other bytes from the second
  EXPECT_STREQ(v.EntryName(FogSection::A, out), "FOG");

  // A lone first entry keeps 1 - w of its strength, 0.5 * 0.75 = 0.375, and its colour stays
  // whole.
  BlendFogA(out, a1, nullptr, 0.25f);
  EXPECT_EQ(F(out, 16), 255.0f);
  EXPECT_EQ(F(out, 28), 0.375f);
  BlendFogA(out, nullptr, a1, 0.25f);  // the second alone keeps w of its strength
  EXPECT_EQ(F(out, 28), 0.125f);
  EXPECT_EQ(F(out, 8), 100.0f);
  // A pattern without zeros, so the count below proves that the blend of two nulls clears the
  // whole entry and leaves nothing of the earlier calls.
  std::memset(out, 0xAB, sizeof out);
  BlendFogA(out, nullptr, nullptr, 0.5f);
  EXPECT_EQ(std::count(out, out + kFogEntrySize, 0), int(kFogEntrySize));

  // In section C a switch set in either entry is set in the result: 1/0 and 0/1 give 1/1. The byte
  // at 30 comes from the second entry, and the strength at 32 is (2 + 6) / 2 = 4.
  BlendFogC(out, v.FindSectionC("FOG"), v.FindSectionC("SECOND"), 0.5f);
  EXPECT_EQ(out[28], 1);
  EXPECT_EQ(out[29], 1);
  EXPECT_EQ(out[30], 5);
  EXPECT_EQ(F(out, 32), 4.0f);
  BlendFogC(out, v.FindSectionC("SECOND"), nullptr, 0.5f);
  EXPECT_EQ(F(out, 32), 3.0f);

  const uint8_t* e1 = v.FindEntry("FOG", 0);
  const uint8_t* e2p = v.FindEntry("SECOND", 0);
  // Unlike A, an E blend carries the second entry's name. The angle is (0 + 100) / 2 = 50 and the
  // last colour value (200 + 100) / 2 = 150.
  BlendFogE(out, e1, e2p, 0.5f);
  EXPECT_STREQ(v.EntryName(FogSection::E, out), "SECOND");
  EXPECT_EQ(F(out, 4), 50.0f);
  EXPECT_EQ(F(out, 36), 150.0f);
  BlendFogE(out, e2p, nullptr, 0.75f);  // every float of a lone E entry scaled
  // Alone in first place at weight 0.75 the entry keeps a quarter, so its angle and last colour
  // value both go from 100 to 25.
  EXPECT_EQ(F(out, 4), 25.0f);
  EXPECT_EQ(F(out, 36), 25.0f);

  // D has no strength: a lone entry is copied; the output may be an input.
  uint8_t d1[kFogEntrySize];
  // Works on a copy, because the next call writes to its own input and the image has to stay
  // intact for the comparison.
  std::memcpy(d1, v.FindSectionD("FOG"), kFogEntrySize);
  BlendFogD(d1, d1, nullptr, 0.5f);
  EXPECT_EQ(0, std::memcmp(d1, v.FindSectionD("FOG"), kFogEntrySize));
}

}  // namespace
