// The NPC pool on real characters: a full pool refusing the 129th NPC with
// no partial record, a reused slot taking a new serial while the old handle
// is refused everywhere, releasing an NPC leaving its character, newest-first
// iteration and lookup, the kind counts, the creation defaults, the flags
// the NPC layer serves and the motion aliases.
#include "field/npc/npc_pool.h"

#include <gtest/gtest.h>

#include "field/npc/ai_area.h"
#include "field/npc/npc_motion.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_test_world.h"
#include "field/npc/steering.h"

namespace {

using npc_test::World;
using NpcPool = World;

TEST_F(NpcPool, FullPoolRefusesAndAReusedSlotRefusesTheOldHandle) {
  // Fills the pool to exactly its 128 records, so the next creation has no slot left. The area
  // count is taken only after that, which makes areas left behind by a refused creation show up as
  // a difference.
  NpcHandle handles[kNpcPoolSize];
  for (int i = 0; i < kNpcPoolSize; ++i) handles[i] = Make(Bare(i + 1));
  const int areasBefore = AiAreaCount();
  const CharaHandle extra = Bare(500);
  // Starts at a value that is not 0, so the check below proves that a full pool writes 0 into the
  // handle instead of leaving it untouched.
  NpcHandle h = 12345;
  const NpcCreateInfo info{kNpcPerson, extra, 0};
  EXPECT_FALSE(NpcCreate(&h, &info));
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(GetNpcCount(-1), uint32_t(kNpcPoolSize));
  EXPECT_EQ(AiAreaCount(), areasBefore) << "no areas of a partial record";
  EXPECT_EQ(FindNpcByChara(extra), 0u);

  // With every other slot taken, releasing this one leaves a single free slot, which the next
  // creation must use.
  NpcHandle old = handles[40];
  // NpcRelease sets the handle it is given to 0, so a copy is released and `old` keeps the stale
  // value for the checks that follow.
  NpcHandle released = old;
  NpcRelease(&released);
  EXPECT_EQ(released, 0u);
  const NpcHandle again = Make(extra);
  // The low 16 bits of a handle carry the slot and must match; the whole handles must still
  // differ, or the old one would reach the new NPC.
  EXPECT_EQ(again & 0xFFFF, old & 0xFFFF) << "the freed slot is reused";
  EXPECT_NE(again, old) << "with a new serial";
  // The stale handle is refused everywhere.
  EXPECT_FALSE(NpcIsValid(old));
  EXPECT_EQ(NpcGetKind(old), -1);
  EXPECT_EQ(NpcGetChara(old), 0u);
  EXPECT_FALSE(NpcTestFlag(old, 1013));
  // Both handles name the same slot, so a write that ignored the serial would land in the new NPC.
  // Its speed has to stay at the creation value of 150 rather than become 999.
  NpcSetMaxSpeed(old, 999.0f);
  EXPECT_EQ(NpcGetMaxSpeed(again), 150.0f);
  EXPECT_EQ(NpcGetMoveArea(old), 0u);
  EXPECT_EQ(NpcGetMoveAreaRatio(old), -1.0f);
  const Vec3 p = NpcGetPosition(old);
  EXPECT_EQ(p.x + p.y + p.z, 0.0f);
  NpcRelease(&old);
  EXPECT_TRUE(NpcIsValid(again)) << "releasing the stale handle leaves the new NPC";
}

TEST_F(NpcPool, ReleasingLeavesTheCharacterAndItsAreas) {
  const CharaHandle c = Bare();
  NpcHandle h = Make(c);
  EXPECT_EQ(AiAreaCount(), 4) << "sight, hearing, territory and the move area";
  NpcRelease(&h);
  EXPECT_TRUE(IsCharaValid(&c));
  // The areas belong to the NPC and go with it: the count falls from 4 to 0 while the character
  // stays valid.
  EXPECT_EQ(AiAreaCount(), 0);
  EXPECT_EQ(GetNpcCount(kNpcPerson), 0u);
}

TEST_F(NpcPool, IterationAndLookupVisitTheNewestFirst) {
  const CharaHandle c = Bare();
  const NpcHandle first = Make(c);
  const NpcHandle enemy = Make(Bare(2), kNpcEnemy);
  // A second NPC on the same character is accepted. Lookup then has two candidates and must return
  // the newer one, which is why the enemy is created between them.
  const NpcHandle second = Make(c);
  EXPECT_EQ(FindNpcByChara(c), second);
  std::vector<NpcHandle> seen;
  NpcIterator it;
  for (NpcIterator::Begin(&it); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it)) seen.push_back(NpcIterator::Get(&it));
  EXPECT_EQ(seen, (std::vector<NpcHandle>{second, enemy, first}));
  seen.clear();
  // With a kind given, the iterator has to step over the enemy that sits between the two persons.
  for (NpcIterator::Begin(&it, kNpcPerson); !NpcIterator::IsEnd(&it); NpcIterator::Next(&it))
    seen.push_back(NpcIterator::Get(&it));
  EXPECT_EQ(seen, (std::vector<NpcHandle>{second, first}));
  EXPECT_EQ(FindNpcByChara(0), 0u);
}

