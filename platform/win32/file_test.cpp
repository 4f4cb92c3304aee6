/*
 * Drives the file calls against real files in a temporary folder, so each result comes from the
 * host's own file system. Tests lay out their files with Make, form paths by appending to root,
 * and compare the returned errno value as well as the data. Within a test the steps build on each
 * other: a file written, copied or removed by one line is what later lines look for. Many paths
 * are written in another case than the file on disk, which exercises the path matching through the
 * calls themselves and not just through ResolvePath.
 */
#include "platform/win32/file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class PlatformFileTest : public ::testing::Test {
 protected:
  void Make(const std::string& rel, const std::string& text) { dir.WriteText(rel, text); }
  testsupport::TempDir dir{"kwplat"};
  // Built from dir, so it has to stay declared after it: members are initialized in declaration
  // order. Tests append names to it directly, which needs root to end in a separator.
  const std::string root = dir.root();
};

// Each expected value is the spelling on disk wherever a part exists, and the caller's spelling
// from the first missing part on.
TEST_F(PlatformFileTest, PathsResolveWithoutRegardToCase) {
  Make("data64/UI/chat_swf/Voice.dat", "v");
  EXPECT_EQ(platform::win32::ResolvePath((root + "Data64\\ui\\CHAT_SWF\\VOICE.DAT").c_str()),
            root + "data64/UI/chat_swf/Voice.dat");
  // Exact names are taken as they are; a missing part keeps the rest.
  EXPECT_EQ(platform::win32::ResolvePath((root + "data64/UI").c_str()), root + "data64/UI");
  // "DATA64" is corrected to "data64", but "none" does not exist, so "none/Sub/x" comes back as
  // written.
  EXPECT_EQ(platform::win32::ResolvePath((root + "DATA64/none/Sub/x").c_str()), root + "data64/none/Sub/x");
  // The closing backslash turns into '/' and is not dropped.
  EXPECT_EQ(platform::win32::ResolvePath((root + "DATA64\\ui\\").c_str()), root + "data64/UI/");
  // "." and ".." stay in the result instead of being folded away; only "ui" changes, to "UI".
  EXPECT_EQ(platform::win32::ResolvePath((root + "data64/./ui/../UI").c_str()), root + "data64/./UI/../UI");
  int fd = -1;
  // FileOpen gets the unresolved name, so success here shows that it does the matching on its own.
  ASSERT_EQ(platform::win32::FileOpen((root + "DATA64/ui/Chat_Swf/voice.DAT").c_str(), platform::win32::kFileAccessRead,
                                      platform::win32::kFileOpenExisting, &fd),
            0);
  platform::win32::FileClose(fd);
}

// The rows run in order against the same folder, and a row that creates a file changes what later
// rows see. "b.txt" and "c.txt" must therefore not exist before their rows.
TEST_F(PlatformFileTest, OpenDispositionsAndErrors) {
  Make("a.txt", "hello");
  // The file inside makes "dir" a folder, which the EISDIR row needs.
  Make("dir/x", "");
  struct Case {
    const char* name;
    int access;
    int disposition;
    int err;
  } cases[] = {
      {"a.txt", platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, 0},
      {"none.txt", platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, ENOENT},
      {"none/x.txt", platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, ENOENT},
      {"a.txt", platform::win32::kFileAccessWrite, platform::win32::kFileCreateNew, EEXIST},
      {"b.txt", platform::win32::kFileAccessWrite, platform::win32::kFileCreateNew, 0},
      {"c.txt", platform::win32::kFileAccessRead, platform::win32::kFileOpenAlways, 0},
      {"a.txt", platform::win32::kFileAccessRead, platform::win32::kFileTruncateExisting, EINVAL},
      {"dir", platform::win32::kFileAccessRead, platform::win32::kFileOpenExisting, EISDIR},
      {"a.txt", platform::win32::kFileAccessRead, 9, EINVAL},
  };
  // Two rows expect EINVAL for the request itself, not for the file: truncating with read access
  // alone, and disposition 9, which lies outside 1 to 5. "c.txt" shows that read access is enough
  // to create a file.
  for (const Case& c : cases) {
    int fd = -1;
    int err = platform::win32::FileOpen((root + c.name).c_str(), c.access, c.disposition, &fd);
    EXPECT_EQ(err, c.err) << c.name << " " << c.disposition;
    if (err == 0) platform::win32::FileClose(fd);
  }
  EXPECT_EQ(platform::win32::ClassifyFileError(ENOENT), platform::win32::FileErrorKind::kNotFound);
  // ENOTDIR arises when a path runs through a plain file, so for callers the target is just as
  // absent as with ENOENT.
  EXPECT_EQ(platform::win32::ClassifyFileError(ENOTDIR), platform::win32::FileErrorKind::kNotFound);
  EXPECT_EQ(platform::win32::ClassifyFileError(EEXIST), platform::win32::FileErrorKind::kExists);
  EXPECT_EQ(platform::win32::ClassifyFileError(EACCES), platform::win32::FileErrorKind::kOther);
  EXPECT_EQ(platform::win32::ClassifyFileError(0), platform::win32::FileErrorKind::kNone);
}

