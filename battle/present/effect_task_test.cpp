// Battle effect tasks over a recording object port: placement (data in no
// cache, the lift, the data reference given back), the end modes, the
// long-life pack, fades, the attack-status schedule, pause bits and colour.
#include "battle/present/effect_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "battle/present/effect_manager.h"
#include "battle/present/effect_test_world.h"
#include "tools/packed_writer.h"

namespace {

using BTL::CBtlEffectTask;

// Stands in for the effect table with fixed answers. Rows 10 to 12 have bytes, which the fixture
// fills in, and the other answers are constants that the expected values below depend on.
struct Env : BTL::EffectEnv {
  std::map<int32_t, std::vector<uint8_t>> resident;
  // Blue is 0 on purpose in the colour test: with the base colour in play blue stays 0, and with
  // it switched off blue rises to the target's 1.
  float pattern[3] = {255.0f, 127.5f, 0.0f};
  // Tests that build a handle by hand put 77 in the high 32 bits and the slot in the low 32, so
  // this value and those expressions must change together.
  int32_t GetFrame() const override { return 77; }
  uint32_t GetRowCount() const override { return 20; }
  // Row 0 has to pass because the arrow test orders it, with data that comes from SetArrowSource
  // instead of this table.
  bool HasRow(int32_t row) const override { return row >= 0 && row <= 20; }
  // Row 3 falls below the limit, which gives the placement test an effect whose data is not there.
  bool IsResident(int32_t row) const override { return row >= 10; }
  // Row 12 alone is magic, so placing it is what turns IsAttackMagic on.
  uint32_t GetMagicKind(int32_t row) const override { return row == 12 ? 1 : 0; }
  // The view borrows the stored vector, so an entry must not be changed or erased while an effect
  // may still read it. A row without an entry gives an empty view.
  base::ByteView FindResident(int32_t row) const override {
    auto it = resident.find(row);
    return it == resident.end() ? base::ByteView() : base::ByteView(it->second.data(), it->second.size());
  }
  const float* GetColourPattern(int32_t, int32_t) const override { return pattern; }
  // No load is ever started, so a row that is not resident stays unready for the whole test.
  BTL::CDataObj* MakeLoad(uint32_t) override { return nullptr; }
};

// Records what tasks ask of the object system. Entries are never erased: Release only marks them
// dead, so a test can still read how an object ended after it has gone.
struct Port : BTL::EffectObjectPort {
  struct Object {
    bool alive = true;
    bool releasing = false;
    uint32_t flags = 0;
    float colour[4] = {};
    BTL::EffectObjectParams params;
    std::string name;
  };
  std::map<uint64_t, Object> objects;
  // Handles count up from 1, so 0 is never given out and a handle is never reused.
  uint64_t next = 1;
  uint64_t Create(const void*, size_t, const BTL::EffectObjectParams& p) override {
    objects[next].params = p;
    return next++;
  }
  // The count comes first because at() throws on an unknown handle, and operator[] cannot be used
  // in a const method.
  bool IsAlive(uint64_t h) const override { return objects.count(h) && objects.at(h).alive; }
  // Keeps the second argument as well, since it is all that tells end mode 1 from mode 0 in the
  // end mode test.
  void Release(uint64_t h, bool releasing) override {
    objects[h].alive = false;
    objects[h].releasing = releasing;
  }
  void SetColour(uint64_t h, const float c[4]) override { std::memcpy(objects[h].colour, c, 16); }
  // Sets or clears just the bits in f: with flags 0x21 and f 0x20, off leaves 0x01.
  void SetFlag(uint64_t h, uint32_t f, bool on) override {
    objects[h].flags = on ? objects[h].flags | f : objects[h].flags & ~f;
  }
  void SetScriptFlag(uint64_t, bool) override {}
  // Hands out the recorded matrix itself, so writes by a task or a test are seen by both. The
  // pointer stays good because map nodes do not move, and a released object still has its matrix.
  Matrix4* GetMatrix(uint64_t h) override { return objects.count(h) ? &objects[h].params.world : nullptr; }
};

// A unit exists for these tests exactly when it has an entry in aims; without one the position
// queries fail and leave the output alone.
struct Units : BTL::EffectUnitPort {
  std::map<int32_t, Vec3> aims;
  bool GetAimPoint(int32_t unit, Vec3* out) const override {
    if (!aims.count(unit)) return false;
    *out = aims.at(unit);
    return true;
  }
  bool GetWorldMatrix(int32_t unit, Matrix4* out) const override {
    if (!aims.count(unit)) return false;
    // Translation only, so the unit's position lands in m[3][0] to m[3][2] and its axes stay those
    // of the world.
    MtxTranslation(out, aims.at(unit).x, aims.at(unit).y, aims.at(unit).z);
    return true;
  }
  bool GetCamera(Vec3*, Vec3*) const override { return false; }
  // One value for every unit; the arrow test switches it between 0 and 52 to choose the spread.
  int32_t weapon = 0;
  int32_t GetWeaponValue(int32_t) const override { return weapon; }
  bool voiceAction = false;
  bool IsVoiceActionRunning() const override { return voiceAction; }
};

// Builds a fresh manager over the three ports for each test. The ports are members and the manager
// is deleted in TearDown, so they outlive it and can be used while it shuts down.
struct EffectTasks : ::testing::Test {
  Units units;
  Env env;
  Port port;
  BTL::CBtlEffectManagerTask* m = nullptr;
  BTL::EffectPlaceContext ctx;
  void SetUp() override {
    // The three packs differ only in their archive name, so it is the name that makes row 11
    // long-lived and row 10 not.
    env.resident[10] = tools::WritePackedStored(effect_test::Pack("E_A001"));
    env.resident[11] = tools::WritePackedStored(effect_test::Pack("E_M820"));
    env.resident[12] = tools::WritePackedStored(effect_test::Pack("E_MAGIC"));
    m = new BTL::CBtlEffectManagerTask(nullptr, &env);
    m->SetObjectPort(&port);
    m->SetUnitPort(&units);
  }
  void TearDown() override { delete m; }
  // Orders kind 0 for owner 1 and places it at once. EXPECT is used because ASSERT needs a
  // function returning void, so a failed placement is reported but the task is still returned.
  CBtlEffectTask* Placed(int32_t row) {
    CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(row, 0, 1));
    EXPECT_TRUE(t->Place(nullptr, false, ctx));
    return t;
  }
};

