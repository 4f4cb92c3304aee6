// The per-frame steps and the tasks on real characters: the lure widening
// perception but not the territory, the repel effect freezing a chasing
// enemy, the brake, hover, the ring-shot flash, reaction sets, the enemy
// motion script on the world map, the deferred set-up waiting for events
// and battles, gravity while the AI is off, and the sweep of NPCs whose
// character has gone.
#include "field/npc/npc_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "battle/core/tables/tables.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "field/npc/ai_area.h"
#include "field/npc/npc_motion.h"
#include "field/npc/npc_ops.h"
#include "field/npc/npc_test_world.h"
#include "field/npc/steering.h"
#include "field/object/field_data_manager.h"
#include "field/object/npc_files.h"
#include "gfx/model/skeleton.h"
#include "tools/bone_table_writer.h"
#include "tools/btl_pack_writer.h"
#include "tools/cscript_writer.h"
#include "tools/field_data_writer.h"
#include "tools/packed_writer.h"

namespace {

using npc_test::World;
using NpcSteps = World;

// Drives the NPC steps and tasks on characters made by the World fixture and compares the record,
// the AI areas and the character object afterwards. Most tests write record fields or switches
// directly, call one step and read the result, so a failure points at that step. Others run
// NpcTaskRun or NpcIdlingTaskRun to check which NPCs a task serves, holds back or releases.
// Switches and system flags are shared by the NPCs of a test, so the order in which they are set
// and cleared matters. The last groups cover the bounds box, list events, broadcasts and dormancy.
TEST_F(NpcSteps, LureWidensSightAndHearingButNotTheTerritory) {
  const NpcHandle h = Make(Bare(), kNpcEnemy);
  NpcRecord& r = Rec(h);
  // The columns feed switches 2, 1, 4 and 5. Only the first row, with the lure alone, doubles the
  // areas; the next three each add one switch that cancels it, and the last has no lure.
  const struct {
    bool lure, repel, ignore, noWiden;
    float scale;
  } cases[] = {{true, false, false, false, 2.0f},
               {true, true, false, false, 1.0f},
               {true, false, true, false, 1.0f},
               {true, false, false, true, 1.0f},
               {false, false, false, false, 1.0f}};
  for (const auto& c : cases) {
    SetNpcSwitch(2, c.lure);
    SetNpcSwitch(1, c.repel);
    SetNpcSwitch(4, c.ignore);
    SetNpcSwitch(5, c.noWiden);
    NpcAreaStep(&r);
    // Base values: range 500, angle 60 degrees in radians, height 20. With the lure the range
    // reads 1000.
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.sight, kAiAreaRadius), 500.0f * c.scale);
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.sight, kAiAreaAngle), 1.0471976f * c.scale);
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.sight, kAiAreaHeightTolerance), 20.0f * c.scale);
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.hearing, kAiAreaRadius), 350.0f * c.scale);
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.hearing, kAiAreaHeightTolerance), 20.0f * c.scale);
    // Compared without the scale: the territory stays at 750 and 100 in the lure case too.
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.territory, kAiAreaRadius), 750.0f);
    EXPECT_FLOAT_EQ(AiAreaGetValue(r.sense.territory, kAiAreaHeightTolerance), 100.0f);
  }
  // A person (flag 1018 off) is never widened.
  const NpcHandle p = Make(Bare(2));
  // Puts the switches back to the one combination that doubles an enemy's areas, so the kind of
  // NPC is the only reason left for 500.
  SetNpcSwitch(1, false);
  SetNpcSwitch(2, true);
  SetNpcSwitch(4, false);
  SetNpcSwitch(5, false);
  NpcAreaStep(&Rec(p));
  EXPECT_FLOAT_EQ(AiAreaGetValue(Rec(p).sense.sight, kAiAreaRadius), 500.0f);
}

