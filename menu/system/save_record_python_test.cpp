// The save files the tests' writer makes, with member records, counts,
// reserve lists and names as text references or plain text, read back by
// the independent Python reader (game/save/testdata/kwsavefile.py, struct
// module): every field where the save screen's panels read it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testsupport/require.h"
#include "testsupport/temp_dir.h"
#include "tools/save_file_writer.h"
#include "tools/writer_util.h"

namespace {

std::string Hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

std::string PythonRecord(const std::string& path) {
  // The test data folder's parent is menu/system; the reader is the save's.
  std::string folder = KW_TEST_DATA_DIR;
  folder = folder.substr(0, folder.rfind('/'));
  const std::string script = folder + "/../../game/save/testdata/kwsavefile.py";
  FILE* p = popen(("python3 " + script + " record '" + path + "'").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
  pclose(p);
  return out;
}

TEST(SaveRecordPython, WrittenMembersCountsAndNamesReadBackFieldByField) {
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("python3 --version"), "python3");
  testsupport::TempDir dir("kw_saverecord_");
  tools::SaveFileFields f;
  f.playTime = 100 * 216000 + 5 * 3600;
  f.timeStamp = 1700000000;
  f.money = 12345;
  f.maxHits = 77;
  f.cleared = 1;
  f.members = {{2, 10, 50, 100, 5, 0, tools::SaveTextRef(20000)},
               {3, 12, 0, 0, 0, 0, "Rick"},
               {9, 99, 9999, 9999, 999, 999, std::string(40, 'x')}};
  f.reserve = {5, 6, 7, 8, 1, 4};
  f.reserveCount = 9;  // a count beyond the list, as a damaged file may hold
  const std::string path = dir.Path("KWSaveData0_07");
  ASSERT_TRUE(tools::WriteFileBytes(path, tools::WriteSaveFile(f)));
  const std::string expected =
      "play 21618000 stamp 1700000000 money 12345 hits 77 cleared 1 shown 3 reserve 5 6 7 8 1 count 9\n"
      "member 0 2 10 50 100 5 0 name " +
      Hex(tools::SaveTextRef(20000)) +
      "\n"
      "member 1 3 12 0 0 0 0 name " +
      Hex("Rick") +
      "\n"
      "member 2 9 99 9999 9999 999 999 name " +
      Hex(std::string(31, 'x')) +
      "\n"
      "member 3 0 0 0 1 0 1 name \n";
  EXPECT_EQ(PythonRecord(path), expected);
}

}  // namespace