TEST_F(EffectTasks, PlacementLiftsAndGivesTheReferenceBack) {
  CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  // The order itself takes the reference on the row's data; placement gives it back, which is why
  // the count is 0 after Place.
  EXPECT_EQ(m->GetResidentCount(10), 1);
  // Command 3 carries a position, here (1, 2, 3).
  t->AddGenerateCommand({3, 1, 2, 3});
  ASSERT_TRUE(t->Place(nullptr, false, ctx));
  EXPECT_TRUE(t->IsGenerated());
  EXPECT_EQ(m->GetResidentCount(10), 0);
  const Matrix4& w = port.objects[t->GetObjectHandle()].params.world;
  EXPECT_FLOAT_EQ(w.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(w.m[3][1], 5.0f);  // 2 + the 3.0 lift
  EXPECT_FLOAT_EQ(w.m[3][2], 3.0f);
  // Colour pattern /255: (1, 0.5, 0).
  EXPECT_NEAR(port.objects[t->GetObjectHandle()].params.colour[1], 0.5f, 1e-5);
  // A row whose data is in no cache is not placed and keeps its reference.
  CBtlEffectTask* u = m->GetEffectTask(m->OrderEffect(3, 0, 1));
  EXPECT_FALSE(u->IsReady());
  EXPECT_FALSE(u->Place(nullptr, false, ctx));
  EXPECT_FALSE(u->IsGenerated());
  EXPECT_TRUE(u->GetEffectFlags() & CBtlEffectTask::kHoldsData);
  // Still the one object from the first effect: the refused placement never got as far as Create.
  EXPECT_EQ(port.objects.size(), 1u);
  // Magic rows enter the magic list while placed.
  CBtlEffectTask* magic = Placed(12);
  EXPECT_TRUE(m->IsAttackMagic());
  // With true as its first argument Destroy acts at once, so the magic list is already empty on
  // the next line without an update.
  magic->Destroy(true, false);
  EXPECT_FALSE(m->IsAttackMagic());
}

TEST_F(EffectTasks, EndModes) {
  struct Case {
    int32_t mode, fade;
    // Updates after Destroy until the object goes (-1: not within 100); a
    // fade of 10 from frame 5 ends at frame 15, on the eleventh update.
    int releasedAfter;
    // The value the port's Release should receive; it is true for mode 1 alone.
    bool releasing;
  };
  // Modes 3 and 4 with fade length 0 behave like mode 0 here: Destroy itself releases the object
  // and the loop below runs zero times. Modes 0 and 1 ignore the fade of 10.
  for (const Case& c : {Case{0, 10, 0, false}, Case{1, 10, 0, true}, Case{2, 10, -1, false}, Case{3, 10, 11, false},
                        Case{3, 0, 0, false}, Case{4, 10, 11, false}, Case{4, 0, 0, false}}) {
    CBtlEffectTask* t = Placed(10);
    t->SetEndMode(c.mode, c.fade);
    // Brings the effect to frame 5 first, so that a fade which counted from frame 0 instead of
    // from Destroy would end too early and be caught.
    for (int i = 0; i < 5; ++i) t->Update();
    t->Destroy(false, false);
    EXPECT_TRUE(t->IsEnding());
    int updates = 0;
    // The cap of 100 is what lets mode 2, which keeps its object, leave the loop.
    while (port.IsAlive(t->GetObjectHandle()) && updates < 100) {
      t->FrameUpdate();  // the sound fades with the object
      t->Update();
      ++updates;
    }
    const Port::Object& o = port.objects[t->GetObjectHandle()];
    if (c.releasedAfter < 0) {
      EXPECT_TRUE(o.alive) << c.mode;
    } else {
      EXPECT_EQ(updates, c.releasedAfter) << "mode " << c.mode << " fade " << c.fade;
      EXPECT_EQ(o.releasing, c.releasing) << c.mode;
      // Checked only where a fade really ran; in modes 0 to 2 and at length 0 the alpha is not
      // part of the contract tested here.
      if (c.fade > 0 && c.mode >= 3) EXPECT_EQ(t->GetFadeAlpha(), 0.0f) << c.mode;
      // One more pass after the object has gone, because the task stops its sound and counts as
      // dead only once it has run again.
      t->FrameUpdate();
      t->Update();
      EXPECT_TRUE(t->GetSoundTask().IsStopped()) << c.mode;
      EXPECT_TRUE(t->IsDead()) << c.mode;
    }
    // Ends whatever is left before the next case; mode 2 still has a living object at this point.
    t->Destroy(true, false);
  }
}

TEST_F(EffectTasks, LongLifePackEndsAtFrame180) {
  CBtlEffectTask* t = Placed(11);
  EXPECT_TRUE(t->IsLongLife());
  EXPECT_EQ(t->GetEndFrame(), 180);
  CBtlEffectTask* plain = Placed(10);
  EXPECT_FALSE(plain->IsLongLife());
  int updates = 0;
  // The plain effect takes the same updates as a control, and the cap of 400 turns an effect that
  // never ends into a failed count instead of a hang.
  while (port.IsAlive(t->GetObjectHandle()) && updates < 400) {
    t->Update();
    plain->Update();
    ++updates;
  }
  EXPECT_EQ(updates, 182);  // frame 180 reached: ending; released on the next update
  EXPECT_TRUE(port.IsAlive(plain->GetObjectHandle()));
}

TEST_F(EffectTasks, FadesScheduleAndPauses) {
  CBtlEffectTask* t = Placed(10);
  // Fade length 0: out and back in within one frame each.
  t->SetFadeOut(true);
  t->Update();
  EXPECT_EQ(t->GetFadeAlpha(), 0.0f);
  t->SetFadeOut(false);
  t->Update();
  EXPECT_EQ(t->GetFadeAlpha(), 1.0f);
  t->SetFadeLength(4);
  t->SetFadeOut(true);
  // One frame of a four-frame fade takes off a quarter: 1 - 1/4 = 0.75.
  t->Update();
  EXPECT_FLOAT_EQ(t->GetFadeAlpha(), 0.75f);
  // Schedule: past frames and the 33rd entry refused; due entries set the
  // status, the last one winning.
  const int32_t now = int32_t(t->GetFrame());
  EXPECT_FALSE(t->AddAttackStatusSet(now - 1, 5));
  // Even i are due at now + 1 with statuses 100, 102 up to 130, odd i at now + 2 with 101 up to
  // 131. All 32 are accepted, which fills the schedule.
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(t->AddAttackStatusSet(now + 1 + (i % 2), 100 + i));
  EXPECT_FALSE(t->AddAttackStatusSet(now + 1, 999));
  // The frame becomes now + 1, so only the even entries are due. The last of them is i = 30, hence
  // 130; 131 still waits for the next frame.
  t->Update();
  t->PostUpdate();
  EXPECT_EQ(t->GetAttackStatusId(), 130);
  // Pause bit 3 holds the frame counter; bit 5 does not.
  const uint32_t f = t->GetFrame();
  t->SetPauseBit(true);
  t->Update();
  EXPECT_EQ(t->GetFrame(), f);
  EXPECT_TRUE(port.objects[t->GetObjectHandle()].flags & BTL::EffectObjectPort::kPause);
  // Nothing lifts the pause before this, yet the frame count goes on by one.
  t->SetStateBit(true, CBtlEffectTask::kFrozenEnding);
  t->Update();
  EXPECT_EQ(t->GetFrame(), f + 1);
}

TEST_F(EffectTasks, ColourMultipliesBaseScriptTargetAndFade) {
  CBtlEffectTask* t = Placed(10);  // base (1, 0.5, 0, 1)
  t->SetScriptColour(1, 0.5f);
  t->SetScriptColour(3, 0.8f);
  const float target[4] = {0.5f, 1.0f, 1.0f, 0.5f};
  t->SetTargetColour(target);
  t->SetFadeLength(2);
  t->SetFadeOut(true);
  // Half of a two-frame fade. It multiplies alpha only: red stays 1 * 0.5 = 0.5, green is 0.5 *
  // 0.5 = 0.25, and alpha is 0.8 * 0.5 * 0.5 = 0.2.
  t->Update();  // fade alpha 0.5
  float c[4];
  t->ComputeColour(c);
  EXPECT_FLOAT_EQ(c[0], 0.5f);
  EXPECT_FLOAT_EQ(c[1], 0.25f);
  EXPECT_FLOAT_EQ(c[2], 0.0f);
  EXPECT_FLOAT_EQ(c[3], 0.8f * 0.5f * 0.5f);
  // Without the base, green is script 0.5 times target 1, and blue is the target's 1 instead of 0.
  t->SetEffectFlags(CBtlEffectTask::kNoBaseColour, true);
  t->ComputeColour(c);
  EXPECT_FLOAT_EQ(c[1], 0.5f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);
  // ComputeColour only calculates; the manager's update is what sends the colour to the port.
  m->EffectUpdate();
  EXPECT_FLOAT_EQ(port.objects[t->GetObjectHandle()].colour[2], 1.0f);
}

TEST_F(EffectTasks, EffectSoundsPlayQuieterWhileAVoiceActionRuns) {
  // Going back to true at the end shows that the scale follows the state in both directions and is
  // not applied on top of its last value.
  for (const bool running : {true, false, true}) {
    units.voiceAction = running;
    m->EffectUpdate();
    EXPECT_FLOAT_EQ(m->GetSoundScale(), running ? 0.8f : 1.0f) << running;
  }
}

using EffectMoves = EffectTasks;
using BTL::CBtlEffectMoveTask;

// Matrices here keep their translation in the fourth row.
Vec3 Origin(const Matrix4& w) { return {w.m[3][0], w.m[3][1], w.m[3][2]}; }

TEST_F(EffectMoves, LinearFlightStartsOnTheSecondUpdateAndCurvesDown) {
  CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  CBtlEffectMoveTask* mv = t->GetMoveTask();
  // Mode and speed are set before Place because placement starts the move task.
  mv->SetMode(CBtlEffectMoveTask::kLinear);
  mv->SetSpeed(40.0f);
  mv->SetVerticalAcceleration(-0.1f);
  ASSERT_TRUE(t->Place(nullptr, false, ctx));
  EXPECT_TRUE(mv->IsStarted());
  Matrix4* w = t->GetObjectMatrix();
  const Vec3 placed = Origin(*w);
  EXPECT_FLOAT_EQ(placed.y, 3.0f);
  t->FrameUpdate();
  // Compares the 12 bytes of the position exactly, so even a tiny drift on the first update fails.
  EXPECT_EQ(std::memcmp(&placed, w->m[3], sizeof placed), 0);  // unchanged on the first update
  float lastY = placed.y, lastDy = 0.0f, lastSpeed = 40.0f;
  for (int i = 0; i < 40; ++i) {
    t->FrameUpdate();
    const Vec3 p = Origin(*w);
    const float dy = p.y - lastY;
    // The first two steps only fill lastDy and lastSpeed; from the third on there is a real
    // earlier step to compare with.
    if (i > 1) {
      EXPECT_LT(dy, lastDy) << i;                 // curving downwards
      EXPECT_GT(mv->GetSpeed(), lastSpeed) << i;  // speed grows as the velocity turns
    }
    lastDy = dy;
    lastY = p.y;
    lastSpeed = mv->GetSpeed();
  }
  EXPECT_LT(lastY, 3.0f);
  // Flat flight at 40 a step would cover 1600 in 40 steps, so 1200 leaves room for the curve.
  EXPECT_GT(Origin(*w).x, 40.0f * 30);
  // A negative speed is stored as 0 and does not reverse the flight.
  mv->SetSpeed(-5.0f);
  EXPECT_EQ(mv->GetSpeed(), 0.0f);
}

TEST_F(EffectMoves, HomingTurnsOnlyWithinItsAngleLimit) {
  // The effect starts at the origin lifted to y 3, level with this point, and flies along +x, so
  // the turn needed is about 1.571 radians in the ground plane.
  units.aims[7] = {0, 3, 100};  // 90 degrees to the left of the flight
  for (float limit : {1.0f, 2.0f}) {
    CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(10, 0, 1));
    CBtlEffectMoveTask* mv = t->GetMoveTask();
    mv->SetMode(CBtlEffectMoveTask::kLinear);
    mv->SetSpeed(1.0f);
    mv->AddHomingFlags(1);
    mv->SetHomingUnit(7);
    mv->SetHomingAngleLimit(limit);
    mv->SetHomingTurnStep(0.1f);
    ASSERT_TRUE(t->Place(nullptr, false, ctx));
    t->FrameUpdate();
    // The second update is the first that moves, and so the first that can turn.
    t->FrameUpdate();
    // A limit of 1.0 is below 1.571, so the direction must not change at all. With 2.0 it turns by
    // one step of 0.1, giving z = sin(0.1), about 0.0998.
    if (limit < kHalfPi) {
      EXPECT_FLOAT_EQ(mv->GetDirection().x, 1.0f);
      EXPECT_FLOAT_EQ(mv->GetDirection().z, 0.0f);
    } else {
      EXPECT_NEAR(mv->GetDirection().z, std::sin(0.1f), 1e-3);
    }
    t->Destroy(true, false);
  }
}