// Two separate effects are checked: NpcAiStep holds back only some states, while NpcMotionStep
// stops the character in each of them.
TEST_F(NpcSteps, RepelFreezesAChasingEnemyButNotAMovingOne) {
  const CharaHandle c = Bare();
  const NpcHandle h = Make(c, kNpcEnemy);
  NpcRecord& r = Rec(h);
  r.ready = 1;
  SetNpcSwitch(1, true);
  // Ramp mode, a unit heading and a speed of 100 would give a z velocity of 100, so a zero later
  // on can only come from the repel effect.
  NpcSetMoveMode(h, kNpcMoveRamp, false);
  NpcSetHeading(h, {0, 0, 1});
  NpcSetVelocity(h, {0, 0, 100});
  const struct {
    int32_t type;
    bool updates;
  } cases[] = {{2, false}, {1, true}, {5, true}, {6, false}};
  for (const auto& k : cases) {
    r.ai.stateType = k.type;
    r.ai.work.frames = 0;
    GetCharaObject(&c)->velocity = {0, 0, 0};
    NpcAiStep(&r);
    EXPECT_EQ(r.ai.work.frames, k.updates ? 1 : 0) << k.type;
    // Starts from 50 so that the expected zero proves the step wrote the velocity.
    GetCharaObject(&c)->velocity = {0, 0, 50};
    NpcMotionStep(&r);
    EXPECT_EQ(GetCharaObject(&c)->velocity.z, 0.0f) << "move mode taken as 4 in every state: " << k.type;
  }
  // Releases the hold. The move mode in the record was not changed by the freeze, so the full 100
  // comes back without setting it again.
  SetNpcSwitch(4, true);  // NPCs ignore the bottles
  r.ai.stateType = 2;
  r.ai.work.frames = 0;
  NpcAiStep(&r);
  EXPECT_EQ(r.ai.work.frames, 1);
  NpcMotionStep(&r);
  EXPECT_EQ(GetCharaObject(&c)->velocity.z, 100.0f);
}

// Each call adds 1/60 to the damping as a float. After 60 additions the sum is still just under 1,
// so the stop falls on call 61.
TEST_F(NpcSteps, BrakeStopsOnTheSixtyFirstCall) {
  const CharaHandle c = Bare();
  const NpcHandle h = Make(c);
  NpcRecord& r = Rec(h);
  NpcSetMoveMode(h, kNpcMoveBrake, false);
  NpcSetHeading(h, {1, 0, 0});
  NpcSetVelocity(h, {60, 0, 0});
  for (int call = 1; call <= 60; ++call) {
    NpcMotionStep(&r);
    // The speed has to stay at exactly 60 up to the stop; the brake does not slow the character
    // gradually.
    ASSERT_EQ(GetCharaObject(&c)->velocity.x, 60.0f) << call;
    ASSERT_EQ(NpcGetMoveMode(h), kNpcMoveBrake) << call;
  }
  NpcMotionStep(&r);
  EXPECT_EQ(GetCharaObject(&c)->velocity.x, 0.0f);
  EXPECT_EQ(NpcGetMoveMode(h), kNpcMoveStop);
  // The clock is back at 0, ready for another brake.
  EXPECT_EQ(NpcGetDamping(h), 0.0f);
}

