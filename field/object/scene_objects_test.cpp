// Scene objects: the pool and its handles, the parameter defaults, the
// clocks, lifetimes, pause, calc copies, iteration and the state lists.
#include "field/object/scene_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/object/effect_objects.h"
#include "field/object/effect_test_util.h"

namespace {

// Gives each test a fresh task system and reset effect pools, with the kind table stripped to its
// scheduling values. The tests drive the pool by direct calls, so no clock moves between two steps
// unless Frames is called.
struct SceneObjects : ::testing::Test {
  void SetUp() override {
    TaskSystemInit();
    ResetEffectPoolsForTest();
    // The pool is tested on rows without the kinds' callbacks (their
    // priorities kept): the kinds have tests of their own.
    for (int k = 0; k < kSceneObjectKinds; ++k) {
      // GetSceneObjectKind hands out the live row, so the full row goes into saved before it is
      // overwritten. Members other than the four scheduling values fall back to their defaults.
      SceneObjectKind* row = GetSceneObjectKind(k);
      saved[k] = *row;
      *row = SceneObjectKind{row->phase0Priority, row->phase1Priority, row->drawPriority, row->drawQueue};
    }
  }
  // Puts back the full rows, also those where a test installed its own create or release, and
  // clears system flags such as the pause flag that would otherwise leak into the next test.
  void TearDown() override {
    for (int k = 0; k < kSceneObjectKinds; ++k) *GetSceneObjectKind(k) = saved[k];
    ResetSystemFlags();
  }
  // Returns 0 when creation is refused. When p is given, the kind argument goes unused and the
  // kind comes from p itself; without p the defaults of the kind are taken.
  uint64_t Make(int kind, EffectParam* p = nullptr, EffectArg* arg = nullptr) {
    EffectParam local;
    if (!p) {
      InitEffectParamsForKind(&local, kind);
      p = &local;
    }
    uint64_t h = 0;
    return SceneObjectCreate(&h, p, arg, 0) ? h : 0;
  }
  // A frame here is one step of the effect system and then phase 0 of each kind. Phase 1 is not
  // run.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      WorkEffectSystem();
      for (int k = 0; k < kSceneObjectKinds; ++k) WorkSceneObjectPhase(k, 0);
    }
  }
  SceneObjectKind saved[kSceneObjectKinds];
};

TEST_F(SceneObjects, PoolRefusesThe1025thAndStaleHandles) {
  std::vector<uint64_t> handles;
  // Kinds 0 to 7 take turns, so handles[3] is the first object of list 3 and handles[5] the first
  // of list 5.
  for (int i = 0; i < kSceneObjectSlots; ++i) handles.push_back(Make(i % 8));
  EXPECT_EQ(SceneObjectCount(), kSceneObjectSlots);
  // The first handle of a list carries serial 2 and the list in bits 48-63.
  EXPECT_EQ(handles[3] >> 48, 3u);
  // The serial sits in bits 16 to 47 and the slot in the low 16 bits, so handles[3] is 3 << 48 | 2
  // << 16 | slot.
  EXPECT_EQ((handles[3] >> 16) & 0xFFFFFFFF, 2u);
  // Starts at a non-zero value so that the check below proves a refused create writes 0 to the
  // handle.
  uint64_t refused = 7;
  EffectParam p;
  InitEffectParamsForKind(&p, 1);
  EXPECT_FALSE(SceneObjectCreate(&refused, &p, nullptr, 0));
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(SceneObjectCount(), kSceneObjectSlots);
  for (uint64_t h : handles) EXPECT_TRUE(SceneObjectIsActive(h));

  // Release zeroes the handle it is given, so a copy is released and handles[5] stays behind as
  // the stale handle.
  uint64_t gone = handles[5];
  SceneObjectRelease(&gone, false);
  EXPECT_EQ(gone, 0u);
  // The pool has exactly one free slot now, so the new object must land in it. The low 16 bits
  // therefore match the old handle, and only the serial can tell the two apart.
  const uint64_t reused = Make(handles[5] >> 48);
  ASSERT_NE(reused, 0u);
  EXPECT_EQ(reused & 0xFFFF, handles[5] & 0xFFFF);
  EXPECT_NE(reused, handles[5]);
  EXPECT_FALSE(SceneObjectIsActive(handles[5]));
  EXPECT_EQ(SceneObjectGetParams(handles[5]), nullptr);
  EXPECT_EQ(SceneObjectGetTime(handles[5]), 0.0f);
  // Releasing through the stale handle must not hit the new object that lives in the same slot.
  uint64_t stale = handles[5];
  SceneObjectRelease(&stale, false);
  EXPECT_TRUE(SceneObjectIsActive(reused));
}

