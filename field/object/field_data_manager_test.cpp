// The field data file manager over a data folder: "npc/npc.dat" entries 0-5
// into the six shared files in order, a damaged one named once; the map's
// NPC pack read in the background and its present entries taken; a map
// name in other case keeping a ready pack, an unknown map freeing the six
// files and the pack, a new map cancelling a pending load and its task,
// pack names that would leave "npc/" refused, and the enemy area index
// built on the world map only.
#include "field/object/field_data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "tools/field_data_writer.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/treasure_file_writer.h"

namespace {

using tools::Bytes;

std::vector<std::string> gLines;
void Collect(const char* text) { gLines.emplace_back(text); }
int LinesWith(const std::string& part) {
  int n = 0;
  for (const std::string& l : gLines) n += l.find(part) != std::string::npos;
  return n;
}

Bytes CommonPack() {
  std::vector<tools::EnemyManageRowDesc> tables[3] = {{{"WOLF", 4, 30}}, {}, {}};
  return tools::WriteNpcPack({tools::WriteNpcList({{"mysd34", "mysd"},
                                                   {"MYSD34", "mysd"},
                                                   {"evet00", "evet"},
                                                   {"escape", "../x"},
                                                   {"long", std::string(70, 'p')}}),
                              tools::WriteEnemyManage(tables), tools::WriteMapObjects({{"door", 10, {}, {}, 0}}),
                              tools::Bytes(16, 0), tools::WriteSearchManage({{"SPARK"}, {}, {7}}),
                              tools::WriteNpcCommon({{"walk", 1, 2, 3}}, {})});
}

Bytes MapPack(const std::string& person, bool all) {
  tools::NpcVariantDesc v;
  v.model = "MAN";
  const Bytes data = tools::WriteNpcData({{1, person, {v}}}, {});
  const Bytes enemies = tools::WriteEnemyData({{1, "wolf", 4, {}}, {2, "bat", 4, {}}}, {}, {});
  // The map packs are read with unpacking: packed as a whole.
  if (!all) return tools::WriteKwzcZlib(tools::WriteNpcPack({data, {}, enemies}));
  return tools::WriteKwzcZlib(
      tools::WriteNpcPack({data, tools::WriteNpcMessages({{1, {{0, 9, 5, 4, "", ""}}}}), enemies,
                           tools::WriteMapObjects({{"gate", 20, {}, {}, 0}}), tools::WriteTreasureBoxes({{.id = 40}}),
                           tools::WriteSearchPoints({{.id = 7}})}));
}

struct Manager : ::testing::Test {
  engine::file::SimDevice sim;
  Manager() {
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    gLines.clear();
    engine::file::SetDebugPrintSink(Collect);
  }
  ~Manager() override {
    engine::file::SetDebugPrintSink(nullptr);
    FieldDataFilesTerm();
    // A handle released while its read runs frees its buffer once the read
    // ends, at a later poll of the file task: let every release finish.
    Until([] { return FileHandleCount() == 0; });
    SetSystemFlagForce(kFlagWorldMap, 0);
  }
  void Write(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(sim.folder.Path(path)).parent_path());
    ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path(path), bytes));
  }
  // Frames until done, bounded far above any real read, so a busy machine
  // never fails it.
  static bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 60000; ++i) {
      if (done()) return true;
      TaskRunQueue(1);
      TaskRunQueue(2);
      ThreadSleep(1);
    }
    return done();
  }
};