TEST_F(NpcSteps, HoverMovesOnlyBeyondATenth) {
  const CharaHandle c = Bare(1, {0, 10.0f, 0});
  // Flag 6 makes the character three-dimensional; without it NpcMotionStep returns before the
  // hover part.
  SetCharaFlag(&c, 6, true);
  CharaObject* o = GetCharaObject(&c);
  const NpcHandle h = Make(c);
  NpcRecord& r = Rec(h);
  // Hover works only in state type 1, which is what NpcIsInAiState looks for when asked for 0.
  r.ai.stateType = 1;
  r.move.hover = 1;
  r.move.moveMode = kNpcMoveStop;
  o->groundHeight = 0.0f;
  // From a height of 10, the first two rows leave gaps of 0.05 and -0.05, which are ignored. The
  // third leaves 2, and a rise of 0.1 follows from a hover rate of 0.05.
  const struct { float height, y; } cases[] = {{10.05f, 10.0f}, {9.95f, 10.0f}, {12.0f, 10.1f}};
  for (const auto& k : cases) {
    o->contactFlags |= 2;  // the floor found this frame, at height 0
    // Each row starts from the same height, so a move in one does not carry over into the next.
    o->position.y = 10.0f;
    r.move.hoverHeight = k.height;
    NpcMotionStep(&r);
    EXPECT_NEAR(o->position.y, k.y, 1e-4f) << k.height;
  }
}

TEST_F(NpcSteps, RingShotFlashRunsThreeDoubleSpeedFrames) {
  const CharaHandle c = Bare();
  const NpcHandle h = Make(c);
  NpcRecord& r = Rec(h);
  r.ring.typeWord = 1;
  r.ring.flashCounter = 3;
  // The values to restore: 80 percent gives a speed of 0.8, and 51 of 255 gives a red of 0.2.
  r.ring.savedWords[0] = 80;
  r.ring.savedWords[1] = 51;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_TRUE(NpcRingShotStep(&r)) << frame;
    EXPECT_EQ(r.move.animSpeed, 2.0f);
    EXPECT_EQ(GetCharaObject(&c)->colorA[0], 3.0f);
  }
  // The fourth call restores the values and ends the flash. It clears typeWord, so the fifth call
  // leaves at the first test.
  EXPECT_FALSE(NpcRingShotStep(&r));
  EXPECT_FLOAT_EQ(r.move.animSpeed, 0.8f);
  EXPECT_FLOAT_EQ(GetCharaObject(&c)->colorA[0], 0.2f);
  EXPECT_EQ(r.ring.typeWord, 0);
  EXPECT_FALSE(NpcRingShotStep(&r)) << "nothing without a flash";
}

TEST_F(NpcSteps, ReactionSetsFromTheCommonFile) {
  tools::NpcReactionSetDesc shy;
  shy.name = "shy";
  // Entries 0 to 2 of the description arrive as chances 1 to 3 of the record, hence the shifted
  // indices below.
  shy.chances[0] = 10;
  shy.chances[1] = 20;
  shy.chances[2] = 30;
  shy.bits = 1 | 32;  // sight height switch cleared, territory's set
  const tools::Bytes image = tools::WriteNpcCommon({{"walk", 100, 400, 300}}, {shy});
  void* block = MemAlloc(image.size(), 16);  // the file takes the image
  std::memcpy(block, image.data(), image.size());
  ASSERT_TRUE(GetNpcCommonFile().Create(block, image.size(), false));
  const NpcHandle person = Make(Bare(1));
  // A person takes nothing from a reaction set, yet an unknown name in the common file is still
  // refused.
  EXPECT_FALSE(NpcApplyReactionSet(person, "missing", true));
  EXPECT_TRUE(NpcApplyReactionSet(person, "shy", true));
  EXPECT_EQ(Rec(person).ring.chances[1], 50) << "a person applies nothing";
  const NpcHandle enemy = Make(Bare(2), kNpcEnemy);
  // Both flags start opposite to the expected result, so each check shows a real change: bit 1
  // clears 1033 and bit 32 sets 1036.
  NpcSetFlag(enemy, 1033, true);
  NpcSetFlag(enemy, 1036, false);
  EXPECT_TRUE(NpcApplyReactionSet(enemy, "shy", true));
  EXPECT_EQ(Rec(enemy).ring.chances[1], 10);
  EXPECT_EQ(Rec(enemy).ring.chances[3], 30);
  EXPECT_FALSE(NpcTestFlag(enemy, 1033));
  EXPECT_TRUE(NpcTestFlag(enemy, 1036));
  // Parameter sets.
  EXPECT_FALSE(NpcApplyParamSet(person, "missing", true));
  EXPECT_TRUE(NpcApplyParamSet(person, "walk", true));
  EXPECT_EQ(Rec(person).wander.walkSpeed, 100.0f);
  EXPECT_EQ(Rec(person).wander.runSpeed, 400.0f);
  EXPECT_EQ(Rec(person).sense.sightRange, 300.0f);
  // The same name that was found a moment ago must now be refused, which shows that the ready test
  // comes before the search.
  GetNpcCommonFile().Release();
  EXPECT_FALSE(NpcApplyParamSet(person, "walk", true)) << "the file is not ready";
}