TEST_F(EffectMoves, GroundFollowAndPause) {
  // Ground: a source at y 2.9 hides the effect.
  CBtlEffectTask* source = Placed(10);
  Matrix4* sm = source->GetObjectMatrix();
  // Written through the live matrix, so the source moves without being placed again.
  sm->m[3][1] = 2.9f;
  CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  CBtlEffectMoveTask* mv = t->GetMoveTask();
  mv->SetMode(CBtlEffectMoveTask::kGround);
  ASSERT_TRUE(t->Place(nullptr, false, ctx));
  mv->SetGroundSource(uint64_t(77) << 32 | source->GetSlot());  // every handle here has serial 77
  t->FrameUpdate();
  EXPECT_TRUE(port.objects[t->GetObjectHandle()].flags & 0x20);
  // Above the ground with the axis pointing down: shown, on the ground.
  sm->m[3][1] = 10.0f;
  // The ground point is at y 0, so the effect ends at 0 + 3 with the lift of its placement.
  mv->SetGroundAxis({0, -1, 0});
  t->FrameUpdate();
  EXPECT_FALSE(port.objects[t->GetObjectHandle()].flags & 0x20);
  EXPECT_NEAR(t->GetObjectMatrix()->m[3][1], 3.0f, 1e-4);  // A keeps its lift over the ground point

  // Follow with flags 0: the result is A.
  CBtlEffectTask* f = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  f->SetTarget(7);
  units.aims[7] = {4, 5, 6};
  CBtlEffectMoveTask* fm = f->GetMoveTask();
  fm->SetMode(CBtlEffectMoveTask::kFollow);
  fm->SetFollowFlags(0);
  f->AddGenerateCommand({3, 1, 1, 1});
  ASSERT_TRUE(f->Place(nullptr, false, ctx));
  // The target at (4, 5, 6) is left out: the result is the generated (1, 1, 1) plus the lift, so y
  // is 4.
  f->FrameUpdate();
  const Vec3 o = Origin(*f->GetObjectMatrix());
  EXPECT_FLOAT_EQ(o.x, 1.0f);
  EXPECT_FLOAT_EQ(o.y, 4.0f);
  // X becomes 1 + 4 = 5, while y stays 4 because its flag is not set.
  fm->SetFollowFlags(CBtlEffectMoveTask::kKeepX | CBtlEffectMoveTask::kKeepZ);
  f->FrameUpdate();
  EXPECT_FLOAT_EQ(Origin(*f->GetObjectMatrix()).x, 5.0f);
  EXPECT_FLOAT_EQ(Origin(*f->GetObjectMatrix()).y, 4.0f);

  // Paused: no move and no frame count, unless keep running.
  CBtlEffectTask* p = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  CBtlEffectMoveTask* pm = p->GetMoveTask();
  pm->SetMode(CBtlEffectMoveTask::kLinear);
  pm->SetSpeed(1.0f);
  ASSERT_TRUE(p->Place(nullptr, false, ctx));
  // One counted frame before the pause, which is why GetFrame must read 1 in both checks below.
  p->FrameUpdate();
  p->SetPauseBit(true);
  const float x = Origin(*p->GetObjectMatrix()).x;
  for (int i = 0; i < 3; ++i) p->FrameUpdate();
  EXPECT_EQ(pm->GetFrame(), 1u);
  EXPECT_FLOAT_EQ(Origin(*p->GetObjectMatrix()).x, x);
  pm->SetKeepRunning(true);
  p->FrameUpdate();
  EXPECT_GT(Origin(*p->GetObjectMatrix()).x, x);
  EXPECT_EQ(pm->GetFrame(), 1u);  // moving, but not counting
}

