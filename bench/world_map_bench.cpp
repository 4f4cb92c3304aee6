// The world map:
// - one work frame with every field task running (field area, camera,
//   vehicles, gadgets, the symbol model cache, the navigation map's work
//   and draw tasks, the navigation window) and 128 field enemies registered
//   as encounter symbols round a walking party ("frame_share": the frame's
//   time as a share of a 1/60 s frame; goal 2 ms, 0.12);
// - the navigation target composed in full (the map, the continents, the
//   icons and every seen cell's brush) against one incremental run (one
//   reveal slot): "ratio" is the full run's time over the incremental one's;
// - a map change from a town onto the world map, which loads the 9 blocks
//   nearest the party, frames paced at 60 a second as the game's are (the
//   file reads run beside them): "frames" until the world map's program
//   runs, "blocks" the world blocks in the map cache then.
// The canvas only sums what it is handed: the figures are the game's own
// work, not the device's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/config.h"
#include "engine/file/file_handle.h"
#include "engine/file/sim_file.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/field_chara_pack.h"
#include "field/map/field_data_view.h"
#include "field/map/field_waits.h"
#include "field/map/map_cache.h"
#include "field/map/map_change.h"
#include "field/map/map_list.h"
#include "field/map/map_pool.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "field/map/symbol_encounter.h"
#include "field/map/world_map_hooks.h"
#include "field/world/field_area.h"
#include "field/world/field_camera.h"
#include "field/world/field_gadgets.h"
#include "field/world/field_mode.h"
#include "field/world/field_vehicles.h"
#include "field/world/navi_canvas.h"
#include "field/world/navi_window.h"
#include "field/world/world_explore.h"
#include "field/world/world_navi.h"
#include "game/save/save_image.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/collision/shape_world.h"
#include "input/bindings/binding_manager.h"
#include "testsupport/idle_bindings.h"
#include "script/drema/drema_runtime.h"
#include "tools/field_settings_writer.h"
#include "tools/map_list_writer.h"
#include "tools/map_pack_writer.h"
#include "tools/packed_writer.h"
#include "tools/scenario_file_writer.h"
#include "tools/trsh_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Sums the quads' areas so that none of the work is left out.
struct SummingCanvas final : field::world::NaviCanvas {
  double sum = 0;
  int64_t quads = 0;
  void BeginTarget() override {}
  void ClearTarget() override {}
  void SetBlend(field::world::NaviBlend) override {}
  void TargetQuad(const field::world::NaviQuad& q) override { Add(q); }
  void EndTarget() override {}
  void ScreenQuad(const field::world::NaviQuad& q) override { Add(q); }
  void ScreenBlend(field::world::NaviBlend, int32_t, int32_t) override {}
  bool TextureSize(int32_t, bool, float* w, float* h) override {
    *w = 64.0f, *h = 32.0f;
    return true;
  }
  void Add(const field::world::NaviQuad& q) {
    sum += double(q.x1 - q.x0) * double(q.y1 - q.y0) + q.u0 + q.v1;
    ++quads;
  }
};
SummingCanvas gCanvas;

using testsupport::IdleBindings;
ConfigFile gDoc{13, 1};

// The world of the world map's tests, its field enemies kept (the removal
// distance beyond the ring they stand on).
tools::Bytes WorldSettings() {
  tools::FieldSettings s = tools::SmallWorldSettings();
  s.spawns[0].removeDistance = 5000;
  return tools::WriteFieldSettings(s);
}

// The symbol task's view of the characters, as the game's field hooks give
// it.
void InstallSymbolHooks() {
  SymbolEncounterHooks h;
  h.isAlive = [](int32_t, uint64_t o) { return IsCharaValid(&o); };
  h.mayRegister = [](uint64_t) { return true; };
  h.position = [](int32_t, uint64_t o, Vec3* out) { return GetCharaPosition(&o, out, -1); };
  h.player = [](Vec3* at, float* radius, float* heading) {
    const CharaObject* p = GetCharaObject(&FocusCharaHandle);
    if (p == nullptr) return false;
    *at = p->position, *radius = 15.0f, *heading = p->yaw;
    return true;
  };
  SetSymbolEncounterHooks(h);
}

