// The NPC task over 128 NPCs steering towards their targets (goal: 1 ms a
// frame; "allocations" per steady frame: goal 0). The benchmark stands in
// for the move state (the heading follows the steering force, the target
// moves round a circle) and for the character update.
//
// BM_NpcAi runs the AI itself: half the NPCs in goal mode and half in
// state-machine mode, the persons wandering and the enemy symbols chasing
// the player character that walks round among them (goal: 1.5 ms a frame;
// "allocations" per frame once the AI has settled: goal 0, goals being made
// only when an NPC changes what it does).
//
// BM_CreateNpc64 places 64 persons from the map's NPC data through
// `create_npc` (each a character by `set_person`, an NPC filled from its
// variant and a talk registration); their release is not timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/npc_ground.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/person_script_commands.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_commands.h"
#include "field/npc/npc_create.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "field/object/field_data_manager.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_release.h"
#include "script/command_table.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/field_data_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace {

using Ground = bench::NpcGround;
using bench::kNpcs;

void BM_NpcTask(benchmark::State& state) {
  Ground g;
  int frame = 0;
  g.Frame(frame++);  // the first frame is not a steady one
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    g.Frame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  state.counters["npcs"] = double(GetNpcCount(-1));
  // Every NPC has finished its set-up and moves: the frame steers them all.
  int ready = 0, moving = 0;
  for (int i = 0; i < kNpcs; ++i) {
    const CharaObject* o = GetCharaObject(&g.charas[i]);
    ready += NpcIsReady(g.npcs[i]);
    moving += o && (o->velocity.x != 0.0f || o->velocity.z != 0.0f);
  }
  state.counters["ready"] = ready;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_NpcTask)->Unit(benchmark::kMicrosecond);

void BM_NpcAi(benchmark::State& state) {
  Ground g(true);
  int frame = 0;
  for (; frame < 600; ++frame) g.AiFrame(frame);  // the AI settles
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    g.AiFrame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  // How many walk or chase at the end: the AI is running.
  int moving = 0, chasing = 0;
  for (int i = 0; i < kNpcs; ++i) {
    const CharaObject* o = GetCharaObject(&g.charas[i]);
    moving += o && (o->velocity.x != 0.0f || o->velocity.z != 0.0f);
    chasing += NpcGetFsmStateType(g.npcs[i]) == 2 || NpcGetGoalKind(g.npcs[i]) == 2;
  }
  state.counters["moving"] = moving;
  state.counters["chasing"] = chasing;
}
BENCHMARK(BM_NpcAi)->Unit(benchmark::kMicrosecond);

void Take(AIFileBase& file, const tools::Bytes& bytes) {
  void* p = MemAlloc(bytes.size(), 16);
  std::memcpy(p, bytes.data(), bytes.size());
  (void)file.Create(p, bytes.size(), false);
}

void BM_CreateNpc64(benchmark::State& state) {
  Ground g;  // the pools and the motion set; its NPCs and characters go
  ReleaseAllNpcs();
  InitCharaPool();
  RegisterPersonScriptCommands();
  RegisterNpcScriptCommands();
  constexpr int kPlaced = 64;
  std::vector<tools::NpcEntryDesc> entries;
  for (int i = 0; i < kPlaced; ++i) {
    tools::NpcVariantDesc v;
    v.model = "MAN";
    v.x = (i % 8) * 80;
    v.z = 600 + (i / 8) * 80;
    v.bits = 0x0C | 0x20;
    v.motionMode = "WALK";
    v.paramSet = "walk";
    entries.push_back({1000 + i, "PERSON", {v}});
  }
  Take(GetNpcDataFile(), tools::WriteNpcData(entries, {}));
  Take(GetNpcPackFileForTest(), tools::WriteNpcPack({tools::Bytes{}}));
  int placed = 0;
  for (auto _ : state) {
    placed = 0;
    for (int i = 0; i < kPlaced; ++i) {
      const uint64_t args[3] = {uint64_t(i), 0, 0};
      placed += script::RunCommand(816, args, 3) != 0;
    }
    state.PauseTiming();
    for (int i = 0; i < kPlaced; ++i) {
      uint64_t chara = FirstLiveChara(1000 + i);
      NpcReleaseForChara(chara);
      ReleaseChara(&chara, true);
    }
    state.ResumeTiming();
  }
  state.counters["placed"] = placed;
  UnloadMapNpcPack();
  GetNpcDataFile().Release();
  script::ClearCommands();
}
BENCHMARK(BM_CreateNpc64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