using EffectHits = EffectTasks;

TEST_F(EffectHits, HitRecordRulesByFlags) {
  struct Case {
    uint32_t flags;
    uint64_t shape;
    int32_t defender, attack;
    // What HasHitRecord should return, which under kHitRecordedOnly also means blocked for a unit
    // that has no record.
    bool hit;
  };
  // Recorded: shape 1 hit unit 5 with attack 9. The target is unit 5.
  const uint32_t b25 = CBtlEffectTask::kHitOncePerAttack, b26 = CBtlEffectTask::kHitOnceSplitDone,
                 b28 = CBtlEffectTask::kHitRecordedOnly, b29 = CBtlEffectTask::kBlowLock;
  // With no flags shape, unit and attack must all match. The two once-only flags drop the shape,
  // and adding kBlowLock drops the attack too, but for the target alone.
  for (const Case& c : {
           Case{0, 1, 5, 9, true},
           Case{0, 2, 5, 9, false},
           Case{0, 1, 5, 8, false},  // exact match only
           Case{b25, 2, 5, 9, true},
           Case{b25, 2, 5, 8, false},       // any shape
           Case{b25 | b29, 2, 5, 8, true},  // the target: always
           Case{b25 | b29, 2, 6, 9, false},
           Case{b26, 2, 5, 9, true},
           Case{b26, 1, 6, 9, false},
           Case{b28, 1, 6, 9, true},  // never recorded: blocked
           Case{b28, 2, 5, 9, false},
           Case{b28, 1, 5, 8, false},
           Case{b28, 1, 5, 9, true},
       }) {
    // A new effect for each case, since records and flags would otherwise carry over.
    CBtlEffectTask* t = Placed(10);
    t->SetTarget(5);
    t->SetEffectFlags(c.flags, true);
    t->AddHitRecord(1, 5, 9, false);
    EXPECT_EQ(t->HasHitRecord(c.shape, c.defender, c.attack), c.hit)
        << std::hex << c.flags << std::dec << " shape " << c.shape << " unit " << c.defender << " attack " << c.attack;
    t->Destroy(true, false);
  }
}

