// The battle main root: the pause mask the battle state gives each frame and
// what it does to the five groups, the clocks, the battle-menu request, the
// scope table, the message ring and the enemy group choice.
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"

#include <gtest/gtest.h>

#include "script/drema/drema_handles.h"

#include <cstring>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/scope_anchors.h"
#include "battle/core/tables/tables.h"
#include "engine/math.h"
#include "engine/sysflag.h"
#include "tools/btl_pack_writer.h"

namespace {

// Each test gets its own task system, top task and main root. The root is also installed as the
// current one for code that looks it up globally, so TearDown takes it out again before the task
// system is destroyed.
class MainRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTL::EnsureTestScheduler();
    // System flags are global to the process. Without this loop a pause flag raised by an earlier
    // test would change the masks and clocks checked here.
    for (int i = 0; i < kSystemFlagCount; ++i) SetSystemFlag(i, 0);
    top = new BTL::CTask(&system);
    root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(root);
  }
  void TearDown() override {
    BTL::SetBtlMainRoot(nullptr);
    // Empty hooks replace the lambdas a menu test installed, so the next test starts without them.
    BTL::SetBtlMenuHooks({});
  }
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* root = nullptr;
};

// The rows fix the precedence. Flag 17 gives 0 whatever else is set, even over a kept mask of
// 0x20000006. Without it, state 5 gives 0x800003E0 with or without flag 9, and flag 9 gives
// 0x1000001F in the other states tried. With neither flag, state 4 gives 0x40000017 and state 3
// hands the kept mask back.
TEST_F(MainRootTest, FrameMaskByFlagAndState) {
  struct Case {
    bool flag9, flag17;
    int32_t state, kept, want;
  };
  const Case cases[] = {
      {true, false, 3, 0, 0x1000001F},
      {true, false, 0, 0, 0x1000001F},
      {true, false, 5, 0, int32_t(0x800003E0u)},
      {false, false, 4, 0, 0x40000017},
      {false, false, 5, 0, int32_t(0x800003E0u)},
      {true, true, 4, 0, 0},
      {false, true, 5, 0x20000006, 0},
      {false, false, 3, 0x20000006, 0x20000006},
      {false, false, 3, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BTL::CBtlMainRoot::ChooseFrameMask(c.flag9, c.flag17, c.state, c.kept), c.want)
        << c.flag9 << c.flag17 << " state " << c.state;
  }
}

TEST_F(MainRootTest, GroupsFrozenAndHiddenByTheMask) {
  // Bits another owner set on a group outside the pause bits stay.
  root->GetGroup(0)->AddFlags(0x00000003u | BTL::CTask::OwnSkipBit(2));
  root->ApplyGroupMask(0x40000017);
  for (int g = 0; g < 5; ++g) {
    const uint32_t f = root->GetGroup(g)->GetFlags();
    // The low five bits of 0x40000017 are 10111 in binary, one bit per group from group 0 up, so
    // group 3 is the one left running.
    const bool frozen = g != 3;
    EXPECT_EQ((f & BTL::CTask::kPauseKeepDrawing) == BTL::CTask::kPauseKeepDrawing, frozen) << g;
    EXPECT_EQ(f & BTL::CTask::OwnSkipBit(4), 0u) << "drawing goes on, group " << g;
  }
  EXPECT_EQ(root->GetGroup(0)->GetFlags() & 3u, 3u);
  // 0x3E0 is bits 5 to 9, a second run of five bits above the freeze bits. With all five set, each
  // group must skip everything but phase 1.
  root->ApplyGroupMask(int32_t(0x800003E0u));
  for (int g = 0; g < 5; ++g) {
    EXPECT_EQ(root->GetGroup(g)->GetFlags() & BTL::CTask::kSkipAllButPhase1, BTL::CTask::kSkipAllButPhase1) << g;
  }
  root->ApplyGroupMask(0);
  for (int g = 0; g < 5; ++g) {
    // ~0xC21FFFFF is 0x3DE00000, so this looks at bits 21 to 24 and 26 to 29. The foreign bits 0
    // and 1 put on group 0 above fall outside it and do not disturb the check.
    EXPECT_EQ(root->GetGroup(g)->GetFlags() & ~0xC21FFFFFu, 0u) << "every pause bit cleared, group " << g;
  }
  // The low bits are 00110 in binary, so groups 1 and 2 freeze while group 0 keeps running.
  root->ApplyGroupMask(0x20000006);
  EXPECT_EQ(root->GetGroup(0)->GetFlags() & BTL::CTask::kPauseKeepDrawing, 0u);
  EXPECT_NE(root->GetGroup(1)->GetFlags() & BTL::CTask::kPauseKeepDrawing, 0u);
  EXPECT_NE(root->GetGroup(2)->GetFlags() & BTL::CTask::kPauseKeepDrawing, 0u);
}

