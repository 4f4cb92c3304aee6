/*
 * Tests the user-folder lookup and the file replacement on real folders, processes and limits. The
 * fixture gives each test a fresh folder, and Names lists what is left in it, which is how stray
 * temporary files are noticed. Failures are provoked through the system itself: a file size limit,
 * a folder in the way, a missing parent, an ended child process. Settings that apply to the whole
 * process, such as the limit and its signal handler, are put back within the test.
 */
#include "platform/win32/shell.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ScopedEnv;

std::string ReadText(const fs::path& p) { return testsupport::ReadText(p.string()); }

void WriteText(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary);
  out << s;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

class ShellFolder : public ::testing::Test {
 protected:
  testsupport::TempDir dir_{"kw_shell_test_"};
  // parent_path only drops the closing '/' of the root: "/tmp/x/" becomes "/tmp/x". Without that
  // slash the paths joined below match those the calls report.
  fs::path root_ = fs::path(dir_.root()).parent_path();
};

TEST(LocalAppDataFolder, FromEnvironment) {
  // Without either variable, the home folder of the password database.
  const passwd* pw = getpwuid(getuid());
  // Copied at once, as the record getpwuid returns may be overwritten by a later call.
  std::string home = pw && pw->pw_dir ? pw->pw_dir : "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // A home of "/" already ends in a slash and must give "/.local/share", not "//.local/share".
  const std::string byUser = home.empty()         ? ".local/share"
                             : home.back() == '/' ? home + ".local/share"
                                                  : home + "/.local/share";
  struct Case {
    const char* xdg;
    const char* home;
    const char* expect;
  };
  // A null entry stands for an unset variable. The rows cover a closing slash that is stripped
  // from either variable, an empty XDG_DATA_HOME that counts as unset, and both unset, which leads
  // to the password database.
  for (Case c : {Case{"/data/x/", "/home/u", "/data/x"}, Case{"", "/home/u", "/home/u/.local/share"},
                 Case{nullptr, "/home/u/", "/home/u/.local/share"}, Case{nullptr, nullptr, byUser.c_str()}}) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(platform::win32::GetLocalAppDataFolder(), c.expect) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST_F(ShellFolder, CreateDirectoriesMakesEveryLevel) {
  const fs::path deep = root_ / "a" / "b" / "c";
  EXPECT_FALSE(platform::win32::PathExists(deep.string()));
  EXPECT_TRUE(platform::win32::CreateDirectories(deep.string()));
  EXPECT_TRUE(fs::is_directory(deep));
  // The existing levels make mkdir fail, which is ignored; the answer depends only on whether the
  // path is a folder at the end.
  EXPECT_TRUE(platform::win32::CreateDirectories(deep.string() + "/"));  // already there
  WriteText(root_ / "file", "x");
  EXPECT_TRUE(platform::win32::PathExists((root_ / "file").string()));
  // "file" is a plain file, so nothing can be made beneath it and the final check fails.
  EXPECT_FALSE(platform::win32::CreateDirectories((root_ / "file" / "sub").string()));
  EXPECT_FALSE(platform::win32::CreateDirectories(""));
}

TEST_F(ShellFolder, WriteFileAtomicCreatesAndReplaces) {
  const fs::path path = root_ / "settings.ini";
  ASSERT_TRUE(platform::win32::WriteFileAtomic(path.string(), "first", 5));
  EXPECT_EQ(ReadText(path), "first");
  // Shorter than "first", so a write over the old bytes in place would leave "2ndst".
  ASSERT_TRUE(platform::win32::WriteFileAtomic(path.string(), "2nd", 3));
  EXPECT_EQ(ReadText(path), "2nd");
  // With size 0 no write takes place, yet the empty temporary file still replaces the old one.
  ASSERT_TRUE(platform::win32::WriteFileAtomic(path.string(), "", 0));
  EXPECT_EQ(ReadText(path), "");
  EXPECT_EQ(Names(root_), std::vector<std::string>{"settings.ini"});
}

TEST_F(ShellFolder, FailedWriteLeavesOldFileIntact) {
  const fs::path path = root_ / "keys.ini";
  WriteText(path, "old contents");
  const std::string big(4096, 'n');

  // The disk refuses the data part-way (file size limit).
  {
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // write fail with an error that WriteFileAtomic can handle.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. At 16 of the
    // 4096 bytes the write comes up short, and the attempt to write the rest fails.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = platform::win32::WriteFileAtomic(path.string(), big.data(), big.size());
    // The limit and handler go back before any check runs, as the limit would also hit files the
    // test program itself writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(ReadText(path), "old contents");
  EXPECT_EQ(Names(root_), std::vector<std::string>{"keys.ini"});

  // The rename cannot replace what is there (a folder).
  fs::create_directories(root_ / "taken");
  // Here the temporary file is written in full and only the rename fails, so this covers the
  // removal of a finished temporary file.
  EXPECT_FALSE(platform::win32::WriteFileAtomic((root_ / "taken").string(), big.data(), big.size()));
  EXPECT_TRUE(fs::is_directory(root_ / "taken"));

  // The folder does not exist.
  EXPECT_FALSE(platform::win32::WriteFileAtomic((root_ / "missing" / "x.ini").string(), "x", 1));
  EXPECT_FALSE(fs::exists(root_ / "missing"));

  std::vector<std::string> names = Names(root_);
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keys.ini", "taken"}));
}

TEST_F(ShellFolder, StaleTemporaryFilesOfEndedWritersAreRemovedAtTheNextSave) {
  // A process id that no longer runs: a child that has ended.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit leaves the child at once, without running exit handlers or flushing output buffers
  // inherited from the test program.
  if (child == 0) _exit(0);
  // The child must be collected: until then its process id still exists, kill(pid, 0) succeeds,
  // and its files would count as those of a running writer.
  waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(getpid());
  const fs::path path = root_ / "settings.ini";
  for (const std::string& name : std::vector<std::string>{
           "settings.ini.tmp." + dead + ".0", "settings.ini.tmp." + dead + ".17", "settings.ini.tmp." + self + ".3",
           "settings.ini.tmp.1.0", "settings.ini.tmp." + dead + ".x", "other.ini.tmp." + dead + ".0", "notes"})
    WriteText(root_ / name, "x");
  // Only ".0" and ".17" of the ended child go. Serial "x" is not a number, and "other.ini" belongs
  // to a different target.
  EXPECT_EQ(platform::win32::RemoveStaleTempFiles(path.string()), 2);
  // The save runs the same removal itself; the unchanged survivors show that it spares what the
  // direct call spared.
  ASSERT_TRUE(platform::win32::WriteFileAtomic(path.string(), "new", 3));
  std::vector<std::string> names = Names(root_);
  std::sort(names.begin(), names.end());
  // Kept: this process's own file, a running process's file (pid 1) and
  // every name that is not of the writer's making.
  std::vector<std::string> expect{"notes",
                                  "other.ini.tmp." + dead + ".0",
                                  "settings.ini",
                                  "settings.ini.tmp." + dead + ".x",
                                  "settings.ini.tmp." + self + ".3",
                                  "settings.ini.tmp.1.0"};
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(names, expect);
}

TEST_F(ShellFolder, ReadRegularFileRefusesWhatIsNotASmallPlainFile) {
  WriteText(root_ / "small", "abc");
  // One byte over the limit of 64 used below, and exactly at the limit of 65 in the check that
  // must succeed.
  WriteText(root_ / "big", std::string(65, 'x'));
  // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((root_ / "pipe").c_str(), 0600), 0);
  fs::create_directories(root_ / "folder");
  // The open follows the link, so the check of the file kind sees the device behind it. The link
  // to "small" passes for the same reason.
  fs::create_symlink("/dev/zero", root_ / "zero");
  fs::create_symlink(root_ / "small", root_ / "link");

  auto ok = platform::win32::ReadRegularFile((root_ / "small").string(), 64);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, "abc");
  auto viaLink = platform::win32::ReadRegularFile((root_ / "link").string(), 64);
  ASSERT_TRUE(viaLink.ok());
  EXPECT_EQ(*viaLink, "abc");
  EXPECT_TRUE(platform::win32::ReadRegularFile((root_ / "big").string(), 65).ok());

  struct Case {
    const char* name;
    const char* reason;
  };
  for (Case c :
       {Case{"big", "larger than 64 bytes"}, Case{"pipe", "not a regular file"}, Case{"folder", "not a regular file"},
        Case{"zero", "not a regular file"}, Case{"missing", "cannot open"}}) {
    auto r = platform::win32::ReadRegularFile((root_ / c.name).string(), 64);
    // Has to end the test on success, because the lines after it read the error.
    ASSERT_FALSE(r.ok()) << c.name;
    // Looks for a part of the message, since "cannot open" is followed by the system's own error
    // text.
    EXPECT_NE(r.error().what.find(c.reason), std::string::npos) << c.name << ": " << r.error().what;
    EXPECT_EQ(r.error().file, (root_ / c.name).string());
  }
}

}  // namespace
