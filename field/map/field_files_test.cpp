// The map list and the scenario file read from disk through the engine's
// file handles: a good list entered with its bad rows refused, a missing or
// damaged list named once and left empty; the scenario file's directory read
// from its first 1 MB, programs loaded in the background and at once, and
// directories, entries and programs that do not fit refused with their
// reason, leaving the context without a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/map/map_list.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "tools/cscript_writer.h"
#include "tools/map_list_writer.h"
#include "tools/scenario_file_writer.h"

namespace {

std::vector<std::string> gLines;
void Collect(const char* text) { gLines.emplace_back(text); }

int LinesWith(const std::string& part) {
  int n = 0;
  for (const std::string& l : gLines) n += l.find(part) != std::string::npos;
  return n;
}

struct FieldFiles : ::testing::Test {
  engine::file::SimDevice sim;
  FieldFiles() {
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    InstallFieldScriptHooks();
    gLines.clear();
    engine::file::SetDebugPrintSink(Collect);
  }
  ~FieldFiles() override {
    engine::file::SetDebugPrintSink(nullptr);
    ScenarioContextReset(&gScenarioContexts[0]);
    ScenarioContextReset(&gScenarioContexts[1]);
    ReleaseMapList();
    ReleaseScenarioDirectory();
    ClearScriptImageCache();
  }
  void Write(const std::string& path, const tools::Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(sim.folder.Path(path)).parent_path());
    ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path(path), bytes));
  }
  // Frames of the file task until the context's read has ended (bounded
  // far above any real read, so a busy machine never fails it).
  static bool LoadEnds(ScenarioContext* ctx) {
    for (int i = 0; i < 60000; ++i) {
      TaskRunQueue(1);
      if (!StepScenarioContextLoads(ctx)) return true;
      ThreadSleep(1);
    }
    return false;
  }
};

TEST_F(FieldFiles, MapListFromDisk) {
  Write("map/maplist.dat", tools::WriteMapList({{"mysd34", "mysd", "mysdprog", "", 3},
                                                {"../out", "p", "q", "", -1},
                                                {"titletitle", "title", "titleprog", "", -1}}));
  ASSERT_TRUE(LoadMapList());
  EXPECT_EQ(GetMapListRowCount(), 3);
  MapListRow row;
  int32_t index = -1;
  ASSERT_TRUE(FindMapListEntry(&row, &index, "titletitle", nullptr));
  EXPECT_EQ(index, 2);
  EXPECT_STREQ(row.pack, "title");
  ASSERT_TRUE(FindMapListEntry(&row, &index, "mysd34", nullptr));
  EXPECT_EQ(row.area, 3);
  EXPECT_FALSE(FindMapListEntry(&row, &index, "../out", nullptr));
  EXPECT_EQ(LinesWith("map/maplist.dat: 1 of 3 rows refused (row 1"), 1);

  // A row table outside the file: nothing entered, named once with why.
  tools::Bytes damaged = tools::WriteMapList({{"mysd34", "mysd", "mysdprog", "", -1}});
  base::StoreU32LE(&damaged[16], 0x40000000);
  Write("map/maplist.dat", damaged);
  gLines.clear();
  EXPECT_FALSE(LoadMapList());
  EXPECT_EQ(GetMapListRowCount(), 0);
  EXPECT_FALSE(FindMapListEntry(&row, &index, "mysd34", nullptr));
  EXPECT_EQ(LinesWith("map/maplist.dat"), 1);
  EXPECT_EQ(LinesWith("row table"), 1);

  // A file cut inside its header; then none at all.
  Write("map/maplist.dat", tools::Bytes(10, 0));
  gLines.clear();
  EXPECT_FALSE(LoadMapList());
  EXPECT_EQ(LinesWith("map/maplist.dat"), 1);
  std::filesystem::remove(sim.folder.Path("map/maplist.dat"));
  gLines.clear();
  EXPECT_FALSE(LoadMapList());
  EXPECT_EQ(GetMapListRowCount(), 0);
  EXPECT_EQ(LinesWith("map/maplist.dat"), 1);
}