TEST_F(EffectHits, RecordsAgeOutAndAreShared) {
  CBtlEffectTask* t = Placed(10);
  CBtlEffectTask* link = Placed(10);
  t->AddHitLink(uint64_t(77) << 32 | link->GetSlot());
  t->SetHitRecordLifetime(10);
  // The last argument shares the record with linked effects. Each holds its own copy, so when this
  // one expires the link's stays.
  t->AddHitRecord(1, 5, 9, true);
  EXPECT_TRUE(link->HasHitRecord(1, 5, 9));
  // Lifetime 10 means nine post updates leave the record in place and the tenth removes it.
  for (int i = 0; i < 9; ++i) t->PostUpdate();
  EXPECT_TRUE(t->HasHitRecord(1, 5, 9));
  t->PostUpdate();
  EXPECT_FALSE(t->HasHitRecord(1, 5, 9));
  EXPECT_TRUE(link->HasHitRecord(1, 5, 9));  // lifetime 0: kept
}

TEST_F(EffectHits, OnHitBehaviourFourEndsOnTheFourthHit) {
  CBtlEffectTask* t = Placed(10);
  t->SetEndMode(0, 0);
  // A value of 3 allows three hits; the fourth ends the effect.
  t->SetOnHit(4, 3);
  for (int hit = 1; hit <= 4; ++hit) {
    t->OnHit();
    t->PreUpdate();
    EXPECT_EQ(t->IsEnding(), hit == 4) << hit;
  }
}