// A pipe with no writer would block an open for read for ever; devices and
// pipes are refused at once, whatever the access.
TEST_F(PlatformFileTest, SpecialFilesAreRefusedWithoutBlocking) {
  // Mode 0600 gives the owner read and write access, so a refusal comes from the kind of file and
  // not from its permissions.
  ASSERT_EQ(mkfifo((root + "pipe").c_str(), 0600), 0);
  const std::string paths[] = {root + "pipe", "/dev/null", "/dev/zero"};
  for (const std::string& path : paths) {
    // The second disposition would create or truncate a plain file; the kind of file has to win
    // over it too.
    for (int disposition : {platform::win32::kFileOpenExisting, platform::win32::kFileCreateAlways}) {
      int fd = -1;
      EXPECT_EQ(platform::win32::FileOpen(path.c_str(), platform::win32::kFileAccessRead, disposition, &fd),
                platform::win32::kErrNotAFile)
          << path;
    }
  }
  EXPECT_EQ(platform::win32::ClassifyFileError(platform::win32::kErrNotAFile),
            platform::win32::FileErrorKind::kNotAFile);
}

TEST_F(PlatformFileTest, PositionedReadsAndWrites) {
  int fd = -1;
  // Access 3 is kFileAccessRead | kFileAccessWrite (1 + 2), as the same descriptor is written and
  // then read back.
  ASSERT_EQ(platform::win32::FileOpen((root + "f.bin").c_str(), 3, platform::win32::kFileCreateAlways, &fd), 0);
  size_t n = 0;
  // Starting at 4 in an empty file leaves a gap of four bytes before the data, so the size becomes
  // 4 + 4 = 8.
  EXPECT_EQ(platform::win32::FileWriteAt(fd, 4, "abcd", 4, &n), 0);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(platform::win32::FileWriteAt(fd, 0, "", 0, &n), 0);  // nothing to write ends at once
  EXPECT_EQ(n, 0u);
  int64_t size = 0;
  EXPECT_EQ(platform::win32::FileGetSize(fd, &size), 0);
  EXPECT_EQ(size, 8);
  char buf[16] = {};
  // Asks for 16 bytes from position 2 of 8, so 8 - 2 = 6 arrive. The first two belong to the gap,
  // which is why "abcd" is looked for at buf + 2.
  EXPECT_EQ(platform::win32::FileReadAt(fd, 2, buf, 16, &n), 0);
  EXPECT_EQ(n, 6u);  // up to the end
  EXPECT_EQ(std::string(buf + 2, 4), "abcd");
  EXPECT_EQ(platform::win32::FileReadAt(fd, -1, buf, 1, &n), EINVAL);
  int64_t pos = 0;
  // Three back from the end of 8 bytes is position 5.
  EXPECT_EQ(platform::win32::FileSeek(fd, -3, 2, &pos), 0);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(platform::win32::FileSeek(fd, 0, 5, &pos), EINVAL);
  EXPECT_EQ(platform::win32::FileClose(fd), 0);
}

TEST_F(PlatformFileTest, CopyMoveFoldersAndSearches) {
  Make("src.txt", "one");
  // Longer than the source on purpose: a copy that did not cut the target to length would leave
  // part of the old text behind "one".
  Make("dst.txt", "old contents");
  EXPECT_EQ(platform::win32::PathCopy((root + "SRC.TXT").c_str(), (root + "dst.txt").c_str()), 0);
  std::ifstream in(root + "dst.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "one");
  Make("other.txt", "two");
  EXPECT_EQ(platform::win32::PathMove((root + "other.txt").c_str(), (root + "dst.txt").c_str()), 0);
  EXPECT_FALSE(fs::exists(root + "other.txt"));
  EXPECT_EQ(fs::file_size(root + "dst.txt"), 3u);
  EXPECT_EQ(platform::win32::PathCopy((root + "none").c_str(), (root + "x").c_str()), ENOENT);

  EXPECT_EQ(platform::win32::FolderCreate((root + "sub").c_str()), 0);
  EXPECT_EQ(platform::win32::FolderCreate((root + "SUB").c_str()), EEXIST);  // the same folder, any case
  platform::win32::FolderSearch* s = nullptr;
  ASSERT_EQ(platform::win32::FolderSearchOpen(root.c_str(), &s), 0);
  std::set<std::string> names;
  std::string name;
  platform::win32::PathInfo info{};
  // The loop stops at any nonzero result, so an error would end it like ENOENT does; the
  // comparison of the whole set afterwards would then show the missing names.
  while (platform::win32::FolderSearchNext(s, &name, &info) == 0) {
    names.insert(name);
    if (name == "sub") EXPECT_TRUE(info.isFolder);
    if (name == "src.txt") EXPECT_EQ(info.size, 3u);
  }
  platform::win32::FolderSearchClose(s);
  // A set, because folder entries come in no fixed order. The names also show that "other.txt" was
  // moved away and that the failed copy left no "x".
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "src.txt", "dst.txt", "sub"}));
  EXPECT_EQ(platform::win32::FolderSearchOpen((root + "missing").c_str(), &s), ENOENT);

  // Fields are year, month, day, hour, minute and second in local time; reading them back checks
  // the conversion in both directions.
  platform::win32::LocalTime t{2021, 3, 4, 5, 6, 7};
  EXPECT_EQ(platform::win32::PathSetTimes((root + "src.txt").c_str(), t, t), 0);
  ASSERT_EQ(platform::win32::PathGetInfo((root + "src.txt").c_str(), &info), 0);
  EXPECT_EQ(info.lastWrite.year, 2021);
  EXPECT_EQ(info.lastWrite.second, 7);
  EXPECT_TRUE(info.isFile);
  EXPECT_EQ(platform::win32::PathDelete((root + "src.txt").c_str()), 0);
  EXPECT_EQ(platform::win32::PathDelete((root + "src.txt").c_str()), ENOENT);
  // "Sub" is matched to "sub", which is still empty and can therefore be removed.
  EXPECT_EQ(platform::win32::FolderRemove((root + "Sub").c_str()), 0);
}

}  // namespace
