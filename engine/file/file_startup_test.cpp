/*
 * Runs MountArchives against a scratch folder holding a full set of archives, one damaged archive
 * or a pipe, and checks the returned code, the debug output and the archive table. The fixture
 * supplies the task system the call depends on and collects debug lines in gLines. Since the
 * archive table outlives a single test, teardown unmounts the archives by name.
 */
#include "engine/file/file_startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "tools/fps4_writer.h"

namespace {

std::vector<std::string> gLines;
void Collect(const char* text) { gLines.push_back(text); }

class MountArchivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    gLines.clear();
    engine::file::SetDebugPrintSink(Collect);
  }
  void TearDown() override {
    engine::file::SetDebugPrintSink(nullptr);
    for (const char* n :
         {"mg", "chat", "ai", "btl", "chara", "common", "effect", "item", "map", "menu", "npc", "string", "snd", "UI"})
      GetArchiveTable()->Unmount("sim:", n);
  }
  // Builds a pack with one entry that holds a single byte.
  void WriteArchive(const std::string& file, const std::string& entry, uint8_t byte) {
    tools::Fps4Entry e;
    e.name = entry;
    e.data = {byte};
    tools::Fps4Options o;
    o.sorted = true;
    sim.folder.Write(file, tools::WriteFps4({e}, o).pack);
  }
  engine::file::SimDevice sim;
};

TEST_F(MountArchivesTest, FifteenArchivesWithTheFirstMountOfMgKept) {
  const char* names[] = {"mg",   "chat", "ai",   "btl", "chara",  "common", "effect",
                         "item", "map",  "menu", "npc", "string", "snd",    "ui"};
  for (const char* n : names) WriteArchive(std::string(n) + ".svo", std::string(n) + ".dat", uint8_t(n[0]));
  EXPECT_EQ(MountArchives(), 1);  // the last, "UI", found as "ui.svo"
  ArchiveEntry e;
  for (const char* n : names) {
    // The mount is named "UI" while its file and entry are lower case, so only the archive part of
    // the path changes.
    std::string archive = std::strcmp(n, "ui") == 0 ? "UI" : n;
    EXPECT_TRUE(GetArchiveTable()->Resolve(("sim:/" + archive + "/" + n + ".dat").c_str(), &e)) << n;
  }
  // Mounting "mg" again from another file keeps the first mount.
  WriteArchive("mg2.svo", "other.dat", 1);
  EXPECT_EQ(GetArchiveTable()->Mount("sim:", "mg", "sim:/mg2.svo"), 1);
  EXPECT_TRUE(GetArchiveTable()->Resolve("sim:/mg/mg.dat", &e));
  EXPECT_STREQ(e.path, "sim:/mg.svo");
  EXPECT_FALSE(GetArchiveTable()->Resolve("sim:/mg/other.dat", &e));
  // The file-handle pool and its task came up with the archives.
  TaskHandle poll = 0;
  TaskFindByCallback(&poll, FileTaskPoll);
  EXPECT_NE(poll, 0u);
  EXPECT_EQ(FileHandleCount(), 0);
  // The second "mg" in the list produced no message either.
  EXPECT_TRUE(gLines.empty());
}

TEST_F(MountArchivesTest, MissingLastArchiveIsReportedAndADamagedOneLogged) {
  // Missing archives are quiet (their paths are loose files); a damaged one
  // is named once with its reason and offset.
  sim.folder.WriteText("btl.svo", "FPS4 but nothing after the magic");
  // "UI" comes last and is missing, so its code is returned; the damaged "btl" shows only in the
  // log.
  EXPECT_EQ(MountArchives(), VX::File::NO_SUCH_FILE);
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_NE(gLines[0].find("sim:/btl.svo"), std::string::npos) << gLines[0];
  EXPECT_NE(gLines[0].find("at offset"), std::string::npos) << gLines[0];
}

TEST_F(MountArchivesTest, AnArchivePathThatIsAPipeIsRefusedAtOnce) {
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here, so
  // start-up would hang if the path were simply opened. "UI" is last in the list, which makes its
  // refusal the returned result.
  ASSERT_EQ(mkfifo(sim.folder.Path("UI.svo").c_str(), 0600), 0);
  EXPECT_EQ(MountArchives(), VX::File::INVALID_OPERATION);
  ASSERT_EQ(gLines.size(), 1u);
  EXPECT_NE(gLines[0].find("sim:/UI.svo"), std::string::npos) << gLines[0];
}

}  // namespace