// The collision height the switches give the character: the fixed value,
// or the radius times the scale; a parameter set turning a switch on applies
// it at once, a set without a fixed height changes nothing.
TEST_F(NpcSteps, CollisionHeightFollowsItsSwitches) {
  const CharaHandle c = Usable(1);
  const NpcHandle h = Make(c, kNpcEnemy);
  // The base for the scaled rows: 40 x 0.5 = 20.
  SetCharaRadius(&c, 40.0f);
  const struct {
    float value;
    bool fixedOn, scaledOn;
    float scale;
    bool ok;
    float height;
  } cases[] = {
      {30.0f, true, false, 0.0f, true, 30.0f},   // fixed
      {30.0f, true, true, 2.0f, true, 30.0f},    // fixed wins
      {30.0f, false, true, 0.5f, true, 20.0f},   // radius 40 x 0.5
      {30.0f, false, true, -1.0f, true, 40.0f},  // a bad scale is 1
      {0.0f, true, false, 1.0f, false, 40.0f},   // no value: refused, unchanged
  };
  // The rows build on each other. The last one is refused and expects 40, the height the row
  // before it left behind.
  for (const auto& k : cases) {
    EXPECT_EQ(NpcSetCollisionHeight(h, k.value, k.fixedOn, k.scaledOn, k.scale), k.ok) << k.value << " " << k.scale;
    EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&c), k.height) << k.value << " " << k.scale;
    EXPECT_FLOAT_EQ(NpcGetCollisionHeight(h, true), k.height);
  }
  // Neither switch on: stored, the character keeps its height.
  ASSERT_TRUE(NpcSetCollisionHeight(h, 12.0f, false, false, 1.0f));
  // The 12 is stored but not applied: with both switches off, the character keeps the 40 from the
  // table.
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&c), 40.0f);
  EXPECT_FLOAT_EQ(NpcGetCollisionHeight(h, false), 12.0f) << "the fixed value";
  EXPECT_TRUE(NpcSetFixedCollisionHeight(h, 25.0f));
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&c), 40.0f) << "the fixed height is off";
  // The last argument turns the scaled height on, so the radius of 40 now gives 40 x 0.25 = 10.
  EXPECT_TRUE(NpcSetCollisionHeightScale(h, 0.25f, true));
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&c), 10.0f);
  // Only the scaled height on: applying the radius scales the height too.
  ASSERT_TRUE(NpcSetCollisionHeight(h, 25.0f, false, true, 0.5f));
  // The two points span 100, so the radius is 50 x 2 = 100, and the scaled height follows as 100 x
  // 0.5 = 50.
  const Vec3 a{0, 0, 0}, b{0, 0, 100};
  ASSERT_TRUE(NpcSetRadiusPoints(h, &a, &b, 2.0f));
  EXPECT_FLOAT_EQ(GetCharaRadius(&c), 100.0f);
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&c), 50.0f);

  // An enemy's parameter set: fixed height 35 with the fixed switch (bit 2).
  const tools::Bytes image = tools::WriteNpcCommon(
      {{"tall", 100, 400, 300, 4, 0, 35}, {"plain", 100, 400, 300, 4, 0, 0}, {"wide", 100, 400, 300, 8, 150, 20}}, {});
  void* block = MemAlloc(image.size(), 16);  // the file takes the image
  std::memcpy(block, image.data(), image.size());
  ASSERT_TRUE(GetNpcCommonFile().Create(block, image.size(), false));
  const CharaHandle e = Usable(2);
  const NpcHandle enemy = Make(e, kNpcEnemy);
  // The starting height is read rather than assumed, as "plain" is expected to leave it alone.
  const float start = GetCharaCollisionRadius(&e);
  EXPECT_TRUE(NpcApplyParamSet(enemy, "plain", true));
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&e), start) << "no fixed height: nothing changes";
  EXPECT_TRUE(NpcApplyParamSet(enemy, "tall", true));
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&e), 35.0f);
  // The radius must be in place before the set is applied, since the height is worked out at that
  // moment. The 20 in "wide" only has to be positive for the height fields to be read; the result
  // is 30 x 1.5 = 45.
  SetCharaRadius(&e, 30.0f);
  EXPECT_TRUE(NpcApplyParamSet(enemy, "wide", true));
  EXPECT_FLOAT_EQ(GetCharaCollisionRadius(&e), 45.0f) << "radius 30 x 1.5";
  GetNpcCommonFile().Release();

  // Released through a copy, so h still holds the old handle for the checks below.
  NpcHandle released = h;
  NpcRelease(&released);
  const NpcHandle stale = h;
  EXPECT_EQ(NpcGetCollisionHeight(stale, true), -1.0f);
  // A stale handle is refused even with a valid height and its switch on.
  EXPECT_FALSE(NpcSetCollisionHeight(stale, 10.0f, true, false, 1.0f));
}

