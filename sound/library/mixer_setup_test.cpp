/*
 * Checks that the binary decoder and the text parser fill equal set-up records, and that refused
 * input leaves a record as it was. A demo description from the tools is written out as a block and
 * as text, and the decoded results are compared byte for byte, which is why records start out
 * zeroed. Refusals are provoked by altered descriptions, patched header words and truncated
 * blocks, and by short inline texts. The case tables pair each input with its expected code, and
 * the text cases may add a check of the parsed fields.
 */
#include "sound/library/mixer_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "sound/library/mixer_setup_text.h"
#include "tools/sound_setup_writer.h"

using namespace sound::library;

namespace {

// Neither reader touches entries past the counts, and the text parser leaves the two reserved
// globals alone. Starting from zero bytes gives those parts a known value for Same.
std::unique_ptr<WoSoundMixerSetup> Zeroed() {
  auto r = std::make_unique<WoSoundMixerSetup>();
  std::memset(r.get(), 0, sizeof *r);
  return r;
}

uint32_t Decode(const tools::Bytes& b, WoSoundMixerSetup& r) {
  return DecodeMixerSetup(base::ByteView(b.data(), b.size()), r);
}

// Compares bits, not values: reserved bytes and unused entries count too, and 0.0f differs from
// -0.0f.
bool Same(const WoSoundMixerSetup& a, const WoSoundMixerSetup& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(MixerSetupBlock, DecodesTheDemoSetUpInEitherSectionOrder) {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  auto forward = Zeroed(), reverse = Zeroed();
  ASSERT_EQ(Decode(tools::WriteMixerSetup(d), *forward), 0u);
  // Sections are found through their header offsets, so moving them within the block must not
  // change the record.
  d.reverseSections = true;
  ASSERT_EQ(Decode(tools::WriteMixerSetup(d), *reverse), 0u);
  EXPECT_TRUE(Same(*forward, *reverse));
  EXPECT_EQ(forward->busCount, 11);
  // Parent 64 is the first FX bus, since bus numbers 0 to 63 come before it.
  EXPECT_EQ(forward->buses[10].parent, 64);
  EXPECT_EQ(forward->fxBuses[1].effect, 1);
  EXPECT_EQ(forward->effects[1].preset, 5);
  EXPECT_EQ(forward->outputModeCount, 10);
  // A negative angle shows that the sign survives the copy as unsigned words.
  EXPECT_EQ(forward->outputModes[2].angles[4], -110);
  EXPECT_EQ(forward->compressors[0].amountDb, -6.0f);
  EXPECT_EQ(forward->micCurves[0].levels[6], -10.0f);
  EXPECT_EQ(forward->globals[kHeadroom], 12.0f);
  EXPECT_EQ(forward->globals[kProgVolTargetPoint], 0.1f);
}

// Refused blocks: the code of the first failed check, and the record as it
// was (version before kind; counts beyond the capacities; sections outside).
TEST(MixerSetupBlock, RefusedBlocksKeepThePreviousRecord) {
  auto record = Zeroed();
  ASSERT_EQ(Decode(tools::WriteMixerSetup(tools::DemoMixerSetup()), *record), 0u);
  // The cases below all decode into the one record, so a partial write by any of them would show
  // against this copy.
  auto before = std::make_unique<WoSoundMixerSetup>(*record);

  auto with = [](auto change) {
    tools::MixerSetupDesc d = tools::DemoMixerSetup();
    change(d);
    return tools::WriteMixerSetup(d);
  };
  tools::Bytes demo = tools::WriteMixerSetup(tools::DemoMixerSetup());
  // Overwrites one header word of a valid block: 12 is the globals offset, 20 the bus offset and
  // 68 the microphone curve offset. A bus offset 16 bytes before the end leaves room for one
  // record, while the demo has 11.
  auto patched = [&](size_t at, uint32_t v) {
    tools::Bytes b = demo;
    base::StoreU32LE(b.data() + at, v);
    return b;
  };
  struct Case {
    const char* name;
    tools::Bytes block;
    uint32_t code;
  };
  // The second case breaks both kind and version and expects the version code, which fixes the
  // order of those checks. The 40-byte block has a valid kind and version, so it is refused for
  // its cut header.
  const Case cases[] = {
      {"kind 2, version 2.3", with([](auto& d) { d.kind = 2; }), kSetupBadKind},
      {"kind 2, version 2.2", with([](auto& d) { d.kind = 2, d.minor = 2; }), kSetupBadVersion},
      {"version 3.3", with([](auto& d) { d.major = 3; }), kSetupBadVersion},
      {"65 buses", with([](auto& d) { d.buses.resize(65); }), kSetupMissing},
      {"5 FX buses", with([](auto& d) { d.fxBuses.resize(5); }), kSetupMissing},
      {"33 effects", with([](auto& d) { d.effects.resize(33); }), kSetupMissing},
      {"65 groups", with([](auto& d) { d.groups.resize(65); }), kSetupMissing},
      {"11 output modes", with([](auto& d) { d.outputModes.resize(11); }), kSetupMissing},
      {"17 compressors", with([](auto& d) { d.compressors.resize(17); }), kSetupMissing},
      {"9 microphone curves", with([](auto& d) { d.micCurves.resize(9); }), kSetupMissing},
      {"bus section past the end", patched(20, uint32_t(demo.size() - 16)), kSetupMissing},
      {"huge offset", patched(68, 0xFFFFFFF0u), kSetupMissing},
      {"globals past the end", patched(12, uint32_t(demo.size() - 4)), kSetupMissing},
      {"header only", tools::Bytes(demo.begin(), demo.begin() + 40), kSetupMissing},
      {"empty", tools::Bytes(), kSetupMissing},
  };
  for (const Case& c : cases) {
    base::Error why;
    EXPECT_EQ(DecodeMixerSetup(base::ByteView(c.block.data(), c.block.size()), *record, &why), c.code) << c.name;
    EXPECT_FALSE(why.what.empty()) << c.name;
    EXPECT_TRUE(Same(*record, *before)) << c.name;
  }
}

uint32_t Parse(const std::string& text, WoSoundMixerSetup& r) { return ParseMixerSetupText(text, r); }

// Equality also needs the block's two reserved globals to be zero, because the text parser never
// writes them.
TEST(MixerSetupText, TextAndBlockOfOneSetUpGiveEqualRecords) {
  tools::MixerSetupDesc d = tools::DemoMixerSetup();
  auto fromText = Zeroed(), fromBlock = Zeroed();
  ASSERT_EQ(Parse(tools::WriteMixerSetupText(d), *fromText), 0u);
  ASSERT_EQ(Decode(tools::WriteMixerSetup(d), *fromBlock), 0u);
  EXPECT_TRUE(Same(*fromText, *fromBlock));
  EXPECT_EQ(fromText->busCount, 11);  // "BUS63" after the end line is not read
}

TEST(MixerSetupText, Cases) {
  const std::string v = "//version=2.3\n";
  struct Case {
    const char* name;
    std::string text;
    uint32_t code;
    std::function<void(const WoSoundMixerSetup&)> check;
  };
  const Case cases[] = {
      {"version only", v, 0,
       [](auto& r) {
         // No BUS key gives no buses, but the output modes are copied as a full set of ten whether
         // or not keys name them.
         EXPECT_EQ(r.busCount, 0);
         EXPECT_EQ(r.outputModeCount, 10);
       }},
      {"minor 30", "//version=2.30\n", kSetupBadVersion, nullptr},
      {"major 3", "//version=3.3\n", kSetupBadVersion, nullptr},
      {"no version", "BUS0 = NONE 0 0 0\n", kSetupBadVersion, nullptr},
      {"bus 0 with a parent", v + "BUS0 = BUS1 0 0 0\n", kTextBadBus0, nullptr},
      {"bus target 99", v + "BUS0 = NONE\nBUS1 = BUS99 0 0 0\n", kTextBadTarget, nullptr},
      {"bus target garbage", v + "BUS0 = NONE\nBUS1 = SPEAKER 0\n", kTextBadTarget, nullptr},
      {"FX bus 2 target", v + "BUS0 = NONE\nBUS1 = FX_BUS2 -3 10 5\n", 0,
       [](auto& r) {
         // FX_BUS2 becomes 64 + 2 = 66.
         EXPECT_EQ(r.buses[1].parent, 66);
         EXPECT_EQ(r.buses[1].volumeDb, -3.0f);
         EXPECT_EQ(r.buses[1].pitchCents, 5);
       }},
      {"gap ends the buses", v + "BUS0 = NONE\nBUS01 = BUS0\nBUS3 = BUS0\n", 0,
       [](auto& r) { EXPECT_EQ(r.busCount, 2); }},
      {"float presets out of range", v + "FX1 = 3e27.\nFX2 = nan.f\nFX3 = 7.9\n", 0,
       [](auto& r) {
         // The "." sends these values down the float path: 3e27 is beyond the integer range and
         // "nan.f" parses as NaN, so both become -1, while 7.9 is truncated to 7.
         EXPECT_EQ(r.effects[0].preset, -1);
         EXPECT_EQ(r.effects[1].preset, -1);
         EXPECT_EQ(r.effects[2].preset, 7);
       }},
      {"FX bus effects", v + "FX_BUS0 = NONE 0 FX3\nFX_BUS1 = NONE 0 NONE\nFX1 = 2, 0.5, 1.0f\n", 0,
       [](auto& r) {
         // Effect names count from 1 and indices from 0, so FX3 is stored as 2 and NONE as -1.
         EXPECT_EQ(r.fxBuses[0].effect, 2);
         EXPECT_EQ(r.fxBuses[1].effect, -1);
         EXPECT_EQ(r.effectCount, 1);
         EXPECT_EQ(r.effects[0].preset, 2);
       }},
      {"group flags", v + "GROUP0 = 4 OLD\nGROUP1 = 2 old\n", 0,
       [](auto& r) {
         // The flag is case-sensitive: "old" leaves it at 0.
         EXPECT_EQ(r.groups[0].old, 1);
         EXPECT_EQ(r.groups[1].old, 0);
         EXPECT_EQ(r.groups[1].maxVoices, 2);
       }},
      {"output mode keys", v + "OUTPUT_MODE01 = -30 30 0 0 none 110\nOUTPUT_MODE1 = 1 2 3 4 5 6\n", 0,
       [](auto& r) {
         // The padded form counts from 1 and the plain form from 0, so OUTPUT_MODE01 fills entry 0
         // and OUTPUT_MODE1 fills entry 1.
         EXPECT_EQ(r.outputModes[0].angles[0], -30);
         EXPECT_EQ(r.outputModes[0].angles[4], 0);
         EXPECT_EQ(r.outputModes[1].angles[5], 6);
       }},
      {"compressor list", v + "COMP0 = 1 2 -95 0.1 0.2 -6\nCOMP1 = 1 2 -20 0.1 0.2 0\nCOMP2 = 1 2 -20 0.1 0.2 -3\n", 0,
       [](auto& r) {
         // COMP1 has an amount of 0 and so counts as undefined, which ends the list before COMP2.
         // The threshold of -95 lies below the default zero level of -90 and is raised to -89.
         EXPECT_EQ(r.compressorCount, 1);
         EXPECT_EQ(r.compressors[0].thresholdDb, -89.0f);
       }},
      {"repeated key ends reading", v + "BUS0 = NONE\nBUS0 = NONE\nHEADROOM = 1\n", 0,
       [](auto& r) { EXPECT_EQ(r.globals[kHeadroom], 6.0f); }},
      {"missing '=' ends reading", v + "BUS0 NONE\nHEADROOM = 1\n", 0,
       [](auto& r) {
         // Reading stopped before the HEADROOM line, so the default of 6 applies and the text is
         // still accepted.
         EXPECT_EQ(r.globals[kHeadroom], 6.0f);
         EXPECT_EQ(r.busCount, 0);
       }},
      {"Wii gain follows headroom", v + "HEADROOM = 3\r\n// comment\n\n  , \n", 0,
       [](auto& r) {
         EXPECT_EQ(r.globals[kHeadroom], 3.0f);
         EXPECT_EQ(r.globals[kWiiControllerGain], 3.0f);
         EXPECT_EQ(r.globals[kZeroLevel], -90.0f);
       }},
      {"missing text values read as empty", v + "BUS0 =\n", kTextBadBus0, nullptr},
      {"microphone curve", v + "MIC01 = 0 -1 -2 -3 -4 -5 -6 2.5\n", 0,
       [](auto& r) {
         EXPECT_EQ(r.micCurveCount, 1);
         EXPECT_EQ(r.micCurves[0].levels[6], -6.0f);
         EXPECT_EQ(r.micCurves[0].offsetDb, 2.5f);
       }},
      {"key of 32 characters", v + std::string(32, 'K') + " = 1\n", kTextBadBus0, nullptr},
      {"field of 512 characters", v + "HEADROOM = " + std::string(512, '1') + "\n", kTextBadBus0, nullptr},
  };
  for (const Case& c : cases) {
    auto r = Zeroed();
    r->busCount = 77;  // a refused text leaves the record alone
    EXPECT_EQ(Parse(c.text, *r), c.code) << c.name;
    if (c.code != 0) EXPECT_EQ(r->busCount, 77) << c.name;
    if (c.check) c.check(*r);
  }
  std::string many = v;
  // The parser looks up none of these names, yet they count towards the limit: the 192nd key is
  // refused.
  for (int i = 0; i < 192; ++i) many += "K" + std::to_string(i) + " = 1\n";
  auto r = Zeroed();
  EXPECT_EQ(Parse(many, *r), kTextBadBus0);
  // Never past the text's end: a text cut inside a key line, in a buffer of
  // exactly its size.
  std::string cut = v + "BUS0 = NONE 1.5";
  // Dropping the last two characters turns 1.5 into 1. The buffer has no terminating zero, so a
  // read past its end would leave the allocation.
  std::unique_ptr<char[]> exact(new char[cut.size() - 2]);
  std::memcpy(exact.get(), cut.data(), cut.size() - 2);
  EXPECT_EQ(ParseMixerSetupText(std::string_view(exact.get(), cut.size() - 2), *r), 0u);
  EXPECT_EQ(r->buses[0].volumeDb, 1.0f);
}

}  // namespace