TEST_F(EffectHits, SplittingArrowSplitsOnceIntoFive) {
  // The manager is given a view of these bytes, so the vector must stay alive through both passes
  // of the loop.
  const std::vector<uint8_t> arrow = tools::WritePackedStored(effect_test::Pack("ARROW"));
  m->SetArrowSource(base::ByteView(arrow.data(), arrow.size()));
  for (int32_t weapon : {0, 52}) {
    units.weapon = weapon;
    CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(0, 5, 1));
    ASSERT_TRUE(t->Place(nullptr, false, ctx));
    ASSERT_NE(t->GetObjectMatrix(), nullptr);
    t->AddHitRecord(1, 5, 9, false);
    // Taken anew in each pass, because the five arrows are found by index, from before to before +
    // 4.
    const uint32_t before = m->GetEffectCount();
    t->OnHit();
    t->OnHit();  // only the first hit splits
    ASSERT_EQ(m->GetEffectCount(), before + 5);
    // 5 degrees for weapon 52 and 15 otherwise, in radians.
    const float step = weapon == 52 ? 0.08726646f : 0.2617994f;
    for (uint32_t i = 0; i < 5; ++i) {
      CBtlEffectTask* a = m->GetEffectByIndex(before + i);
      EXPECT_EQ(a->GetKind(), 1);
      ASSERT_EQ(a->Commands().size(), 1u);
      // The middle arrow, i = 2, keeps the heading. The others fan out to -30, -15, 15 and 30
      // degrees, or -10, -5, 5 and 10 for weapon 52.
      EXPECT_NEAR(a->Commands()[0].b, (float(i) - 2.0f) * step, 1e-6);
      EXPECT_TRUE(a->HasHitRecord(2, 5, 9));  // inherited, any shape
      EXPECT_EQ(a->GetAttackStatusId(), 1537);
      EXPECT_EQ(a->GetEndFrame(), 120);
    }
    // An arrow at y <= 0 is destroyed at its first post update.
    CBtlEffectTask* a = m->GetEffectByIndex(before);
    a->GetObjectMatrix()->m[3][1] = 0.0f;
    a->PostUpdate();
    EXPECT_TRUE(a->IsEnding());
    // Its neighbour has not been lowered, which shows that the height and not the post update
    // itself ends an arrow.
    CBtlEffectTask* b = m->GetEffectByIndex(before + 1);
    b->PostUpdate();
    EXPECT_FALSE(b->IsEnding());
    for (uint32_t i = 0; i < m->GetEffectCount(); ++i) m->GetEffectByIndex(i)->Destroy(true, false);
  }
}