TEST_F(NpcSteps, EnemyMotionScriptExceptOnTheWorldMap) {
  const NpcHandle here = Make(Usable(1), kNpcEnemy);
  NpcSetupEnemyMotion(here);
  EXPECT_STREQ(NpcGetMotionScript(here, 0), "ALL_M000_SCR");
  SetSystemFlagForce(kFlagWorldMap, 1);
  const CharaHandle c = Usable(2);
  // Starts with another script, so an unwanted change on the world map would show.
  ASSERT_TRUE(SetCharaMotionScript(&c, 0, "OTHER_SCR"));
  const NpcHandle there = Make(c, kNpcEnemy);
  NpcSetupEnemyMotion(there);
  EXPECT_STREQ(NpcGetMotionScript(there, 0), "OTHER_SCR");
}

TEST_F(NpcSteps, MotionModePresets) {
  // "walk" in lower case checks that case is ignored. No string gives the STAY preset, and the
  // unknown "DANCE" falls to the last branch, which also sets flag 1027.
  const struct {
    const char* mode;
    int32_t turnBase, speedMode;
    bool flag1026, flag1027;
  } cases[] = {{"walk", 360, 0, true, false},
               {"RUN", 3600, 1, true, false},
               {"STAY", 0, 0, false, true},
               {nullptr, 0, 0, false, true},
               {"DANCE", 0, 0, false, true}};
  for (const auto& k : cases) {
    // A new NPC for each row, as a preset sets only some fields and would otherwise leave its
    // values to the next.
    const NpcHandle h = Make(Usable());
    if (k.mode) NpcSetString(h, 5, k.mode);
    EXPECT_TRUE(NpcSetupMotionMode(h));
    EXPECT_EQ(Rec(h).wander.turnBase, k.turnBase) << (k.mode ? k.mode : "none");
    EXPECT_EQ(Rec(h).wander.speedMode, k.speedMode);
    EXPECT_EQ(NpcTestFlag(h, 1026), k.flag1026);
    EXPECT_EQ(NpcTestFlag(h, 1027), k.flag1027);
  }
}

