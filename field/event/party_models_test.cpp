// Party models on field characters over stand-in model operations (the
// characters are real objects of the pool): the model code, what applying
// a member does for a new and an already shown model, the registry and who
// it refreshes, the delayed requests, the busy poll and the detach work.
#include "field/event/party_models.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_system.h"
#include "field/map/scenario.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_release.h"
#include "script/command_table.h"

namespace {

// What the stand-in operations saw, as "op:member/set:chara-index" lines.
struct Log {
  // Calls in the order they were made; the tests compare the whole list, so the order counts as
  // well.
  std::vector<std::string> calls;
  // The fake build and set operations leave this alone, so a test that never fills it sees a model
  // change on each SetModelPC.
  std::string shownModel;  // the character's model name ("" none)
  bool attachmentsCurrent = true;
  bool inScript = false;
  int suspends = 0;
};
Log gLog;

// Line("build", 1) gives "build:1". The character is not part of the line, so tests with several
// characters tell them apart by set or by the number of calls.
std::string Line(const char* op, int32_t value) { return std::string(op) + ":" + std::to_string(value); }

PcModelOps FakeOps() {
  PcModelOps o;
  o.charaModelName = [](const CharaHandle*) -> const char* {
    // An empty name becomes null, which SetModelPC treats as a character without a model.
    return gLog.shownModel.empty() ? nullptr : gLog.shownModel.c_str();
  };
  o.memberModelName = [](int32_t member, char(&out)[36]) -> const char* {
    // Member 3 becomes "PC03". The text lives in the caller's buffer, so it stays valid while
    // SetModelPC compares it.
    std::snprintf(out, sizeof out, "PC%02d", int(member));
    return out;
  };
  o.removeCostume = [](int32_t m, const CharaHandle*) { gLog.calls.push_back(Line("removeCostume", m)); };
  o.applyCostume = [](int32_t m, const CharaHandle*) { gLog.calls.push_back(Line("applyCostume", m)); };
  o.buildModel = [](int32_t m, const CharaHandle*) { gLog.calls.push_back(Line("build", m)); };
  o.setModel = [](int32_t m, const CharaHandle*) { gLog.calls.push_back(Line("set", m)); };
  o.reloadModel = [](const CharaHandle*) { gLog.calls.push_back("reload"); };
  o.removeSetParts = [](int32_t s, const CharaHandle*) { gLog.calls.push_back(Line("removeSet", s)); };
  o.removeSetDuplicates = [](int32_t s, const CharaHandle*) { gLog.calls.push_back(Line("dups", s)); };
  o.moveSetParts = [](int32_t s, const CharaHandle*) { gLog.calls.push_back(Line("move", s)); };
  o.deleteParts = [](int32_t p, const CharaHandle*) { gLog.calls.push_back(Line("deletePart", p)); };
  o.attachmentsCurrent = [] { return gLog.attachmentsCurrent; };
  o.inScript = [] { return gLog.inScript; };
  o.suspendScript = [] { ++gLog.suspends; };
  return o;
}

// Each test starts with an empty character pool, registry and log. The operations and system flags
// are global, so TearDown puts back the defaults for whatever runs next.
class PartyModelsTest : public ::testing::Test {
 protected:
  // The heap and the task system are set up once for the whole suite, before the first SetUp.
  static void SetUpTestSuite() {
    MainHeapInit();
    TaskSystemInit();
  }
  void SetUp() override {
    InitCharaPool();
    gLog = Log{};
    SetPcModelOps(FakeOps());
    InitSetModelPC();
    ClearPcModelRegistry();
    StopSetModelPCTask();
    // The tests count on these being 0: flag 3 would stop registration, flags 2 and 12 steer the
    // listener and flag 17 holds the detach work.
    for (int f : {2, 3, 10, 12, 17}) SetSystemFlag(f, 0);
    SetPlayerCharaHandle(0);
  }
  void TearDown() override {
    // Pending requests and detach records hold character handles, so they go before the pool is
    // reset.
    StopSetModelPCTask();
    ClearDetachWork();
    ClearPcModelRegistry();
    SetPcModelOps(DefaultPcModelOps());
    for (int f : {2, 3, 10, 12, 17}) SetSystemFlag(f, 0);
    SetPlayerCharaHandle(0);
    InitCharaPool();
  }
  static bool DetachTaskAlive() {
    // TaskIsAlive takes an address and GetDetachTask returns a value, hence the local copy.
    const TaskHandle t = GetDetachTask();
    return TaskIsAlive(&t);
  }
  static CharaHandle Make(int32_t person) {
    CharaHandle c = 0;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(CreateChara(&c, person));
    return c;
  }
};

TEST_F(PartyModelsTest, ModelCodesNameMemberAndVariant) {
  // 0xFF0301FE fails on its lowest byte, 0x7F0301FF on its top byte and 0x1FF0301FF on an upper
  // half of 1. The member and variant columns are compared only where ok is true.
  struct Case {
    uint64_t value;
    bool ok;
    int32_t member, variant;
  } cases[] = {
      {0xFF0301FFull, true, 3, 1},  {0xFFFFFFFFFF0301FFull, true, 3, 1},  // sign-extended
      {0xFF0900FFull, true, 9, 0},  {0xFF0301FEull, false, 0, 0},
      {0x7F0301FFull, false, 0, 0}, {0x1FF0301FFull, false, 0, 0},  // stray bits above the low word
      {0x1234ull, false, 0, 0},     {0, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t member = -1, variant = -1;
    EXPECT_EQ(DecodePartyModelCode(c.value, &member, &variant), c.ok) << std::hex << c.value;
    if (c.ok) {
      EXPECT_EQ(member, c.member);
      EXPECT_EQ(variant, c.variant);
    }
  }
}

TEST_F(PartyModelsTest, VariantTableEndsItsListsAndHasNoRecordsBeyondVariantFive) {
  // This list has three entries, so the fourth must be the negative end mark.
  const PcModelVariant* r = GetPcModelVariant(7, 4);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sets[0], 19);
  EXPECT_EQ(r->sets[1], 21);
  EXPECT_EQ(r->sets[2], 20);
  EXPECT_LT(r->sets[3], 0);
  EXPECT_LT(r->removeParts[0], 0);
  // A variant with no sets but two parts, which shows that the two lists end independently.
  const PcModelVariant* removal = GetPcModelVariant(6, 3);
  ASSERT_NE(removal, nullptr);
  EXPECT_LT(removal->sets[0], 0);
  EXPECT_EQ(removal->removeParts[0], 5393);
  EXPECT_EQ(removal->removeParts[1], 5391);
  EXPECT_LT(removal->removeParts[2], 0);
  for (int32_t m = 1; m <= 9; ++m)
    for (int32_t v = 0; v < 6; ++v) EXPECT_EQ(GetPcModelVariant(m, v)->fullBuild, 1) << m << "/" << v;
}

TEST_F(PartyModelsTest, RefusedMembersAndVariantsChangeNothing) {
  const CharaHandle c = Make(5);
  // Covers both sides of each range: members 0, 10 and -1, and variants 6, 7 and -1.
  for (auto [member, variant] : {std::pair{0, 0}, {10, 0}, {-1, 0}, {3, 6}, {3, 7}, {3, -1}}) {
    EXPECT_FALSE(SetModelPC(&c, member, variant)) << member << "/" << variant;
    // The delay of 2 would need a task, so the idle check at the end also proves that none was
    // made.
    EXPECT_FALSE(RequestSetModelPC(&c, member, variant, 2)) << member << "/" << variant;
  }
  const CharaHandle dead = 0x12345;
  // Member 1 in variant 0 has a record, so only the handle can be the reason for the refusal.
  EXPECT_FALSE(SetModelPC(&dead, 1, 0));
  EXPECT_TRUE(gLog.calls.empty());
  EXPECT_EQ(CountPcModelRecords(), 0);
  EXPECT_FALSE(IsSetModelPCBusy());
}

TEST_F(PartyModelsTest, NewModelIsBuiltThenSetsAndPartsComeOff) {
  const CharaHandle c = Make(5);
  ASSERT_TRUE(SetModelPC(&c, 1, 3));
  // The character has no model name, so the model counts as changed: costume off, then the full
  // build. Variant 3 of member 1 then takes off set 2 and parts 5392 and 5391, in table order.
  const std::vector<std::string> want = {"removeCostume:1", "build:1", "removeSet:2", "deletePart:5392",
                                         "deletePart:5391"};
  EXPECT_EQ(gLog.calls, want);
  int32_t member = 0, variant = 0;
  ASSERT_TRUE(FindPcModelRecord(&c, &member, &variant));
  EXPECT_EQ(member, 1);
  EXPECT_EQ(variant, 3);
}

TEST_F(PartyModelsTest, MemberAlreadyShownOnlyRefreshesTheCostume) {
  const CharaHandle c = Make(5);
  // The same name the fake gives for member 3, so SetModelPC takes the path without a build.
  gLog.shownModel = "PC03";
  ASSERT_TRUE(SetModelPC(&c, 3, 0));
  const std::vector<std::string> want = {"removeCostume:3", "applyCostume:3", "removeSet:6", "removeSet:7"};
  EXPECT_EQ(gLog.calls, want);
  // Another member's model on the same character is a change again, and
  // the one record of the character follows it.
  gLog.calls.clear();
  ASSERT_TRUE(SetModelPC(&c, 4, 3));
  // "PC04" differs from the shown "PC03". Entry 0 is removeCostume:4, so the build is entry 1.
  EXPECT_EQ(gLog.calls[1], "build:4");
  // The record changes from member 3, variant 0 to member 4, variant 3 in place.
  EXPECT_EQ(CountPcModelRecords(), 1);
}

TEST_F(PartyModelsTest, UnderFlagThreeTheModelIsAppliedButNotRegistered) {
  const CharaHandle c = Make(5);
  SetSystemFlag(3, 1);
  // Returns true although nothing is recorded; the result speaks only of the model.
  ASSERT_TRUE(SetModelPC(&c, 2, 0));
  EXPECT_FALSE(gLog.calls.empty());
  EXPECT_EQ(CountPcModelRecords(), 0);
  gLog.calls.clear();
  ApplyPcModelToRegistered(2);
  EXPECT_TRUE(gLog.calls.empty()) << "later refreshes skip it";
}

TEST_F(PartyModelsTest, ScriptAppliedModelPausesItsScriptOneFrame) {
  const CharaHandle c = Make(5);
  // Both calls take the same arguments, so the suspend can only come from inScript.
  ASSERT_TRUE(SetModelPC(&c, 2, 1));
  EXPECT_EQ(gLog.suspends, 0);
  gLog.inScript = true;
  ASSERT_TRUE(SetModelPC(&c, 2, 1));
  EXPECT_EQ(gLog.suspends, 1);
}

TEST_F(PartyModelsTest, PlayerIsNeverRefreshedByMemberRefreshOrListener) {
  const CharaHandle player = Make(0);
  const CharaHandle other = Make(7);
  SetPlayerCharaHandle(player);
  // The player is recorded like any other character; it is the refresh that passes it over.
  ASSERT_TRUE(SetModelPC(&player, 8, 0));
  ASSERT_TRUE(SetModelPC(&other, 8, 0));
  gLog.calls.clear();
  ApplyPcModelToRegistered(8);
  // One group of three calls for two records: the player's was skipped. Set 24 is the only one of
  // member 8 in variant 0.
  EXPECT_EQ(gLog.calls, (std::vector<std::string>{"removeCostume:8", "build:8", "removeSet:24"}));
  ApplyPcModelToRegistered(7);  // no character shows member 7
  EXPECT_EQ(gLog.calls.size(), 3u);
  gLog.calls.clear();
  RebuildPcModelsOfMember(8);
  // The reload has no exception for the player, so both characters appear.
  EXPECT_EQ(gLog.calls, (std::vector<std::string>{"reload", "reload"}));

  // The listener only answers in a battle and off the world map.
  SetSystemFlag(2, 1);
  // Flag 2 is on and a record exists, so only the player test can stop the request.
  OnPcModelRebuilt(player);
  EXPECT_FALSE(IsSetModelPCBusy());
  SetSystemFlag(12, 1);
  // This character would be answered in a battle, but flag 12 stops it.
  OnPcModelRebuilt(other);
  EXPECT_FALSE(IsSetModelPCBusy());
  SetSystemFlag(12, 0);
  OnPcModelRebuilt(other);
  EXPECT_TRUE(IsSetModelPCBusy());
  gLog.calls.clear();
  // The listener asks for a delay of 2 frames; four runs of the queue leave room for it and for
  // the task's own run.
  for (int frame = 0; frame < 4; ++frame) TaskRunQueue(1);
  EXPECT_EQ(gLog.calls, (std::vector<std::string>{"removeCostume:8", "build:8", "removeSet:24"}));
  EXPECT_FALSE(IsSetModelPCBusy());
}

TEST_F(PartyModelsTest, DelayedRequestRunsAfterItsDelay) {
  const CharaHandle c = Make(5);
  ASSERT_TRUE(RequestSetModelPC(&c, 5, 1, 0));
  EXPECT_EQ(CountPcModelRecords(), 1) << "delay 0 applies at once";
  // Delay d runs d - 1 frames after a request of delay 1.
  auto runsUntilApplied = [&](int32_t delay) {
    // With the registry empty, a new record is the sign that the request was applied.
    ClearPcModelRegistry();
    EXPECT_TRUE(RequestSetModelPC(&c, 5, 1, delay));
    int runs = 0;
    // The limit of 10 makes a request that never runs fail the test instead of hanging it.
    while (CountPcModelRecords() == 0 && runs < 10) {
      EXPECT_TRUE(IsSetModelPCBusy());
      TaskRunQueue(1);
      ++runs;
    }
    EXPECT_FALSE(IsSetModelPCBusy());
    // Holds because no detach work is registered here; that task runs on queue 1 as well.
    EXPECT_EQ(TaskQueueGetTaskCount(1), 0) << "the task ends after its run";
    return runs;
  };
  // Delays 1, 3 and 5 wait 0, 2 and 4 frames. Comparing against the first result keeps the test
  // free of how many runs the queue needs for a wait of 0.
  const int first = runsUntilApplied(1);
  EXPECT_EQ(runsUntilApplied(3), first + 2);
  EXPECT_EQ(runsUntilApplied(5), first + 4);
}

TEST_F(PartyModelsTest, StoppedRequestsNeverApply) {
  const CharaHandle c = Make(5);
  ASSERT_TRUE(RequestSetModelPC(&c, 5, 0, 2));
  ASSERT_TRUE(RequestSetModelPC(&c, 6, 0, 3));
  EXPECT_TRUE(IsSetModelPCBusy());
  StopSetModelPCTask();
  EXPECT_FALSE(IsSetModelPCBusy());
  // Five runs go past both waits of 1 and 2 frames, so a surviving task would have shown up in the
  // log.
  for (int frame = 0; frame < 5; ++frame) TaskRunQueue(1);
  EXPECT_TRUE(gLog.calls.empty());
}

TEST_F(PartyModelsTest, BusyUntilAllThreeConditionsClear) {
  const CharaHandle c = Make(5);
  EXPECT_FALSE(IsSetModelPCBusy());
  gLog.attachmentsCurrent = false;
  EXPECT_TRUE(IsSetModelPCBusy());
  // A delay of 1 waits no frames, yet the request stays pending until the queue runs.
  ASSERT_TRUE(RequestSetModelPC(&c, 1, 0, 1));
  gLog.attachmentsCurrent = true;
  EXPECT_TRUE(IsSetModelPCBusy()) << "a request is pending";
  // While the model is being applied the character counts as waiting.
  static bool busyInside = false;
  PcModelOps ops = FakeOps();
  // The lambda must not capture to fit the function pointer, so it reports through a static
  // variable. It runs inside SetModelPC, while gChanging holds the character.
  ops.buildModel = [](int32_t, const CharaHandle*) { busyInside = IsSetModelPCBusy(); };
  SetPcModelOps(ops);
  for (int frame = 0; frame < 3 && !busyInside; ++frame) TaskRunQueue(1);
  EXPECT_TRUE(busyInside);
  // SetModelPC has cleared gChanging and the task has ended, so no condition is left.
  EXPECT_FALSE(IsSetModelPCBusy());
}

TEST_F(PartyModelsTest, DetachWorkFollowsLiveCharactersAndEndsItsTask) {
  CharaHandle a = Make(40);
  const CharaHandle b = Make(40);
  const CharaHandle other = Make(41);
  RegisterDetachWork(40, 296);
  EXPECT_EQ(CountDetachWork(), 2);
  // Each of the two characters of person 40 gets its duplicates taken off and then its parts
  // moved.
  EXPECT_EQ(gLog.calls, (std::vector<std::string>{"dups:296", "move:296", "dups:296", "move:296"}));
  EXPECT_TRUE(DetachTaskAlive());
  // A second registration updates the set without a second record.
  gLog.calls.clear();
  RegisterDetachWork(40, 17);
  EXPECT_EQ(CountDetachWork(), 2);
  // An update only stores set 17; no operation runs until the next frame of work.
  EXPECT_TRUE(gLog.calls.empty());
  ASSERT_TRUE(AddDetachWork(&other, 400));
  // The third character was a new record and logged its own calls, which are cleared here.
  gLog.calls.clear();

  // While save information is busy the work holds.
  SetSystemFlag(17, 1);
  DetachWorkFrame(GetDetachTask());
  EXPECT_TRUE(gLog.calls.empty());
  SetSystemFlag(17, 0);

  ReleaseChara(&a, true);
  DetachWorkFrame(GetDetachTask());
  // Of three records the released character's is dropped before the moves. The other of person 40
  // uses the updated set 17, and person 41 uses 400.
  EXPECT_EQ(gLog.calls, (std::vector<std::string>{"move:17", "move:400"}));
  EXPECT_EQ(CountDetachWork(), 2) << "the dead character's record went";
  UnregisterDetachWork(40);
  EXPECT_EQ(CountDetachWork(), 1);
  // One record is left, so the task must go on; removing that one below ends it.
  EXPECT_TRUE(DetachTaskAlive());
  RemoveDetachWork(&other);
  EXPECT_EQ(CountDetachWork(), 0);
  EXPECT_FALSE(DetachTaskAlive());
  (void)b;
}

TEST_F(PartyModelsTest, DetachCommandsThroughTheCommandTable) {
  RegisterPartyModelCommands();
  // The handle is not needed, since the commands find the character by its person number 40.
  Make(40);
  const uint64_t args[] = {40, 5};
  ScriptCall call{368, 2, args};
  EXPECT_EQ(script::CallCommand(&call), 0u);
  EXPECT_EQ(CountDetachWork(), 1);
  // The same array with a count of 1, as unregistering reads only the person.
  ScriptCall off{369, 1, args};
  EXPECT_EQ(script::CallCommand(&off), 0u);
  EXPECT_EQ(CountDetachWork(), 0);
}

}  // namespace