TEST_F(EffectTasks, CameraFindsPlacedEffects) {
  CBtlEffectTask* t = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  const uint64_t h = uint64_t(77) << 32 | t->GetSlot();
  Vec3 p;
  float facing = 0;
  EXPECT_FALSE(m->FindEffectPlacement(h, &p, &facing));  // not placed yet
  struct Case {
    float yaw, facing;
  };
  // Both signs are tried, so a facing that lost its sign or was mirrored would fail.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{-0.5f, -0.5f}, Case{0.0f, 0.0f}}) {
    CBtlEffectTask* e = m->GetEffectTask(m->OrderEffect(10, 0, 1));
    // Command 2 carries a rotation, with the yaw as its second value.
    e->AddGenerateCommand({2, 0, c.yaw, 0});
    e->AddGenerateCommand({3, 1, 2, 3});
    ASSERT_TRUE(e->Place(nullptr, false, ctx));
    ASSERT_TRUE(m->FindEffectPlacement(uint64_t(77) << 32 | e->GetSlot(), &p, &facing));
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_NEAR(facing, c.facing, 1e-3) << c.yaw;  // the facing of the placement's own turn
    ASSERT_TRUE(m->FindEffectSlotPosition(int32_t(e->GetSlot()), &p));
    EXPECT_FLOAT_EQ(p.x, 1.0f);
  }
  // Slots outside the table, above or below, are refused instead of being read.
  EXPECT_FALSE(m->FindEffectSlotPosition(600, &p));
  EXPECT_FALSE(m->FindEffectSlotPosition(-1, &p));
}

