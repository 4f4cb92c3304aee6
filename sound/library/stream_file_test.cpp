/*
 * Runs the default stream callbacks on a real file of 100 bytes in a temporary folder. The fixture
 * creates the file and installs the defaults, and its teardown undoes both, since slots and
 * callbacks are global and would carry over into the next test. The last test works without the
 * fixture to start from callbacks it sets itself.
 */
#include "sound/library/stream_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/file.h"

using namespace sound::library;

namespace {

struct StreamFiles : ::testing::Test {
  std::string dir = ::testing::TempDir() + "stream_files/Sub";
  std::string file = dir + "/Data.bin";
  void SetUp() override {
    platform::win32::FolderCreate((::testing::TempDir() + "stream_files").c_str());
    platform::win32::FolderCreate(dir.c_str());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Each byte equals its offset, so a byte read shows where the read began.
    for (int i = 0; i < 100; ++i) std::fputc(i, f);
    std::fclose(f);
    InstallDefaultStreamFiles();
  }
  void TearDown() override {
    ReleaseDefaultStreamFiles();
    // Release leaves the callbacks set; without a null open, the next install would do nothing.
    woStreamSetOpenFunc(nullptr);
    std::remove(file.c_str());
  }
};

TEST_F(StreamFiles, SeventeenthOpenFailsAndHandlesAreChecked) {
  EXPECT_EQ(woStreamGetOpenFunc(), &DefaultStreamOpen);
  std::vector<int32_t> handles;
  for (int i = 0; i < 16; ++i) handles.push_back(woStreamGetOpenFunc()(file.c_str(), 0));
  EXPECT_EQ(handles.front(), 765);
  EXPECT_EQ(handles.back(), 780);
  EXPECT_EQ(DefaultStreamOpen(file.c_str(), 0), int32_t(0x80000004u));
  EXPECT_EQ(DefaultStreamClose(770), 0);
  EXPECT_EQ(DefaultStreamClose(770), int32_t(0x80000005u));
  // The lowest free slot is taken, so the handle just closed comes back.
  EXPECT_EQ(DefaultStreamOpen(file.c_str(), 0), 770);
  char b[4];
  // One below the first handle and one above the last.
  for (int32_t bad : {764, 781}) {
    EXPECT_EQ(DefaultStreamClose(bad), int32_t(0x80000005u));
    EXPECT_EQ(DefaultStreamRead(bad, b, 4), int64_t(int32_t(0x80000005u)));
    EXPECT_EQ(DefaultStreamSeek(bad, 0), int64_t(int32_t(0x80000005u)));
    EXPECT_EQ(DefaultStreamCancel(bad), int32_t(0x80000005u));
  }
  EXPECT_EQ(DefaultStreamCancel(765), 0);
  ReleaseDefaultStreamFiles();  // output end closes them all
  EXPECT_EQ(DefaultStreamClose(765), int32_t(0x80000005u));
}

TEST_F(StreamFiles, ReadsSeeksAndNamesInAnyCase) {
  // Backslashes and another case find the same file.
  std::string other = ::testing::TempDir() + "STREAM_FILES\\sub\\data.BIN";
  int32_t h = DefaultStreamOpen(other.c_str(), 7);
  ASSERT_EQ(h, 765);
  EXPECT_EQ(DefaultStreamOpen((dir + "/missing.bin").c_str(), 0), int32_t(0x80000001u));
  uint8_t b[64];
  EXPECT_EQ(DefaultStreamRead(h, b, 10), 10);
  EXPECT_EQ(b[9], 9);
  EXPECT_EQ(DefaultStreamSeek(h, 95), 95);
  // Only bytes 95 to 99 are left, so 5 of the 64 arrive.
  EXPECT_EQ(DefaultStreamRead(h, b, 64), 5);
  EXPECT_EQ(b[4], 99);
  EXPECT_EQ(DefaultStreamRead(h, b, 64), 0);  // at the end: 0, the position stays
  EXPECT_EQ(DefaultStreamRead(h, b, 64), 0);
  EXPECT_EQ(DefaultStreamSeek(h, -1), int64_t(int32_t(0x80000007u)));
  // A seek past the end succeeds, and the read there then gets 0.
  EXPECT_EQ(DefaultStreamSeek(h, int64_t(1) << 33), int64_t(1) << 33);  // 64-bit offsets
  EXPECT_EQ(DefaultStreamRead(h, b, 8), 0);
  EXPECT_EQ(DefaultStreamClose(h), 0);
}

TEST(StreamFileCallbacks, InstalledOnlyWhenNoneAreSet) {
  woStreamSetReadFunc(nullptr);
  woStreamSetSeekFunc(nullptr);
  // Hands back its param, so the 42 below proves that this callback stayed in place.
  auto open = [](const char*, uint64_t param) { return int32_t(param); };
  woStreamSetOpenFunc(open);
  InstallDefaultStreamFiles();
  EXPECT_EQ(woStreamGetOpenFunc()("x", 42), 42);
  EXPECT_EQ(woStreamGetReadFunc(), nullptr);
  woStreamSetOpenFunc(nullptr);
  InstallDefaultStreamFiles();
  EXPECT_EQ(woStreamGetSeekFunc(), &DefaultStreamSeek);
  ReleaseDefaultStreamFiles();
}

}  // namespace
