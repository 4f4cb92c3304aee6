// The battle stage against a small map system of its own: the stage ready
// only with all three maps, a failed main map standing blacked out, the map
// flags by blackout, mystic mode and pause, layer speeds through a pause,
// map changes with and without the fade, mystic mode's end, degenerations
// per unit, and the gadgets' fading before the camera's focus.
#include "battle/core/stage/stage_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/data_server.h"
#include "battle/core/fsm/heap.h"
#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/tables/column_tables.h"
#include "battle/core/stage/ground_break_effect.h"
#include "battle/core/test_scheduler.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/chara_object.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/thread.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_pack.h"
#include "tools/effect_pack_writer.h"
#include "tools/btl_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/model_pack_writer.h"
#include "gfx/model/material_anim_set.h"

namespace {

// The map system the stage sees: a map's image is "NAME=speed;..." (one
// part each), and it may bring effect objects along ("@x,z" entries).
struct FakePart {
  std::string name;
  // Stands for every display parameter of the part, as the hooks below ignore the parameter type.
  float speed = 0;
  bool visible = true;
};
struct FakeMap {
  std::vector<FakePart> parts;
  bool stageFlag = false;
  // Handles into gEffects. Releasing the map does not erase them there, so a test that builds
  // several maps clears gEffects itself.
  std::vector<uint64_t> effects;
};
struct FakeEffect {
  float alpha = 1.0f;
  // The flag word the gadgets write, where the tests look for the kStageObject bits.
  uint32_t flags = 0;
  Vec3 position{0, 0, 0};
};
std::map<uint64_t, FakeMap> gMaps;
// Serves effect objects and scene objects alike, since the object hooks ignore the kind.
std::map<uint64_t, FakeEffect> gEffects;
// Maps and effects draw from one counter, so no handle names both. It starts at 1 because 0 means
// none.
uint64_t gNextHandle = 1;
uint64_t gCamera = 0;
// The camera seen by the latest createMap. It starts at a value other than 0, so the check for 0
// cannot pass without a build.
uint64_t gCameraWhileBuilding = 99;
Vec3 gFocus{0, 0, 0};
// Every debug print since the last clear, one entry per print, filled by the sink that SetUp
// installs.
std::vector<std::string> gLog;

// The parts' material sets by part name (kept with their bytes, which the
// sets point into); a part without one has no model.
struct PartMaterials {
  // Declared before the set that points into it, so it is destroyed after the set.
  tools::Bytes bytes;
  MaterialAnimSet set;
};
std::map<std::string, std::unique_ptr<PartMaterials>> gPartMaterials;

// A part's material set: a plain material and a "GROUND_BREAK" one whose
// layers show the named textures, resolved in the shared dictionary.
void SetPartMaterials(const std::string& part, const std::vector<std::string>& groundLayers, bool withTrack = true) {
  std::vector<tools::MaterialDesc> mats(withTrack ? 2 : 1);
  mats[0].name = "ROCK";
  mats[0].layers.resize(1);
  // A ground name on the plain material too: a search that ignored the material's name would
  // wrongly pick this layer.
  mats[0].layers[0].texture = "B_GB_ROCK_P00";
  if (withTrack) {
    // The ground material sits at index 1, which the ground layer test relies on when it walks the
    // materials.
    mats[1].id = 1;
    mats[1].name = "GROUND_BREAK";
    for (const std::string& t : groundLayers) {
      mats[1].layers.emplace_back();
      mats[1].layers.back().texture = t;
    }
  }
  auto m = std::make_unique<PartMaterials>();
  m->bytes = tools::WriteMaterialAnimSet(mats);
  auto r = MaterialAnimSet::Init(base::ByteView(m->bytes.data(), m->bytes.size()));
  // A failed ASSERT leaves only this helper; the calling test goes on with the part lacking its
  // materials.
  ASSERT_TRUE(r.ok());
  m->set = std::move(r.value());
  m->set.ResolveTextures();
  // Only the pointer moves, so the bytes and the set that points into them keep their addresses.
  gPartMaterials[part] = std::move(m);
}

FakePart* Part(uint64_t map, int32_t i) {
  // Looks up with find, as indexing would add an empty map for an unknown handle. Null also
  // answers a part number out of range.
  auto it = gMaps.find(map);
  return it != gMaps.end() && i >= 0 && i < int32_t(it->second.parts.size()) ? &it->second.parts[size_t(i)] : nullptr;
}

void InstallFakeMaps() {
  // The fogEntry and effectSceneObjects hooks stay null, so the stage runs here without a fog
  // entry and the gadgets without scene objects.
  BTL::BtlStageMapHooks h;
  h.createMap = [](uint64_t* out, const uint8_t* image, size_t size) {
    // Noted before the image is parsed, so a build that is refused is recorded as well.
    gCameraWhileBuilding = gCamera;
    FakeMap m;
    const std::string text(reinterpret_cast<const char*>(image), size);
    // Cuts the text at each semicolon; the last item needs none. "SEA=2;CLOUD=0.5" gives the items
    // at 0 and 6, then moves past the end at 15 and stops.
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find(';', at);
      if (end == std::string::npos) end = text.size();
      const std::string item = text.substr(at, end - at);
      // Refuses the image before a map handle is given out, as the real hook may.
      if (item == "BAD") return false;
      if (!item.empty() && item[0] == '@') {
        FakeEffect e;
        // For "@100,0" stof reads 100 and stops at the comma; the second call starts behind the
        // comma and reads 0. The height is fixed at 0.
        e.position = {std::stof(item.substr(1)), 0, std::stof(item.substr(item.find(',') + 1))};
        gEffects[gNextHandle] = e;
        m.effects.push_back(gNextHandle++);
      } else if (const size_t eq = item.find('='); eq != std::string::npos) {
        m.parts.push_back({item.substr(0, eq), std::stof(item.substr(eq + 1)), true});
      }
      at = end + 1;
    }
    *out = gNextHandle++;
    gMaps[*out] = m;
    return true;
  };
  h.releaseMap = [](uint64_t* map, int32_t) {
    // Both release modes drop the map at once, so a test can look for the missing handle in the
    // same frame.
    gMaps.erase(*map);
    *map = 0;
  };
  h.mapIsActive = [](uint64_t map) { return gMaps.count(map) != 0; };
  // Indexing adds an entry for an unknown handle, so asking after a released map leaves one behind
  // that TearDown's check for an empty table reports.
  h.partCount = [](uint64_t map) { return int32_t(gMaps[map].parts.size()); };
  h.partName = [](uint64_t map, int32_t i) { return Part(map, i) ? Part(map, i)->name.c_str() : nullptr; };
  h.getPartParam = [](uint64_t map, int32_t i, int32_t) { return Part(map, i) ? Part(map, i)->speed : 0.0f; };
  h.setPartParam = [](uint64_t map, int32_t i, int32_t, float v) {
    if (FakePart* p = Part(map, i)) p->speed = v;
  };
  h.setPartVisible = [](uint64_t map, int32_t i, bool on) {
    if (FakePart* p = Part(map, i)) p->visible = on;
  };
  h.partMaterials = [](uint64_t map, int32_t i) -> MaterialAnimSet* {
    // A part whose name has no set answers null, like a part whose model is not there.
    auto it = Part(map, i) ? gPartMaterials.find(Part(map, i)->name) : gPartMaterials.end();
    return it != gPartMaterials.end() ? &it->second->set : nullptr;
  };
  h.setStageFlag = [](uint64_t map, bool on) { gMaps[map].stageFlag = on; };
  h.mapEffects = [](uint64_t map, uint64_t* out, int32_t max) {
    int32_t n = 0;
    for (uint64_t e : gMaps[map].effects)
      if (n < max) out[n++] = e;
    return n;
  };
  // The data is ignored, so any bytes that unpack will do as an effect file in these tests.
  h.createEffect = [](uint64_t* out, const void*, size_t, uint32_t) {
    *out = gNextHandle++;
    gEffects[*out] = FakeEffect{};
    return true;
  };
  // The handle comes by value here, unlike the map's, so the caller's copy is not zeroed.
  h.releaseEffect = [](uint64_t effect, int32_t) { gEffects.erase(effect); };
  h.getCurrentCamera = [] { return gCamera; };
  h.setCurrentCamera = [](uint64_t c) { gCamera = c; };
  h.cameraIsValid = [](uint64_t c) { return c != 0; };
  // The eye follows the focus from 300 above and 500 behind: a focus at the origin puts it at 0,
  // 300, -500.
  h.cameraView = [](Vec3* eye, Vec3* focus) {
    *eye = {gFocus.x, 300, gFocus.z - 500};
    *focus = gFocus;
    return true;
  };
  h.objectIsLive = [](BTL::StageObjectKind, uint64_t o) { return gEffects.count(o) != 0; };
  h.objectAlpha = [](BTL::StageObjectKind, uint64_t o) { return gEffects[o].alpha; };
  h.setObjectAlpha = [](BTL::StageObjectKind, uint64_t o, float a) { gEffects[o].alpha = a; };
  h.objectFlags = [](BTL::StageObjectKind, uint64_t o) { return gEffects[o].flags; };
  h.setObjectFlags = [](BTL::StageObjectKind, uint64_t o, uint32_t f) { gEffects[o].flags = f; };
  h.objectPosition = [](BTL::StageObjectKind, uint64_t o, Vec3* p) {
    *p = gEffects[o].position;
    return true;
  };
  BTL::SetBtlStageMapHooks(h);
}