TEST_F(FieldFiles, ScenarioProgramsLoadFromDisk) {
  Write("language/scenario_ENG.dat",
        tools::WriteScenarioFile({tools::DemoWaitProgram(10), tools::DemoWaitProgram(20), tools::DemoWaitProgram(30)}));
  ASSERT_TRUE(LoadScenarioDirectory());
  EXPECT_EQ(GetScenarioEntryCount(), 3);
  // In the background: under way first, then the main context's program,
  // which enters the program cache.
  ScenarioContext* main = &gScenarioContexts[0];
  ASSERT_TRUE(LoadScenarioProgram(main, "second", 1, false));
  EXPECT_FALSE(main->HasProgram());
  ASSERT_TRUE(LoadEnds(main));
  EXPECT_TRUE(main->HasProgram());
  EXPECT_STREQ(main->programName, "second");
  EXPECT_TRUE(IsScriptImageCached("second"));
  // At once, into the event context: not cached.
  ScenarioContext* event = &gScenarioContexts[1];
  ASSERT_TRUE(LoadScenarioProgram(event, "third", 2, true));
  EXPECT_TRUE(event->HasProgram());
  EXPECT_FALSE(IsScriptImageCached("third"));
  // A new entry asked for while a read is under way replaces it.
  ScenarioContextReset(event);
  ASSERT_TRUE(LoadScenarioProgram(event, "first", 0, false));
  ASSERT_TRUE(LoadScenarioProgram(event, "third", 2, true));
  EXPECT_TRUE(event->HasProgram());
  EXPECT_STREQ(event->programName, "third");
  // An entry outside the directory, and names that cannot be data names.
  ScenarioContextReset(event);
  gLines.clear();
  EXPECT_FALSE(LoadScenarioProgram(event, "fourth", 3, true));
  EXPECT_FALSE(event->HasProgram());
  EXPECT_EQ(LinesWith("no program fourth"), 1);
  EXPECT_FALSE(LoadScenarioProgram(event, "../first", 0, true));
  EXPECT_FALSE(LoadScenarioProgram(event, nullptr, 0, true));
}

TEST_F(FieldFiles, AReplacementProgramIsUsedUnchanged) {
  Write("language/scenario_ENG.dat", tools::WriteScenarioFile({tools::DemoWaitProgram(10)}));
  ASSERT_TRUE(LoadScenarioDirectory());
  // The loose file is a plain image (not packed): taken as it is, in place
  // of the scenario file's entry, and not cached.
  auto image = tools::AssembleCScript(tools::WaitProgramAssembly(5));
  ASSERT_TRUE(image.ok());
  Write("ReplaceScripts/first.so", image->bytes);
  ScenarioContext* main = &gScenarioContexts[0];
  ASSERT_TRUE(LoadScenarioProgram(main, "first", 0, true));
  ASSERT_TRUE(main->HasProgram());
  ASSERT_EQ(main->imageSize, image->bytes.size());
  EXPECT_EQ(std::vector<uint8_t>(main->image, main->image + main->imageSize), image->bytes);
  EXPECT_FALSE(IsScriptImageCached("first"));
  // A replacement that is no image stands for the program: nothing is
  // loaded, not even the scenario file's entry.
  ScenarioContextReset(main);
  Write("ReplaceScripts/first.so", tools::Bytes(16, 0xEE));
  EXPECT_FALSE(LoadScenarioProgram(main, "first", 0, true));
  EXPECT_FALSE(main->HasProgram());
}