// The world map's tasks and save blocks, a shown flat ground of area 30
// shared into the ground world, and a new game's party standing in the
// middle of the world.
struct WorldMap {
  tools::Bytes settings = WorldSettings();
  uint64_t ground = 0;
  WorldMap() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    InstallCollisionHooks();
    MapPoolReset();
    MapInstancesInit();
    ResetSaveBlockRegistry();
    if (!GetFieldDataView().Bind(settings.data(), settings.size())) std::abort();
    SetBindingManager(std::make_unique<IdleBindings>(gDoc));
    field::world::SetNaviCanvas(&gCanvas);
    field::world::FieldCameraInit();
    field::world::FieldAreaInit();
    field::world::FieldGadgetsInit();
    field::world::FieldVehiclesInit();
    field::world::FieldInformationInit();
    field::world::RegisterCampSaveBlock();
    field::world::RegisterFieldSaveBlock();
    const tools::Bytes pack =
        tools::WriteMapPack("wfld", {{1, {"GROUND.TRSH", "", tools::WriteFlatGroundTrsh(4000.0f, 0.0f, 30, 0)}}});
    if (!CreateMap(&ground, pack.data(), pack.size(), true) || !MapShareGround(ground, true)) std::abort();
    if (!ReadSaveImage(nullptr, 0)) std::abort();
    SetSystemFlag(kFlagGameRunning, 1);
    SetSystemFlag(kFlagWorldMap, 1);
    SetSystemFlag(kFlagFieldControllable, 1);
    CharaHandle h = 0;
    if (!CreateChara(&h, 0)) std::abort();
    GetCharaObject(&h)->position = Vec3{0, 0, 0};
    FocusCharaHandle = h;
    SetPlayerCharaHandle(h);
    field::world::FieldModeStart();
  }
  ~WorldMap() {
    field::world::FieldModeEnd();
    field::world::SetNaviCanvas(nullptr);
    SetBindingManager(nullptr);
    FocusCharaHandle = 0;
    SetPlayerCharaHandle(0);
    InitCharaPool();
    MapPoolReset();
    GetFieldDataView().Unbind();
    ResetSaveBlockRegistry();
  }
};

void BM_WorldMapWorkFrame(benchmark::State& state) {
  WorldMap w;
  InstallSymbolHooks();
  SymbolEncounterInit();
  // 128 field enemies on a ring 500 round the middle.
  for (int i = 0; i < 128; ++i) {
    CharaHandle e = 0;
    if (!CreateChara(&e, 3000 + i)) {
      state.SkipWithError("no character for an enemy");
      return;
    }
    const float a = float(i) * 0.049087385f;
    GetCharaObject(&e)->position = Vec3{500.0f * std::sin(a), 0.0f, 500.0f * std::cos(a)};
    RegisterCharaEncounter(e, 200 + i % 4, 0);
  }
  // The party walks a circle 300 round the middle: it crosses cells, so the
  // navigation map reveals and redraws them now and then.
  CharaObject* me = GetCharaObject(&FocusCharaHandle);
  int frame = 0;
  auto step = [&] {
    const float a = float(frame++) * 0.004f;
    me->position = Vec3{300.0f * std::sin(a), 0.0f, 300.0f * std::cos(a)};
    me->yaw = a + 1.5707964f;
    TaskRunQueue(1);
    TaskRunQueue(6);
  };
  for (int i = 0; i < 120; ++i) step();  // the first full composition and the window fade
  for (auto _ : state) step();
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["symbols"] = double(GetEncounterSymbolCount());
  state.counters["seen_cells"] = double(field::world::CountSeenCells());
  benchmark::DoNotOptimize(gCanvas.sum);
}
BENCHMARK(BM_WorldMapWorkFrame)->Unit(benchmark::kMicrosecond);