// Wraps text in the packing that the stage files use, for files on the simulated device and for
// data handed over in memory alike.
tools::Bytes Packed(const std::string& text) { return tools::WriteKwzcZlib(tools::Bytes(text.begin(), text.end())); }

// Members stay alive while the table points into them.
tools::Bytes& BgMember() {
  static tools::Bytes member;
  return member;
}

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    FileHandlePoolInit();
    // System flags are global, so a pause or time freeze left by an earlier test would otherwise
    // reach this one.
    for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
    gMaps.clear();
    gEffects.clear();
    gLog.clear();
    gPartMaterials.clear();
    // Gives the first part of the "demo" map a ground material. Stage 1 still gets no ground
    // break, as its row names no effect; stage 4 has the same map with one.
    SetPartMaterials("SEA", {"B_GB_SEA_P00"});
    // Any value but 0 counts as a valid camera here, so a build has something to set aside and put
    // back.
    gCamera = 7;
    gFocus = {0, 0, 0};
    engine::file::SetDebugPrintSink([](const char* text) { gLog.emplace_back(text); });
    InstallFakeMaps();
    // Works off scheduler queue 2 beside the test, which itself only polls the files in Frame. It
    // runs until TearDown has deleted the task tree.
    busy = std::thread([this] {
      while (!stop) {
        TaskRunQueue(2);
        ThreadSleep(1);
      }
    });
    // Each row holds the key, the map file's name and the effect's name. Key 42, used below, is
    // left out on purpose so that it has no row.
    BgMember() = tools::WriteBtlMember({{"ALL", tools::WriteBgSet({{1, "demo", ""},
                                                                   {2, "next", ""},
                                                                   {3, "broken", ""},
                                                                   {4, "demo", "E"},
                                                                   {BTL::kBlackoutStageKey, "black", ""},
                                                                   {BTL::kMysticStageKey, "mystic", ""},
                                                                   {BTL::kSystemStageKey3, "third", ""}})}});
    ASSERT_TRUE(BTL::CKz5BtlFileBG::Load(BgMember().data(), BgMember().size()).refused.empty());
    sim.folder.Write("map/ebgdemo.dat", Packed("SEA=2;CLOUD=0.5"));
    sim.folder.Write("map/ebgnext.dat", Packed("NEXT=1"));
    // Begins like a packed file but holds nothing that can be unpacked, so the failure comes after
    // a successful read.
    sim.folder.Write("map/ebgbroken.dat", tools::Bytes{'K', 'W', 'Z', 'C', 1, 2, 3});
    sim.folder.Write("map/ebgblack.dat", Packed("BLACK=0"));
    sim.folder.Write("map/ebgmystic.dat", Packed("MYSTIC=0"));
    sim.folder.Write("map/ebgthird.dat", Packed("THIRD=0"));
    // Must come after the system files are written and before a stage is made, as the stage's
    // constructor takes its blackout and mystic maps from these copies.
    BTL::LoadBtlSystemBgData();
    blocks = BTL::BtlHeapLiveBlocks();
    top = new BTL::CTask(&system);
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(root);
    // PreMapUpdate returns at once unless the root says that the battle runs.
    root->SetBattleRunning(true);
    server = new BTL::CDataServer(top);
    BTL::CDataServer::SetCurrent(server);
  }
  void TearDown() override {
    // The global pointers are cleared before the tree that owns their objects is deleted.
    BTL::CDataServer::SetCurrent(nullptr);
    BTL::SetBtlMainRoot(nullptr);
    // A test may leave its stage alive: it ends with the tree here, while the map hooks are still
    // installed to release its maps.
    delete top;
    stop = true;
    busy.join();
    BTL::FreeBtlSystemBgData();
    BTL::CKz5BtlFileBG::DestroyInstance();
    engine::file::SetDebugPrintSink(nullptr);
    BTL::SetBtlStageMapHooks({});
    EXPECT_TRUE(gMaps.empty()) << "every map released with the stage";
  }
  BTL::CBtlBgTask* Make(int32_t key) {
    // The stage reads its key from this parameter word in its constructor, so the word is set
    // first.
    BTL::SetParamWord(BTL::bp::kStage, uint32_t(key));
    return new ("BTL_BG", "CBtlBgTask") BTL::CBtlBgTask(top);
  }
  // One battle frame: the task tree's phases, file work, then the stage's
  // scheduler task.
  void Frame(BTL::CBtlBgTask* stage) {
    // Dead tasks go at the start of a frame. A stage flagged dead is therefore deleted in the next
    // Frame, which must be given nullptr so that it does not touch the deleted stage.
    system.Reap();
    system.RunPhase1();
    system.RunPhase2();
    system.RunPhase3();
    FileTaskPoll(0);
    ThreadSleep(1);
    // Called by hand because the fixture does not run the stage's scheduler queue. Coming after
    // the phases, it sees a map swapped in by UpdatePost in the same frame.
    if (stage) stage->PreMapUpdate();
  }
  bool WaitReady(BTL::CBtlBgTask* stage) {
    // Bounds the wait, so a load that never ends fails the test rather than hanging it. Readiness
    // is asked before each frame, so a ready stage gets no further frame.
    for (int i = 0; i < 3000; ++i) {
      if (stage->IsReady()) return true;
      Frame(stage);
    }
    return false;
  }
  int CountLog(const std::string& part) {
    int n = 0;
    // Counts the prints that contain the text; two hits within one print count once.
    for (const std::string& l : gLog) n += l.find(part) != std::string::npos;
    return n;
  }

  engine::file::SimDevice sim;
  std::atomic<bool> stop{false};
  std::thread busy;
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* root = nullptr;
  BTL::CDataServer* server = nullptr;
  int64_t blocks = 0;
};