TEST_F(EffectTasks, ParameterChannels) {
  CBtlEffectTask* t = Placed(10);
  // The same value is passed in three forms: signed, unsigned and float. Channel 36 scales by 255,
  // so 255 reads back as 1 in both outputs.
  t->SetChannel(36, 255, 255, 255.0f);
  float f = 0;
  int32_t i = -1;
  t->GetChannel(36, &i, &f);
  EXPECT_FLOAT_EQ(f, 1.0f);
  EXPECT_EQ(i, 1);
  // The first move channel creates the move task; later ones reuse it.
  EXPECT_EQ(t->FindMoveTask(), nullptr);
  t->SetChannel(15, 40, 40, 40.0f);
  BTL::CBtlEffectMoveTask* mv = t->FindMoveTask();
  ASSERT_NE(mv, nullptr);
  // The speed clamp also holds when the value comes through a channel.
  t->SetChannel(15, -3, uint32_t(-3), -3.0f);
  EXPECT_EQ(t->FindMoveTask(), mv);
  EXPECT_EQ(mv->GetSpeed(), 0.0f);
  // Channel 3 after Destroy leaves the end mode; 3-8 have no getter; 31, 53
  // and 71 no setter.
  t->SetChannel(4, 10, 10, 10.0f);
  t->SetChannel(3, 3, 3, 3.0f);
  // A value no channel would give; finding it unchanged proves that the getter wrote nothing.
  i = -7;
  t->GetChannel(3, &i, nullptr);
  EXPECT_EQ(i, -7);
  t->SetChannel(31, 99, 99, 99.0f);
  t->GetChannel(31, &i, nullptr);
  EXPECT_EQ(i, 1);  // the owner
  // Channel 56 without a live object changes nothing and reads 0.
  CBtlEffectTask* unplaced = m->GetEffectTask(m->OrderEffect(10, 0, 1));
  unplaced->SetChannel(56, 5, 5, 5.0f);
  // Either output may be null when only the other is wanted.
  unplaced->GetChannel(56, nullptr, &f);
  EXPECT_EQ(f, 0.0f);
  t->SetChannel(56, 5, 5, 5.0f);
  t->GetChannel(56, nullptr, &f);
  EXPECT_EQ(f, 5.0f);
  // Unknown channels do nothing.
  t->SetChannel(500, 1, 1, 1.0f);
  i = -9;
  t->GetChannel(500, &i, nullptr);
  EXPECT_EQ(i, -9);
}

}  // namespace