TEST_F(FieldFiles, ScenarioFilesThatDoNotFitAreRefused) {
  const tools::Bytes good = tools::WriteScenarioFile({tools::DemoWaitProgram(10), tools::DemoWaitProgram(20)});
  struct Case {
    const char* what;
    size_t at;  // a big-endian word to change (0: none)
    uint32_t value;
    const char* reason;  // in the one line naming the file
  };
  const Case cases[] = {
      {"directory past the first 1 MB", 12, 1u << 20, "first 1 MB"},
      {"directory running off the file", 16, 1000, "first 1 MB"},
      {"entry count wrapping round", 16, 0xFFFFFFFF, "first 1 MB"},
      {"data area past the end", 20, 0x7FFFFFFF, "data area outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes bytes = good;
    base::StoreU32BE(&bytes[c.at], c.value);
    Write("language/scenario_ENG.dat", bytes);
    gLines.clear();
    EXPECT_FALSE(LoadScenarioDirectory());
    EXPECT_EQ(GetScenarioEntryCount(), 0);
    EXPECT_EQ(LinesWith("language/scenario_ENG.dat"), 1);
    EXPECT_EQ(LinesWith(c.reason), 1);
    EXPECT_FALSE(LoadScenarioProgram(&gScenarioContexts[0], "first", 0, true));
    EXPECT_FALSE(gScenarioContexts[0].HasProgram());
  }
  // A header cut short; no file at all.
  Write("language/scenario_ENG.dat", tools::Bytes(good.begin(), good.begin() + 20));
  EXPECT_FALSE(LoadScenarioDirectory());
  std::filesystem::remove(sim.folder.Path("language/scenario_ENG.dat"));
  gLines.clear();
  EXPECT_FALSE(LoadScenarioDirectory());
  EXPECT_EQ(LinesWith("language/scenario_ENG.dat"), 1);

  // Entries: one running past the end of the file, one whose bytes do not
  // unpack; the directory loads, the programs do not.
  tools::Bytes bytes = good;
  base::StoreU32BE(&bytes[32 + 4], uint32_t(bytes.size()));  // entry 0's size
  const uint32_t second = base::LoadU32BE(&bytes[20]) + base::LoadU32BE(&bytes[32 + 32]);
  for (size_t i = second + 24; i < bytes.size(); ++i) bytes[i] ^= 0x5A;  // entry 1's zlib stream broken
  Write("language/scenario_ENG.dat", bytes);
  ASSERT_TRUE(LoadScenarioDirectory());
  gLines.clear();
  EXPECT_FALSE(LoadScenarioProgram(&gScenarioContexts[0], "first", 0, true));
  EXPECT_EQ(LinesWith("no program first"), 1);
  EXPECT_FALSE(LoadScenarioProgram(&gScenarioContexts[0], "second", 1, true));
  EXPECT_FALSE(gScenarioContexts[0].HasProgram());
  EXPECT_EQ(LinesWith("program second"), 1);
}

TEST_F(FieldFiles, ProgramsBeyondTheFirstMegabyteLoad) {
  // The directory is read from the first 1 MB only; programs may lie after it.
  tools::Bytes bytes = tools::WriteScenarioFile({tools::DemoWaitProgram(10)});
  const uint32_t data = base::LoadU32BE(&bytes[20]);
  const size_t pad = (size_t{3} << 19);  // 1.5 MB
  bytes.insert(bytes.begin() + data, pad, 0xEE);
  base::StoreU32BE(&bytes[32], uint32_t(pad));  // entry 0 after the padding
  Write("language/scenario_ENG.dat", bytes);
  ASSERT_TRUE(LoadScenarioDirectory());
  uint64_t position = 0;
  uint32_t size = 0;
  ASSERT_TRUE(GetScenarioEntry(0, &position, &size));
  EXPECT_EQ(position, data + pad);
  ASSERT_TRUE(LoadScenarioProgram(&gScenarioContexts[0], "far", 0, false));
  ASSERT_TRUE(LoadEnds(&gScenarioContexts[0]));
  EXPECT_TRUE(gScenarioContexts[0].HasProgram());
}

}  // namespace
