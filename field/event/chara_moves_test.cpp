// Scripted moves on characters of the pool: the ease-in (the factor worked
// out by hand), full speed at once without it, a replaced move restarting
// while a move right after another keeps its build-up, long steps landing
// exactly on the last point, the spline's point counts, the event skip,
// cancelling without the callback and the wait of kind 6.
#include "field/event/chara_moves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_test_util.h"
#include "field/event/script_hosts_test_util.h"
#include "field/event/person_script_commands.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "script/command_table.h"

namespace {

using field_event_test::Addr;
using field_event_test::Call;
using field_event_test::FloatSlot;

constexpr int kFlagEventSkipping = 30;

std::vector<std::pair<uint64_t, uint64_t>> gArrivals;
void Arrived(uint64_t chara, uint64_t user) { gArrivals.push_back({chara, user}); }

class CharaMovesTest : public field_event_test::TaskFixture {
 protected:
  void SetUp() override {
    InitCharaPool();
    ResetCharaMoves();
    RegisterCharaMoveCommands();
    gArrivals.clear();
    SetSystemFlag(kFlagEventSkipping, 0);
  }
  void TearDown() override {
    ResetCharaMoves();
    SetSystemFlag(kFlagEventSkipping, 0);
    script::ClearCommands();
    InitCharaPool();
  }
  static CharaHandle Make(int32_t person, Vec3 at) {
    CharaHandle c = 0;
    EXPECT_TRUE(CreateChara(&c, person));
    GetCharaObject(&c)->position = at;
    return c;
  }
  static const CharaMoveEntry* EntryOf(CharaHandle c) {
    const CharaMoves& m = GetCharaMoves();
    for (int32_t i = 0; i < m.count; ++i)
      if (m.entries[i].chara == c) return &m.entries[i];
    return nullptr;
  }
  static float Speed(CharaHandle c) {
    const Vec3& v = GetCharaObject(&c)->velocity;
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
};

TEST_F(CharaMovesTest, TheEaseFactorRisesToThreeQuartersAtHalfTimeAndToOneAtTheEnd) {
  struct Case {
    float elapsed, factor;
  } cases[] = {{0.0f, 0.0f}, {0.4999f, 0.75f}, {0.5f, 0.25f}, {0.75f, 0.7285534f}, {1.0f, 1.0f}, {3.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(CharaMoveEaseFactor(c.elapsed, 1.0f), c.factor, 1e-3f) << c.elapsed;
  EXPECT_FLOAT_EQ(CharaMoveEaseFactor(0.0f, 0.0f), 1.0f) << "no ease time: full speed";
}

TEST_F(CharaMovesTest, MovePosEasesInWhileMovePosExWithZeroStartsAtFullSpeed) {
  const CharaHandle a = Make(10, {0, 0, 0}), b = Make(20, {0, 0, 0});
  Call(53, {10, 0, 0, 1000, 300});
  Call(302, {20, 0, 0, 1000, 300, FloatSlot(0.0f)});
  EXPECT_FLOAT_EQ(EntryOf(a)->easeTime, 1.0f);
  CharaMovesFrame();
  // Elapsed 1/60: (1/60 + 1 - cos(pi/60)) / 2 of the speed.
  const float factor = (1.0f / 60 + 1 - std::cos(3.14159265f / 60)) / 2;
  EXPECT_NEAR(Speed(a), 300 * factor, 0.01f);
  EXPECT_FLOAT_EQ(Speed(b), 300.0f);
  EXPECT_NEAR(GetCharaObject(&b)->yawTarget, 0.0f, 1e-6f) << "faces its way (+z)";
  EXPECT_TRUE(IsCharaScriptMoving(a));
}

TEST_F(CharaMovesTest, AReplacedMoveRestartsWhileAMoveRightAfterAnotherKeepsItsBuildUp) {
  const CharaHandle a = Make(10, {0, 0, 0});
  const Vec3 far{0, 0, 5000};
  ASSERT_TRUE(StartCharaMove(a, &far, 1, 300, true, nullptr, 0));
  ASSERT_TRUE(SetCharaMoveEaseTime(a, 1.0f));
  for (int i = 0; i < 30; ++i) CharaMovesFrame();
  EXPECT_NEAR(EntryOf(a)->elapsed, 0.5f, 1e-4f);
  // Replaced while it runs: the build-up starts again.
  ASSERT_TRUE(StartCharaMove(a, &far, 1, 300, true, nullptr, 0));
  EXPECT_FLOAT_EQ(EntryOf(a)->elapsed, 0.0f);
  EXPECT_FLOAT_EQ(EntryOf(a)->easeTime, 0.0f);
  SetCharaMoveEaseTime(a, 1.0f);
  for (int i = 0; i < 12; ++i) CharaMovesFrame();
  // Ended and started again in the same run of queue 1: it goes on.
  StartCharaMove(a, nullptr, 0, 0, false, nullptr, 0);
  EXPECT_FALSE(IsCharaScriptMoving(a));
  ASSERT_TRUE(StartCharaMove(a, &far, 1, 300, true, nullptr, 0));
  EXPECT_NEAR(EntryOf(a)->elapsed, 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(EntryOf(a)->easeTime, 1.0f);
  // Two runs of queue 1 later it starts afresh.
  StartCharaMove(a, nullptr, 0, 0, false, nullptr, 0);
  TaskRunQueue(1);
  TaskRunQueue(1);
  ASSERT_TRUE(StartCharaMove(a, &far, 1, 300, true, nullptr, 0));
  EXPECT_FLOAT_EQ(EntryOf(a)->elapsed, 0.0f);
  EXPECT_FALSE(SetCharaMoveEaseTime(Make(11, {0, 0, 0}), 1.0f)) << "no move";
}

TEST_F(CharaMovesTest, ALongStepPassesSeveralSegmentsAndLandsOnTheLastPoint) {
  const CharaHandle a = Make(10, {0, 0, 0});
  const Vec3 points[3] = {{10, 5, 0}, {20, 5, 10}, {30, 5, 10}};
  ASSERT_TRUE(StartCharaMove(a, points, 3, 6000, true, Arrived, 77));
  const CharaMoveEntry* e = EntryOf(a);
  ASSERT_EQ(e->pointCount, 127u) << "min(32 x 4, 127)";
  const Vec3 last = e->path[126];
  GetCharaObject(&a)->velocity = {5, 0, 5};
  CharaMovesFrame();
  const CharaObject* o = GetCharaObject(&a);
  EXPECT_FLOAT_EQ(o->position.x, last.x);
  EXPECT_FLOAT_EQ(o->position.z, last.z);
  EXPECT_FLOAT_EQ(o->position.y, 0.0f) << "height stays without 3D movement";
  EXPECT_FLOAT_EQ(Speed(a), 0.0f);
  ASSERT_EQ(gArrivals.size(), 1u);
  EXPECT_EQ(gArrivals[0], std::make_pair(uint64_t(a), uint64_t(77)));
  EXPECT_FALSE(IsCharaScriptMoving(a));
  EXPECT_FALSE(TaskIsAlive(&GetCharaMoves().task));
}

TEST_F(CharaMovesTest, SplinePointCounts) {
  const CharaHandle a = Make(10, {0, 0, 0});
  std::vector<float> words;
  for (int k = 0; k < 130; ++k)
    for (float w : {float(k * 10), 0.0f, float((k % 7) * 15)}) words.push_back(w);
  // One point: a straight move as move_pos_ex.
  Call(372, {10, Addr(words.data() + 3), 1, 200, FloatSlot(0.5f)});
  const CharaMoveEntry* e = EntryOf(a);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->pointCount, 2u);
  EXPECT_FLOAT_EQ(e->path[1].x, 10.0f);
  EXPECT_FLOAT_EQ(e->easeTime, 0.5f);
  EXPECT_FLOAT_EQ(e->speed, 200.0f);
  Call(372, {10, Addr(words.data()), 2, 200, FloatSlot(0.5f)});
  EXPECT_EQ(EntryOf(a)->pointCount, 96u) << "32 x 3";
  // 130 points use the first 126: the same path as 126.
  Call(372, {10, Addr(words.data()), 126, 200, FloatSlot(0.5f)});
  const std::vector<Vec3> path126(EntryOf(a)->path.get(), EntryOf(a)->path.get() + 127);
  Call(372, {10, Addr(words.data()), 130, 200, FloatSlot(0.5f)});
  ASSERT_EQ(EntryOf(a)->pointCount, 127u);
  for (int k = 0; k < 127; ++k) EXPECT_FLOAT_EQ(EntryOf(a)->path[k].z, path126[size_t(k)].z) << k;
  // A count of 0 cancels.
  Call(372, {10, 0, 0, 200, FloatSlot(0.5f)});
  EXPECT_FALSE(IsCharaScriptMoving(a));
}

// move_pos_spline reads its points from either interpreter's data area (the
// CScript's little-endian floats, the DREMA program's big-endian ones) into
// the same path, whose last sample lies one step short of the last point; a
// count running past the area moves nobody.
TEST_F(CharaMovesTest, SplinePointsFromBothInterpreters) {
  const CharaHandle a = Make(10, {0, 0, 0});
  const std::string data = "pts: .float 10 0 20 30 0 40\n";
  script::commands::test::CScriptCaller cscript(data);
  script::commands::test::DremaCaller drema(data);
  std::vector<Vec3> ends;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "DREMA" : "CScript");
    for (uint64_t count : {2u, 200u}) {
      field_event_test::CallFrom(big, cscript, drema, 372,
                                 {10, Addr(big ? drema.At("pts") : cscript.At("pts")), count, 200, FloatSlot(0.5f)});
      const CharaMoveEntry* e = EntryOf(a);
      if (count == 2) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->pointCount, 96u);
        ends.push_back(e->path[e->pointCount - 1]);
        EXPECT_NEAR(ends.back().x, 30, 1);
        EXPECT_NEAR(ends.back().z, 40, 1);
        StartCharaMove(a, nullptr, 0, 0, false, nullptr, 0);
      } else {
        EXPECT_EQ(e, nullptr) << "points past the data area";
      }
    }
  }
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].x, ends[1].x) << "the same path from both";
  EXPECT_EQ(ends[0].z, ends[1].z);
}