// Battle time needs state 3 and no pause, while the state's own frame count needs only no pause,
// as the state 2 row shows. State 4 pauses without any flag, and flag 17 cancels the pause of flag
// 9.
TEST_F(MainRootTest, ClocksRunOnlyWhileFightingUnpaused) {
  BTL::CBtlMainState& s = root->State();
  // The flow stays in its default state and leaves the battle state alone.
  root->Exec().InitFsm();
  struct Case {
    int32_t state;
    bool flag9, flag17;
    int32_t battleTime, stateFrames;
    bool paused;
  };
  for (const Case& c :
       {Case{3, false, false, 1, 1, false}, Case{3, true, false, 0, 0, true}, Case{4, false, false, 0, 0, true},
        Case{3, true, true, 1, 1, false}, Case{2, false, false, 0, 1, false}}) {
    // Init puts all clocks back to 0, so one Prepare reads as exactly 1 or 0. It also sets the
    // battle state to 0, which is why the state is set after it.
    s.Init();
    s.SetBattleState(c.state);
    SetSystemFlag(kFlagPaused, c.flag9);
    SetSystemFlag(17, c.flag17);
    root->Prepare();
    EXPECT_EQ(s.GetBattleTime(), c.battleTime) << "state " << c.state << c.flag9 << c.flag17;
    EXPECT_EQ(s.GetStateFrames(), c.stateFrames) << "state " << c.state << c.flag9 << c.flag17;
    EXPECT_EQ(s.GetFrame(), 1) << "the frame counter always runs";
    EXPECT_EQ(root->IsPaused(), c.paused);
    EXPECT_EQ(GetSystemFlag(26), c.paused);
    // In the paused rows the mask for the frame is nonzero, so reading 0 here shows that it was
    // used for that frame alone and did not replace the kept mask.
    EXPECT_EQ(root->GetPauseMask(), 0) << "the kept mask is put back";
  }
  // Time stops and the escape gauge run down with the battle time.
  s.Init();
  SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(17, 0);
  s.SetBattleState(3);
  // State 3 has to be set first, because SetTimeStop ignores a positive value in other states.
  s.SetTimeStop(0, 2);
  s.ResetEscapeStep(10);
  // The flag makes the per-frame step +1, which takes the gauge from 10 to 11 in the next Prepare.
  s.ResetEscape(true);
  root->Prepare();
  EXPECT_EQ(s.GetTimeStop(0), 1);
  EXPECT_EQ(s.GetEscapeGauge(), 11.0f);
  s.SetMysticSuspendAct(true);
  root->Prepare();
  EXPECT_EQ(s.GetTimeStop(0), 0) << "a mystic suspension clears the time stops";
  EXPECT_EQ(s.GetEscapeGauge(), 11.0f) << "and stops the escape gauge";
}

// The hook lambdas capture nothing, so what they record and what they answer is kept in these
// globals.
std::vector<int32_t> gExamined;
bool gMenuOpen = false;
int gOpens = 0;