TEST_F(Manager, SharedFilesComeFromTheCommonPackInOrder) {
  Write("npc/npc.dat", CommonPack());
  FieldDataFilesInit();
  EXPECT_TRUE(GetNpcListFileForTest().IsReady());
  EXPECT_TRUE(IsEnemyManageFileReady());
  EXPECT_EQ(GetEnemyManageFile().GetCount(0), 1u);
  EXPECT_TRUE(IsMapObjectFileReady());
  EXPECT_TRUE(GetMapObjectFile().HasName("door"));
  EXPECT_FALSE(IsTreasureBoxManageFileReady());  // no "KZRTREM" magic in entry 3
  EXPECT_EQ(LinesWith("npc/npc.dat entry 3: wrong magic"), 1);
  EXPECT_TRUE(IsSearchBoxManageFileReady());
  EXPECT_STREQ(GetSearchBoxManageFile().GetName(0), "SPARK");
  EXPECT_TRUE(IsNpcCommonFileReady());
  EXPECT_TRUE(GetNpcCommonFile().FindParamSetByName("walk"));
  EXPECT_STREQ(GetNpcPackMapName(), "");
  // Nothing of a map yet.
  EXPECT_FALSE(IsNpcDataFileReady());
  EXPECT_FALSE(IsNpcPackLoading());

  // A damaged common pack: named once with its reason; the files stay empty.
  FieldDataFilesTerm();
  gLines.clear();
  Bytes damaged = CommonPack();
  damaged.resize(20);  // the pack header cut
  Write("npc/npc.dat", damaged);
  FieldDataFilesInit();
  EXPECT_FALSE(IsNpcCommonFileReady());
  EXPECT_GE(LinesWith("npc/npc.dat"), 1);
  EXPECT_FALSE(LoadMapNpcPack("mysd34"));  // no list: nothing to load
  // None at all.
  FieldDataFilesTerm();
  gLines.clear();
  std::filesystem::remove(sim.folder.Path("npc/npc.dat"));
  FieldDataFilesInit();
  EXPECT_EQ(LinesWith("npc/npc.dat"), 1);
  EXPECT_FALSE(GetNpcListFileForTest().IsReady());
}

int gCommonPackOpens = 0;
bool CountOpen(char*, size_t, int phase, uint64_t) {
  gCommonPackOpens += phase == 0;
  return true;
}

TEST_F(Manager, CommonPackPackedAsAWholeIsUnpacked) {
  Write("npc/npc.dat", tools::WriteKwzcZlib(CommonPack()));
  // Read once, whether packed or not.
  gCommonPackOpens = 0;
  AddFileHook("manager test", "npc/npc.dat", CountOpen, 0);
  FieldDataFilesInit();
  RemoveFileHook("manager test");
  EXPECT_EQ(gCommonPackOpens, 1);
  EXPECT_TRUE(GetNpcListFileForTest().IsReady());
  EXPECT_STREQ(GetNpcListFileForTest().GetPackName("mysd34"), "mysd");
  EXPECT_TRUE(GetMapObjectFile().HasName("door"));
  EXPECT_TRUE(GetNpcCommonFile().FindParamSetByName("walk"));
  // One whose packing is damaged: named once with its reason, nothing taken.
  FieldDataFilesTerm();
  gLines.clear();
  Bytes damaged = tools::WriteKwzcZlib(CommonPack());
  damaged.resize(damaged.size() / 2);
  Write("npc/npc.dat", damaged);
  FieldDataFilesInit();
  EXPECT_EQ(LinesWith("npc/npc.dat"), 1);
  EXPECT_FALSE(GetNpcListFileForTest().IsReady());
  EXPECT_FALSE(IsNpcCommonFileReady());
}

