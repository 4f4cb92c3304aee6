// The NPC task with the AI running: 128 NPCs, half in goal mode and half in
// state-machine mode, the persons wandering and the enemy symbols chasing
// the player character that walks round among them (goal: 1.5 ms a frame;
// "allocations" per frame once the AI has settled: goal 0). The benchmark
// stands in for the character update (position += movement / 60, the
// facing turned at once to its target).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "bench/alloc_count.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_tasks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/motion_defines.h"
#include "gfx/model/motion_library.h"
#include "tools/chara_pack_writer.h"
#include "tools/motion_clip_writer.h"
#include "tools/motion_define_writer.h"

namespace {

constexpr int kNpcs = 128;

struct Field {
  tools::Bytes pack, defines;
  MotionLibraryHandle library = 0;
  CharaHandle player = 0;
  CharaHandle charas[kNpcs] = {};
  NpcHandle npcs[kNpcs] = {};

  Field() {
    MainHeapInit();
    TaskSystemInit();
    ResetSystemFlags();
    InitMotionLibraryPool();
    ClearMotionDefinesAndScripts();
    InitCharaPool();
    AiAreaPoolReset();
    tools::ClipImage clip;
    clip.length = 1000;
    pack = tools::WriteMotionLibraryPack({{"pc/STAY", tools::WriteMotionClip(clip)}});
    MotionLibraryCreateFromPack(&library, pack.data(), pack.size());
    defines = tools::WriteMotionDefines({{"PC", {{"STAY", {{"%s/STAY", "pc", {}}}}}}});
    (void)LoadMotionDefinesFromMemory(defines.data(), defines.size());
    CreateChara(&player, 0x7FFFFFFF);
    SetPlayerCharaHandle(player);
    NpcSystemStart();
    for (int i = 0; i < kNpcs; ++i) {
      CreateChara(&charas[i], i + 1);
      CharaObject* o = GetCharaObject(&charas[i]);
      o->position = {float(i % 16) * 60.0f - 450.0f, 0.0f, float(i / 16) * 60.0f - 240.0f};
      std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "MAN");
      o->modelSet->partCount = 1;
      SetCharaMotionDefine(&charas[i], 0, "PC");
      // Kinds alternate; goal mode for the first half of each kind.
      const int32_t kind = i % 2;
      RegisterNpc(charas[i], kind, i < kNpcs / 2 ? kNpcCreateGoalMode : 0, &npcs[i]);
    }
    // The deferred set-up: the idling task made during the registrations
    // first runs on the queue's second run.
    TaskRunQueue(1);
    TaskRunQueue(1);
  }
  ~Field() {
    NpcSystemStop();
    InitCharaPool();
    MotionLibraryRelease(&library);
    ClearMotionDefinesAndScripts();
    SetPlayerCharaHandle(0);
  }

  void Frame(int frame) {
    const float a = float(frame) * 0.004f;
    GetCharaObject(&player)->position = {std::sin(a) * 400.0f, 0.0f, std::cos(a) * 400.0f};
    NpcTaskRun();
    for (CharaHandle c : charas) {
      CharaObject* o = GetCharaObject(&c);
      o->position.x += o->velocity.x / 60.0f;
      o->position.z += o->velocity.z / 60.0f;
      o->yaw = o->yawTarget;
    }
  }
};

void BM_NpcAi(benchmark::State& state) {
  Field f;
  int frame = 0;
  for (; frame < 600; ++frame) f.Frame(frame);  // the AI settles
  uint64_t allocations = 0;
  for (auto _ : state) {
    bench::gAllocations = 0;
    bench::gCounting = true;
    f.Frame(frame++);
    bench::gCounting = false;
    allocations += bench::gAllocations;
  }
  state.counters["allocations"] = double(allocations) / double(state.iterations());
  state.counters["npcs"] = double(GetNpcCount(-1));
  // How many walk or chase at the end: the AI is running.
  int moving = 0, chasing = 0, ready = 0;
  for (int i = 0; i < kNpcs; ++i) {
    const CharaObject* o = GetCharaObject(&f.charas[i]);
    ready += NpcIsReady(f.npcs[i]);
    moving += o && (o->velocity.x != 0.0f || o->velocity.z != 0.0f);
    chasing += NpcGetFsmStateType(f.npcs[i]) == 2 || NpcGetGoalKind(f.npcs[i]) == 2;
  }
  state.counters["moving"] = moving;
  state.counters["chasing"] = chasing;
  state.counters["ready"] = ready;
}
BENCHMARK(BM_NpcAi)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
