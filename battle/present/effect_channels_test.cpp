// Pointer and unit channels of battle effects: what they read from the
// caller's memory (byte order, outside memory), what group boot commands
// may name, units by script argument; and the effect's work with its owner
// and units: refresh, blow collection and follow-ups, owner-motion
// endings, hit shapes, darkening, time stops and pause.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "battle/core/stage/stage_color.h"
#include "battle/present/effect_task.h"
#include "battle/present/effect_test_world.h"
#include "script/drema/drema_handles.h"

namespace {

using BTL::CBtlEffectTask;

struct EffectChannels : ::testing::Test {
  effect_test::World w;
  effect_test::Memory mem;
};

TEST_F(EffectChannels, PointerChannelsReadTheCallersMemoryInItsByteOrder) {
  CBtlEffectTask* t = w.Placed(10);
  mem.Words(0x1000, {0.0f, 0.6f, 0.8f}, false);
  mem.Words(0x2000, {0.0f, 0.0f, 1.0f}, true);
  t->SetPointerChannel(14, 0x1000, mem);
  EXPECT_FLOAT_EQ(t->FindMoveTask()->GetDirection().y, 0.6f);
  t->SetPointerChannel(14, 0x2000, mem);  // a script image: big-endian words
  EXPECT_FLOAT_EQ(t->FindMoveTask()->GetDirection().z, 1.0f);
  t->SetPointerChannel(14, 0x3000, mem);  // outside: unchanged
  EXPECT_FLOAT_EQ(t->FindMoveTask()->GetDirection().z, 1.0f);
  mem.Words(0x4000, {1.0f, 2.0f}, false);  // too short for three words
  t->SetPointerChannel(14, 0x4000, mem);
  EXPECT_FLOAT_EQ(t->FindMoveTask()->GetDirection().z, 1.0f);
  // 64-bit handles, swapped as one value in an image.
  CBtlEffectTask* other = w.Order(11);
  const uint64_t h = uint64_t(77) << 32 | other->GetSlot();
  mem.Handle(0x5000, h, true);
  t->SetPointerChannel(42, 0x5000, mem);
  EXPECT_EQ(t->GetBlowLinkEffect(), h);
  mem.Handle(0x6000, 0xabcdef, false);
  t->SetPointerChannel(51, 0x6000, mem);
  EXPECT_EQ(t->GetGroundMarker(), 0xabcdefu);
  // Channel 73 writes the direction back in the memory's own order.
  mem.Words(0x7000, {9, 9, 9}, true);
  t->SetPointerChannel(73, 0x7000, mem);
  EXPECT_EQ(base::LoadU32BE(mem.ranges[0x7000].bytes.data() + 8), 0x3f800000u);
}

TEST_F(EffectChannels, IntegerPointersNameOnlyHandlesIntoALoadedImage) {
  CBtlEffectTask* t = w.Placed(10);
  // A plain number is never followed as an address.
  float words[3] = {0.0f, 1.0f, 0.0f};
  const uint32_t low = uint32_t(reinterpret_cast<uintptr_t>(words));
  for (uint32_t channel : {13u, 14u, 33u, 42u, 45u, 51u, 55u, 64u, 65u, 66u, 73u})
    t->SetChannel(channel, int32_t(low), low, 0.0f);
  EXPECT_FLOAT_EQ(t->FindMoveTask()->GetDirection().x, 1.0f);
  EXPECT_EQ(t->GetGroundMarker(), 0u);
  // A registered handle to memory that is no loaded image is refused too.
  const uint32_t handle = DremaRegisterPtr(reinterpret_cast<uintptr_t>(words));
  ASSERT_NE(handle, 0u);
  t->SetChannel(14, int32_t(handle), handle, 0.0f);
  EXPECT_FLOAT_EQ(t->FindMoveTask()->GetDirection().x, 1.0f);
  DremaReleaseHandles(reinterpret_cast<uintptr_t>(words), reinterpret_cast<uintptr_t>(words) + sizeof words);
  // Group boot commands reach channels the same way.
  const uint64_t hg = w.m->CreateEffectGroup(1, 1, 1);
  BTL::CBtlEffectGroupTask* g = w.m->GetEffectGroup(hg);
  g->RegistEffectGroupEffect(uint64_t(77) << 32 | t->GetSlot());
  g->AddGroupCommand({0, 3, -1, 51, low, 0});
  g->Boot(nullptr);
  g->Update();
  EXPECT_EQ(t->GetGroundMarker(), 0u);
}

TEST_F(EffectChannels, FloatChannelsReadAsIntegersStayInRange) {
  // A script may set any float; the integer output is held to the int range.
  CBtlEffectTask* t = w.Placed(10);
  struct Case {
    uint32_t channel;
    float set;
    int32_t want;
  };
  for (const Case& c : {Case{36, 1e30f, INT32_MAX}, Case{37, -1e30f, INT32_MIN}, Case{38, NAN, 0},
                        Case{56, 3e12f, INT32_MAX}, Case{57, -7.9f, -7},
                        // The largest float below 2^31 is an int of its own.
                        Case{58, 2147483520.0f, 2147483520}}) {
    t->SetChannel(c.channel, 0, 0, c.set);
    int32_t i = 1;
    t->GetChannel(c.channel, &i, nullptr);
    EXPECT_EQ(i, c.want) << c.channel;
  }
}

TEST_F(EffectChannels, UnitChannelsNameUnitsThatExist) {
  w.units.units[4] = {};
  CBtlEffectTask* t = w.Placed(10);
  struct Case {
    uint32_t channel;
    int32_t raw;
    int32_t want;
  };
  for (const Case& c : {Case{1, 4, 4}, Case{1, 9, 0}, Case{29, 4, 4}, Case{29, -1, 0}}) {
    t->SetChannel(c.channel, c.raw, uint32_t(c.raw), float(c.raw));
    const int32_t got = c.channel == 1 ? t->GetTargetId() : t->GetStencilUnit();
    EXPECT_EQ(got, c.want) << c.channel << " " << c.raw;
  }
  // 48 follows a unit: the effect moves with it.
  w.units.units[4].position = {3, 0, 4};
  t->SetChannel(12, 8, 8, 8.0f);  // follow
  t->SetChannel(19, 7, 7, 7.0f);  // keep x, y, z
  t->SetChannel(48, 4, 4, 4.0f);
  t->UpdatePost();
  t->FrameUpdate();
  EXPECT_FLOAT_EQ(w.WorldOf(t).m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(t).m[3][2], 4.0f);
}

struct Heard : BTL::EffectSoundPool {
  Vec3 at{0, 0, 0};
  uint16_t Play(const char*, uint16_t, float, float) override { return 1; }
  uint16_t Play3D(const char*, const Vec3&, uint16_t, float) override { return 1; }
  void Stop(uint16_t) override {}
  bool IsPlaying(uint16_t) const override { return true; }
  void SetVolume(uint16_t, float) override {}
  void SetPan(uint16_t, float) override {}
  void SetPosition(uint16_t, const Vec3& p) override { at = p; }
};
Heard* gHeard = nullptr;

TEST_F(EffectChannels, SoundsAndMovesFollowBones) {
  w.m->SetSoundPoolFactory([]() -> BTL::EffectSoundPool* { return gHeard = new Heard(); });
  CBtlEffectTask* t = w.Placed(10);
  Matrix4 bone;
  MtxTranslation(&bone, 10, 20, 30);
  w.port.sceneBones[500][7] = bone;
  BTL::EffectSeParams p;
  std::strcpy(p.label, "SE");
  p.offset = {1, 0, 0};
  p.follow = 500;
  p.followBone = 7;
  t->GetSoundTask().PlaySe(p);
  t->FrameUpdate();
  t->FrameUpdate();
  EXPECT_FLOAT_EQ(gHeard->at.x, 11.0f);
  EXPECT_FLOAT_EQ(gHeard->at.z, 30.0f);
  EXPECT_EQ(w.port.boneLookups, 1) << "a bone is looked up once";
  // A missing bone stops the position where it was.
  p.followBone = 8;
  t->GetSoundTask().PlaySe(p);
  gHeard->at = {-1, -1, -1};
  t->FrameUpdate();
  t->FrameUpdate();
  // Placed last, the second sound stays where it started.
  EXPECT_FLOAT_EQ(gHeard->at.x, 0.0f);
  EXPECT_EQ(w.port.boneLookups, 2);
  // A move following a unit's bone: the bone in the unit's frame, then the
  // unit's world matrix.
  w.units.units[4].position = {100, 0, 0};
  Matrix4 hand;
  MtxTranslation(&hand, 0, 5, 0);
  w.units.bones[3] = hand;
  CBtlEffectTask* f = w.Placed(10);
  f->SetChannel(12, 8, 8, 8.0f);
  f->SetChannel(19, 0x80000007u, 0x80000007u, 0.0f);
  f->SetChannel(20, 3, 3, 3.0f);
  f->SetChannel(48, 4, 4, 4.0f);
  f->UpdatePost();
  f->FrameUpdate();
  EXPECT_FLOAT_EQ(w.WorldOf(f).m[3][0], 100.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(f).m[3][1], 5.0f + 3.0f);  // the start matrix keeps the lift
  w.units.bones.erase(3);                              // no such bone: the move stops
  w.units.units[4].position = {200, 0, 0};
  f->FrameUpdate();
  EXPECT_FLOAT_EQ(w.WorldOf(f).m[3][0], 100.0f);
}

TEST_F(EffectChannels, PlacementRefreshesFromTheOwner) {
  // The target by the arte's target kind: 2, 3, 5 the sub-target, 6 the
  // owner, others the owner's target; an absent unit is not taken.
  struct Case {
    int32_t kind;
    int32_t want;
  };
  w.units.units[1].state = {500, 1, 33, 2, 3};
  w.units.units[2] = {};
  w.units.units[3] = {};
  for (const Case& c : {Case{0, 2}, Case{2, 3}, Case{3, 3}, Case{5, 3}, Case{6, 1}, Case{7, 2}}) {
    w.units.targetKinds[500] = c.kind;
    CBtlEffectTask* t = w.Placed(10);
    EXPECT_EQ(t->GetTargetId(), c.want) << c.kind;
    EXPECT_EQ(t->GetArteId(), 500);
    EXPECT_EQ(t->GetSide(), 1);
    EXPECT_EQ(t->GetAttackStatusId(), 33);
  }
  w.units.units.erase(3);
  w.units.targetKinds[500] = 2;
  EXPECT_EQ(w.Placed(10)->GetTargetId(), 0);
  // What was set before is kept.
  CBtlEffectTask* t = w.Order(10);
  t->SetArteId(7);
  t->SetAttackStatusId(8);
  t->SetTarget(2);
  t->Place(nullptr, false, true);
  EXPECT_EQ(t->GetArteId(), 7);
  EXPECT_EQ(t->GetAttackStatusId(), 8);
  EXPECT_EQ(t->GetTargetId(), 2);
  // Op 15 reads the owner through the port: (5, 7, 9) gives (5, 0, 9).
  w.units.units[1].position = {5, 7, 9};
  CBtlEffectTask* ground = w.Order(10);
  ground->AddGenerateCommand({15, 0, 0, 0});
  ground->Place(nullptr, false, true);
  EXPECT_FLOAT_EQ(w.WorldOf(ground).m[3][0], 5.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(ground).m[3][1], 3.0f);
  EXPECT_FLOAT_EQ(w.WorldOf(ground).m[3][2], 9.0f);
}

TEST_F(EffectChannels, BlowCollectionAndFollowUps) {
  // Kind 3: a unit another kind 3 effect listed is not collected again.
  w.units.units[5] = {};
  w.units.units[5].param172 = 0;
  w.units.units[6] = {};
  w.units.units[6].param172 = 0;
  CBtlEffectTask* first = w.Placed(10, 3);
  CBtlEffectTask* second = w.Placed(10, 3);
  first->AddHitRecord(1, 5, 1, false);
  first->OnHit();
  second->AddHitRecord(1, 5, 1, false);
  second->AddHitRecord(1, 6, 1, false);
  second->OnHit();
  EXPECT_EQ(first->GetBlownUnits(), std::vector<int32_t>{5});
  EXPECT_EQ(second->GetBlownUnits(), std::vector<int32_t>{6});
  EXPECT_TRUE(second->GetEffectFlags() & CBtlEffectTask::kBlowPending);
  // Kind 2: living units hit fall blown later in post updates; the
  // follow-up fires 60 frames after the first.
  w.units.units[7] = {};
  CBtlEffectTask* timed = w.Placed(10, 2);
  timed->AddHitRecord(1, 7, 1, false);
  timed->OnHit();
  EXPECT_EQ(timed->GetLivingHitUnits(), std::vector<int32_t>{7});
  w.units.units[7].action = 38;
  timed->PostUpdate();
  EXPECT_EQ(timed->GetBlownUnits(), std::vector<int32_t>{7});
  EXPECT_TRUE(timed->GetLivingHitUnits().empty());
  const uint32_t before = w.m->GetEffectCount();
  for (int i = 0; i < 61; ++i) timed->Update();
  EXPECT_EQ(w.m->GetEffectCount(), before);
  timed->Update();
  EXPECT_EQ(w.m->GetEffectCount(), before + 1);
  EXPECT_FALSE(timed->GetEffectFlags() & CBtlEffectTask::kBlowPending);
  CBtlEffectTask* follow = w.m->GetEffectByIndex(before);
  EXPECT_EQ(follow->GetRow(), 221);
  // Destroying a kind 3 effect takes its units off the blown list.
  EXPECT_TRUE(w.m->IsBlownUnit(6));
  second->Destroy(true, false);
  delete second;
  EXPECT_FALSE(w.m->IsBlownUnit(6));
  EXPECT_TRUE(w.m->IsBlownUnit(5));
}

TEST_F(EffectChannels, OwnerMotionEffectsReplayTheBaseMotionWhenDeleted) {
  w.units.units[1] = {};
  CBtlEffectTask* t = w.Placed(10, 7);
  t->Destroy(true, false);
  delete t;
  EXPECT_EQ(w.units.units[1].replays, 1);
  CBtlEffectTask* gone = w.Placed(10, 7, 9);  // an owner that does not exist
  delete gone;
  EXPECT_EQ(w.units.units.count(9), 0u);
}

TEST_F(EffectChannels, HitShapesFollowTheNamedParts) {
  w.port.childrenOfNew = {100, 101, 102};
  w.port.partNames[100] = "BLADE";
  w.port.partNames[101] = "";  // no name: no shape
  w.port.partNames[102] = "TIP";
  CBtlEffectTask* t = w.Placed(10);
  t->PostUpdate();
  ASSERT_EQ(t->GetHitShapeCount(), 2u);
  EXPECT_EQ(t->GetHitShape(0), 100u);
  EXPECT_EQ(t->GetHitShape(1), 102u);
  w.port.objects[t->GetObjectHandle()].children = {102};
  t->PostUpdate();
  ASSERT_EQ(t->GetHitShapeCount(), 1u);
  EXPECT_EQ(t->GetHitShape(0), 102u);
  // Stencil registration with the stencil unit, or the target.
  t->SetTarget(3);
  t->SetChannel(28, 1, 1, 1.0f);
  t->PostUpdate();
  ASSERT_EQ(w.port.stencils.size(), 1u);
  EXPECT_EQ(w.port.stencils[0].first, 3);
  t->Destroy(true, false);
  EXPECT_EQ(t->GetHitShapeCount(), 0u);
  // On-hit behaviour 2 marks the object's user word.
  CBtlEffectTask* u = w.Placed(10);
  u->SetChannel(6, 2, 2, 2.0f);
  u->OnHit();
  EXPECT_EQ(w.port.objects[u->GetObjectHandle()].userWord, 1u);
}

std::vector<int32_t> gRegistered;

TEST_F(EffectChannels, EffectsOfferTheirShapesEveryFrameUnlessDisarmed) {
  gRegistered.clear();
  w.m->SetHitRegistrar([](int32_t slot, void (*onHit)(int32_t)) {
    gRegistered.push_back(slot);
    EXPECT_EQ(onHit, &CBtlEffectTask::HitCallback);
  });
  CBtlEffectTask* placed = w.Placed(10);
  CBtlEffectTask* waiting = w.Order(3);  // not placed: registered all the same
  CBtlEffectTask* disarmed = w.Placed(10);
  disarmed->SetChannel(7, 1, 1, 1.0f);
  w.m->PostEffectUpdate();
  EXPECT_EQ(gRegistered, (std::vector<int32_t>{int32_t(placed->GetSlot()), int32_t(waiting->GetSlot())}));
  // The callback finds the effect by its slot and runs its on-hit work.
  placed->SetChannel(6, 1, 1, 1.0f);
  CBtlEffectTask::HitCallback(int32_t(placed->GetSlot()));
  EXPECT_TRUE(placed->GetEffectFlags() & CBtlEffectTask::kEndNextFrame);
  CBtlEffectTask::HitCallback(600);  // no such slot: nothing
}

TEST_F(EffectChannels, DarkeningPausesAndTimeStops) {
  w.env.darkening[10] = {128, 64, 32};
  w.env.darkening[11] = {255, 255, 255};
  // The stage's background colour, which a darkening lowers while it lives.
  BTL::CBtlBgBaseColor background;
  BTL::SetStageBackgroundColor(&background);
  CBtlEffectTask* dark = w.Placed(10);
  EXPECT_TRUE(dark->IsDegenerating());
  const BTL::CBtlBgDegenerateTask* task = dark->GetDegenerateTask();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->GetParent(), dark);
  CBtlEffectTask* white = w.Placed(11);
  EXPECT_FALSE(white->IsDegenerating());
  EXPECT_EQ(white->GetDegenerateTask(), nullptr);
  CBtlEffectTask* opted = w.Order(10);
  opted->SetChannel(59, 1, 1, 1.0f);
  opted->Place(nullptr, false, true);
  EXPECT_FALSE(opted->IsDegenerating());
  EXPECT_EQ(opted->GetDegenerateTask(), nullptr);
  // Run to its colour, the darkening holds the background's target down.
  for (int i = 0; i < 200; ++i) const_cast<BTL::CBtlBgDegenerateTask*>(task)->Update();
  EXPECT_EQ(task->GetCurrent()[0], 128.0f);
  EXPECT_EQ(task->GetCurrent()[2], 32.0f);
  EXPECT_EQ(background.GetColorValues(false)[1], 64.0f);
  EXPECT_FALSE(task->IsDead());
  dark->EndDegenerate();
  EXPECT_FALSE(dark->IsDegenerating());
  EXPECT_EQ(dark->GetDegenerateTask(), nullptr);
  EXPECT_TRUE(task->IsDead());
  // An effect deleted while it darkens the stage takes its darkening along.
  CBtlEffectTask* gone = w.Placed(10);
  ASSERT_NE(gone->GetDegenerateTask(), nullptr);
  gone->Destroy(true, false);
  delete gone;
  BTL::SetStageBackgroundColor(nullptr);
  // The battle's pause and time stop reach the object in phase 1.
  w.env.frozen = true;
  w.env.timeStop = true;
  dark->PreUpdate();
  EXPECT_TRUE(dark->IsPaused());
  const uint32_t flags = w.port.objects[dark->GetObjectHandle()].flags;
  EXPECT_TRUE(flags & BTL::EffectObjectPort::kPause);
  EXPECT_TRUE(flags & BTL::EffectObjectPort::kTimeStop);
  const uint32_t frame = dark->GetFrame();
  dark->Update();
  EXPECT_EQ(dark->GetFrame(), frame);
  w.env.frozen = false;
  w.env.timeStop = false;
  dark->PreUpdate();
  EXPECT_FALSE(dark->IsPaused());
  EXPECT_FALSE(w.port.objects[dark->GetObjectHandle()].flags & BTL::EffectObjectPort::kTimeStop);
}

