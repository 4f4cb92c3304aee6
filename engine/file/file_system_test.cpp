/*
 * Checks result names, the pattern matcher and the driver behind a mounted device against fixed
 * expected values. The first two tests call free functions and touch no files. The others run on
 * DriverTest, which mounts a fresh scratch folder as "sim:" before each test and looks up its
 * driver. Files are mostly placed on disk through folder and then reached through driver, so a
 * result shows how a game path maps onto the host. Within a test the steps build on each other,
 * since open descriptors, mounts and files carry over from one line to the next.
 */
#include "engine/file/file_system.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/file/file_test_util.h"

using namespace VX::File;

namespace {

TEST(FileResultTest, NamesOfAllCodes) {
  const std::vector<std::pair<uint32_t, const char*>> table = {
      {0xFEFFFFFF, "NO_SUCH_DEVICE"},
      {0xFEFFFFFE, "NO_SUCH_FILE"},
      {0xFEFFFFFD, "EXISTENT_FILE"},
      {0xFEFFFFFC, "TOO_MANY_MOUNT_DEVICE"},
      {0xFEFFFFFB, "INVALID_ARGUMENT"},
      {0xFEFFFFFA, "TOO_MANY_OPEN_FILE"},
      {0xFEFFFFF9, "BAD_FILE_DESCRIPTOR"},
      {0xFEFFFFF8, "TOO_MANY_REQUEST"},
      {0xFEFFFFF7, "INVALID_SAVE_MODE"},
      {0xFEFFFFF6, "NOT_IMPLEMENTED"},
      {0xFEFFFFF5, "TOO_MANY_FIND_FILE"},
      {0xFEFFFFF4, "BAD_FIND_DESCRIPTOR"},
      {0xFEFFFFF3, "ALLOC_MEMORY_FAILED"},
      {0xFEFFFFF2, "INVALID_OPERATION"},
      {0xFEFFFFF1, "NO_FILE_ENTRY"},
      {0xFEFFFFEF, "INTERNAL"},
      {0xFEFFFFEE, "SYSTEM"},
      {0xFEFFFFED, "CANCELED"},
      {0xFEFFFFEC, "FATAL"},
      {0xFDFFFFFF, "SAVE_UNFORMATTED"},
      {0xFDFFFFFE, "SAVE_NOT_ENOUGH_SPACE"},
      {0xFDFFFFFD, "SAVE_EXISTENT_ENTRY"},
      {0xFDFFFFFC, "SAVE_INVALID_DEVICE"},
      {0xFDFFFFFB, "SAVE_DEVICE_UNAVAILABLE"},
      {0xFDFFFFFA, "SAVE_NON_EXISTENT_ENTRY"},
      {0xFDFFFFF9, "SAVE_NO_ENTRY"},
      {0xFDFFFFF8, "SAVE_NOT_PERMITTED"},
      {0xFDFFFFF7, "SAVE_BROKEN_ENTRY"},
      {0xFDFFFFF6, "SAVE_INTERNAL"},
      {0xFDFFFFF5, "SAVE_NOT_OPENED"},
  };
  ASSERT_EQ(table.size(), 30u);  // with "SUCCEEDED", 31 names
  // The codes are written unsigned for legibility but passed as int32_t, where each turns
  // negative: 0xFEFFFFFF becomes -16777217. That sign is what lets one return value carry either a
  // descriptor or a failure.
  for (const auto& [code, name] : table)
    EXPECT_STREQ(GetResultName(static_cast<int32_t>(code)), name) << std::hex << code;
  // A positive value counts as success too, because calls return descriptors and byte counts
  // through the same number.
  EXPECT_STREQ(GetResultName(5), "SUCCEEDED");
  EXPECT_STREQ(GetResultName(0), "SUCCEEDED");
  EXPECT_STREQ(GetResultName(TOO_MANY_REQUEST), "TOO_MANY_REQUEST");
  EXPECT_STREQ(GetResultName(-1), "NO_SUCH_ERROR");
  EXPECT_STREQ(GetResultName(static_cast<int32_t>(0xFEFFFFF0)), "NO_SUCH_ERROR");  // the gap in the table
}

// A pattern has to cover the whole name, which is why "*.dat" rejects "a.dat.bak". '*' may stand
// for nothing, while '?' needs exactly one character, so "a?c" rejects "ac".
TEST(MatchPatternTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything.dat", true},
      {"*", "", true},
      {"**.dat", "a.dat", true},
      {"*.dat", "a.dat.bak", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"[a-c]?x.dat", "b1x.dat", true},
      {"[a-c]?x.dat", "d1x.dat", false},
      {"[^a-c]*", "d", true},
      {"[^a-c]*", "b", false},
      {"[x-]", "z", true},  // '-' before ']' reaches up from 'x'
      {"[x-]", "a", false},
      {"[abc", "a", false},  // unterminated set
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"A.DAT", "a.dat", false},  // case counts
      {"*b*b*b", "abababab", true},
  };
  // The pattern and name are streamed into the message because a failure in a loop would otherwise
  // not show which row broke.
  for (const Case& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

class DriverTest : public ::testing::Test {
 protected:
  // The ASSERT lines keep a test body from running with a null driver. Mount takes the name with
  // its colon, FindMountedDriver without it.
  void SetUp() override {
    fs.Init();
    ASSERT_EQ(fs.Mount("sim:", folder.root().c_str()), 0);
    driver = fs.FindMountedDriver("sim");
    ASSERT_NE(driver, nullptr);
  }
  void TearDown() override { fs.Term(); }

  // Members are destroyed in reverse order, so the folder outlives the file system mounted on it.
  engine::file::ScratchFolder folder;
  FileSystem fs;
  VraxFileDriver* driver = nullptr;
};

// The order of mounts matters, because the test counts driver slots. The fixture's "sim:" is the
// first, "a:" and "b:" follow, the 258-character name is the fourth and "s:" the fifth. Refused
// mounts take no slot, or the limit would be reached sooner.
TEST_F(DriverTest, MountRules) {
  // Target devices: none, a drive letter, or one of four words.
  EXPECT_EQ(fs.Mount("a:", "C:\\Data64\\"), 0);
  EXPECT_EQ(fs.Mount("b:", "game:/x/"), 0);
  EXPECT_EQ(fs.Mount("c:", "http:/x/"), NO_SUCH_DEVICE);
  // The length limit applies to the name before the colon: 259 characters are refused and 258
  // accepted.
  std::string longName(259, 'd');
  EXPECT_EQ(fs.Mount((longName + ":").c_str(), "./"), INVALID_ARGUMENT);
  EXPECT_EQ(fs.Mount((longName.substr(0, 258) + ":").c_str(), "./"), 0);
  // "smb" targets are served as "net".
  EXPECT_EQ(fs.Mount("s:", "smb:/share/"), 0);
  EXPECT_STREQ(static_cast<DriverWin*>(fs.FindMountedDriver("s"))->Root(), "net:/share/");
  // Eight drivers: this is the 6th..8th, then the 9th fails.
  EXPECT_EQ(fs.Mount("e:", "./"), 0);
  EXPECT_EQ(fs.Mount("f:", "./"), 0);
  EXPECT_EQ(fs.Mount("g:", "./"), 0);
  EXPECT_EQ(fs.Mount("h:", "./"), TOO_MANY_MOUNT_DEVICE);
  // A name mounted twice: the first is found; unmounting frees a driver.
  EXPECT_EQ(fs.Unmount("e:"), 0);
  // This mount fits only because unmounting "e:" has just freed one of the eight slots.
  EXPECT_EQ(fs.Mount("sim:", "/elsewhere/"), 0);
  EXPECT_EQ(fs.FindMountedDriver("sim"), driver);
  EXPECT_EQ(fs.Unmount("nope:"), NO_SUCH_DEVICE);
  EXPECT_EQ(fs.FindMountedDriver("SIM"), nullptr);  // names compare exactly
}

// The default chunk caps what one Read returns, so a caller has to loop: 100000 bytes arrive as
// three times 32768 (98304) and then 1696.
TEST_F(DriverTest, ReadsInChunksAndSeeks) {
  tools::Bytes bytes = engine::file::Pattern(100000);
  folder.Write("map/big.dat", bytes);
  int64_t d = driver->Open("/map/big.dat", kAccessRead, kOpenExisting, 4);
  ASSERT_GT(d, 0);
  tools::Bytes got(100000);
  std::vector<int64_t> sizes;
  size_t done = 0;
  for (;;) {
    int64_t n = driver->Read(static_cast<int32_t>(d), got.data() + done, static_cast<uint32_t>(got.size() - done));
    // Stops at the end of the data and on a failure alike; the comparisons of sizes and bytes
    // below tell the two apart.
    if (n <= 0) break;
    sizes.push_back(n);
    done += static_cast<size_t>(n);
  }
  EXPECT_EQ(sizes, (std::vector<int64_t>{32768, 32768, 32768, 1696}));
  EXPECT_EQ(got, bytes);
  // Origin 2 counts from the end, 1 from the current position and 0 from the start. So -10 from
  // the end gives 99990, and 5 further gives 99995.
  EXPECT_EQ(driver->Seek(static_cast<int32_t>(d), -10, 2), 99990);
  EXPECT_EQ(driver->Seek(static_cast<int32_t>(d), 5, 1), 99995);
  EXPECT_EQ(driver->Seek(static_cast<int32_t>(d), -1, 0), SYSTEM);
  EXPECT_EQ(driver->Seek(static_cast<int32_t>(d), 0, 3), INVALID_ARGUMENT);
  EXPECT_EQ(driver->GetSize(static_cast<int32_t>(d)), 100000);
  // Chunk size 0 reads the whole rest at once.
  EXPECT_EQ(fs.SetChunkSize(static_cast<int32_t>(d), 0), 0);
  // The position is still near the end after the seeks above, so without this rewind the read
  // could not return all 100000 bytes.
  driver->Seek(static_cast<int32_t>(d), 0, 0);
  EXPECT_EQ(driver->Read(static_cast<int32_t>(d), got.data(), 100000), 100000);
  EXPECT_EQ(driver->Close(static_cast<int32_t>(d)), 0);
  EXPECT_EQ(driver->Read(static_cast<int32_t>(d), got.data(), 1), BAD_FILE_DESCRIPTOR);
}

TEST_F(DriverTest, SixteenOpenFilesThenTooMany) {
  folder.WriteText("a.txt", "x");
  std::vector<int64_t> open;
  for (int i = 0; i < 16; ++i) {
    open.push_back(driver->Open("a.txt", kAccessRead, kOpenExisting, 4));
    ASSERT_GT(open.back(), 0);
  }
  // A set drops duplicates, so a size of 16 proves that the descriptors of one file opened
  // repeatedly are all different.
  EXPECT_EQ(std::set<int64_t>(open.begin(), open.end()).size(), 16u);
  EXPECT_EQ(driver->Open("a.txt", kAccessRead, kOpenExisting, 4), TOO_MANY_OPEN_FILE);
  // Closing any one file frees a slot, not just the last opened. The new descriptor is above all
  // earlier ones, so the closed number is not handed straight out again.
  EXPECT_EQ(driver->Close(static_cast<int32_t>(open[3])), 0);
  int64_t again = driver->Open("a.txt", kAccessRead, kOpenExisting, 4);
  EXPECT_GT(again, open.back());  // numbers keep counting
}

TEST_F(DriverTest, OpenFailuresAndDispositions) {
  EXPECT_EQ(driver->Open("/missing.dat", kAccessRead, kOpenExisting, 4), NO_SUCH_FILE);
  EXPECT_EQ(driver->Open("/nofolder/x.dat", kAccessRead, kOpenExisting, 4), NO_SUCH_FILE);
  // kCreateNew succeeds only while the name is free, so the same call fails with EXISTENT_FILE
  // once the file has been written.
  int64_t d = driver->Open("/new.dat", kAccessWrite, kCreateNew, 4);
  ASSERT_GT(d, 0);
  EXPECT_EQ(driver->Write(static_cast<int32_t>(d), "hello", 5), 5);
  EXPECT_EQ(driver->Close(static_cast<int32_t>(d)), 0);
  EXPECT_EQ(driver->Open("/new.dat", kAccessWrite, kCreateNew, 4), EXISTENT_FILE);
  // A folder is not a file.
  folder.WriteText("dir/f", "1");
  EXPECT_EQ(driver->Open("/dir", kAccessRead, kOpenExisting, 4), SYSTEM);
  // Names climbing above the mount's folder are refused.
  EXPECT_EQ(driver->Open("/../etc/passwd", kAccessRead, kOpenExisting, 4), INVALID_ARGUMENT);
  // The depth is followed step by step: "dir" goes one down, the first ".." returns to the root
  // and the second would leave it. The next path stops at the root, so it opens the file made
  // above.
  EXPECT_EQ(driver->Open("/dir/../../x", kAccessRead, kOpenExisting, 4), INVALID_ARGUMENT);
  d = driver->Open("/dir/../new.dat", kAccessRead, kOpenExisting, 4);
  EXPECT_GT(d, 0);
  driver->Close(static_cast<int32_t>(d));
}

TEST_F(DriverTest, MixedCaseAndBackslashesFindFiles) {
  folder.WriteText("data64/chat_swf/voice.dat", "v");
  // On disk the names are all lower case with forward slashes; neither difference may keep the
  // file from being found.
  int64_t d = driver->Open("\\Data64\\CHAT_SWF\\Voice.DAT", kAccessRead, kOpenExisting, 4);
  ASSERT_GT(d, 0);
  char c = 0;
  EXPECT_EQ(driver->Read(static_cast<int32_t>(d), &c, 1), 1);
  EXPECT_EQ(c, 'v');
  driver->Close(static_cast<int32_t>(d));
}

// One sequence on a single folder: b.bin is copied from a.bin and then moved to c.bin, so later
// checks depend on the earlier calls having worked.
TEST_F(DriverTest, PathOperations) {
  EXPECT_EQ(driver->CreateDirectory("/save"), 0);
  EXPECT_EQ(driver->CreateDirectory("/save"), EXISTENT_FILE);
  EXPECT_EQ(driver->CreateDirectory("/no/such/save"), NO_SUCH_FILE);
  folder.WriteText("save/a.bin", "abc");
  FileInformation info{};
  ASSERT_EQ(driver->GetInformation("/save/a.bin", &info), 0);
  EXPECT_EQ(info.size, 3u);
  EXPECT_STREQ(info.name, "a.bin");
  EXPECT_EQ(info.attributes, kAttrPresent | kAttrWritable | kAttrFile);
  ASSERT_EQ(driver->GetInformation("/save", &info), 0);
  // Only the folder bit is compared, since other attribute bits may be set with it.
  EXPECT_EQ(info.attributes & kAttrFolder, kAttrFolder);
  EXPECT_EQ(driver->GetInformation("/save/none", &info), NO_SUCH_FILE);

  EXPECT_EQ(driver->Copy("/save/a.bin", driver, "/save/b.bin"), 0);
  EXPECT_EQ(driver->Move("/save/b.bin", driver, "/save/c.bin"), 0);
  EXPECT_EQ(driver->GetInformation("/save/b.bin", &info), NO_SUCH_FILE);
  EXPECT_EQ(driver->GetInformation("/save/c.bin", &info), 0);
  // A missing source gives SYSTEM here, not the NO_SUCH_FILE that GetInformation and Delete
  // report.
  EXPECT_EQ(driver->Copy("/save/none", driver, "/save/d.bin"), SYSTEM);

  // Times round-trip through the record (local time, year from 2000).
  FileInformation t{};
  t.lastAccess = FileTime{0, 5, 4, 3, 2, 1, 21};
  // After the first member the values run upward from seconds: second 30, minute 20, hour 10, day
  // 15, month 6, year 22.
  t.lastWrite = FileTime{0, 30, 20, 10, 15, 6, 22};
  EXPECT_EQ(driver->SetFileTime("/save/c.bin", &t), 0);
  ASSERT_EQ(driver->GetInformation("/save/c.bin", &info), 0);
  EXPECT_EQ(info.lastWrite.year, 22);
  EXPECT_EQ(info.lastWrite.month, 6);
  EXPECT_EQ(info.lastWrite.day, 15);
  EXPECT_EQ(info.lastWrite.hour, 10);
  EXPECT_EQ(info.lastWrite.minute, 20);
  EXPECT_EQ(info.lastWrite.second, 30);

  EXPECT_EQ(driver->Delete("/save/c.bin"), 0);
  EXPECT_EQ(driver->Delete("/save/c.bin"), NO_SUCH_FILE);
  // a.bin is still inside, so the folder has to be emptied before RemoveDirectory succeeds.
  EXPECT_EQ(driver->RemoveDirectory("/save"), SYSTEM);  // not empty
  EXPECT_EQ(driver->Delete("/save/a.bin"), 0);
  EXPECT_EQ(driver->RemoveDirectory("/save"), 0);
  EXPECT_EQ(driver->RemoveDirectory("/save"), NO_SUCH_FILE);
  EXPECT_EQ(driver->Format(), NOT_IMPLEMENTED);
}

TEST_F(DriverTest, CurrentDirectory) {
  folder.WriteText("map/x.dat", "x");
  EXPECT_EQ(driver->SetCurrentDirectory("nope"), NO_SUCH_FILE);
  EXPECT_EQ(driver->SetCurrentDirectory("map/x.dat"), NO_SUCH_FILE);  // "x.dat/" is no folder
  ASSERT_EQ(driver->SetCurrentDirectory("map"), 0);
  char cwd[8];
  driver->GetCurrentDirectory(sizeof cwd, cwd);
  // The folder is kept with a closing slash, so a relative name can be appended to it directly.
  EXPECT_STREQ(cwd, "map/");
  // The size includes the terminating zero, so 3 leaves room for two characters.
  driver->GetCurrentDirectory(3, cwd);
  EXPECT_STREQ(cwd, "ma");
  int64_t d = driver->Open("x.dat", kAccessRead, kOpenExisting, 4);
  EXPECT_GT(d, 0);
  driver->Close(static_cast<int32_t>(d));
  // From "map/" the first ".." reaches the mount's root and the second would climb above it.
  EXPECT_EQ(driver->Open("../../x.dat", kAccessRead, kOpenExisting, 4), INVALID_ARGUMENT);
}

TEST_F(DriverTest, SearchesAndTheirLimit) {
  folder.WriteText("s/b1x.dat", "1");
  folder.WriteText("s/d1x.dat", "2");
  folder.WriteText("s/c2x.dat", "3");
  FileInformation info{};
  int64_t f = driver->FindFirst("/s", "[a-c]?x.dat", &info);
  ASSERT_GT(f, 0);
  // FindFirst already delivers the first match in info, so it is stored before FindNext overwrites
  // it. A set is used because the order of matches is not part of the check.
  std::set<std::string> names = {info.name};
  while (driver->FindNext(static_cast<int32_t>(f), &info) == 0) names.insert(info.name);
  EXPECT_EQ(names, (std::set<std::string>{"b1x.dat", "c2x.dat"}));
  // Running out of matches does not end the search; its descriptor stays valid until FindClose.
  EXPECT_EQ(driver->FindNext(static_cast<int32_t>(f), &info), NO_FILE_ENTRY);
  EXPECT_EQ(driver->FindClose(static_cast<int32_t>(f)), 0);
  EXPECT_EQ(driver->FindClose(static_cast<int32_t>(f)), BAD_FIND_DESCRIPTOR);

  // An existing folder without a match and a missing folder give different codes. Neither failure
  // holds a search slot, as four searches can still be opened below.
  EXPECT_EQ(driver->FindFirst("/s", "*.txt", &info), NO_FILE_ENTRY);
  EXPECT_EQ(driver->FindFirst("/missing", "*", &info), NO_SUCH_FILE);
  // A path that is not a folder searches its folder with a host filter.
  f = driver->FindFirst("/s/D1X.DAT", "*", &info);
  ASSERT_GT(f, 0);
  EXPECT_STREQ(info.name, "d1x.dat");
  EXPECT_EQ(driver->FindNext(static_cast<int32_t>(f), &info), NO_FILE_ENTRY);
  driver->FindClose(static_cast<int32_t>(f));

  // Four searches at once, the fifth fails.
  std::vector<int64_t> open;
  for (int i = 0; i < 4; ++i) {
    open.push_back(driver->FindFirst("/s", "*", &info));
    ASSERT_GT(open.back(), 0);
  }
  EXPECT_EQ(driver->FindFirst("/s", "*", &info), TOO_MANY_FIND_FILE);
  for (int64_t s : open) driver->FindClose(static_cast<int32_t>(s));
}

}  // namespace