void BM_NaviComposition(benchmark::State& state) {
  WorldMap w;
  // A well explored world: every other cell seen, every continent shown.
  for (int32_t i = 0; i < field::world::kWorldCells; i += 2) field::world::SetWorldCell(i, 1);
  for (int32_t n = 1; n <= 17; ++n) field::world::SetContinentBit(n, true);
  double full = 0, incremental = 0;
  int32_t cell = 1;
  int64_t fullQuads = 0, incrementalQuads = 0;
  for (auto _ : state) {
    field::world::MarkNaviForFullRedraw();
    int64_t q0 = gCanvas.quads;
    const auto t0 = Clock::now();
    field::world::ComposeNaviTarget();
    const auto t1 = Clock::now();
    fullQuads += gCanvas.quads - q0;
    // Drain the reveal slots, then one cell revealed.
    for (int i = 0; i < 12; ++i) field::world::ComposeNaviTarget();
    field::world::QueueRevealCell(cell);
    cell = (cell + 2) % field::world::kWorldCells;
    q0 = gCanvas.quads;
    const auto t2 = Clock::now();
    field::world::ComposeNaviTarget();
    const auto t3 = Clock::now();
    incrementalQuads += gCanvas.quads - q0;
    full += Seconds(t0, t1);
    incremental += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double n = double(state.iterations());
  state.counters["ratio"] = incremental > 0 ? full / incremental : 0;
  state.counters["full_us"] = full * 1e6 / n;
  state.counters["incremental_us"] = incremental * 1e6 / n;
  state.counters["full_quads"] = double(fullQuads) / n;
  state.counters["incremental_quads"] = double(incrementalQuads) / n;
  benchmark::DoNotOptimize(gCanvas.sum);
}
BENCHMARK(BM_NaviComposition)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A data folder with a town, the world map's row and map, its 48 blocks
// (each a small packed map with a flat ground and 64 KiB of data), the field data file and
// the scenario file; the file system, the field's loaders and the world
// map's field mode on it.
struct WorldFolder {
  std::string dir;
  void Put(const std::string& path, const tools::Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir + path).parent_path());
    if (!tools::WriteFileBytes(dir + path, bytes)) std::abort();
  }
  WorldFolder() {
    dir = (std::filesystem::temp_directory_path() / "kwworldbenchXXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    dir += "/";
    const tools::Bytes ground = tools::WriteFlatGroundTrsh(500.0f, 0.0f, 30, 0);
    for (int x = 0; x < 8; ++x)
      for (int z = 0; z < 6; ++z) {
        char name[64];
        // Block (4, 3) takes the drift-ice variant of the progress row.
        std::snprintf(name, sizeof name, "field%sfld_a_%d_%d", x == 4 && z == 3 ? "F_ryuuhyou00" : "normal", x, z);
        tools::Bytes filler(64 * 1024);
        for (size_t i = 0; i < filler.size(); ++i) filler[i] = uint8_t((i * 31 + size_t(x * 7 + z)) >> 3);
        Put(std::string("map/") + name + ".dat",
            tools::WriteKwzcZlib(
                tools::WriteMapPack(name, {{1, {"GROUND.TRSH", "", ground}}, {50, {"BLOCK.DAT", "", filler}}}), 6));
      }
    Put("map/field.dat", tools::WriteKwzcZlib(tools::WriteMapPack("field", {{50, {"FIELD.DAT", "", {1}}}}), 6));
    Put("map/town01.dat", tools::WriteKwzcZlib(tools::WriteMapPack("town01", {{50, {"TOWN.DAT", "", {1}}}}), 6));
    Put("map/fieldsettings.dat", WorldSettings());
    Put("map/maplist.dat",
        tools::WriteMapList({{"town01", "", "townprog", "", -1}, {"field", "", "worldprog", "", 0}}));
    const tools::Bytes program = tools::DemoWaitProgram(1000000000);
    Put("language/scenario_ENG.dat", tools::WriteScenarioFile({program, program}));
    MemSystemReset();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    InstallCollisionHooks();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    ResetSaveBlockRegistry();
    VX::File::Initialize();
    if (VX::File::Mount("sim:", dir.c_str()) != 0) std::abort();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    if (!LoadMapList() || !LoadScenarioDirectory()) std::abort();
    MapCacheInit();
    FieldCharaPacksInit();
    InstallFieldScriptHooks();
    RegisterScenarioCommands();
    script::drema::SetWaitPoll(1, ScenarioWaitFrames);
    SetBindingManager(std::make_unique<IdleBindings>(gDoc));
    field::world::SetNaviCanvas(&gCanvas);
    field::world::FieldModeInit();
    if (!GetFieldDataView().IsBound()) std::abort();
    if (!ReadSaveImage(nullptr, 0)) std::abort();
    WorldMapHooks h;
    h.fieldModeStart = field::world::FieldModeStart;
    h.fieldModeEnd = field::world::FieldModeEnd;
    h.stopCamp = field::world::StopCamp;
    h.setFieldArea = field::world::SetFieldArea;
    h.clearFieldAreaName = field::world::ClearFieldAreaName;
    SetWorldMapHooks(h);
    SetSystemFlag(kFlagGameRunning, 1);
  }
  ~WorldFolder() {
    SetWorldMapHooks(WorldMapHooks{});
    ScenarioContextReset(&gScenarioContexts[1]);
    ScenarioContextReset(&gScenarioContexts[0]);
    ReleaseFieldCharaPacks();
    MapCacheShutdown();
    field::world::SetNaviCanvas(nullptr);
    SetBindingManager(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void Frame() {
  TaskRunQueue(1);
  ScenarioFrame();
  ScenarioLoadStep();
  TaskRunQueue(2);
  TaskRunQueue(6);
}

// Changes map and runs paced frames until the map's program runs; the
// frames it took, or -1 when it did not end.
int ChangeAndWait(const char* map, const char* program, float x, float z, double* work) {
  if (!ChangeMap(map, x, 0, z, 0)) return -1;
  auto next = Clock::now();
  int n = 0;
  while (!(gScenarioContexts[0].HasProgram() && std::strcmp(gScenarioContexts[0].programName, program) == 0)) {
    const auto t0 = Clock::now();
    Frame();
    if (work) *work += Seconds(t0, Clock::now());
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    if (++n > 6000) return -1;
  }
  return n;
}

int CachedWorldBlocks() {
  int n = 0;
  for (int s = 0; s < kMapCacheSlots; ++s)
    n += MapCacheSlotHasFile(s) && std::strstr(GetMapCacheSlotName(s), "fld_a_") != nullptr;
  return n;
}

void BM_ChangeOntoTheWorldMap(benchmark::State& state) {
  static WorldFolder folder;
  double frames = 0, work = 0, blocks = 0;
  int which = 0;
  for (auto _ : state) {
    // Off to the town (its change drops the world's blocks), then onto the
    // world map at another place.
    state.PauseTiming();
    if (ChangeAndWait("town01", "townprog", 0, 0, nullptr) < 0) {
      state.SkipWithError("the change to the town did not end");
      return;
    }
    state.ResumeTiming();
    which = (which + 1) % 4;
    const int n = ChangeAndWait("field", "worldprog", -3000.0f + 2000.0f * float(which), 1000.0f, &work);
    if (n < 0) {
      state.SkipWithError("the change onto the world map did not end");
      return;
    }
    frames += n;
    blocks += CachedWorldBlocks();
  }
  const double n = double(state.iterations());
  state.counters["frames"] = frames / n;
  state.counters["work_ms"] = work * 1000 / n;
  state.counters["blocks"] = blocks / n;
}
BENCHMARK(BM_ChangeOntoTheWorldMap)->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