TEST_F(StageTest, ReadyOnlyWithAllThreeMapsAndTheGroundOfTheMainMap) {
  BTL::CBtlBgTask* stage = Make(1);
  EXPECT_EQ(BTL::GetBtlStageTask(), stage);
  // No frame has polled the files yet, while the two system maps were built from memory in the
  // constructor.
  EXPECT_FALSE(stage->IsReady()) << "the main map's file has not loaded yet";
  EXPECT_TRUE(stage->GetBlackoutStage()->IsReady());
  EXPECT_TRUE(stage->GetMysticStage()->IsReady());
  ASSERT_TRUE(WaitReady(stage));
  EXPECT_EQ(BTL::GetBtlStageMap(), stage->GetMainMap()->GetMapHandle());
  // The speeds come from "SEA=2;CLOUD=0.5", in part order.
  EXPECT_EQ(stage->GetMainMap()->GetLayerSpeeds(), (std::vector<float>{2.0f, 0.5f}));
  EXPECT_EQ(gCameraWhileBuilding, 0u) << "the camera is set aside while a map is built";
  EXPECT_EQ(gCamera, 7u) << "and put back afterwards";
  // Visibility is applied by PreMapUpdate, so a whole frame is run after the main map is built.
  Frame(stage);
  EXPECT_TRUE(gMaps[BTL::GetBtlStageMap()].parts[0].visible);
  EXPECT_FALSE(gMaps[stage->GetBlackoutStage()->GetMapHandle()].parts[0].visible);
  stage->AddFlags(BTL::CTask::kDead);
  Frame(nullptr);
  EXPECT_EQ(BTL::GetBtlStageTask(), nullptr);
}