// Checks the refusals first, then a list of targets worked off by closing the menu, then a command
// menu that brings back a result. The parts share one request block, so their order matters.
TEST_F(MainRootTest, MenuRequestsRefusedOutsideTheFightAndTargetsExaminedOnePerClose) {
  BTL::BtlMenuHooks h;
  h.setActor = [](int32_t id) { gExamined.push_back(id); };
  h.isMenuOpen = [] { return gMenuOpen; };
  h.requestOpen = [] { ++gOpens; };
  // The three values are the choice, the character and the item id. Character 3 becomes unit 9003
  // through unitOfChara, which is what the result is checked against at the end.
  h.getOutcome = [](int32_t* o, int32_t* c, int32_t* id) { *o = 2, *c = 3, *id = 77; };
  h.unitOfChara = [](int32_t c) { return 9000 + c; };
  BTL::SetBtlMenuHooks(h);
  gExamined.clear();
  BTL::BtlMenuRequestBlock& block = root->Menu();
  BTL::BtlMenuRequest req;
  req.kind = 1;
  struct Refusal {
    int32_t state, mask, kind;
  };
  // A row is refused for its state (4 or 0), for a nonzero pause mask, or for a kind other than 1
  // and 2. The row with state 12 fails on its kind alone, as the same state accepts kind 2 below.
  for (const Refusal& r : {Refusal{4, 0, 1}, Refusal{0, 0, 1}, Refusal{3, 0x20000006, 1}, Refusal{3, 0, 0},
                           Refusal{3, 0, 3}, Refusal{12, 0, -1}}) {
    root->State().SetBattleState(r.state);
    root->SetPauseMask(r.mask);
    req.kind = r.kind;
    EXPECT_FALSE(BTL::RequestBtlMenu(&block, req)) << r.state << " " << r.mask << " " << r.kind;
    EXPECT_FALSE(BTL::IsBtlMenuRequested(&block));
  }
  EXPECT_EQ(gOpens, 0);
  root->SetPauseMask(0);
  root->State().SetBattleState(12);
  req.kind = 2;
  req.count = 3;
  req.values[0] = 9001, req.values[1] = 9002, req.values[2] = 9003;
  ASSERT_TRUE(BTL::RequestBtlMenu(&block, req));
  // The first target is handed to setActor by the request itself, before any update runs.
  EXPECT_EQ(gExamined, std::vector<int32_t>({9001}));
  // A close counts once an update has seen the menu open and a later one sees it closed. The first
  // two closes bring up 9002 and 9003, and the third finds no target left and ends the request.
  for (int close = 0; close < 3; ++close) {
    gMenuOpen = true;
    BTL::UpdateBtlMenuRequest(&block);
    gMenuOpen = false;
    BTL::UpdateBtlMenuRequest(&block);
  }
  EXPECT_EQ(gExamined, std::vector<int32_t>({9001, 9002, 9003}));
  EXPECT_FALSE(BTL::IsBtlMenuRequested(&block));
  // A target count beyond 32 is used up to 32.
  gExamined.clear();
  req.count = 1000;
  ASSERT_TRUE(BTL::RequestBtlMenu(&block, req));
  // Of the 32 targets used, one goes out at once and 31 wait.
  EXPECT_EQ(block.queue.size(), 31u);
  // A command menu's item outcome names the acting unit and the item.
  req.kind = 1;
  req.count = 0;
  // The target request above is still pending. The new one is accepted and is over after a single
  // close, so the 31 waiting targets do not carry on behind it.
  ASSERT_TRUE(BTL::RequestBtlMenu(&block, req));
  // The count is 1 after two accepted target requests and one command request, so only the command
  // menu goes through requestOpen.
  EXPECT_EQ(gOpens, 1);
  gMenuOpen = true;
  BTL::UpdateBtlMenuRequest(&block);
  BTL::UpdateBtlMenuRequest(&block);
  EXPECT_TRUE(BTL::IsBtlMenuRequested(&block)) << "waits while the menu is open";
  gMenuOpen = false;
  BTL::UpdateBtlMenuRequest(&block);
  EXPECT_FALSE(BTL::IsBtlMenuRequested(&block));
  EXPECT_EQ(block.result.kind, 1);
  EXPECT_EQ(block.result.choice, 2);
  EXPECT_EQ(block.result.unitId, 9003);
  EXPECT_EQ(block.result.id, 77);
  EXPECT_EQ(block.result.valid, 1);
}

TEST_F(MainRootTest, MessageRingAndScopeMessages) {
  BTL::BtlMessageRecord* first = root->AllocMessageRecord();
  // The filler makes stale bytes visible: if the record were reused without clearing, byte 100
  // would read 0xEE after the wrap.
  std::memset(first->bytes, 0xEE, sizeof first->bytes);
  for (int i = 1; i < 256; ++i) root->AllocMessageRecord();
  EXPECT_EQ(root->AllocMessageRecord(), first) << "the ring wraps after 256";
  EXPECT_EQ(first->bytes[100], 0) << "a record handed out is zero-filled";
  EXPECT_EQ(root->QueueMessage(9000, 4, true), nullptr) << "no event script listens";
  root->State().SetEventFlag(true);
  BTL::BtlMessageRecord* r = root->QueueMessage(9005, 4, true);
  ASSERT_NE(r, nullptr);
  // Fields are read by byte offset through memcpy, which avoids alignment and aliasing trouble
  // with the raw byte array.
  auto word = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, r->bytes + at, 4);
    return v;
  };
  EXPECT_EQ(word(0), 11);
  EXPECT_EQ(word(228), 9005);
  EXPECT_EQ(word(232), 4);
  EXPECT_EQ(r->bytes[236], 1);
  EXPECT_EQ(word(288), 6);
  EXPECT_EQ(DremaGetHandlePtr(uint32_t(word(292))), reinterpret_cast<uintptr_t>(r))
      << "+292 is the script handle of the record itself";
}

