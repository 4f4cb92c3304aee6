// The ".tof" cue table: the cues built from it, tables refused with their
// reason (leaving what was read before), and the plain file read by the
// game's path.
#include "field/skit/movie/cue_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"
#include "tools/swf_writer.h"

namespace {

tools::Bytes Table(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
  std::vector<tools::CueTableEntry> e;
  for (auto [first, value] : entries) e.push_back({first, value});
  return tools::WriteCueTable(e);
}

tools::Bytes PatchU32(tools::Bytes b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  return b;
}

// First frames 1, 40 and 95 in a movie of 120 frames give cues 1-39, 40-94
// and 95-120, with their value words and nothing else set.
TEST(CueTable, BuildsCuesThatCoverTheMovie) {
  const tools::Bytes file = Table({{1, 0x101}, {40, 2}, {95, 0xFFFFFFFFu}});
  ASSERT_EQ(file.size(), 44u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 8), std::string("CHTTOFF\0", 8));
  CueTableHeader header{};
  std::vector<CueTableEntry> entries;
  ASSERT_TRUE(Chat::ParseCueTable(file.data(), file.size(), &header, &entries));
  EXPECT_EQ(header.count, 3u);
  EXPECT_EQ(header.size, 44u);
  std::vector<Chat::SkitMovieCue> cues;
  Chat::BuildSkitMovieCues(entries, 120, &cues);
  ASSERT_EQ(cues.size(), 3u);
  const int32_t want[3][4] = {{0, 1, 39, 0x101}, {1, 40, 94, 2}, {2, 95, 120, -1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cues[size_t(i)].index, want[i][0]);
    EXPECT_EQ(cues[size_t(i)].firstFrame, want[i][1]);
    EXPECT_EQ(cues[size_t(i)].lastFrame, want[i][2]);
    EXPECT_EQ(cues[size_t(i)].value, want[i][3]);
    EXPECT_EQ(cues[size_t(i)].shown, 0);
    EXPECT_EQ(cues[size_t(i)].text[0], 0);
  }
  // Frame words at the ends of their range wrap instead of overflowing.
  Chat::BuildSkitMovieCues({{0, 0}, {0x80000000u, 0}, {0, 0}}, 5, &cues);
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].lastFrame, 0x7FFFFFFF);
  EXPECT_EQ(cues[1].firstFrame, INT32_MIN);
  EXPECT_EQ(cues[1].lastFrame, -1);
  EXPECT_EQ(cues[2].lastFrame, 5);
  // N = 0 loads, without cues.
  const tools::Bytes empty = Table({});
  ASSERT_TRUE(Chat::ParseCueTable(empty.data(), empty.size(), &header, &entries));
  Chat::BuildSkitMovieCues(entries, 120, &cues);
  EXPECT_TRUE(cues.empty());
}

// A size off by one either way, a magic without its zero, a table shorter
// than its count, a count far beyond the file, and a short header are
// refused; what was read before stays.
TEST(CueTable, RefusesDamagedTables) {
  const tools::Bytes good = Table({{1, 1}, {40, 2}});
  tools::Bytes noZero = good;
  noZero[7] = ' ';
  tools::Bytes shortTable(good.begin(), good.end() - 8);
  shortTable = PatchU32(shortTable, 16, uint32_t(shortTable.size()));
  const struct {
    const char* name;
    tools::Bytes file;
    const char* reason;
  } cases[] = {
      {"size + 1", PatchU32(good, 16, uint32_t(good.size() + 1)), "differs from the file's length"},
      {"size - 1", PatchU32(good, 16, uint32_t(good.size() - 1)), "differs from the file's length"},
      {"magic without zero", noZero, "not a cue table"},
      {"short table", shortTable, "do not fit"},
      {"huge count", PatchU32(good, 8, 0xFFFFFFFFu), "do not fit"},
      {"short header", tools::Bytes(good.begin(), good.begin() + 19), "shorter than its 20-byte header"},
  };
  for (const auto& c : cases) {
    CueTableHeader header{};
    header.count = 77;
    std::vector<CueTableEntry> entries = {{5, 6}};
    auto s = Chat::ParseCueTable(c.file.data(), c.file.size(), &header, &entries);
    ASSERT_FALSE(s) << c.name;
    EXPECT_NE(s.error().what.find(c.reason), std::string::npos) << c.name << ": " << s.error().what;
    EXPECT_EQ(header.count, 77u) << c.name;
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].firstFrame, 5u) << c.name;
  }
}

// The game names the file "data64\chat_swf\LABEL.tof"; it is found in
// "Data64/chat_swf" under the working folder; a missing one is refused.
TEST(CueTable, ReadsThePlainFile) {
  testsupport::DataFolder data;
  ASSERT_TRUE(data.Write("chat_swf/VC001.tof", Table({{1, 3}})));
  ASSERT_TRUE(data.MakeCurrent());
  CueTableHeader header{};
  std::vector<CueTableEntry> entries;
  ASSERT_TRUE(Chat::ReadCueTableFile("data64\\chat_swf\\VC001.tof", &header, &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value, 3u);
  EXPECT_FALSE(Chat::ReadCueTableFile("data64\\chat_swf\\VC001_us.tof", &header, &entries));
}

}  // namespace