TEST_F(NpcSteps, DeferredSetUpWaitsForTheModelForEventsAndForBattles) {
  const CharaHandle c = Bare();
  NpcHandle h = 0;
  // Registered directly, and expected to leave the NPC to the idling task, whose waiting is the
  // subject here.
  ASSERT_TRUE(RegisterNpc(c, kNpcPerson, 0, &h));
  EXPECT_TRUE(NpcIsIdlingTaskRunning());
  NpcIdlingTaskRun();
  EXPECT_FALSE(NpcIsReady(h)) << "no model yet";
  // The model arrives: usable now.
  CharaObject* o = GetCharaObject(&c);
  // From here the character has a model name, a part and motions, so a later refusal comes from
  // the event or the battle, not from the model.
  std::snprintf(o->modelSet->modelName, sizeof o->modelSet->modelName, "MAN");
  o->modelSet->partCount = 1;
  ASSERT_TRUE(SetCharaMotionDefine(&c, 0, "PC"));
  NpcSetString(h, 8, "IDLE");
  // An event program loaded: the set-up waits until it has ended.
  auto event = tools::AssembleCScript(".entry go\ngo:\n  end\n");
  ASSERT_TRUE(event.ok()) << event.error().ToString();
  const tools::Bytes packed = tools::WriteKwzcZlib(event->bytes);
  ASSERT_TRUE(InstallScenarioProgram(&gScenarioContexts[1], "event", packed.data(), packed.size()).ok());
  ASSERT_TRUE(IsEventRunning());
  NpcIdlingTaskRun();
  EXPECT_FALSE(NpcIsReady(h)) << "the idling task waits during an event";
  // Ends the event before the battle flag goes up, so each obstacle is tested alone.
  ScenarioContextReset(&gScenarioContexts[1]);
  SetSystemFlagForce(kFlagBattle, 1);
  NpcIdlingTaskRun();
  EXPECT_FALSE(NpcIsReady(h)) << "the idling task waits during a battle";
  SetSystemFlagForce(kFlagBattle, 0);
  // Nothing stands in the way any more, and a single run completes the set-up.
  NpcIdlingTaskRun();
  EXPECT_TRUE(NpcIsReady(h));
  EXPECT_EQ(NpcGetFsmStateType(h), 1) << "moving";
  EXPECT_FALSE(NpcIsIdlingTaskRunning()) << "nobody waits any more";
  const char* name = nullptr;
  const char* clip = nullptr;
  ASSERT_TRUE(GetMotionLayerNames(GetCharaMotionController(&c), 0, &name, &clip));
  EXPECT_STREQ(name, "STAY") << "the STAY alias started on layer 0";
}

TEST_F(NpcSteps, AiOffStillClearsGravityOfThreeDimensionalNpcs) {
  const CharaHandle flying = Usable(1);
  const CharaHandle walking = Usable(2);
  const NpcHandle a = Make(flying);
  const NpcHandle b = Make(walking);
  Rec(a).ready = Rec(b).ready = 1;
  // The only difference between the two NPCs: flag 4 brings the first under the gravity rule.
  NpcSetFlag(a, 4, true);
  NpcSetAllAiEnabled(false);
  // With the AI off for all NPCs, the task must still clear the vertical acceleration of the first
  // one, or it would fall.
  NpcTaskRun();
  EXPECT_EQ(GetCharaObject(&flying)->acceleration.y, 0.0f);
  // The walking NPC keeps normal gravity, so the rule does not reach NPCs without the flag.
  EXPECT_EQ(GetCharaObject(&walking)->acceleration.y, kCharaGravity);
  EXPECT_EQ(Rec(a).ai.work.frames, 0) << "no AI ran";
}

