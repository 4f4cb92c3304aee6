// One frame of the talk-target task with 1023 talk targets (their scopes
// kept on them), one of the scripted-move task with 1023 characters
// walking long paths and one of the footmark task over 1024 characters with
// two feet each, each against the 16.7 ms frame (goal: under 0.5 ms
// together), with the heap allocations of a frame (goal: none; the moves
// allocate only for moves that finished). Also set_param and get_param on a
// person of 64 characters, a frame of "TaskWorkMapDef" with four overrides
// cross-fading and one of the detach work with 256 records (in µs, against
// the 16.7 ms frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/file/file_request.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/chara_moves.h"
#include "field/event/event_system.h"
#include "field/event/event_worlds.h"
#include "field/event/footmarks.h"
#include "field/event/map_env_override.h"
#include "field/event/mesh_world_test_util.h"
#include "field/event/party_models.h"
#include "field/event/person_script_commands.h"
#include "field/event/talk_targets.h"
#include "field/map/map_def.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_move.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/skeleton.h"
#include "script/command_table.h"
#include "tools/bone_table_writer.h"
#include "tools/chara_pack_writer.h"
#include "tools/chr_table_writer.h"
#include "tools/env_data_writer.h"
#include "tools/field_view_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace {

// The benchmarks share one field, built on first use and kept until the program ends, so what one
// of them leaves in the people list, the command table or the task state is what the next one
// starts from. Most set up their own extra state, count a steady frame in the loop and then undo
// that state. These 1023 characters and the player make 1024.
constexpr int kOthers = 1023;

struct Field {
  std::vector<CharaHandle> people;
  CharaHandle player = 0;

  // The pool and the talk target table are set up before the loop that fills them. The player is
  // kept apart from the list and gets no talk target here.
  Field() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    CreateChara(&player, 1);
    SetPlayerCharaHandle(player);
    InitTalkTargets();
    for (int i = 0; i < kOthers; ++i) {
      CharaHandle h = 0;
      // A refused character ends the filling early, so the list can hold fewer than kOthers and
      // users of it go by its size.
      if (!CreateChara(&h, 100 + i)) break;
      // A grid of 32 to a row, 40 units apart: i = 33 gives 33 % 32 = 1 and 33 / 32 = 1, so x = 40
      // and z = 40.
      GetCharaObject(&h)->position = {float(i % 32) * 40.0f, 0, float(i / 32) * 40.0f};
      RegisterTalkTarget(h, 0, 0, 0, 0);
      people.push_back(h);
    }
  }
};

// Built on the first call, inside whichever benchmark runs first. Calls made just for their effect
// rely on the heap and task setup in the constructor.
Field& GetField() {
  static Field field;
  return field;
}

void BM_TalkTargets1023(benchmark::State& state) {
  Field& f = GetField();
  uint64_t allocations = 0;
  benchmark::DoNotOptimize(f.people.size());
  for (auto _ : state) {
    // Counting is on just around the frame call, so allocations by the benchmark loop itself stay
    // out. The counter restarts at zero and is added to a running sum, which the iteration count
    // later turns into an average per frame.
    bench::gAllocations = 0;
    bench::gCounting = true;
    benchmark::DoNotOptimize(TalkTargetsFrame());
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
  }
  state.counters["frame_budget_ms"] = 16.7;
  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_TalkTargets1023)->Unit(benchmark::kMicrosecond);

void BM_CharaMoves1023Walking(benchmark::State& state) {
  Field& f = GetField();
  // The points lie a million units out, which keeps the walks going for long; a move that finishes
  // may allocate and would then show in the count.
  const Vec3 points[3] = {{0, 0, 1.0e6f}, {1.0e6f, 0, 1.0e6f}, {1.0e6f, 0, 0}};
  // The moves start before the loop, so their setup is neither timed nor counted.
  for (const CharaHandle& h : f.people) StartCharaMove(h, points, 3, 300, true, nullptr, 0);
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    CharaMovesFrame();
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
  }
  // Drops the moves, which would otherwise still be there when the next benchmark uses the same
  // characters.
  ResetCharaMoves();
  state.counters["frame_budget_ms"] = 16.7;
  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_CharaMoves1023Walking)->Unit(benchmark::kMicrosecond);

// ---- footmarks ----