TEST_F(EffectChannels, BlowLockEndsWhenTheTargetLeavesItsState) {
  w.units.units[2] = {};
  w.units.units[2].action = 19;
  CBtlEffectTask* t = w.Placed(10);
  t->SetTarget(2);
  t->SetBlowLock(true);
  t->Update();
  EXPECT_FALSE(t->IsEnding());
  w.units.units[2].action = 0;
  t->Update();
  EXPECT_TRUE(t->IsEnding());
}

}  // namespace

namespace {

using BTL::CBtlEffectTask;

struct Gadgets : effect_test::Units {
  int32_t weapon = 0;
  base::ByteView data;
  bool GetGadget(int which, int32_t* w, base::ByteView* d) const override {
    if (which != 0) return false;
    *w = weapon;
    *d = data;
    return true;
  }
};

struct EffectBulk : ::testing::Test {
  effect_test::World w;
};

TEST_F(EffectBulk, MysticFadeSparesSurvivorsAndOtherParents) {
  CBtlEffectTask* plain = w.Placed(10);
  CBtlEffectTask* survivor = w.Placed(10);
  survivor->SetChannel(61, 1, 1, 1.0f);
  CBtlEffectTask* system = w.m->GetEffectTask(w.m->OrderSystemEffect(10, -1, 1));
  BTL::CBtlEffectGroupTask* g = w.m->GetEffectGroup(w.m->CreateEffectGroup(1, 1, 1));
  w.m->DestroyAllEffectMystic();
  EXPECT_TRUE(g->IsDead());
  EXPECT_TRUE(plain->IsFadingOut());
  EXPECT_TRUE(plain->GetEffectFlags() & CBtlEffectTask::kNoAttack);
  EXPECT_FALSE(survivor->IsFadingOut());
  EXPECT_FALSE(system->IsFadingOut());
  // Frozen for its end, it still counts: released on frame 30.
  int updates = 0;
  while (w.port.IsAlive(plain->GetObjectHandle()) && updates < 100) {
    plain->Update();
    ++updates;
  }
  EXPECT_EQ(updates, 31);
  EXPECT_TRUE(w.port.objects[plain->GetObjectHandle()].releasing);
}

TEST_F(EffectBulk, TheEndOfBattleLineSaysWhatIsHeld) {
  CBtlEffectTask* t = w.Order(10);
  w.m->LogReleaseState();
  ASSERT_EQ(w.env.log.size(), 1u);
  EXPECT_NE(w.env.log[0].find("1 effects and 0 groups live"), std::string::npos) << w.env.log[0];
  EXPECT_NE(w.env.log[0].find("resident 1"), std::string::npos) << w.env.log[0];
  t->Destroy(true, false);
  delete t;
  w.m->LogReleaseState();
  EXPECT_EQ(w.env.log[1], "battle effects: every effect slot free and every cache reference released");
}

// The manager's end takes the effects still live with it; they give back
// what they hold before the end says so.
TEST_F(EffectBulk, TheManagersEndReportsEverythingReleased) {
  w.Order(10);
  w.Placed(10);
  ASSERT_TRUE(w.env.log.empty());
  delete w.m;
  w.m = nullptr;
  ASSERT_EQ(w.env.log.size(), 1u);
  EXPECT_EQ(w.env.log[0], "battle effects: every effect slot free and every cache reference released");
}

TEST_F(EffectBulk, KeptEffectsAreBuiltOnceAndGoWithTheManager) {
  EXPECT_TRUE(w.m->UsingEffect(10));
  EXPECT_TRUE(w.m->UsingEffect(10));
  EXPECT_EQ(w.m->GetUsingEffectCount(), 1u);
  EXPECT_FALSE(w.m->UsingEffect(3));    // no resident data
  EXPECT_FALSE(w.m->UsingEffect(999));  // outside the table
  ASSERT_EQ(w.port.objects.size(), 1u);
  const uint64_t h = w.port.objects.begin()->first;
  EXPECT_EQ(w.port.objects[h].params.group, 3u);
  EXPECT_TRUE(w.m->IsAllReleased());  // kept objects hold no data reference
  delete w.m;
  w.m = nullptr;
  EXPECT_FALSE(w.port.IsAlive(h));
}

TEST_F(EffectBulk, GadgetObjectsAreRebuiltOnlyWhenTheWeaponChanges) {
  Gadgets gadgets;
  w.m->SetUnitPort(&gadgets);
  const std::vector<uint8_t> arrowA = tools::WritePackedStored(effect_test::Pack("E_ARROW_A"));
  const std::vector<uint8_t> arrowB = tools::WritePackedStored(effect_test::Pack("E_ARROW_B"));
  gadgets.weapon = 11;
  gadgets.data = base::ByteView(arrowA.data(), arrowA.size());
  w.m->RefreshPartyGadgets();
  CBtlEffectTask* arrow = w.Placed(0, 1);
  const uint64_t first = arrow->GetObjectHandle();
  ASSERT_TRUE(w.port.IsAlive(first));
  w.port.objects[first].params.world.m[3][0] = 42.0f;
  w.port.SetFlag(first, BTL::EffectObjectPort::kPause, true);
  w.m->RefreshPartyGadgets();  // same weapon: nothing
  EXPECT_EQ(arrow->GetObjectHandle(), first);
  gadgets.weapon = 12;
  gadgets.data = base::ByteView(arrowB.data(), arrowB.size());
  w.m->RefreshPartyGadgets();
  const uint64_t second = arrow->GetObjectHandle();
  ASSERT_NE(second, first);
  EXPECT_FALSE(w.port.IsAlive(first));
  EXPECT_FLOAT_EQ(w.port.objects[second].params.world.m[3][0], 42.0f);
  EXPECT_TRUE(w.port.objects[second].flags & BTL::EffectObjectPort::kPause);
  EXPECT_TRUE(w.port.objects[second].params.flags & 4);
}

}  // namespace