TEST_F(NpcSteps, NpcOfAGoneCharacterIsReleasedOnceTheFlagsClear) {
  CharaHandle c = Bare();
  const NpcHandle h = Make(c);
  // Only the character goes; the NPC record stays behind with a handle that no longer leads to
  // one.
  FreeCharaSlot(c);
  // Each flag on its own has to hold the release back. It is cleared at the end of its turn, so
  // the next one is tested alone.
  for (int flag : {int(kFlagMapLoading), 17, int(kFlagBattle)}) {
    SetSystemFlagForce(flag, 1);
    NpcTaskRun();
    EXPECT_TRUE(NpcIsValid(h)) << flag;
    SetSystemFlagForce(flag, 0);
  }
  NpcTaskRun();
  EXPECT_FALSE(NpcIsValid(h));
  // The release must give back the NPC's perception and move areas too, or they would pile up from
  // map to map.
  EXPECT_EQ(AiAreaCount(), 0);
}

}  // namespace

namespace {

using NpcBounds = World;

// A skeleton of the root (4096) at the origin and a chest bone (4100) 100
// above it, and a battle model set for the model "MAN": a point 10 above
// the chest and a sphere of radius 20 at 50 above it, all above the feet.
TEST_F(NpcBounds, BoxReachesDownToTheSkeletonOrigin) {
  tools::BoneTable table;
  // The root gets parent index -1, and the chest hangs on bone 0 with id 4100, at y = 100.
  for (int i = 0; i < 2; ++i) {
    tools::BoneTableBone bone;
    bone.id = 4096 + 4 * uint32_t(i);
    bone.parentIndex = i - 1;
    bone.translation[1] = i ? 100.0f : 0.0f;
    table.bones.push_back(bone);
  }
  const tools::Bytes bones = tools::WriteBoneTable(table);
  auto made = Skeleton::Init({base::ByteView(bones.data(), bones.size())});
  ASSERT_TRUE(made.ok());
  // Standing at x = 300 shows that the box is built in the skeleton's space; world positions would
  // stretch it from the origin out to the character.
  const CharaHandle c = Usable(1, {300, 0, 0}, "MAN");
  CharaObject* o = GetCharaObject(&c);
  o->modelSet->skeleton = std::make_unique<Skeleton>(std::move(made.value()));
  // The box is built from bone matrices, so they have to be up to date before the call.
  o->modelSet->skeleton->UpdateMatrices(nullptr, 0, nullptr, 0);
  const NpcHandle h = Make(c, kNpcEnemy);
  EXPECT_FALSE(NpcFitBoundsToMotionSet(h, 0.4f)) << "no set of that name";

  using tools::BtlRec;
  // The first sphere covers y from 100 + 50 - 20 = 130 to 170. The second is disabled; if it
  // counted, the box would reach down to 100 - 500 - 20 = -420.
  const std::vector<BtlRec> spheres = {tools::MoSphereRecord(tools::MoSphere{0, 4100, 0, 50, 0, 20, 1, 1, 0}),
                                       tools::MoSphereRecord(tools::MoSphere{1, 4100, 0, -500, 0, 20, 0, 0, 0})};
  // The table keeps pointing into its image: it lives as long as the tests.
  static tools::Bytes member;
  // The point lies at y = 110, inside the span from the origin to the sphere's top, so it does not
  // widen the box.
  member =
      tools::WriteBtlMember({{"MAN", tools::WriteBtlSet("Z5BTMO  ", tools::BtlShape::kBodies,
                                                        {BtlRec(24).U32(4, 0).I32(8, 4100).F32(16, 10.0f)}, spheres)}});
  ASSERT_TRUE(BTL::CKz5BtlFileMO::Load(member.data(), member.size()));
  ASSERT_TRUE(NpcFitBoundsToMotionSet(h, 0.4f));
  // x and z from -20 to 20; y from the origin to 170 (the disabled sphere
  // far below does not count).
  const float half = 0.5f * std::sqrt(40.0f * 40.0f + 170.0f * 170.0f + 40.0f * 40.0f);
  EXPECT_NEAR(NpcGetCollisionRadius(h), half * 0.4f, 1e-3f);
  EXPECT_NEAR(GetCharaRadius(&c), half * 0.4f, 1e-3f) << "applied to the character";
}

}  // namespace