TEST_F(StageTest, AFailedMainMapIsNamedOnceAndTheBlackoutStageStandsInItsPlace) {
  // A key without a row, and a stage file that cannot be unpacked.
  for (int32_t key : {42, 3}) {
    gLog.clear();
    BTL::CBtlBgTask* stage = Make(key);
    ASSERT_TRUE(WaitReady(stage)) << key << ": the start-up does not wait for ever";
    Frame(stage);
    // Drawing gets no map, because GetBtlStageMap answers with the main map's handle and not with
    // that of the blackout stage in its place.
    EXPECT_EQ(BTL::GetBtlStageMap(), 0u);
    EXPECT_TRUE(gMaps[stage->GetBlackoutStage()->GetMapHandle()].parts[0].visible) << key;
    // A failed unpack may word its reason freely, so for key 3 only the start of the message is
    // looked for.
    EXPECT_EQ(CountLog(key == 3 ? "stage 3: " : "stage 42: no stage row"), 1) << key;
    stage->AddFlags(BTL::CTask::kDead);
    Frame(nullptr);
  }
}

TEST_F(StageTest, MapFlagsByBlackoutMysticAndPause) {
  // One stage goes through all the cases, so each case also tests the way there from the state
  // before it.
  BTL::CBtlBgTask* stage = Make(1);
  ASSERT_TRUE(WaitReady(stage));
  struct Case {
    bool black, mystic, pause;
    // main: pause, visible, stage flag; blackout: pause, visible; mystic: visible, stage flag
    bool mainPause, mainVisible, mainFlag, blackPause, blackVisible, mysticVisible, mysticFlag;
  };
  const Case cases[] = {
      {false, false, false, false, true, true, false, false, false, false},
      {true, false, false, false, false, true, false, true, false, false},
      {false, true, false, true, false, false, true, false, true, true},
      {true, true, false, true, false, false, true, false, true, true},
      {false, false, true, true, true, true, true, false, false, false},
      {true, false, true, true, false, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    // Returns early when the mode does not change and then sets no colour, so the colour is set
    // separately below.
    stage->SetMysticBg(c.mystic, !c.black);
    stage->GetBackgroundColor().SetColor(c.black ? 0.0f : 255.0f, c.black ? 0.0f : 255.0f, c.black ? 0.0f : 255.0f,
                                         true);
    // The blackout bit follows the colour in an unpaused update; the pause
    // then keeps the colours as they are.
    SetSystemFlag(kFlagPaused, 0);
    stage->Prepare();
    stage->PreMapUpdate();
    // A paused PreMapUpdate leaves before it applies the map flags, so the test applies them
    // itself. The blacked-out flag still comes from the unpaused update before.
    if (c.pause) {
      SetSystemFlag(kFlagPaused, 1);
      stage->Prepare();
      stage->PreMapUpdate();
      stage->ApplyMapFlags();
    }
    const BTL::CBtlBgMapTask* m = stage->GetMainMap();
    const BTL::CBtlBgMapTask* b = stage->GetBlackoutStage();
    const BTL::CBtlBgMapTask* y = stage->GetMysticStage();
    const std::string at = std::to_string(c.black) + std::to_string(c.mystic) + std::to_string(c.pause);
    EXPECT_EQ((m->GetMapFlags() & BTL::CBtlBgMapTask::kPaused) != 0, c.mainPause) << at;
    // With both black and mystic set, neither the main nor the blackout map shows; the mystic
    // stage covers both.
    EXPECT_EQ(gMaps[m->GetMapHandle()].parts[0].visible, c.mainVisible) << at;
    EXPECT_EQ(gMaps[m->GetMapHandle()].stageFlag, c.mainFlag) << at;
    EXPECT_EQ((b->GetMapFlags() & BTL::CBtlBgMapTask::kPaused) != 0, c.blackPause) << at;
    EXPECT_EQ(gMaps[b->GetMapHandle()].parts[0].visible, c.blackVisible) << at;
    EXPECT_FALSE(gMaps[b->GetMapHandle()].stageFlag) << at;
    EXPECT_EQ(gMaps[y->GetMapHandle()].parts[0].visible, c.mysticVisible) << at;
    EXPECT_EQ(gMaps[y->GetMapHandle()].stageFlag, c.mysticFlag) << at;
    EXPECT_EQ(GetSystemFlag(kFlagStepFrozen) != 0, c.pause) << at << ": flag 27 follows the pause";
    // A blackout does not change the handle given for drawing; only mystic mode does.
    EXPECT_EQ(BTL::GetBtlStageMap(), c.mystic ? y->GetMapHandle() : m->GetMapHandle()) << at;
  }
}

TEST_F(StageTest, APauseZeroesLayerSpeedsAndRestoresExactlyThoseStored) {
  BTL::CBtlBgTask* stage = Make(1);
  ASSERT_TRUE(WaitReady(stage));
  const uint64_t map = stage->GetMainMap()->GetMapHandle();
  SetSystemFlag(kFlagPaused, 1);
  // Prepare reads the system flag and carries the pause to the maps at once, so no frame is
  // needed.
  stage->Prepare();
  EXPECT_EQ(gMaps[map].parts[0].speed, 0.0f);
  EXPECT_EQ(gMaps[map].parts[1].speed, 0.0f);
  stage->SetBgLayerSpeed("CLOUD", 3.0f);
  EXPECT_EQ(gMaps[map].parts[1].speed, 0.0f) << "a speed set while paused waits";
  // The stage answers with the stored speed, while the map itself still runs at 0.
  EXPECT_EQ(stage->GetBgLayerSpeed("CLOUD"), 3.0f);
  // A name that matches no layer stores nothing, so reading it back gives 0 and not 9.
  stage->SetBgLayerSpeed("cloud", 9.0f);
  EXPECT_EQ(stage->GetBgLayerSpeed("cloud"), 0.0f) << "names are case-sensitive";
  SetSystemFlag(kFlagPaused, 0);
  stage->Prepare();
  EXPECT_EQ(gMaps[map].parts[0].speed, 2.0f);
  EXPECT_EQ(gMaps[map].parts[1].speed, 3.0f);
  EXPECT_EQ(GetSystemFlag(kFlagStepFrozen), 0);
}

TEST_F(StageTest, TheEndRestoresTheTimeFreezeAndTheCharacterTint) {
  // Both values are set before the stage is made, as it is their state at construction that must
  // come back.
  SetSystemFlag(kFlagStepFrozen, 1);
  gCharaRenderTint[0] = 0.25f;
  BTL::CBtlBgTask* stage = Make(1);
  ASSERT_TRUE(WaitReady(stage));
  stage->SetPause(false);
  stage->SetCtrlColorChara(0.5f, 0.5f, 0.5f);
  stage->PreMapUpdate();
  // The stage has cleared the flag by now, so the 1 found after its end can only have been
  // restored.
  EXPECT_EQ(GetSystemFlag(kFlagStepFrozen), 0);
  stage->AddFlags(BTL::CTask::kDead);
  Frame(nullptr);
  EXPECT_EQ(GetSystemFlag(kFlagStepFrozen), 1);
  EXPECT_FLOAT_EQ(gCharaRenderTint[0], 0.25f);
  // SetUp clears the system flags but not the tint, so the tint must be put back here for the
  // tests that follow.
  gCharaRenderTint[0] = 1.0f;
  SetSystemFlag(kFlagStepFrozen, 0);
}

TEST_F(StageTest, AChangeWithoutFramesSwapsOnLoadAndWithFramesFadesToBlackFirst) {
  for (int32_t frames : {0, 20}) {
    BTL::CBtlBgTask* stage = Make(1);
    ASSERT_TRUE(WaitReady(stage));
    Frame(stage);
    // Kept because the main map's handle is another one after the swap.
    const uint64_t old = stage->GetMainMap()->GetMapHandle();
    stage->ChangeMap(2, frames);
    stage->ChangeMap(2, frames);  // the same key again is ignored
    EXPECT_TRUE(stage->IsChangeMap());
    int n = 0;
    float prev = 255.0f;
    while (stage->IsChangeMap() && n < 3000) {
      Frame(stage);
      ++n;
      const float now = stage->GetBackgroundColor().GetColorValues(true)[0];
      // Leaves out the frame of the swap, so prev ends as the last colour seen while the change
      // was pending.
      if (frames == 20 && stage->IsChangeMap()) {
        EXPECT_LE(now, prev) << "darkening until the swap";
        prev = now;
      }
    }
    ASSERT_FALSE(stage->IsChangeMap()) << frames;
    EXPECT_EQ(gMaps.count(old), 0u) << "the old map is released";
    EXPECT_EQ(gMaps[stage->GetMainMap()->GetMapHandle()].parts[0].name, "NEXT");
    if (frames == 20) {
      EXPECT_GE(n, 20) << "the fade takes its 20 frames";
      EXPECT_EQ(prev, 0.0f) << "swapped when black";
      Frame(stage);
      Frame(stage);
      // The swap frame still ends black, since the fade lowered the target before it ended. Two
      // frames at 4.25 then give 8.5; the whole way up to 255 takes 60.
      EXPECT_FLOAT_EQ(stage->GetBackgroundColor().GetColorValues(true)[0], 8.5f) << "then 4.25 a frame back up";
    }
    stage->AddFlags(BTL::CTask::kDead);
    Frame(nullptr);
  }
}

TEST_F(StageTest, MysticEndWithWhiteZeroShowsTheBlackoutStageUntilTheColourRises) {
  BTL::CBtlBgTask* stage = Make(1);
  ASSERT_TRUE(WaitReady(stage));
  stage->SetMysticBg(true, true);
  // Multiplying is off in mystic mode, so this black control colour must not darken the 255
  // checked below.
  stage->SetCtrlColorBg(0.0f, 0.0f, 0.0f);
  stage->PreMapUpdate();
  EXPECT_FLOAT_EQ(BTL::GetStageBackgroundColor()->GetColorValues(true)[0], 255.0f);
  // White false sets the colour to black at once. The next step finds it at 0 and shows the
  // blackout stage, then aims for white again.
  stage->SetMysticBg(false, false);
  stage->SetCtrlColorBg(1, 1, 1);
  Frame(stage);
  // The step after the end: black, the blackout stage shown.
  const uint64_t black = stage->GetBlackoutStage()->GetMapHandle();
  const uint64_t main = stage->GetMainMap()->GetMapHandle();
  EXPECT_TRUE(gMaps[black].parts[0].visible);
  EXPECT_FALSE(gMaps[main].parts[0].visible);
  // The colour's first step above 0 clears the blacked-out flag, and the same frame swaps the two
  // maps.
  Frame(stage);
  EXPECT_FALSE(gMaps[black].parts[0].visible) << "above black the main map is back";
  EXPECT_TRUE(gMaps[main].parts[0].visible);
}

TEST_F(StageTest, DegenerationsOfOneUnitEndTogether) {
  BTL::CBtlBgTask* stage = Make(1);
  ASSERT_TRUE(WaitReady(stage));
  stage->StartDegenerateBg(9000, 10, 0, 0, 0, 0);
  stage->StartDegenerateBg(9000, 10, 0, 0, 0, 0);
  stage->StartDegenerateBg(9001, 10, 0, 0, 0, 0);
  // New tasks hang in the container as soon as they are made, so they count before any frame has
  // run.
  EXPECT_EQ(stage->GetDegenerateContainer()->CountDescendants(), 3u);
  stage->EndDegenerateBg(9000);
  // The end only flags the two tasks; the reaping at the start of this frame takes them out.
  Frame(stage);
  EXPECT_EQ(stage->GetDegenerateContainer()->CountDescendants(), 1u);
  stage->KillAllDegenerate();
  Frame(stage);
  EXPECT_EQ(stage->GetDegenerateContainer()->CountDescendants(), 0u);
}

// The ground break paints into the common render target through the
// immediate ring: the target is marked in use while the stage lives, each
// preparation starts with a clear, the marks are done once drawn, and a
// ring without room drops the whole draw and keeps the marks.
TEST_F(StageTest, TheGroundBreakPaintsIntoTheCommonTargetMarkedInUseWhileTheStageLives) {
  // Ends queues that an earlier test may have left, as each pass below sets up its own ring size.
  RenderQueuesTermForTest();
  const uint32_t lists[6] = {1024, 1024, 1024, 1024, 1024, 1024};
  // The first ring has ample room for the draw. The second, at 192 bytes, is too small and takes
  // the branch where the marks are kept.
  for (uint32_t ringBytes : {64u * 1024u, 192u}) {
    ASSERT_TRUE(RenderQueuesInit(lists, ringBytes));
    // The content does not matter, as the createEffect hook ignores it; the file only has to load
    // and unpack.
    sim.folder.Write("effect/E.dat", Packed("STAGE_EFFECT"));
    CommonRenderTarget* target = GetCommonRenderTarget();
    EXPECT_FALSE(target->IsBusy());
    BTL::CBtlBgTask* stage = Make(4);
    EXPECT_TRUE(target->IsBusy()) << "marked from the start";
    ASSERT_TRUE(WaitReady(stage));
    Frame(stage);
    ASSERT_TRUE(stage->IsGroundBreak()) << "the row names a stage effect";
    EXPECT_STREQ(stage->GetGroundBreakSceneName(2), "E/E_02");
    BTL::CBtlBgBreakMarks& marks = stage->GetGroundBreakMarks();
    // Preparing resets the marks, and the reset leaves a clear of the target waiting, which counts
    // like a mark.
    EXPECT_EQ(marks.Count(), 1u) << "the pending clear";
    EXPECT_TRUE(stage->GroundBreak({0, 0, 0}, 320, 0));
    RenderRing* ring = GetRenderRing();
    uint8_t* before = ring->WritePos();
    // Frame leaves out phase 4, where the stage's Draw runs, so the clear and the mark wait until
    // here.
    system.RunPhase4();
    EXPECT_FALSE(target->IsRendering());
    EXPECT_TRUE(target->IsBusy()) << "still in use after a draw";
    if (ringBytes > 192) {
      EXPECT_EQ(marks.Count(), 0u) << "drawn";
      EXPECT_NE(ring->WritePos(), before);
      // With nothing left waiting, a second draw leaves the count at 0.
      system.RunPhase4();
      EXPECT_EQ(marks.Count(), 0u);
    } else {
      // The clear and the one mark, both still waiting.
      EXPECT_EQ(marks.Count(), 2u) << "kept for the next frame";
      EXPECT_EQ(ring->WritePos(), before) << "nothing of the draw stays in the ring";
    }
    stage->AddFlags(BTL::CTask::kDead);
    Frame(nullptr);
    EXPECT_EQ(BTL::GetBtlStageTask(), nullptr);
    EXPECT_FALSE(target->IsBusy()) << "given back with the stage";
    RenderQueuesTermForTest();
  }
}

// Gadgets run in a tree of their own, away from the main root's flow
// (which would set the battle state each frame).
class GadgetTest : public StageTest {
 protected:
  BTL::CBtlBgMapTask* MakeMap(const std::string& text) {
    const tools::Bytes image = Packed(text);
    auto* map = new ("BTL_BG", "map") BTL::CBtlBgMapTask(gadgetTop);
    // Load builds the map before it returns, so the packed bytes may end with this function. Key 5
    // has no row, which does not matter for data from memory.
    map->Load(5, image.data(), image.size());
    map->SetVisible(true);
    return map;
  }
  void GadgetFrame() {
    gadgets.Reap();
    // No files are polled here, as these maps come from memory.
    gadgets.RunPhase1();
    gadgets.RunPhase2();
    gadgets.RunPhase3();
  }
  // This tree is only destroyed after TearDown has checked that no map is left, so each gadget
  // test must end its map itself.
  BTL::CTaskSystem gadgets;  // deletes its top task
  BTL::CTask* gadgetTop = new BTL::CTask(&gadgets);
};

TEST_F(GadgetTest, GadgetsFadeWithinMaxOfFocusDistanceLess700And300) {
  struct Case {
    float focusX, gadgetX;
    bool fades;
  };
  // R = max(|F| - 700, 300).
  const Case cases[] = {{0, 250, true}, {0, 350, false}, {1200, 1200 + 450, true}, {1200, 1200 + 550, false}};
  for (const Case& c : cases) {
    gMaps.clear();
    // The fake release leaves a map's effects behind, so the last case's gadget is removed here.
    gEffects.clear();
    BTL::CBtlBgMapTask* map = MakeMap("G=0;@" + std::to_string(c.gadgetX) + ",0");
    ASSERT_EQ(map->GetGadgetCount(), 1u);
    // Focus 0 gives max(-700, 300) = 300, so a gadget 250 away fades and one 350 away does not.
    // Focus 1200 gives 500, with the gadgets 450 and 550 away from it.
    gFocus = {c.focusX, 0, 0};
    const uint64_t e = gMaps[map->GetMapHandle()].effects[0];
    for (int i = 1; i <= 30; ++i) {
      GadgetFrame();
      if (!c.fades) continue;
      // A step is 1/30, so alpha is 16/30 after frame 14, one half after 15 and 14/30 after 16.
      // The flag is not checked at 15, where rounding may put alpha on either side of half.
      if (i == 15) {
        EXPECT_NEAR(gEffects[e].alpha, 0.5f, 1e-4);
      } else if (i == 14) {
        EXPECT_EQ(gEffects[e].flags & BTL::kStageObjectFlagBit1, 0u) << "not below half yet";
      } else if (i == 16) {
        EXPECT_NE(gEffects[e].flags & BTL::kStageObjectFlagBit1, 0u) << "below half its full alpha";
      }
    }
    EXPECT_NEAR(gEffects[e].alpha, c.fades ? 0.0f : 1.0f, 1e-4) << c.focusX << " " << c.gadgetX;
    // One more frame, as hiding follows from an alpha that has already reached 0.
    GadgetFrame();
    EXPECT_EQ((gEffects[e].flags & BTL::kStageObjectHidden) != 0, c.fades) << "hidden once its alpha is 0";
    map->AddFlags(BTL::CTask::kDead);
    GadgetFrame();
    EXPECT_TRUE(gMaps.empty()) << "the map goes with its task";
  }
}

TEST_F(GadgetTest, GadgetsFreezeAndHideInTheMenuStateAndKeepAFlagTheyCarried) {
  gEffects.clear();
  // With the focus at the origin the radius is 300: the gadget at 100 lies inside it and the one
  // at 2000 outside.
  const tools::Bytes image = Packed("G=0;@100,0;@2000,0");
  BTL::CBtlBgMapTask* map = new ("BTL_BG", "map") BTL::CBtlBgMapTask(gadgetTop);
  // The pause is given before the map exists, so the build has to carry it to the layer speeds and
  // to the new gadgets.
  map->SetPause(true);  // stored, applied at the build
  map->SetVisible(true);
  map->Load(5, image.data(), image.size());
  const uint64_t near = gMaps[map->GetMapHandle()].effects[0], far = gMaps[map->GetMapHandle()].effects[1];
  EXPECT_NE(gEffects[near].flags & BTL::kStageObjectPaused, 0u) << "the pause reaches the gadgets";
  EXPECT_EQ(gMaps[map->GetMapHandle()].parts[0].speed, 0.0f);
  map->SetPause(false);
  EXPECT_EQ(gEffects[near].flags & BTL::kStageObjectPaused, 0u);
  BTL::CBtlMainState* state = BTL::GetBtlMainState();
  ASSERT_NE(state, nullptr);
  state->SetBattleState(5);
  // Ten frames of fading would bring the near gadget to about 0.67, so an alpha of 1 shows that
  // the fade stands still.
  for (int i = 0; i < 10; ++i) GadgetFrame();
  EXPECT_FLOAT_EQ(gEffects[near].alpha, 1.0f) << "no fading in state 5";
  EXPECT_NE(gEffects[far].flags & BTL::kStageObjectHidden, 0u) << "hidden in state 5";
  // Leaves the state that hides the gadgets before the map is ended.
  state->SetBattleState(3);
  map->AddFlags(BTL::CTask::kDead);
  GadgetFrame();
}

// A break of a kind other than 0 builds the resident gadget "E_B000" at the
// A stage supports the ground break through its ground: the first part
// with a "GROUND_BREAK" material, whose first "B_GB_..." layer (a name
// longer than the prefix) names the ground texture the marks copy from and
// then shows the render target, unless it is one of the two shared grounds.
// Without the material nothing is prepared and breaks do nothing.
TEST_F(StageTest, TheGroundBreakNeedsAGroundBreakMaterialAndShowsTheTargetInItsGroundLayer) {
  struct Case {
    const char* what;
    std::vector<std::string> sea, cloud;  // GROUND_BREAK layers; "-" for no such material
    bool prepared;
    const char* part;  // the part whose layer is expected to change
    int layer;         // the layer that shows the target (-1: none)
    const char* ground;
  };
  // In the second case layer 0 lacks the prefix and layer 1 is the bare prefix, so layer 2 is
  // taken, and layer 3 stays as it was although its name would fit.
  const Case cases[] = {
      {"no material", {"-"}, {"-"}, false, "", -1, ""},
      {"the first ground layer",
       {"X_SEA", "B_GB_", "B_GB_SEA_P00", "B_GB_SEA_P01"},
       {"-"},
       true,
       "SEA",
       2,
       "B_GB_SEA_P00"},
      {"on the second part", {"-"}, {"B_GB_CLOUD_P00"}, true, "CLOUD", 0, "B_GB_CLOUD_P00"},
      {"the first part holding the material wins", {"X_SEA"}, {"B_GB_CLOUD_P00"}, true, "SEA", -1, ""},
      {"a shared ground keeps its texture", {"B_GB_HIS_D00_P00"}, {"-"}, true, "SEA", -1, "B_GB_HIS_D00_P00"},
      {"the other shared ground", {"B_GB_HIS_D01_P00_X"}, {"-"}, true, "SEA", -1, "B_GB_HIS_D01_P00_X"},
  };
  // The dictionary only needs an object to find under each name; this one draws nothing.
  struct Texture : KW::CTextureBase {
    void Bind(int) override {}
    void BindFrame(int, int) override {}
    uint32_t GetWidth() override { return 4; }
    uint32_t GetHeight() override { return 4; }
    bool UsesStrictAlphaTest() override { return false; }
  };
  // Static because the shared dictionary keeps pointing to it after the test has ended.
  static Texture texture;
  // Registers every name the layers use, including that of the plain ROCK material, so that each
  // has a dictionary entry to compare with.
  for (const char* name : {"X_SEA", "B_GB_", "B_GB_SEA_P00", "B_GB_SEA_P01", "B_GB_CLOUD_P00", "B_GB_HIS_D00_P00",
                           "B_GB_HIS_D01_P00_X", "B_GB_ROCK_P00"})
    if (!GetSharedTexDic()->Find(name)) GetSharedTexDic()->Register(name, &texture);
  sim.folder.Write("effect/E.dat", Packed("STAGE_EFFECT"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the SEA set made by SetUp, so a "-" leaves the part without any materials.
    gPartMaterials.clear();
    if (c.sea[0] != "-") SetPartMaterials("SEA", c.sea);
    if (c.cloud[0] != "-") SetPartMaterials("CLOUD", c.cloud);
    BTL::CBtlBgTask* stage = Make(4);
    ASSERT_TRUE(WaitReady(stage));
    Frame(stage);
    EXPECT_EQ(stage->IsGroundBreak(), c.prepared);
    EXPECT_EQ(stage->GroundBreak({0, 0, 0}, 320, 0), c.prepared);
    EXPECT_STREQ(stage->GetGroundBreakGroundName(), c.ground);
    EXPECT_STREQ(stage->GetGroundBreakSceneName(0), c.prepared ? "E/E_00" : "");
    for (auto& [part, m] : gPartMaterials) {
      for (int n = 0; n < m->set.MaterialCount(); ++n)
        for (uint32_t k = 0; k < m->set.GetLayerCount(n); ++k) {
          // Just one layer of the GROUND_BREAK material, at index 1, may show the target. Every
          // other layer, the ROCK ones included, must still show its own texture.
          const bool target = part == c.part && n == 1 && int(k) == c.layer;
          EXPECT_EQ(m->set.GetTrackKeyA(n, int(k)),
                    target ? GetCommonRenderTarget()->GetEntry()
                           : GetSharedTexDic()->Find(m->set.GetLayerTextureName(n, int(k))))
              << part << " material " << n << " layer " << k;
        }
    }
    stage->AddFlags(BTL::CTask::kDead);
    Frame(nullptr);
  }
}

// break with its size and kind; the effect pauses with the stage, the task
// ends once its effect is gone, and the ground break's end (a map change)
// ends the task and releases the effect. Kind 0 paints the mark alone, and
// an unprepared ground break makes neither.
TEST_F(StageTest, ABreakOfAKindBuildsItsEffectThatPausesWithTheStageAndEndsWithTheGroundBreak) {
  std::vector<tools::EffectPackEntry> entries;
  tools::AddEffectModel(&entries, "E_B000");
  const tools::Bytes packed = tools::WriteKwzcZlib(tools::WriteEffectPack("E_B000", entries));
  // The break effect finds its gadget through this registration, which points to local data and is
  // therefore undone at the end of the test.
  CharaPack owner(nullptr, 0, false, false);
  RegisterCharaPackMember(&owner, BTL::kGroundBreakGadget, packed.data(), uint32_t(packed.size()), {});
  // Effect objects are real here and not the fake ones, so the live count has to start from 0.
  EffectObjectReleaseAll();
  sim.folder.Write("effect/E.dat", Packed("STAGE_EFFECT"));
  BTL::CBtlBgTask* stage = Make(4);
  auto count = [stage] { return stage->GetBreakEffectContainer()->CountDescendants(); };
  // The refusal comes before the effect is made, so the container stays empty although the kind is
  // not 0.
  EXPECT_FALSE(stage->GroundBreak({0, 0, 0}, 320, 2)) << "not prepared yet";
  EXPECT_EQ(count(), 0u);
  ASSERT_TRUE(WaitReady(stage));
  Frame(stage);
  ASSERT_TRUE(stage->IsGroundBreak());
  EXPECT_TRUE(stage->GroundBreak({0, 0, 0}, 320, 0));
  EXPECT_EQ(count(), 0u) << "kind 0: the mark alone";
  EXPECT_EQ(EffectObjectCountLive(), 0);
  EXPECT_TRUE(stage->GroundBreak({100, 0, -200}, 240, 2));
  ASSERT_EQ(count(), 1u);
  auto* task = static_cast<BTL::CBtlBgBreakEffectTask*>(stage->GetBreakEffectContainer()->GetFirstChild());
  const uint64_t effect = task->GetEffect();
  const EffectObjectRecord* r = EffectObjectGet(effect);
  ASSERT_NE(r, nullptr);
  // The last matrix row holds the position; the size of 240 arrives as the user factor and kind 2
  // as the first user word.
  EXPECT_EQ(r->arg.matrix.m[3][0], 100.0f);
  EXPECT_EQ(r->arg.matrix.m[3][2], -200.0f);
  EXPECT_EQ(r->arg.userFactor, 240.0f);
  EXPECT_EQ(r->arg.user[0], 2u);
  stage->SetPause(true);
  // The effect task takes the stage's pause over in its own Prepare, called alone so that the
  // stage's Prepare does not reset the pause.
  task->Prepare();
  EXPECT_NE(r->arg.flags & 0x4000u, 0u) << "paused with the stage";
  stage->SetPause(false);
  task->Prepare();
  EXPECT_EQ(r->arg.flags & 0x4000u, 0u);
  {
    uint64_t h = effect;
    EffectObjectRelease(&h, false);
  }
  // Reaping comes first in a frame, so a task that ends itself during one frame is gone only in
  // the next.
  Frame(stage);
  Frame(stage);
  EXPECT_EQ(count(), 0u) << "the task ends with its effect";
  EXPECT_TRUE(stage->GroundBreak({0, 0, 0}, 320, 1));
  ASSERT_EQ(EffectObjectCountLive(), 1);
  // Stage 2 names no effect, so the ground break stays unprepared after the swap and makes nothing
  // new.
  stage->ChangeMap(2, 0);
  for (int i = 0; i < 3000 && stage->GetNextMap(); ++i) Frame(stage);
  Frame(stage);
  EXPECT_EQ(count(), 0u) << "ended with the ground break";
  EXPECT_EQ(EffectObjectCountLive(), 0) << "and its effect released";
  stage->AddFlags(BTL::CTask::kDead);
  Frame(nullptr);
  UnregisterCharaPackMembers(&owner);
}

}  // namespace