TEST_F(CharaMovesTest, AnEventSkipLandsEveryMoverAtOnce) {
  const CharaHandle a = Make(10, {0, 0, 0}), b = Make(20, {100, 0, 0});
  const Vec3 pa{0, 40, 3000}, pb{-2000, 40, 0};
  StartCharaMove(a, &pa, 1, 100, true, Arrived, 1);
  StartCharaMove(b, &pb, 1, 100, true, Arrived, 2);
  SetSystemFlag(kFlagEventSkipping, 1);
  CharaMovesFrame();
  EXPECT_FLOAT_EQ(GetCharaObject(&a)->position.z, 3000.0f);
  EXPECT_FLOAT_EQ(GetCharaObject(&a)->position.y, 40.0f);
  EXPECT_FLOAT_EQ(GetCharaObject(&b)->position.x, -2000.0f);
  EXPECT_EQ(gArrivals.size(), 2u);
  EXPECT_EQ(GetCharaMoves().count, 0);
}

TEST_F(CharaMovesTest, CancelEndsWithoutTheCallbackAndTheWaitFollowsTheMove) {
  const CharaHandle a = Make(10, {0, 0, 0});
  const Vec3 p{0, 0, 3000};
  StartCharaMove(a, &p, 1, 100, true, Arrived, 1);
  uint64_t kind = 6, person = 10;
  EXPECT_TRUE(WaitPersonMoving(&kind, &person));
  Call(472, {10});
  EXPECT_FALSE(IsCharaScriptMoving(a));
  EXPECT_TRUE(gArrivals.empty());
  EXPECT_FALSE(WaitPersonMoving(&kind, &person)) << "stopped: velocity 0";
  GetCharaObject(&a)->velocity = {0.1f, 0, 0};
  EXPECT_TRUE(WaitPersonMoving(&kind, &person)) << "still sliding";
  // A move whose character goes finishes with its callback.
  StartCharaMove(a, &p, 1, 100, true, Arrived, 5);
  CharaHandle gone = a;
  ReleaseChara(&gone, true);
  CharaMovesFrame();
  ASSERT_EQ(gArrivals.size(), 1u);
  EXPECT_EQ(gArrivals[0].second, 5u);
}