TEST_F(SceneObjects, ParameterDefaults) {
  // Kind 1 stands for the kinds without a polygon; 0 and 7 get four vertices, a scale of 100 and
  // texture corners.
  for (int kind : {0, 1, 7}) {
    EffectParam p;
    InitEffectParamsForKind(&p, kind);
    const bool polygon = kind != 1;
    EXPECT_EQ(p.kind, kind);
    EXPECT_EQ(p.drawMode, 2);
    EXPECT_EQ(p.scale[1], polygon ? 100.0f : 1.0f);
    EXPECT_EQ(p.vertexCount, polygon ? 4 : 0);
    EXPECT_EQ(p.colour[3], 1.0f);
    EXPECT_EQ(p.motionSpeed, 1.0f);
    if (polygon) {
      // Pairs of u and v around the quad: (0,0), (1,0), (1,1), (0,1). Index i / 2 picks the vertex
      // and i % 2 picks u or v.
      const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
      for (int i = 0; i < 8; ++i) EXPECT_EQ(p.uv[i / 2][i % 2], corners[i]) << kind << " " << i;
    }
  }
  EffectArg a;
  InitEffectParams(&a);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&a);
  EXPECT_EQ(a.matrix.m[0][0], 1.0f);
  EXPECT_EQ(a.matrix.m[3][3], 1.0f);
  EXPECT_EQ(a.matrix.m[3][0], 0.0f);
  EXPECT_EQ(a.colour[2], 1.0f);
  EXPECT_EQ(bytes[108], 2);
  EXPECT_EQ(a.value96, -1);
  EXPECT_EQ(a.speed, 1.0f);
  EXPECT_EQ(a.trailScale, 1.0f);
  EXPECT_EQ(a.flags, 0u);
}

TEST_F(SceneObjects, KindTablePrioritiesAndTasks) {
  // Each row is phase-0 priority, phase-1 priority, draw priority and draw queue. A priority of -1
  // means the kind has no task for that phase, which is why kind 4 adds none in phase 0.
  const int expected[8][4] = {{25, -1, 128, 6}, {25, 14, 128, 4}, {13, -1, 128, 4}, {13, -1, 128, 4},
                              {-1, 13, 128, 6}, {25, 14, 128, 6}, {25, -1, 128, 6}, {25, -1, 128, 6}};
  for (int k = 0; k < 8; ++k) {
    const SceneObjectKind* row = GetSceneObjectKind(k);
    EXPECT_EQ(row->phase0Priority, expected[k][0]) << k;
    EXPECT_EQ(row->phase1Priority, expected[k][1]) << k;
    EXPECT_EQ(row->drawPriority, expected[k][2]) << k;
    EXPECT_EQ(row->drawQueue, expected[k][3]) << k;
  }
  EXPECT_EQ(GetSceneObjectKind(8), nullptr);
  // The counts are compared as differences, so tasks already on the queues do not matter.
  const int before1 = TaskQueueGetTaskCount(1), before4 = TaskQueueGetTaskCount(4), before6 = TaskQueueGetTaskCount(6);
  StartSceneObjectTasks();
  TaskRunQueue(1);
  TaskRunQueue(4);
  TaskRunQueue(6);
  // The system task, seven phase-0 and three phase-1 tasks on queue 1; the
  // draw tasks of kinds 1-3 on queue 4 and of the others on queue 6.
  EXPECT_EQ(TaskQueueGetTaskCount(1) - before1, 11);
  EXPECT_EQ(TaskQueueGetTaskCount(4) - before4, 3);
  EXPECT_EQ(TaskQueueGetTaskCount(6) - before6, 5);
}