// A model of a root and the two default foot bones, its table row "WALKER".
struct WalkerModel {
  // The registry and the table loader are handed pointers into these buffers. As members of a
  // static object they stay in place across repeated calls of the benchmark.
  tools::Bytes models, table;
  CharaModelPackHandle pack = 0;
  WalkerModel() {
    InitCharaModelRegistry();
    tools::RegistryModel m;
    m.name = "FEET";
    // Ten small filler entries come first; entries 1 and 8 are then replaced by a real bone table
    // and a texture block header.
    for (int k = 0; k < 10; ++k) m.entries[k] = tools::Bytes(16, uint8_t(k));
    tools::BoneTable bones;
    const uint32_t ids[3] = {1, 4182, 4191};
    for (int i = 0; i < 3; ++i) {
      tools::BoneTableBone b;
      b.id = ids[i];
      // Bone 0 is the root and has no parent, hence -1 twice. The other two name it both ways: by
      // index 0 and by its id 1, the first value in ids.
      b.parentIndex = i == 0 ? -1 : 0;
      b.parentId = i == 0 ? -1 : 1;
      bones.bones.push_back(b);
    }
    m.entries[1] = tools::WriteBoneTable(bones);
    m.entries[8] = tools::WriteTextureBlock({}).header;
    models = tools::WriteModelRegistryPack({m});
    RegisterCharaModelPack(&pack, models.data(), models.size());
    std::vector<tools::ChrRowDesc> rows(1);
    // The names form a chain: SetCharaModel asks for "WALKER", and that row's first part names the
    // registered model "FEET". Changing one end breaks the lookup.
    rows[0].name = "WALKER";
    rows[0].parts[0] = "FEET";
    table = tools::WriteChrTable(rows);
    LoadChrTableFromMemory(table.data(), table.size());
  }
};

void BM_Footmarks1024(benchmark::State& state) {
  Field& f = GetField();
  static WalkerModel model;
  std::vector<tools::TrshTriangle> flat;
  field_event_test::AddFloor(&flat, -100000, -100000, 100000, 100000, 0);
  field_event_test::MeshWorld world(flat);
  // A lambda without captures can reach a static but not a local, so the local world is passed
  // through this pointer, set anew on each call.
  static field_event_test::MeshWorld* gWorld = nullptr;
  gWorld = &world;
  field_event::EventWorlds worlds;
  worlds.playerWorld = [] { return &gWorld->world; };
  field_event::SetEventWorlds(worlds);
  InitFootmarkTable();
  // A copy, so adding the player for the full 1024 leaves the shared list as it was.
  std::vector<CharaHandle> all = f.people;
  all.push_back(f.player);
  int32_t feet = 0;
  for (const CharaHandle& h : all) {
    SetCharaModel(&h, "WALKER", true);
    GetCharaObject(&h)->contactFlags |= CharaContact::kResting;
    GetCharaObject(&h)->groundHit[0] = 0x5132;  // print, step and mud: only on an edge
    AddFootmarkChara(h);
    // Feet held above their threshold: no edge in a steady frame.
    if (Skeleton* sk = GetCharaSkeleton(&h)) {
      // Starts at 1 to leave the root where it is and raise just the feet; the matrices are
      // updated after the translations are set.
      for (int i = 1; i < sk->BoneCount(); ++i) sk->SetBoneTranslation(i, Vec3{0, 10, 0}, 1.0f);
      sk->UpdateMatrices(nullptr, 0, nullptr, 0);
    }
  }
  // Summed from the table itself, so the counter shows how many feet were really taken up: 2048 if
  // all 1024 characters have two.
  for (int32_t i = 0; i < CountFootmarkCharas(); ++i) feet += GetFootmarks().entries[i].footCount;
  // One frame runs ahead of the loop, so work done just on a first frame is not counted as steady.
  FootmarkFrame();
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    FootmarkFrame();
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
  }
  state.counters["characters"] = CountFootmarkCharas();
  state.counters["feet"] = feet;
  state.counters["frame_budget_ms"] = 16.7;
  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
  ReleaseFieldEffects();
  // The installed worlds lead to a local that dies when this function returns, so they are
  // replaced by empty ones first.
  field_event::SetEventWorlds(field_event::EventWorlds{});
}
BENCHMARK(BM_Footmarks1024)->Unit(benchmark::kMicrosecond);

// ---- persons, overrides, detach work ----

uint64_t Call(int id, std::initializer_list<uint64_t> args) {
  ScriptCall call{id, int32_t(args.size()), args.begin()};
  return script::CallCommand(&call);
}

