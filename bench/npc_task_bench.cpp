// The NPC task over 128 NPCs steering towards their targets (goal: 1 ms a
// frame; "allocations" per steady frame: goal 0). The benchmark stands in
// for the move state (the heading follows the steering force, the target
// moves round a circle) and for the character update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_ops.h"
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

struct Ground {
  tools::Bytes pack, defines;
  MotionLibraryHandle library = 0;
  CharaHandle charas[kNpcs] = {};
  NpcHandle npcs[kNpcs] = {};

  Ground() {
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
    NpcSystemStart();
    for (int i = 0; i < kNpcs; ++i) {
      CreateChara(&charas[i], i + 1);
      CharaObject* o = GetCharaObject(&charas[i]);
      o->position = {float(i % 16) * 40.0f, 0.0f, float(i / 16) * 40.0f};
      std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "MAN");
      o->modelSet->partCount = 1;
      SetCharaMotionDefine(&charas[i], 0, "PC");
      RegisterNpc(charas[i], i % 2, 0, &npcs[i]);
    }
    TaskRunQueue(1);  // the deferred set-up
    for (NpcHandle h : npcs) NpcSetMoveMode(h, kNpcMoveRamp, true);
  }
  ~Ground() {
    NpcSystemStop();
    InitCharaPool();
    MotionLibraryRelease(&library);
    ClearMotionDefinesAndScripts();
  }

  void Frame(int frame) {
    const float a = float(frame) * 0.01f;
    for (int i = 0; i < kNpcs; ++i) {
      const NpcHandle h = npcs[i];
      NpcSetMoveTarget(h, {std::sin(a + float(i)) * 300.0f, 0.0f, std::cos(a + float(i)) * 300.0f});
      const Vec3 dir = NpcGetVelocityDir(h);
      if (dir.x != 0.0f || dir.z != 0.0f) NpcSetHeading(h, dir);
    }
    NpcTaskRun();
    for (CharaHandle c : charas) {
      CharaObject* o = GetCharaObject(&c);
      o->position.x += o->velocity.x / 60.0f;
      o->position.z += o->velocity.z / 60.0f;
    }
  }
};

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
}
BENCHMARK(BM_NpcTask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
