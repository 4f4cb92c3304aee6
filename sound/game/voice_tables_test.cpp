// The voice tables: anchors of the post-battle and skit tables, speaker
// cells, unknown skit names, and the checked reader on damaged data.
#include "sound/game/voice_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(VoiceTables, PostBattleAnchors) {
  const struct {
    const char* label;
    std::optional<uint32_t> id;
  } kCases[] = {
      {"VB01_1701", 962000},  {"vb01_1701", 962000},
      {"Vb01_1702", 962001},  {"VB03_1710B", 962032},
      {"VB04_1704B", 962041}, {"VB17_1803", 962205},
      {"VB18_1801", 962206},  {"VB20_1803", 962211},
      {"VB91_0101", 962212},  {"VB91_5604B", 962392},
      {"VB91_9302", 962549},  {"VB90_0111", 962550},
      {"VB90_5913", 962880},  {"VB01_1707", {}},
      {"VB90_5914", {}},      {"", {}},
      {"VB01_1701 ", {}},     {"VB01_1701_AND_A_LABEL_LONGER_THAN_ANY_ROW_THE_TABLE_HOLDS", {}},
      {"VB01_170", {}},       {"VB01_17011", {}},
  };
  for (const auto& c : kCases) EXPECT_EQ(FindPostBattleVoiceText(c.label), c.id) << c.label;
  EXPECT_EQ(FindPostBattleVoiceText(nullptr), std::nullopt);
}

TEST(VoiceTables, SpeakerCells) {
  const int32_t kCells[] = {0, 0, 1, 3, 4, 5, 6, 7, 2, 8, 0};  // speakers 0..10
  for (int32_t s = 0; s <= 10; ++s) EXPECT_EQ(GetSpeakerIconCell(s), kCells[s]) << s;
  EXPECT_EQ(GetSpeakerIconCell(-1), 0);
  SpeakerIconUv uv = GetSpeakerIconUv(GetSpeakerIconCell(8));
  EXPECT_FLOAT_EQ(uv.u, 0.5f);
  EXPECT_FLOAT_EQ(uv.v, 0.0f);
  EXPECT_FLOAT_EQ(uv.size, 0.25f);
  uv = GetSpeakerIconUv(GetSpeakerIconCell(9));
  EXPECT_FLOAT_EQ(uv.u, 0.0f);
  EXPECT_FLOAT_EQ(uv.v, 0.5f);
}

// Entries of the skit table, then a name it did not know, kept with entry 0.
// (One test: the table is process-wide and grows.)
TEST(VoiceTables, SkitEntriesAndUnknownNames) {
  const struct {
    const char* name;
    int32_t entry;
  } kCases[] = {
      {"VC001_JP.hca", 0},    {"VC001_US.hca", 1},    {"VC571_US.hca", 394},   {"VC1409__US.hca", 954},
      {"VC1409_JP.hca", 955}, {"VC1409_US.hca", 956}, {"VC1760_US.hca", 1103},
  };
  for (const auto& c : kCases) EXPECT_EQ(GetSkitVoiceEntry(c.name), c.entry) << c.name;
  ASSERT_EQ(sound::game::SkitVoiceTableSize(), 1104u);
  // Every "_JP" and "_US" name of voice numbers 0..1760: a known one leaves
  // the table as it is.
  auto known = [](const std::string& name) {
    const size_t before = sound::game::SkitVoiceTableSize();
    GetSkitVoiceEntry(name.c_str());
    return sound::game::SkitVoiceTableSize() == before;
  };
  int jp = 0, us = 0;
  for (int n = 0; n <= 1760; ++n) {
    char stem[16];
    std::snprintf(stem, sizeof stem, n < 1000 ? "VC%03d" : "VC%d", n);
    jp += known(std::string(stem) + "_JP.hca");
    us += known(std::string(stem) + "_US.hca");
  }
  EXPECT_EQ(jp, 547);
  EXPECT_EQ(us, 556);  // and "VC1409__US.hca": 557 "_US" rows
  EXPECT_EQ(GetSkitVoiceEntry("VC1409__US.hca"), 954);
  EXPECT_EQ(GetSkitVoiceEntry("VC001_JP.hca"), 0);
  // Unknown: entry 0, and kept.
  const size_t size = sound::game::SkitVoiceTableSize();
  EXPECT_EQ(GetSkitVoiceEntry("NOT_A_SKIT.hca"), 0);
  EXPECT_EQ(sound::game::SkitVoiceTableSize(), size + 1);
  EXPECT_EQ(GetSkitVoiceEntry("NOT_A_SKIT.hca"), 0);
  EXPECT_EQ(sound::game::SkitVoiceTableSize(), size + 1);
  // Longer than any row, and a known name's prefix and extension.
  const std::string longName = "VC001_JP" + std::string(60, 'X') + ".hca";
  for (const char* name : {longName.c_str(), "VC001_JP.hc", "VC001_JP.hcaa", "vc001_jp.hca"}) {
    EXPECT_EQ(GetSkitVoiceEntry(name), 0) << name;
    EXPECT_EQ(GetSkitVoiceEntry(name), 0) << name;
  }
  EXPECT_EQ(sound::game::SkitVoiceTableSize(), size + 5);
}

TEST(VoiceTables, ReaderRefusesDamagedData) {
  const struct {
    std::string text;
    size_t expected;
    bool ok;
    size_t offset;
  } kCases[] = {
      {"# c\nA\nB\n", 2, true, 0},
      {"A\nB", 2, false, 2},                       // last line without its end
      {"A\n\nB\n", 2, false, 2},                   // empty row
      {"A\nB C\n", 2, false, 3},                   // space inside a row
      {"A\nB\xff\n", 2, false, 3},                 // not printable
      {"A\nB\nC\n", 2, false, 4},                  // one row too many
      {"A\n", 2, false, 2},                        // one row short
      {std::string(48, 'X') + "\n", 1, false, 0},  // longer than any row
      {std::string(47, 'X') + "\n", 1, true, 0},
      {"", 0, true, 0},
  };
  for (const auto& c : kCases) {
    auto r = sound::game::ReadVoiceTableRows(base::ByteView(c.text.data(), c.text.size()), c.expected, "t.txt");
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (!r.ok()) {
      EXPECT_EQ(r.error().offset, c.offset) << c.text;
      EXPECT_EQ(r.error().file, "t.txt");
    }
  }
}

}  // namespace

// The look-up that adds nothing: known rows give their entry, a missing name
// gives nothing (not entry 0, which is another skit's voice) and the table
// stays as it is.
TEST(VoiceTables, FindSkitVoiceEntryAddsNothing) {
  EXPECT_EQ(FindSkitVoiceEntry("VC001_JP.hca"), 0);
  EXPECT_EQ(FindSkitVoiceEntry("VC001_US.hca"), 1);
  EXPECT_EQ(FindSkitVoiceEntry("VC1760_US.hca"), 1103);
  const size_t size = sound::game::SkitVoiceTableSize();
  for (const char* name : {"NOT_A_SKIT_EITHER.hca", "VC001_jp.hca", "", "VC001_JP.hca "})
    EXPECT_FALSE(FindSkitVoiceEntry(name).has_value()) << name;
  EXPECT_FALSE(FindSkitVoiceEntry(nullptr).has_value());
  EXPECT_EQ(sound::game::SkitVoiceTableSize(), size);
}
