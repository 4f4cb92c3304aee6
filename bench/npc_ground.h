// 128 NPCs on a flat field for the benchmarks: characters with one motion
// set, registered as NPCs of alternating kinds. With `ai` the player
// character is made and the first half run the goal brain, the second the
// state machine; without, the benchmark's own move state steers them all.
// With `init` the heap, the tasks and the system flags start afresh (a
// benchmark that set up other systems first passes false).
#pragma once
#include <cmath>
#include <cstdio>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/scenario.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_create.h"
#include "field/npc/npc_motion_set_test_util.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_pool.h"
#include "field/npc/npc_record.h"
#include "field/npc/npc_tasks.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"

namespace bench {

constexpr int kNpcs = 128;

struct NpcGround {
  npc_test::NpcMotionSet motions;
  CharaHandle charas[kNpcs] = {};
  NpcHandle npcs[kNpcs] = {};

  CharaHandle player = 0;

  explicit NpcGround(bool ai = false, bool init = true) {
    if (init) {
      MainHeapInit();
      TaskSystemInit();
      ResetSystemFlags();
    }
    InitMotionLibraryPool();
    ClearMotionDefinesAndScripts();
    InitCharaPool();
    AiAreaPoolReset();
    (void)motions.Load({"STAY"});
    if (ai) {
      CreateChara(&player, 0x7FFFFFFF);
      SetPlayerCharaHandle(player);
    }
    NpcSystemStart();
    const float spacing = ai ? 60.0f : 40.0f;
    const Vec3 origin = ai ? Vec3{-450.0f, 0.0f, -240.0f} : Vec3{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kNpcs; ++i) {
      CreateChara(&charas[i], i + 1);
      GetCharaObject(&charas[i])->position = {origin.x + float(i % 16) * spacing, 0.0f,
                                              origin.z + float(i / 16) * spacing};
      (void)npc_test::MakeCharaUsable(&charas[i]);
      // Kinds alternate; with the AI, goal mode for the first half.
      RegisterNpc(charas[i], i % 2, ai && i < kNpcs / 2 ? kNpcCreateGoalMode : 0, &npcs[i]);
    }
    // The deferred set-up: the idling task made during the registrations
    // first runs on the queue's second run.
    TaskRunQueue(1);
    TaskRunQueue(1);
    if (ai) return;
    // The wander state idles without end and has no move area to return
    // to: the benchmark's own move state steers them.
    for (NpcHandle h : npcs) {
      NpcRecord* r = NpcFind(h);
      r->wander.idleBase = 0;
      AiAreaSetEnabled(r->move.moveArea, false);
      NpcSetMoveMode(h, kNpcMoveRamp, true);
    }
  }
  ~NpcGround() {
    NpcSystemStop();
    InitCharaPool();
    motions.Release();
    ClearMotionDefinesAndScripts();
    SetPlayerCharaHandle(0);
  }

  // The AI's frame: the player walks round, the characters follow their
  // movement and turn at once to their target facing.
  void AiFrame(int frame) {
    WalkPlayer(frame);
    NpcTaskRun();
    FollowAi();
  }
  void WalkPlayer(int frame) {
    const float a = float(frame) * 0.004f;
    GetCharaObject(&player)->position = {std::sin(a) * 400.0f, 0.0f, std::cos(a) * 400.0f};
  }
  void FollowAi() {
    for (CharaHandle c : charas) {
      CharaObject* o = GetCharaObject(&c);
      o->position.x += o->velocity.x / 60.0f;
      o->position.z += o->velocity.z / 60.0f;
      o->yaw = o->yawTarget;
    }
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

}  // namespace bench
