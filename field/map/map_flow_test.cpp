// The map cache, the map change and the field character packs over a data
// folder: one map read at a time, eviction, delete_map keeping the file, the
// ten steps of a map change with their flags, the title map's second pack,
// and the packs and maps released and read again around a battle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_flow_hooks.h"
#include "field/map/field_player.h"
#include "field/map/field_system.h"
#include "field/map/field_waits.h"
#include "field/map/map_cache.h"
#include "field/map/map_change.h"
#include "field/map/map_pool.h"
#include "field/map/part_visibility.h"
#include "tools/map_pack_writer.h"
#include "field/map/map_list.h"
#include "field/map/map_loader.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_pack.h"
#include "script/command_table.h"
#include "tools/chara_pack_writer.h"
#include "tools/field_view_writer.h"
#include "tools/map_list_writer.h"
#include "tools/packed_writer.h"
#include "tools/scenario_file_writer.h"

namespace {

tools::Bytes MapFile(uint8_t fill) {
  std::map<uint32_t, tools::MapPackEntry> entries;
  entries[50] = {"FILL.DAT", "", tools::Bytes(4096, fill)};
  return tools::WriteKwzcZlib(tools::WriteMapPack("", entries));
}

tools::Bytes PackFile(const std::string& member) {
  tools::CharaPackDesc d;
  d.members = {{"name=" + member, tools::Bytes(64, 7)}};
  return tools::WriteKwzcZlib(tools::WriteCharaPack(d));
}

struct MapFlow : ::testing::Test {
  engine::file::SimDevice sim;
  MapFlow() {
    TaskSystemInit();
    InitCharaPool();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    for (int i = 0; i < 22; ++i) Write("map/m" + std::to_string(100 + i) + ".dat", MapFile(uint8_t(i)));
    Write("map/mysd34.dat", MapFile(1));
    Write("map/titletitle.dat", MapFile(2));
    Write("chara/title.dat", PackFile("TITLE_MEMBER"));
    Write("chara/zzz_c.dat", PackFile("ZZZ_MEMBER"));
    Write("chara/mysd.dat", PackFile("MYSD_MEMBER"));
    const tools::Bytes list = tools::WriteMapList({{"startmap", "", "startup", "", -1},
                                                   {"titletitle", "title", "titleprog", "", -1},
                                                   {"mysd34", "mysd", "mysdprog", "", -1}});
    EXPECT_TRUE(LoadMapListFromBytes(list.data(), list.size()));
    Write("language/scenario_ENG.dat",
          tools::WriteScenarioFile(
              {tools::DemoWaitProgram(1000), tools::DemoWaitProgram(1000), tools::DemoWaitProgram(1000)}));
    EXPECT_TRUE(LoadScenarioDirectory());
    MapCacheInit();
    FieldCharaPacksInit();
    InstallFieldScriptHooks();
    // A freed slot's last use is 1: slots are taken from the first frame on,
    // and a file read from frame 2 on is younger than a free slot.
    TaskRunQueue(1);
    TaskRunQueue(1);
  }
  ~MapFlow() override {
    ScenarioContextReset(&gScenarioContexts[0]);
    ScenarioContextReset(&gScenarioContexts[1]);
    ReleaseFieldCharaPacks();
    MapCacheShutdown();
    ReleaseMapList();
    ReleaseScenarioDirectory();
    ClearScriptImageCache();
    SetFieldFlowHooks({});
    ReleaseFieldCharacters();
    InitCharaPool();
    gMapChangeRequest = MapChangeRequest{};
    for (int f : {9, 10, 11, 12, 2}) SetSystemFlagForce(f, 0);
  }
  void Write(const std::string& path, const tools::Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(sim.folder.Path(path)).parent_path());
    ASSERT_TRUE(tools::WriteFileBytes(sim.folder.Path(path), bytes));
  }
  // One frame: the file task, the busy queue and the load step.
  void Frame() {
    TaskRunQueue(1);
    TaskRunQueue(2);
    ScenarioLoadStep();
    ThreadSleep(1);
  }
  template <typename F>
  bool Until(F done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static int SlotOf(const char* name) {
    for (int i = 0; i < kMapCacheSlots; ++i)
      if (std::string(GetMapCacheSlotName(i)) == name) return i;
    return -1;
  }
};

TEST_F(MapFlow, OneMapReadAtATimeAndDeleteKeepsTheFile) {
  bool started = false;
  ASSERT_TRUE(LoadCachedMap(-1, "mysd34", true, false, &started));
  EXPECT_TRUE(started);
  EXPECT_FALSE(LoadCachedMap(-1, "m100", true, false, nullptr));  // a read is in flight
  uint64_t kind = 29, value = 0;
  EXPECT_TRUE(WaitFieldDataLoading(&kind, &value));
  const int slot = SlotOf("mysd34");
  ASSERT_GE(slot, 0);
  ASSERT_TRUE(Until([&] { return MapIsActive(GetMapCacheSlotMap(slot)); }));
  EXPECT_FALSE(WaitFieldDataLoading(&kind, &value));
  EXPECT_STREQ(MapGetName(GetMapCacheSlotMap(slot)), "mysd34");
  EXPECT_FALSE(IsMapCacheBusy());
  // delete_map: the map goes, the file stays; showing it again reads nothing.
  ASSERT_TRUE(UnloadCachedMap("mysd34", false, false, false));
  EXPECT_FALSE(MapIsActive(GetMapCacheSlotMap(slot)));
  EXPECT_TRUE(MapCacheSlotHasFile(slot));
  ASSERT_TRUE(LoadCachedMap(-1, "mysd34", true, false, &started));
  EXPECT_FALSE(started);
  ASSERT_TRUE(Until([&] { return MapIsActive(GetMapCacheSlotMap(slot)); }));
  // Names that cannot make a path are refused.
  EXPECT_FALSE(LoadCachedMap(-1, "../mysd34", true, false, nullptr));
  EXPECT_FALSE(LoadCachedMap(-1, nullptr, true, false, nullptr));
  // A missing file frees its slot again.
  ASSERT_TRUE(LoadCachedMap(-1, "nosuch", true, false, nullptr));
  ASSERT_TRUE(Until([] { return !IsMapCacheLoading(); }));
  EXPECT_EQ(SlotOf("nosuch"), -1);
}

TEST_F(MapFlow, MapsStoredUnpackedAndSetMapWithoutAName) {
  // "pott04" is stored unpacked: its file data is the map's image.
  std::map<uint32_t, tools::MapPackEntry> entries;
  entries[50] = {"FILL.DAT", "", tools::Bytes(4096, 9)};
  Write("map/pott04.dat", tools::WriteMapPack("", entries));
  ASSERT_TRUE(LoadCachedMap(-1, "pott04", true, false, nullptr));
  ASSERT_TRUE(Until([] { return SlotOf("pott04") >= 0 && MapIsActive(GetMapCacheSlotMap(SlotOf("pott04"))); }));
  EXPECT_TRUE(MapCacheSlotHasFile(SlotOf("pott04")));
  // set_map with a small integer in place of a name does nothing.
  RegisterMapCacheCommands();
  ScriptCall call;
  uint64_t args[1] = {0xFFFF};
  call.id = 32;
  call.argc = 1;
  call.args = args;
  EXPECT_EQ(script::CallCommand(&call), 0u);
  EXPECT_FALSE(IsMapCacheLoading());
  script::ClearCommands();
}

TEST_F(MapFlow, EvictionTakesTheOldestUseAndSparesShownMaps) {
  // Twenty files, read one after the other (not shown), each a frame later.
  for (int i = 0; i < kMapCacheSlots; ++i) {
    const std::string name = "m" + std::to_string(100 + i);
    ASSERT_TRUE(LoadCachedMap(-1, name.c_str(), false, false, nullptr)) << name;
    ASSERT_TRUE(Until([] { return !IsMapCacheLoading(); }));
  }
  for (int i = 0; i < kMapCacheSlots; ++i) ASSERT_TRUE(MapCacheSlotHasFile(i)) << i << " " << GetMapCacheSlotName(i);
  // Show the oldest: a slot showing a map is not taken.
  const int oldest = SlotOf("m100");
  ASSERT_TRUE(StartCachedMap("m100"));
  ASSERT_TRUE(Until([&] { return MapIsActive(GetMapCacheSlotMap(oldest)); }));
  ASSERT_TRUE(LoadCachedMap(-1, "m120", false, false, nullptr));
  EXPECT_EQ(SlotOf("m101"), -1);  // the next oldest went
  EXPECT_EQ(SlotOf("m100"), oldest);
  ASSERT_TRUE(Until([] { return !IsMapCacheLoading(); }));
  EXPECT_EQ(SlotOf("m120"), 1);
}

TEST_F(MapFlow, WithEverySlotShowingAMapNothingIsEvicted) {
  for (int i = 0; i < kMapCacheSlots; ++i) {
    const std::string name = "m" + std::to_string(100 + i);
    ASSERT_TRUE(LoadCachedMap(-1, name.c_str(), true, false, nullptr)) << name;
    ASSERT_TRUE(
        Until([&] { return SlotOf(name.c_str()) >= 0 && MapIsActive(GetMapCacheSlotMap(SlotOf(name.c_str()))); }));
  }
  EXPECT_FALSE(LoadCachedMap(-1, "m120", false, false, nullptr));
  for (int i = 0; i < kMapCacheSlots; ++i) EXPECT_GE(SlotOf(("m" + std::to_string(100 + i)).c_str()), 0) << i;
  EXPECT_EQ(SlotOf("m120"), -1);
}

TEST_F(MapFlow, MapChangeStepsFlagsAndTitlePacks) {
  bool synchronous = true;
  static bool* gSync = nullptr;
  gSync = &synchronous;
  FieldFlowHooks hooks;
  // The models released by the tear-down get their effects stopped: the
  // change pauses the game, and their particles would never end.
  static int gTornDown = 0, gStopsAfter = 0;
  gTornDown = gStopsAfter = 0;
  hooks.tearDownMapEvents = [](bool sync) {
    *gSync = sync;
    gTornDown = 1;
  };
  hooks.stopReleasingModelEffects = [] { gStopsAfter += gTornDown; };
  SetFieldFlowHooks(hooks);
  EXPECT_FALSE(ChangeMap("nowhere", 0, 0, 0, 0));
  EXPECT_FALSE(IsMapChangePending());
  ASSERT_TRUE(ChangeMap("titletitle", 1, 2, 3, 0.5f));
  EXPECT_TRUE(IsMapChangePending());
  EXPECT_FALSE(ChangeMap("mysd34", 0, 0, 0, 0));  // one at a time
  EXPECT_TRUE(GetSystemFlag(kFlagControlLock));
  ASSERT_TRUE(StartMapChange());
  EXPECT_TRUE(GetSystemFlag(kFlagMapLoading));
  EXPECT_TRUE(GetSystemFlag(kFlagPaused));
  int steps = 0;
  while (IsMapChangeTaskAlive() && steps < 5000) {
    MapChangeStep();
    Frame();
    ++steps;
  }
  EXPECT_FALSE(IsMapChangeTaskAlive());
  EXPECT_FALSE(synchronous);  // few tasks: effects released in the background
  EXPECT_GE(gStopsAfter, 1);
  EXPECT_FALSE(IsMapChangePending());
  for (int f : {kFlagPaused, kFlagMapLoading, kFlagControlLock}) EXPECT_FALSE(GetSystemFlag(f)) << f;
  EXPECT_STREQ(GetFieldCharaPackName(0), "title");
  EXPECT_STREQ(GetFieldCharaPackName(1), "zzz_c");
  EXPECT_STREQ(gScenarioContexts[0].programName, "titleprog");
  EXPECT_TRUE(gScenarioContexts[0].HasProgram());
  ASSERT_TRUE(Until([] { return IsFieldCharaPackRegistered(0) && IsFieldCharaPackRegistered(1); }));
  EXPECT_NE(FindCharaPackMember("ZZZ_MEMBER"), nullptr);
  const int slot = SlotOf("titletitle");
  ASSERT_GE(slot, 0);
  EXPECT_TRUE(MapIsActive(GetMapCacheSlotMap(slot)));
  // The player stands at the pending place with the pending heading (this
  // map has no ground) and is the followed character.
  const uint64_t player = GetPlayerCharaHandle();
  ASSERT_TRUE(IsCharaValid(&player));
  EXPECT_EQ(FocusCharaHandle, player);
  const CharaObject* o = GetCharaObject(&player);
  EXPECT_EQ(o->position.x, 1.0f);
  EXPECT_EQ(o->position.y, 2.0f);
  EXPECT_EQ(o->position.z, 3.0f);
  EXPECT_EQ(o->yaw, 0.5f);

  // With queue 1 nearly full, the teardown releases effects at once.
  std::vector<TaskHandle> filler(820);
  for (TaskHandle& t : filler)
    TaskCreate(
        &t, 1, [](TaskHandle) {}, 1, nullptr, "filler");
  ASSERT_TRUE(ChangeMap("mysd34", 0, 0, 0, 0));
  ASSERT_TRUE(StartMapChange());
  MapChangeStep();
  EXPECT_TRUE(synchronous);
  for (TaskHandle& t : filler) TaskKill(&t);
  while (IsMapChangeTaskAlive() && steps < 10000) {
    MapChangeStep();
    Frame();
    ++steps;
  }
  EXPECT_STREQ(GetFieldCharaPackName(0), "mysd");
  // The old map's characters went with it; the new map has its own player.
  EXPECT_FALSE(IsCharaValid(&player));
  const uint64_t next = GetPlayerCharaHandle();
  EXPECT_TRUE(IsCharaValid(&next));
  EXPECT_EQ(CountCharas(0), 1);
  EXPECT_STREQ(GetFieldCharaPackName(1), "");  // a longer pack name than "title" does not add "zzz_c"
}

TEST_F(MapFlow, ThePreloaderWaitsForAPlayerOnAMap) {
  // The player stands on no map (the title's has no ground) while a change
  // to mysd34 is pending: the current map's name is already mysd34, but
  // the preloader loads nothing until the player stands on a map.
  SetMapLoaderMode(true);
  SetSystemFlag(kFlagGameRunning, 1);
  ASSERT_NE(CreateFieldPlayer(Vec3{0, 0, -10}, 0.0f), 0u);
  ASSERT_TRUE(ChangeMap("mysd34", 0, 0, 0, 0));
  for (int i = 0; i < 5; ++i) {
    MapLoaderFrame();
    Frame();
  }
  EXPECT_EQ(SlotOf("mysd34"), -1);
  SetSystemFlag(kFlagGameRunning, 0);
  SetMapLoaderMode(false);
}

TEST_F(MapFlow, WorldMapNamesTellTheWayOfTravelAndSpecialNamesSkipTheDoor) {
  const tools::Bytes list = tools::WriteMapList({{"startmap", "", "startup", "", -1},
                                                 {"field", "fieldpack", "field", "", -1},
                                                 {"mysd34", "mysd", "mysdprog", "", -1}});
  ASSERT_TRUE(LoadMapListFromBytes(list.data(), list.size()));
  static int gDoors = 0;
  gDoors = 0;
  FieldFlowHooks hooks;
  hooks.startDoorTask = [] {
    ++gDoors;
    return false;
  };
  SetFieldFlowHooks(hooks);
  uint8_t* way = ScenarioGlobalArea() + 1160;
  const struct {
    const char* name;
    uint16_t way;
  } cases[] = {{"fieldsky", 1}, {"fieldnormal_ocean", 2}, {"field", 0}, {"FIELDsky", 0xBEEF}};
  for (const auto& c : cases) {
    base::StoreU16LE(way, 0xBEEF);
    gMapChangeRequest = MapChangeRequest{};
    const bool world = std::strncmp(c.name, "field", 5) == 0;
    EXPECT_EQ(ChangeMap(c.name, 1, 2, 3, 0), world) << c.name;
    EXPECT_EQ(base::LoadU16LE(way), c.way) << c.name;
    if (world) EXPECT_STREQ(GetCurrentMapName(), "field") << c.name;
  }
  EXPECT_EQ(gDoors, 3);
  // "load" takes the current name, place and heading and starts no door.
  gMapChangeRequest = MapChangeRequest{};
  std::snprintf(gMapChangeRequest.name, sizeof gMapChangeRequest.name, "mysd34");
  gMapChangeRequest.x = 7;
  gMapChangeRequest.heading = 0.5f;
  ASSERT_TRUE(ChangeMap("load", 0, 0, 0, 0));
  EXPECT_STREQ(GetCurrentMapName(), "mysd34");
  EXPECT_FLOAT_EQ(gMapChangeRequest.x, 7);
  EXPECT_FLOAT_EQ(gMapChangeRequest.heading, 0.5f);
  EXPECT_EQ(gDoors, 3);
  base::StoreU16LE(way, 0);
}

TEST_F(MapFlow, PacksAndMapsAreReadAgainAroundABattle) {
  ASSERT_TRUE(LoadFieldCharaPack(0, "mysd", false));
  ASSERT_TRUE(LoadFieldCharaPack(1, "zzz_c", false));
  ASSERT_TRUE(LoadCachedMap(-1, "mysd34", true, false, nullptr));
  ASSERT_TRUE(Until([] { return IsFieldCharaPackRegistered(0) && IsFieldCharaPackRegistered(1); }));
  ASSERT_TRUE(Until([] { return !IsMapCacheBusy(); }));
  // Start-up: released, then emptied once the delayed unregistering ran.
  ReleaseFieldPacksForBattle();
  EXPECT_EQ(GetFieldPackTransitionState(), 1);
  const int slot = SlotOf("mysd34");
  EXPECT_EQ(slot, -1);  // the file dropped, the map kept
  ASSERT_TRUE(Until([] { return !PollFieldPackTransition(); }));
  EXPECT_FALSE(FieldCharaPackHasData(0));
  EXPECT_EQ(FindCharaPackMember("MYSD_MEMBER"), nullptr);
  SetSystemFlag(kFlagBattle, 1);
  // Tear-down: the maps, then the packs, then registration.
  StartFieldPackTransition(0);
  ASSERT_TRUE(Until([] { return IsFieldPackTransitionDone(0); }));
  EXPECT_GE(SlotOf("mysd34"), 0);
  StartFieldPackTransition(1);
  ASSERT_TRUE(Until([] { return IsFieldPackTransitionDone(1); }));
  EXPECT_TRUE(FieldCharaPackHasData(0));
  EXPECT_FALSE(IsFieldCharaPackRegistered(0));  // registration is left to the restore
  RestoreFieldPacksAfterBattle();
  SetSystemFlag(kFlagBattle, 0);
  EXPECT_EQ(GetFieldPackTransitionState(), 0);
  EXPECT_TRUE(IsFieldCharaPackRegistered(0));
  EXPECT_TRUE(IsFieldCharaPackRegistered(1));
  EXPECT_NE(FindCharaPackMember("MYSD_MEMBER"), nullptr);
}

TEST_F(MapFlow, StartSceneKeepsALoadedPackAndDeleteMakesOneTask) {
  ASSERT_TRUE(LoadFieldCharaPack(1, "title", false));
  ASSERT_TRUE(Until([] { return IsFieldCharaPackRegistered(1); }));
  uint64_t kind = 12, value = 0;
  EXPECT_FALSE(WaitMapChange(&kind, &value));
  EXPECT_EQ(StartScene("titleprog"), 1);
  EXPECT_TRUE(IsFieldCharaPackRegistered(1));  // the row's pack is the loaded one: kept
  ASSERT_TRUE(Until([] { return gScenarioContexts[1].HasProgram(); }));
  EXPECT_TRUE(IsEventRunning());
  EXPECT_TRUE(WaitMapChange(&kind, &value));  // kind 12 lasts until the event has ended
  EXPECT_EQ(StartScene("nothing"), 0);
  EXPECT_EQ(StartScene(nullptr), 0);
  RegisterFieldCharaPackCommands();
  ScriptCall call;
  call.id = 392;
  EXPECT_EQ(script::CallCommand(&call), 0u);
  EXPECT_TRUE(IsFieldCharaPackDeleting(1));
  const int before = TaskQueueGetTaskCount(1);
  script::CallCommand(&call);
  EXPECT_EQ(TaskQueueGetTaskCount(1), before);  // still one delete task
  ASSERT_TRUE(Until([] { return !IsFieldCharaPackDeleting(1); }));
  EXPECT_FALSE(FieldCharaPackHasData(1));
  script::ClearCommands();
}

TEST_F(MapFlow, ShutdownFreesAPackStillDecoding) {
  // The game threads stop before the field shuts down: a pack whose decode
  // was queued on the busy thread never finishes, yet its copy of the file
  // must still be freed.
  MemStats before{};
  MemGetStats(&before);
  ASSERT_TRUE(LoadFieldCharaPack(0, "mysd", false));
  for (int i = 0; i < 3000 && TaskQueueGetTaskCount(2) == 0; ++i) {
    TaskRunQueue(1);
    StepFieldCharaPacks(-1);
    ThreadSleep(1);
  }
  ASSERT_GT(TaskQueueGetTaskCount(2), 0);  // the decode is queued, not run
  EXPECT_TRUE(IsFieldCharaPackLoading(0));
  ReleaseFieldCharaPacks();
  MemStats after{};
  MemGetStats(&after);
  EXPECT_EQ(after.heapBytes, before.heapBytes);
}

TEST(PcModelRefresh, MarksByMember) {
  ClearPcModelRefresh();
  RequestPcModelRefresh(3);
  EXPECT_TRUE(IsPcModelRefreshPending(3));
  RequestPcModelRefresh(0);
  EXPECT_TRUE(IsPcModelRefreshPending(2147483647));
  EXPECT_TRUE(IsPcModelRefreshPending(0));
  EXPECT_FALSE(IsPcModelRefreshPending(10));
  EXPECT_FALSE(IsPcModelRefreshPending(-1));
  ClearPcModelRefresh();
  EXPECT_FALSE(IsPcModelRefreshPending(0));
}

TEST_F(MapFlow, PlayerRefreshWithoutAPlayerCharacterIsDroppedByTheScenarioFrame) {
  // Game data asks for the player's model before any map has made a player
  // (party and titles set at start-up); the frame must not keep that byte
  // pending, or every fade-in after it holds at full cover for good.
  SetPlayerCharaHandle(0);
  ClearPcModelRefresh();
  RequestPcModelRefresh(0);
  RequestPcModelRefresh(3);
  ScenarioFrame();
  EXPECT_FALSE(IsPcModelRefreshPending(0));
  EXPECT_FALSE(IsPcModelRefreshPending(3));
}

TEST_F(MapFlow, AFieldMapChangeLoadsTheNeighboursOfTheAreaUnderThePendingPlace) {
  // The visibility file names m100 and m101 beside mysd34 around the
  // origin, and m102 for an area far away. The title's map has no ground,
  // so the preloader loads nothing: the neighbours are the change's own.
  tools::MpvPolygonDesc here, there;
  here.points = {{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}};
  here.parts = {"m100", "m101"};
  there.points = {{900, 0, -100}, {900, 0, 100}, {1100, 0, 100}, {1100, 0, -100}};
  there.parts = {"m102"};
  Write("map/mpv.dat", tools::WriteMpvData({{"mysd34", {here, there}}}));
  MapLoaderInit();
  ASSERT_TRUE(GetMapVisibilityView().IsBound());
  ASSERT_TRUE(ChangeMap("mysd34", 10, 0, 20, 0));
  ASSERT_TRUE(StartMapChange());
  for (int steps = 0; IsMapChangeTaskAlive() && steps < 5000; ++steps) {
    MapChangeStep();
    Frame();
  }
  ASSERT_FALSE(IsMapChangeTaskAlive());
  for (const char* name : {"mysd34", "m100", "m101"}) EXPECT_GE(SlotOf(name), 0) << name;
  EXPECT_EQ(SlotOf("m102"), -1);
}

}  // namespace