TEST_F(NpcPool, CountsByKind) {
  Make(Bare(1));
  Make(Bare(2));
  Make(Bare(3), kNpcEnemy);
  // Two persons and one enemy: -1 gives 2 + 1 = 3, while 2 and -2, just outside the known values,
  // count nothing.
  const struct {
    int32_t kind;
    uint32_t count;
  } cases[] = {{0, 2}, {1, 1}, {-1, 3}, {2, 0}, {-2, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetNpcCount(c.kind), c.count) << c.kind;
  NpcHandle h = 0;
  // The character is usable for an NPC here, so the refusal comes from kind 2 alone.
  const NpcCreateInfo bad{2, Bare(4), 0};
  EXPECT_FALSE(NpcCreate(&h, &bad));
  EXPECT_FALSE(NpcCreate(&h, nullptr));
  EXPECT_FALSE(RegisterNpc(0, kNpcPerson, 0)) << "not a valid character";
}

TEST_F(NpcPool, CreationDefaults) {
  const Vec3 at{100, 0, 200};
  const NpcHandle person = Make(Bare(1, at));
  const NpcRecord& r = Rec(person);
  // 1.0471976 radians is 60 degrees. The record's own value and the angle stored in the sight area
  // are checked separately, because they are two copies.
  EXPECT_FLOAT_EQ(r.sense.sightAngle, 1.0471976f);
  EXPECT_EQ(AiAreaGetValue(r.sense.sight, kAiAreaRadius), 500.0f);
  EXPECT_EQ(AiAreaGetValue(r.sense.sight, kAiAreaAngle), 1.0471976f);
  EXPECT_EQ(AiAreaGetValue(r.sense.sight, kAiAreaHeightTolerance), 20.0f);
  EXPECT_EQ(r.sense.hearingLevel, 4);
  EXPECT_EQ(AiAreaGetValue(r.sense.hearing, kAiAreaRadius), 350.0f);
  EXPECT_EQ(AiAreaGetValue(r.sense.hearing, kAiAreaAngle), 0.0f);
  EXPECT_EQ(AiAreaGetValue(r.sense.hearing, kAiAreaHeightTolerance), 20.0f);
  EXPECT_EQ(AiAreaGetValue(r.sense.territory, kAiAreaRadius), 750.0f);
  EXPECT_EQ(AiAreaGetValue(r.sense.territory, kAiAreaHeightTolerance), 100.0f);
  EXPECT_TRUE(NpcTestFlag(person, 1036));
  EXPECT_EQ(AiAreaGetValue(r.move.moveArea, kAiAreaRadius), 500.0f);
  EXPECT_FALSE(AiAreaTestFlag(r.move.moveArea, kAiAreaNoRatio));
  // The move area is centred on the place where the character stood at creation, here x 100 and z
  // 200.
  const Vec3 c = AiAreaGetCentre(r.move.moveArea, 1);
  EXPECT_EQ(c.x, 100.0f);
  EXPECT_EQ(c.z, 200.0f);
  EXPECT_EQ(r.wander.walkSpeed, 150.0f);
  EXPECT_EQ(r.wander.runSpeed, 550.0f);
  EXPECT_FLOAT_EQ(r.move.turnBrake, 0.3f);
  EXPECT_EQ(r.move.maxSpeed, 150.0f);
  EXPECT_EQ(r.move.maxForce, 150.0f);
  EXPECT_EQ(r.move.moveMode, kNpcMoveStop);
  EXPECT_EQ(r.stuckLimit, 60);
  EXPECT_FLOAT_EQ(r.stuckTolerance, 0.9f);
  EXPECT_EQ(r.ring.scopeRadius, 80.0f);
  EXPECT_EQ(r.ring.scopeHeight, 60.0f);
  // NpcAi starts with mode 1, so a 0 here shows that creation set the state machine because the
  // goal bit was absent.
  EXPECT_EQ(r.ai.mode, 0);
  EXPECT_EQ(r.steering->GetSummingMethod(), Steering::kPrioritized);
  // Compares the whole mask, so a behaviour switched on besides seek and arrive would fail as
  // well.
  EXPECT_EQ(r.steering->GetBehaviours(), (1u << Steering::kSeek) | (1u << Steering::kArrive));
  // Person and enemy flags.
  const struct {
    int32_t flag;
    bool person, enemy;
  } flags[] = {{1013, true, false}, {1029, false, true}, {1019, false, true}, {1018, false, true},
               {1038, true, false}, {1017, true, true},  {1035, true, true}};
  // The player has to be known before the enemy is made, since no frame runs between Make and the
  // check that the enemy's target A is the player.
  uint64_t player = Bare(2147483647 - 1);
  SetPlayerCharaHandle(player);
  const NpcHandle enemy = Make(Bare(3, at), kNpcEnemy, kNpcCreateGoalMode);
  for (const auto& f : flags) {
    EXPECT_EQ(NpcTestFlag(person, f.flag), f.person) << f.flag;
    EXPECT_EQ(NpcTestFlag(enemy, f.flag), f.enemy) << f.flag;
  }
  EXPECT_TRUE(AiAreaTestFlag(Rec(enemy).move.moveArea, kAiAreaIgnoreHeight));
  EXPECT_EQ(NpcGetTarget(enemy, 0), player) << "the player is the enemy's target A";
  EXPECT_EQ(NpcGetTarget(person, 0), 0u);
  // The goal bit passed to Make turns into mode 1, the goal brain.
  EXPECT_EQ(Rec(enemy).ai.mode, 1);
}

TEST_F(NpcPool, FloorFollowingEnemyOnTheWorldMap) {
  const CharaHandle c = Bare();
  // The character flag and the world map flag are set before Make because their effect on creation
  // is under test. Character flag 6 ends up as NPC flag 4 and is then cleared on the character, so
  // copying must come before clearing.
  SetCharaFlag(&c, 6, true);
  SetSystemFlagForce(kFlagWorldMap, 1);
  const NpcHandle h = Make(c, kNpcEnemy);
  EXPECT_TRUE(NpcTestFlag(h, 4)) << "flag 4 takes flag 1005 before it is cleared";
  EXPECT_FALSE(GetCharaFlag(&c, 6));
  for (int f : {1033, 1034, 1036}) EXPECT_FALSE(NpcTestFlag(h, f)) << f;
}

TEST_F(NpcPool, PlainAndNpcControlUnits) {
  ControlUnit plain;
  EXPECT_EQ(plain.GetSpeed(), 1.0f);
  EXPECT_EQ(plain.GetParamB(), 1.0f);
  const Vec3 v{5, 5, 5};
  // The base unit drops what is written to it: after writing 5s and a 7, the position still reads
  // 0 and parameter B still reads 1.
  plain.SetPosition(&v);
  plain.SetParamB(7.0f);
  EXPECT_EQ(plain.GetPosition()->x, 0.0f);
  EXPECT_EQ(plain.GetParamB(), 1.0f);

  NpcHandle h = Make(Bare());
  NpcControlUnit& unit = Rec(h).unit;
  // A zero velocity has no direction. The unit must answer the zero vector here, as dividing by
  // the length 0 would give values that are not numbers.
  NpcSetVelocity(h, {0, 0, 0});
  EXPECT_EQ(unit.GetSpeed(), 0.0f);
  const Vec3 dir = unit.GetVelocityDir();
  EXPECT_EQ(dir.x, 0.0f);
  EXPECT_EQ(dir.y, 0.0f);
  EXPECT_EQ(dir.z, 0.0f);
  // Parameters B and C are stored apart: writing 42 to C leaves B at 150.
  unit.SetParamC(42.0f);
  EXPECT_EQ(unit.GetParamC(), 42.0f);
  EXPECT_EQ(unit.GetParamB(), 150.0f);
  // The speed is the length of the velocity: the square root of 9 + 16 is 5.
  NpcSetVelocity(h, {3, 0, 4});
  EXPECT_EQ(unit.GetSpeed(), 5.0f);
  // The copy keeps the owner's handle and outlives the record. Its getters must therefore check
  // the handle on each call; `unit` itself refers into the record and is not used after the
  // release.
  NpcControlUnit copy = unit;
  NpcRelease(&h);
  EXPECT_EQ(copy.GetParamB(), 0.0f) << "a stale owner answers 0";
  EXPECT_EQ(copy.GetPosition()->x, 0.0f);
}

TEST_F(NpcPool, MoveModeStoresTwoAsOne) {
  const NpcHandle h = Make(Bare());
  const Steering& s = *Rec(h).steering;
  // Modes 1 and 2 are both stored as 1 and differ only in the ramp option. The cases share one
  // NPC, so mode 2 must also switch off the ramp left by mode 1, and mode 4 the damping left by
  // mode 3.
  const struct {
    int32_t mode, stored;
    bool ramp, damping;
  } cases[] = {{1, 1, true, false}, {2, 1, false, false}, {3, 3, false, true}, {4, 4, false, false}};
  for (const auto& c : cases) {
    NpcSetMoveMode(h, c.mode, false);
    EXPECT_EQ(NpcGetMoveMode(h), c.stored) << c.mode;
    EXPECT_EQ(s.TestOption(Steering::kRampAndTurnBrake), c.ramp) << c.mode;
    EXPECT_EQ(s.TestOption(Steering::kDamping), c.damping) << c.mode;
  }
}

TEST_F(NpcPool, StuckCounterRestartsWhenTheNpcLeavesTheTolerance) {
  const CharaHandle c = Bare();
  const NpcHandle h = Make(c);
  CharaObject* o = GetCharaObject(&c);
  NpcStuckReset(h);
  // The character moves back and forth by 0.5, which stays within the tolerance of 0.9, so small
  // movement still counts as stuck. With a limit of 60, 59 updates are not enough.
  for (int frame = 1; frame <= 59; ++frame) {
    o->position.x = (frame % 2) ? 0.5f : 0.0f;  // within 0.9 of the first position
    ASSERT_TRUE(NpcUpdateStuck(h));
    EXPECT_FALSE(NpcIsStuck(h)) << frame;
  }
  NpcUpdateStuck(h);
  EXPECT_TRUE(NpcIsStuck(h)) << "the 60th frame";
  o->position.y = 1.0f;  // out of the tolerance on one axis
  NpcUpdateStuck(h);
  EXPECT_FALSE(NpcIsStuck(h));
  // The update that leaves the tolerance sets the counter to 0 and does not count itself; the
  // following one, near the new position, makes it 1.
  EXPECT_EQ(Rec(h).stuckCounter, 0);
  NpcUpdateStuck(h);
  EXPECT_EQ(Rec(h).stuckCounter, 1) << "starts again from the new position";
}

TEST_F(NpcPool, HearingByLevelAndMotion) {
  // Each level down loses the next motion: 4 hears RUN, 3 still hears WALK, 2 only SRING_SHOT and
  // 1 not even that. Case is ignored, and a null motion is not heard.
  const struct {
    int32_t level;
    const char* motion;
    bool heard;
  } cases[] = {{4, "RUN", true},        {4, "walk", true},  {3, "RUN", false},       {3, "WALK", true},
               {3, "SRING_SHOT", true}, {2, "WALK", false}, {2, "sring_shot", true}, {1, "SRING_SHOT", false},
               {4, "STAY", false},      {4, nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(NpcHearingLevelHears(c.level, c.motion), c.heard) << c.level;

  const CharaHandle target = Usable(2, {0, 0, 100});
  const NpcHandle h = Make(Bare(1));
  Rec(h).sense.hearingLevel = 3;
  // Set before the target is added, because NpcAddTarget does not fill in the test bits. The value
  // 2 comes back as the perception result.
  Rec(h).targetA[0].testBits = 2;
  ASSERT_TRUE(NpcAddTarget(h, 0, target, 0));
  ASSERT_TRUE(SetCharaMotion(&target, "RUN", 0, 0.0f));
  int32_t result = 0;
  // Level 3 does not hear RUN, so the target goes unnoticed until the third argument is true; WALK
  // further down is heard without it.
  EXPECT_FALSE(NpcPerceiveTarget(h, 0, false, &result));
  EXPECT_TRUE(NpcPerceiveTarget(h, 0, true, &result));
  EXPECT_EQ(result, 2);
  ASSERT_TRUE(SetCharaMotion(&target, "WALK", 0, 0.0f));
  EXPECT_TRUE(NpcPerceiveTarget(h, 0, false, &result));
  // A target added again after a removal has no test bits: never perceived.
  NpcRemoveTarget(h, 0, 0);
  ASSERT_TRUE(NpcAddTarget(h, 0, target, 0));
  // The target is held again, so the failed perception that follows comes from the cleared test
  // bits and not from an empty slot.
  EXPECT_EQ(NpcGetTarget(h, 0), target);
  EXPECT_FALSE(NpcPerceiveTarget(h, 0, true, &result));
  EXPECT_FALSE(NpcAddTarget(h, 0, target, 0)) << "target A holds one";
}

TEST_F(NpcPool, AliasesAreRestoredOldestFirstAndTheWornOutNever) {
  const CharaHandle c = Usable();
  const NpcHandle h = Make(c);
  NpcRecord& r = Rec(h);
  const struct {
    const char* alias;
    int32_t uses;
  } slots[] = {{"A", 5}, {"B", 2}, {"C", 5}, {"D", 8}};
  for (int i = 0; i < 4; ++i) {
    // The slots are filled directly, which lets the test choose the use counts; state 2 marks a
    // slot as set.
    r.view.aliases[i].state = 2;
    r.view.aliases[i].uses = slots[i].uses;
    std::snprintf(r.view.aliases[i].alias, kNpcNameSize, "%s", slots[i].alias);
    std::snprintf(r.view.aliases[i].motion, kNpcNameSize, "WALK");
  }
  int order[8];
  const int n = NpcAliasApplyOrder(&r, order);
  ASSERT_EQ(n, 3) << "a slot used 8 times is not applied";
  std::vector<int32_t> applied;
  // The order is applied from its end, so the highest use count, the oldest alias, goes first. A
  // and C both have 5, and only the counts are compared, so their mutual order is left open.
  for (int k = n - 1; k >= 0; --k) applied.push_back(r.view.aliases[order[k]].uses);
  EXPECT_EQ(applied, (std::vector<int32_t>{5, 5, 2}));
  ASSERT_TRUE(NpcRestoreMotionState(&r));
  MotionController* mc = GetCharaMotionController(&c);
  EXPECT_STREQ(GetMotionAliasTarget(mc, "A"), "WALK");
  // D was used 8 times and is left out, so the controller must not know it after the restore.
  EXPECT_EQ(GetMotionAliasTarget(mc, "D"), nullptr);
}

TEST_F(NpcPool, SettingAnAliasRaisesTheOthersAndForceTakesTheMostUsed) {
  const CharaHandle c = Usable();
  const NpcHandle h = Make(c);
  // Layer -1 registers the pair without starting a motion.
  ASSERT_TRUE(NpcSetMotionAlias(h, "STAY", "IDLE", -1, 0, false));
  ASSERT_TRUE(NpcSetMotionAlias(h, "GO", "WALK", -1, 0, false));
  const NpcRecord& r = Rec(h);
  // A new alias starts at 1 and raises those already set, so the first one reads 2 after the
  // second call. The count works as an age.
  EXPECT_EQ(r.view.aliases[0].uses, 2);
  EXPECT_EQ(r.view.aliases[1].uses, 1);
  // A motion name longer than the field is cut to 31 characters.
  ASSERT_TRUE(NpcSetMotionAlias(h, "LONG", "WALK_WITH_A_NAME_FAR_LONGER_THAN_THIRTY_TWO", -1, 0, true));
  // The field holds 32 bytes: 31 characters and the terminating zero.
  EXPECT_EQ(std::strlen(r.view.aliases[2].motion), 31u);
  // A null motion removes the alias from both places: the slot goes back to state 0 with uses -1,
  // and the controller forgets the name.
  ASSERT_TRUE(NpcSetMotionAlias(h, "STAY", nullptr, -1, 0, false));
  EXPECT_EQ(r.view.aliases[0].state, 0u);
  EXPECT_EQ(r.view.aliases[0].uses, -1);
  EXPECT_EQ(GetMotionAliasTarget(GetCharaMotionController(&c), "STAY"), nullptr);
  EXPECT_FALSE(NpcSetMotionAlias(Make(Bare(3)), "STAY", "IDLE", -1, 0, false)) << "no motion controller";
}

}  // namespace