TEST_F(CharaMovesTest, PausingStopsTheCharacterAndHoldsTheMove) {
  const CharaHandle a = Make(10, {0, 0, 0});
  const Vec3 p{0, 0, 3000};
  StartCharaMove(a, &p, 1, 100, true, nullptr, 0);
  CharaMovesFrame();
  EXPECT_GT(Speed(a), 0.0f);
  PauseCharaMove(a, true);
  EXPECT_FLOAT_EQ(Speed(a), 0.0f);
  const float elapsed = EntryOf(a)->elapsed;
  CharaMovesFrame();
  EXPECT_FLOAT_EQ(EntryOf(a)->elapsed, elapsed);
  PauseCharaMove(a, false);
  CharaMovesFrame();
  EXPECT_GT(EntryOf(a)->elapsed, elapsed);
}

// Both tables are full at 1024: the pool holds as many characters, so one
// goes (its entry stays until the task runs) to make room for a 1025th.
// The move table refuses it while an entry already there is still updated.
TEST_F(CharaMovesTest, TheMoveTableAndTheMovePastListHold1024Characters) {
  const Vec3 far{1000, 0, 0};
  std::vector<CharaHandle> all;
  for (CharaHandle c = 0; CreateChara(&c, 9); c = 0) all.push_back(c);
  ASSERT_EQ(all.size(), size_t(kCharaMovesMax));
  for (CharaHandle c : all) {
    ASSERT_TRUE(StartCharaMove(c, &far, 1, 10, false, nullptr, 0));
    ASSERT_TRUE(AddMoveOnNpc(c));
  }
  CharaHandle gone = all[5];
  ReleaseChara(&gone, true);
  const CharaHandle late = Make(10, {0, 0, 0});
  EXPECT_FALSE(StartCharaMove(late, &far, 1, 10, false, nullptr, 0));
  EXPECT_EQ(GetCharaMoves().count, kCharaMovesMax);
  EXPECT_EQ(EntryOf(late), nullptr);
  EXPECT_TRUE(StartCharaMove(all[0], &far, 1, 20, false, nullptr, 0)) << "an entry already there";
  // The move-past list never grows past its size: the newcomer takes the
  // stale slot.
  EXPECT_TRUE(AddMoveOnNpc(late));
  EXPECT_EQ(GetMoveOnNpcList().charas[5], late);
  EXPECT_EQ(GetMoveOnNpcList().count, kCharaMovesMax);
  ClearMoveOnNpc();
}

}  // namespace