TEST_F(Manager, MapPacksLoadKeepAndGo) {
  Write("npc/npc.dat", CommonPack());
  Write("npc/mysd", MapPack("bob", true));
  Write("npc/evet", MapPack("eve", false));
  FieldDataFilesInit();
  ASSERT_TRUE(LoadMapAiData("mysd34"));
  EXPECT_TRUE(IsNpcPackLoading());
  EXPECT_STREQ(GetNpcPackMapName(), "mysd34");
  ASSERT_TRUE(Until([] { return !IsNpcPackLoading(); }));
  EXPECT_TRUE(IsNpcPackReady());
  EXPECT_TRUE(IsNpcDataFileReady());
  EXPECT_TRUE(GetNpcDataFile().FindByName("bob"));
  EXPECT_TRUE(IsNpcMessageFileReady());
  EXPECT_TRUE(IsEnemyDataFileReady());
  EXPECT_EQ(GetEnemyDataFile().FindIndexA(4), -1);  // not the world map
  EXPECT_TRUE(IsMapObjectFile2Ready());
  EXPECT_TRUE(GetTreasureBoxFile().FindById(40));
  EXPECT_TRUE(GetSearchBoxFile().FindById(7));

  // The same map in other case with the pack ready: nothing is loaded.
  const uint8_t* before = GetNpcDataFile().GetData();
  ASSERT_TRUE(LoadMapNpcPack("MYSD34"));
  EXPECT_FALSE(IsNpcPackLoading());
  EXPECT_EQ(GetNpcDataFile().GetData(), before);

  // Another pack, holding entries 0 and 2 only, on the world map.
  SetSystemFlagForce(kFlagWorldMap, 1);
  ASSERT_TRUE(LoadMapNpcPack("evet00"));
  EXPECT_FALSE(IsNpcDataFileReady());  // the old map's files went at once
  ASSERT_TRUE(Until([] { return !IsNpcPackLoading(); }));
  EXPECT_TRUE(GetNpcDataFile().FindByName("eve"));
  EXPECT_FALSE(IsNpcMessageFileReady());
  EXPECT_FALSE(IsMapObjectFile2Ready());
  EXPECT_FALSE(IsTreasureBoxFileReady());
  EXPECT_FALSE(IsSearchBoxFileReady());
  EXPECT_TRUE(IsEnemyDataFileReady());
  EXPECT_EQ(GetEnemyDataFile().FindIndexA(4), 0);
  EXPECT_EQ(GetEnemyDataFile().FindIndexB(4), 2);

  // A map the list does not know: the six files and the pack go.
  ASSERT_TRUE(LoadMapNpcPack("nowhere"));
  EXPECT_FALSE(IsNpcPackReady());
  EXPECT_FALSE(IsNpcDataFileReady());
  EXPECT_FALSE(IsEnemyDataFileReady());
  EXPECT_STREQ(GetNpcPackMapName(), "");

  // A new map while a load is pending: the first read and its task go.
  const int tasks = TaskQueueGetTaskCount(1);
  ASSERT_TRUE(LoadMapNpcPack("mysd34"));
  ASSERT_TRUE(IsNpcPackLoading());
  ASSERT_TRUE(LoadMapNpcPack("evet00"));
  TaskRunQueue(1);                                 // a killed task leaves its queue
  EXPECT_LE(TaskQueueGetTaskCount(1), tasks + 1);  // one pack task at most
  ASSERT_TRUE(Until([] { return !IsNpcPackLoading(); }));
  EXPECT_TRUE(GetNpcDataFile().FindByName("eve"));
  EXPECT_FALSE(GetNpcDataFile().FindByName("bob"));

  // Pack names that would leave "npc/" or overflow the path: no people.
  gLines.clear();
  EXPECT_TRUE(LoadMapNpcPack("escape"));
  EXPECT_FALSE(IsNpcPackLoading());
  EXPECT_FALSE(IsNpcDataFileReady());
  EXPECT_TRUE(LoadMapNpcPack("long"));
  EXPECT_FALSE(IsNpcPackLoading());
  EXPECT_EQ(LinesWith("pack name refused"), 2);
  EXPECT_FALSE(LoadMapNpcPack(nullptr));

  // A pack that is missing: the map has no people, the load ends.
  Write("npc/npc.dat", tools::WriteNpcPack({tools::WriteNpcList({{"lost", "gone"}}), {}, {}, {}, {}, {}}));
  FieldDataFilesTerm();
  FieldDataFilesInit();
  ASSERT_TRUE(LoadMapNpcPack("lost"));
  ASSERT_TRUE(Until([] { return !IsNpcPackLoading(); }));
  EXPECT_FALSE(IsNpcPackReady());
  EXPECT_FALSE(IsNpcDataFileReady());
}

// As the game's data has them: both packs entries of the "npc" archive.
TEST_F(Manager, PacksInTheNpcArchive) {
  std::vector<tools::Fps4Entry> entries(2);
  entries[0].name = "npc.dat";
  entries[0].data = CommonPack();
  entries[1].name = "mysd";
  entries[1].data = MapPack("bob", true);
  tools::Fps4Options o;
  o.sorted = true;
  Write("npc.svo", tools::WriteFps4(std::move(entries), o).pack);
  ASSERT_EQ(GetArchiveTable()->Mount("sim:", "npc", "sim:/npc.svo"), 1);
  FieldDataFilesInit();
  EXPECT_TRUE(IsNpcCommonFileReady());
  ASSERT_TRUE(LoadMapAiData("mysd34"));
  ASSERT_TRUE(Until([] { return !IsNpcPackLoading(); }));
  EXPECT_TRUE(GetNpcDataFile().FindByName("bob"));
  EXPECT_TRUE(IsNpcMessageFileReady());
  FieldDataFilesTerm();
  GetArchiveTable()->Unmount("sim:", "npc");
}

}  // namespace