// An id of 0 means refused when adding and no area when searching, so real ids start at 1.
TEST_F(MainRootTest, ScopesAreRefusedBeyondSixteenPointsAndIdsReused) {
  const Vec3 square[4] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
  std::vector<Vec3> many(17, Vec3{1, 0, 1});
  EXPECT_EQ(root->SetScope(many.data(), 17), 0);
  EXPECT_EQ(root->SetScope(square, 0), 0);
  const int32_t a = root->SetScope(square, 4);
  const int32_t b = root->SetScope(square, 4);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Both squares cover this point, so creation order decides. Its height of 50 against corners at
  // height 0 shows that only x and z count.
  EXPECT_EQ(root->Scopes().FindScopeAt(Vec3{1, 50, 2}), a) << "the first scope in creation order";
  EXPECT_EQ(root->Scopes().FindScopeAt(Vec3{11, 0, 0}), 0);
  root->DeleteScope(a);
  // Deleting an id that is not in the table must leave the other scopes alone.
  root->DeleteScope(99);
  EXPECT_EQ(root->Scopes().FindScopeAt(Vec3{1, 0, 2}), b);
  EXPECT_EQ(root->SetScope(square, 4), a) << "a deleted id is handed out again";
  // Two scopes are live before the loop, so 253 of the 300 calls add one and the table then stays
  // at 255.
  for (int i = 0; i < 300; ++i) root->SetScope(square, 4);
  EXPECT_EQ(root->Scopes().Count(), 255u);
}

// Convex areas in either winding against shapely's Polygon.contains.
TEST(ScopeTable, ConvexAreasAgreeWithShapely) {
  int checked = 0;
  for (const scope_anchors::Area& a : scope_anchors::kAreas) {
    // A new table per area keeps earlier areas out of the search, so a hit can only be the area
    // under test.
    BTL::ScopeTable table;
    Vec3 points[16];
    for (int i = 0; i < a.count; ++i) points[i] = Vec3{a.points[i][0], 0.0f, a.points[i][1]};
    const int32_t id = table.Add(points, a.count);
    ASSERT_NE(id, 0);
    for (const scope_anchors::Probe& p : a.probes) {
      EXPECT_EQ(table.FindScopeAt(Vec3{p.x, 25.0f, p.z}) == id, p.inside)
          << "area of " << a.count << " points starting " << a.points[0][0] << "," << a.points[0][1] << "; probe "
          << p.x << "," << p.z;
      ++checked;
    }
  }
  // Guards against an empty anchor list, with which the loops would pass without checking
  // anything.
  EXPECT_GT(checked, 0);
}

TEST(EnemyGroups, ChosenFromTheEncounterListOrMinusOne) {
  std::vector<tools::BtlRec> encounters;
  // Record e lists e candidates from 200 up and fills the other slots with -1: record 0 has none,
  // record 1 has 200, record 2 has 200 and 201. Ten slots from offset 24 end exactly at the record
  // size of 64.
  for (uint32_t e = 0; e < 3; ++e) {
    tools::BtlRec r(64);
    r.U32(12, e).Text(16, "ENC");
    for (uint32_t k = 0; k < 10; ++k) r.I32(24 + 4 * k, k < e ? int32_t(200 + k) : -1);
    encounters.push_back(r);
  }
  static tools::Bytes member;
  member = tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTEMEG", tools::BtlShape::kStrings, encounters)}});
  ASSERT_TRUE(BTL::CKz5BtlFileEMEG::Load(member.data(), member.size()));
  // Nothing to choose draws no number.
  RandSeed(7);
  // The first number after seed 7 is kept and the seed is set again. Had either call without
  // candidates drawn a number, the RandNext after them would return the second one.
  const uint32_t first = RandNext();
  RandSeed(7);
  EXPECT_EQ(BTL::GetRandomEnemyGroupId(0), -1) << "no candidates";
  EXPECT_EQ(BTL::GetRandomEnemyGroupId(77), -1) << "no record";
  EXPECT_EQ(RandNext(), first);
  EXPECT_EQ(BTL::GetRandomEnemyGroupId(1), 200);
  // Repeated draws give the -1 slots behind the two candidates a chance to show up if they were
  // ever picked.
  for (int i = 0; i < 20; ++i) {
    const int32_t g = BTL::GetRandomEnemyGroupId(2);
    EXPECT_TRUE(g == 200 || g == 201) << g;
  }
  BTL::SetParamWord(BTL::bp::kGroup0, 1);
  BTL::SetParamWord(BTL::bp::kGroup1, 0);
  BTL::SetParamWord(BTL::bp::kGroup2, 1);
  BTL::SetParamWord(BTL::bp::kEncounterCount, 9);  // used as 3
  BTL::PickEnemyGroups();
  EXPECT_EQ(int32_t(BTL::GetParamWord(144)), 200);
  EXPECT_EQ(int32_t(BTL::GetParamWord(148)), -1);
  EXPECT_EQ(int32_t(BTL::GetParamWord(152)), 200);
  BTL::SetParamWord(BTL::bp::kEncounterCount, 1);
  BTL::PickEnemyGroups();
  EXPECT_EQ(int32_t(BTL::GetParamWord(148)), -1);
  // This slot held 200 from the pick before, so -1 shows that slots beyond the encounter count are
  // overwritten and not left as they were.
  EXPECT_EQ(int32_t(BTL::GetParamWord(152)), -1);
  BTL::CKz5BtlFileEMEG::Load(nullptr, 0);
}

}  // namespace