namespace {

using NpcEvents = World;

TEST_F(NpcEvents, ListEventsAndBroadcastByNumber) {
  const CharaHandle c = Usable();
  const NpcHandle h = Make(c);
  // An event number the handler does not know answers false, and the next check shows the motion
  // restore flag still clear.
  EXPECT_FALSE(NpcListEventHandler(3, h, 0)) << "not an NPC list event";
  EXPECT_FALSE(NpcTestFlag(h, 1002));
  EXPECT_TRUE(NpcListEventHandler(16, h, 0));
  EXPECT_TRUE(NpcTestFlag(h, 1002)) << "the motion restore waits for the next frame";
  // Events 10 and 11 are a pair, one locking the turn and the other releasing it. The NPC is left
  // unlocked for the later check through the event list.
  EXPECT_TRUE(NpcListEventHandler(10, h, 0));
  EXPECT_TRUE(NpcIsTurnLocked(h));
  EXPECT_TRUE(NpcListEventHandler(11, h, 0));
  EXPECT_FALSE(NpcIsTurnLocked(h));
  // Broadcast 1 switches the AI off with the character's turning.
  NpcSetVelocity(h, {10, 0, 0});
  // False does not mean that nothing happened: broadcasts 1 and 2 change the NPC and still answer
  // false.
  EXPECT_FALSE(NpcBroadcast(1, 0));
  EXPECT_FALSE(NpcIsAiEnabled(h));
  EXPECT_TRUE(GetCharaFlag(&c, 13));
  EXPECT_EQ(NpcGetSpeed(h), 0.0f) << "halted";
  EXPECT_FALSE(NpcBroadcast(2, 0));
  EXPECT_TRUE(NpcIsAiEnabled(h));
  EXPECT_FALSE(GetCharaFlag(&c, 13));
  EXPECT_FALSE(NpcBroadcast(18, 0)) << "no bits: nothing";
  // Broadcast 18 takes its value as bits; with one set it answers true, with none it answers
  // false.
  EXPECT_TRUE(NpcBroadcast(18, 16));
  EXPECT_TRUE(NpcBroadcast(16, 0)) << "handed to the list event handler";
  EXPECT_FALSE(NpcBroadcast(3, 0));
  // The system's event list hands its events to the same handler.
  NpcEventList& list = GetNpcEventList();
  ASSERT_TRUE(list.IsValid());
  EXPECT_EQ(list.GetCapacity(), 32u);
  EXPECT_FALSE(list.Dispatch(h, 0, 10, 0, 0)) << "handled: the callback answers true";
  // The turn was unlocked before the dispatch, so the lock proves that event 10 reached the
  // handler by way of the list.
  EXPECT_TRUE(NpcIsTurnLocked(h));
}

TEST_F(NpcEvents, DormantNpcHidesItsModelAndIsSkipped) {
  const CharaHandle c = Usable();
  const NpcHandle h = Make(c);
  // Marked ready by hand, so that dormancy is what makes the task skip the NPC.
  Rec(h).ready = 1;
  NpcSetDormant(h, true);
  EXPECT_TRUE(NpcIsDormant(h));
  EXPECT_FALSE(IsCharaModelEnabled(&c));
  EXPECT_TRUE(GetCharaFlag(&c, 5));
  // Taken before the task runs; an unchanged count means the AI had no update.
  const int32_t frames = Rec(h).ai.work.frames;
  NpcTaskRun();
  EXPECT_EQ(Rec(h).ai.work.frames, frames) << "skipped by the NPC task";
  // Waking has to clear character flag 5 again along with the dormant mark.
  NpcSetDormant(h, false);
  EXPECT_FALSE(NpcIsDormant(h));
  EXPECT_FALSE(GetCharaFlag(&c, 5));
}

}  // namespace