TEST_F(SceneObjects, LifetimeReleasesInTheFirstPhaseTaskAfterIt) {
  EffectParam p;
  InitEffectParamsForKind(&p, 1);
  p.lifetime = 2.0f;
  const uint64_t timed = Make(1, &p);
  const uint64_t lasting = Make(1);
  int frames = 0;
  // The cap of 1000 frames ends the loop even if the object is never released.
  while (SceneObjectIsActive(timed) && frames < 1000) {
    Frames(1);
    ++frames;
  }
  // 120 steps of 1/60 in float reach 2.0 at step 120 or one later.
  EXPECT_GE(frames, 120);
  EXPECT_LE(frames, 121);
  // The lasting object has run through both loops: with 120 frames in the first, its clock stands
  // near 420 / 60 = 7 seconds. The tolerance covers the rounding of the summed steps.
  Frames(300);
  EXPECT_TRUE(SceneObjectIsActive(lasting));
  EXPECT_NEAR(SceneObjectGetTime(lasting), float(frames + 300) / 60.0f, 1e-3f);
}

TEST_F(SceneObjects, PauseAndStopHoldClocksAndCalcs) {
  EffectParam p;
  InitEffectParamsForKind(&p, 1);
  EffectCalc calc;
  InitEffectCalc(&calc, kCalcLinear, &p.position[0]);
  // The offset starts at 0 and grows by this amount per step, so ten steps add 0 + 1 + ... + 9 =
  // 45.
  calc.params[1] = 1.0f;
  p.calcs = &calc;
  p.calcCount = 1;
  const uint64_t held = Make(1, &p);
  // The first object keeps the flags it was created with, so only the second one runs during the
  // pause.
  p.flags = kSceneFlagRunInPause;
  const uint64_t runs = Make(1, &p);
  SetSystemFlag(kFlagPaused, 1);
  Frames(10);
  EXPECT_EQ(SceneObjectGetTime(held), 0.0f);
  EXPECT_EQ(SceneObjectGetParams(held)->position[0], 0.0f);
  EXPECT_TRUE(SceneObjectIsSuspended(held));
  EXPECT_NEAR(SceneObjectGetTime(runs), 10 / 60.0f, 1e-5f);
  // The base is the target itself: 0, 1, 3, 6, ... 45 after ten steps.
  EXPECT_EQ(SceneObjectGetParams(runs)->position[0], 45.0f);
  SetSystemFlag(kFlagPaused, 0);
  // The stop flag holds an object even with the pause lifted and the run-in-pause flag set, so
  // this clock stays at ten steps while the held one starts to count from 0.
  SceneObjectGetTransform(runs)->flags |= kSceneFlagStopped;
  Frames(5);
  EXPECT_NEAR(SceneObjectGetTime(runs), 10 / 60.0f, 1e-5f);
  EXPECT_NEAR(SceneObjectGetTime(held), 5 / 60.0f, 1e-5f);
}

TEST_F(SceneObjects, CalcAimedAtTheCreatorAnimatesTheCopy) {
  EffectParam p;
  InitEffectParamsForKind(&p, 0);
  EffectCalc calcs[2];
  InitEffectCalc(&calcs[0], kCalcLinear, &p.colour[3]);
  calcs[0].params[1] = 0.5f;
  // The second calc drives the first one's step.
  InitEffectCalc(&calcs[1], kCalcLinear, &calcs[0].params[1]);
  calcs[1].params[1] = 1.0f;
  p.calcs = calcs;
  p.calcCount = 2;
  const uint64_t h = Make(0, &p);
  Frames(3);
  // Both targets point into the creator's own data, yet the creator's values must stay as they
  // were: the pointers are moved over to the object's copies.
  EXPECT_EQ(p.colour[3], 1.0f);
  EXPECT_EQ(calcs[0].params[0], 0.0f);
  // Alpha 1, 1.5, 2.5: the first calc's step grows 0.5, 1.5 by the second.
  EXPECT_EQ(SceneObjectGetParams(h)->colour[3], 2.5f);
  // A target that lies nowhere it may be written is left alone.
  float outside = 5.0f;
  InitEffectCalc(&calcs[0], kCalcLinear, &outside);
  p.calcCount = 1;
  Make(0, &p);
  Frames(3);
  EXPECT_EQ(outside, 5.0f);
}