// set_param and get_param of one code on a person of 64 characters.
void BM_PersonParams64(benchmark::State& state) {
  Field& f = GetField();
  // Room in the full pool: the last 64 people go.
  for (int i = 0; i < 64 && !f.people.empty(); ++i) {
    // The shared list gets 64 shorter each time this function runs while it has that many, and the
    // benchmarks after it see the shorter list.
    FreeCharaSlot(f.people.back());
    f.people.pop_back();
  }
  // The command table is emptied before registering and again at the end, so these commands do not
  // stay behind for others.
  script::ClearCommands();
  RegisterPersonScriptCommands();
  // The field's other characters have codes from 1 to 1122, so 5000 matches just the ones made
  // here, and all of those share it.
  constexpr int32_t kPerson = 5000;
  std::vector<CharaHandle> made;
  for (int i = 0; i < 64; ++i) {
    CharaHandle h = 0;
    if (CreateChara(&h, kPerson)) made.push_back(h);
  }
  int64_t sum = 0;
  for (auto _ : state) {
    Call(4, {kPerson, 11, 150});  // the three scales
    // The results are summed and the sum handed to DoNotOptimize, so the reads count as used.
    sum += int64_t(Call(37, {kPerson, 11}));
  }
  benchmark::DoNotOptimize(sum);
  state.counters["characters"] = double(made.size());
  state.counters["frame_budget_ms"] = 16.7;
  for (const CharaHandle& h : made) FreeCharaSlot(h);
  script::ClearCommands();
}
BENCHMARK(BM_PersonParams64)->Unit(benchmark::kMicrosecond);

void BM_MapDefFourOverridesFading(benchmark::State& state) {
  // Called for the heap and task setup; the characters are not used here.
  GetField();
  // "common/eventmapdef.dat" in a folder of its own, mounted as "sim:".
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "kw_field_events_bench";
  std::filesystem::create_directories(root / "common");
  VX::File::Initialize();
  VX::File::Mount("sim:", root.c_str());
  tools::FogDataDesc fog;
  fog.a = {tools::FogADesc{}};
  tools::PostEffectDataDesc post;
  post.d = {tools::PostDDesc{}};
  const std::vector<tools::MapDefDesc> presets = {
      {"FOG", "FOG_A", tools::WriteFogData(fog)},         {"FOG", "FOG_B", tools::WriteFogData(fog)},
      {"LIT", "LIT_A", tools::WriteLightData({})},        {"LIT", "LIT_B", tools::WriteLightData({})},
      {"PST", "PST_A", tools::WritePostEffectData(post)}, {"PST", "PST_B", tools::WritePostEffectData(post)},
      {"WTR", "WTR_A", tools::WriteWaterData({})},        {"WTR", "WTR_B", tools::WriteWaterData({})},
  };
  // The file must be written and its folder mounted before LoadEventMapDefs can read it.
  tools::WriteFileBytes((root / "common/eventmapdef.dat").string(), tools::WriteEventMapDefs(presets));
  LoadEventMapDefs();
  InitMapEnvOverrides();
  const char* kinds[4][2] = {{"FOG_A", "FOG_B"}, {"LIT_A", "LIT_B"}, {"PST_A", "PST_B"}, {"WTR_A", "WTR_B"}};
  for (int32_t k = 0; k < 4; ++k) {
    SetMapEnvOverride(k, true, kinds[k][0]);
    SetMapEnvOverrideTime(k, 1.0e6f);  // the fades last the whole run
    // A frame runs between the two names, so the first preset has been seen by a frame before the
    // second is asked for. For k = 0 that is FOG_A, a frame, then FOG_B, which leaves a long fade
    // between them.
    MapEnvOverrideFrame();
    SetMapEnvOverride(k, true, kinds[k][1]);
  }
  // Takes up the last kind's second preset before counting starts.
  MapEnvOverrideFrame();
  char shown[32] = {};
  int32_t named = 0;
  for (int32_t k = 0; k < 4; ++k) named += GetMapEnvOverrideName(k, shown, sizeof shown) ? 1 : 0;
  // Shows 1 if a preset from the written file can be found and 0 if not, which tells a real
  // measurement from one over missing data. "overrides" does the same for the four kinds.
  state.counters["presets_found"] = double(FindMapDef(2, "PST_A").size() > 0);
  state.counters["overrides"] = named;
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    MapEnvOverrideFrame();
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
  }
  state.counters["frame_budget_ms"] = 16.7;
  state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
  // Undone in reverse: the overrides go first, then the file system, and the folder is deleted
  // once nothing has it mounted.
  ResetMapEnvOverrides();
  VX::File::Finalize();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MapDefFourOverridesFading)->Unit(benchmark::kMicrosecond);

void BM_DetachWork256(benchmark::State& state) {
  Field& f = GetField();
  ClearDetachWork();
  // The size check matters because the person benchmark shortens this list. The second argument
  // cycles through 0 to 3, so i = 5 passes 1.
  for (int i = 0; i < 256 && size_t(i) < f.people.size(); ++i) AddDetachWork(&f.people[size_t(i)], i % 4);
  // Taken before the loop, so it is the number of records the first frame starts with.
  const int32_t records = CountDetachWork();
  for (auto _ : state) DetachWorkFrame(GetDetachTask());
  state.counters["records"] = records;
  state.counters["frame_budget_ms"] = 16.7;
  ClearDetachWork();
}
BENCHMARK(BM_DetachWork256)->Unit(benchmark::kMicrosecond);

}  // namespace