TEST_F(SceneObjects, IteratorOrderAndFlagFilter) {
  // Lists are visited by rising number and each list from its newest object, so making a, b, c, d
  // in lists 1, 0, 1, 0 gives d, b, c, a.
  const uint64_t a = Make(1), b = Make(0), c = Make(1);
  // Set between c and d: an object is filed under the system flags at its creation, so the filter
  // on 5 finds d alone.
  SetSystemFlag(5, 1);
  const uint64_t d = Make(0);
  std::vector<uint64_t> seen;
  SceneObjectIterator it;
  for (SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, kSceneObjectAllLists); !SceneObjectIteratorAtEnd(&it);
       SceneObjectIteratorNext(&it))
    seen.push_back(SceneObjectIteratorHandle(&it));
  EXPECT_EQ(seen, (std::vector<uint64_t>{d, b, c, a}));
  SceneObjectIteratorBegin(&it, 5, kSceneObjectAllLists);
  EXPECT_EQ(SceneObjectIteratorHandle(&it), d);
  SceneObjectIteratorNext(&it);
  EXPECT_TRUE(SceneObjectIteratorAtEnd(&it));
  SceneObjectIteratorBegin(&it, kSceneObjectAnyFlag, 1);
  EXPECT_EQ(SceneObjectIteratorHandle(&it), c);
  SceneObjectReleaseByFlag(5, true);
  EXPECT_FALSE(SceneObjectIsActive(d));
  EXPECT_TRUE(SceneObjectIsActive(b));
}

// A kind whose release finishes a frame later (as the model kinds do).
std::vector<uint64_t> gDeferred;
TEST_F(SceneObjects, CreateFailureAndDeferredRelease) {
  // A create callback that fails must give the slot back, so the count returns to 0.
  GetSceneObjectKind(2)->create = [](uint64_t) { return false; };
  EXPECT_EQ(Make(2), 0u);
  EXPECT_EQ(SceneObjectCount(), 0);
  // This release only notes the handle. Until SceneObjectFinishRelease is called the object is no
  // longer active but its handle is still valid, so the slot cannot be reused yet.
  GetSceneObjectKind(1)->release = [](uint64_t h, bool) { gDeferred.push_back(h); };
  uint64_t h = Make(1);
  const uint64_t kept = h;
  SceneObjectRelease(&h, false);
  EXPECT_FALSE(SceneObjectIsActive(kept));
  EXPECT_TRUE(SceneObjectIsValid(kept));
  ASSERT_EQ(gDeferred.size(), 1u);
  SceneObjectFinishRelease(&gDeferred[0]);
  EXPECT_FALSE(SceneObjectIsValid(kept));
  EXPECT_EQ(gDeferred[0], 0u);
  gDeferred.clear();
}

TEST_F(SceneObjects, StateListCaptureRestoresTheFirstBeforeTheSecond) {
  const uint64_t a = Make(1), b = Make(0);
  // Restoring must bring back the earlier state and not simply show everything, so b has to stay
  // hidden at the end.
  SceneObjectGetParams(b)->flags |= kSceneFlagHidden;  // hidden before
  EffectStateList list;
  EffectStateListInit(&list, 0);
  EffectStateListCapture(&list);
  EXPECT_TRUE(SceneObjectIsSuspended(a));
  EXPECT_NE(SceneObjectGetParams(a)->flags & kSceneFlagHidden, 0u);
  // The first capture does not know c; the second one takes it in, and the restore must let it run
  // again.
  const uint64_t c = Make(1);  // made while captured
  EffectStateListCapture(&list);
  // The first capture was restored before the second was taken, so the
  // second remembers a as running and visible.
  EffectStateListRestore(&list);
  EXPECT_FALSE(SceneObjectIsSuspended(a));
  EXPECT_EQ(SceneObjectGetParams(a)->flags & kSceneFlagHidden, 0u);
  EXPECT_NE(SceneObjectGetParams(b)->flags & kSceneFlagHidden, 0u);
  EXPECT_FALSE(SceneObjectIsSuspended(c));
  EXPECT_FALSE(list.captured);
}

}  // namespace
