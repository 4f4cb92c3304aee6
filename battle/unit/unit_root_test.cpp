// The unit root: ids and lists, the focus id, creation one a frame within
// the cost budget, failed spawns, fading units, the start-up and tear-down
// polls, first targets, the target-selection battle state and the live count.
#include "battle/unit/unit_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/core/main_root.h"
#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/battle_units.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/config_data.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/state/game_data.h"
#include "gfx/model/chara_hooks.h"
#include "gfx/model/chara_model_registry.h"
#include "gfx/model/chara_model_set.h"
#include "gfx/model/chara_model_tables.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/chara_ops.h"
#include "gfx/model/chara_test_models.h"
#include "gfx/model/chara_test_render.h"
#include "tools/chr_table_writer.h"
#include "tools/unit_table_writer.h"

namespace {

constexpr int32_t kFailChara = 999;  // spawns, then its model fails
constexpr int32_t kNoRecord = 998;   // no EMST record
constexpr int32_t kNoSet = 997;      // an EMST record naming no parameter set

// Builds a 328-byte enemy record. The battle name at offset 12 names the parameter set that the
// unit is spawned with, which is why the tests pass UNITBS or a name that does not exist.
tools::BtlRec Emst(uint32_t id, const char* battleName) {
  tools::BtlRec r(328);
  r.U32(28, id).Text(12, battleName).Text(20, "").Text(32, "").Text(232, "").Text(248, "");
  return r;
}

// Stands in for the real spawn step. It fails for kFailChara and gives the others 100 HP, so they
// count as live until a test takes the HP away.
bool Spawn(BTL::CBtlUnitBase* u, const BTL::UnitSpawnArgs& a) {
  if (a.charaId == kFailChara) return false;
  u->GetStatus()->SetBaseMaxHp(100);
  u->GetStatus()->Recompute(false, false);
  u->GetStatus()->SetHp(100);
  return true;
}

// Ids reported by the unitDeleted hook, in order. It is a global because the hook's lambda
// captures nothing; SetUp empties it for each test.
std::vector<int32_t> gDeleted;

class UnitRootTest : public ::testing::Test {
 protected:
  // Loads one parameter set and the enemy records first, then installs the hooks, then builds the
  // main root and the unit root, so every test starts with an empty unit list and known tables.
  void SetUp() override {
    BTL::EnsureTestScheduler();
    ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("UNITBS", tools::WriteUnitParamSet({})));
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
        tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings,
                           {Emst(100, "UNITBS"), Emst(101, "UNITBS"), Emst(102, "UNITBS"), Emst(kFailChara, "UNITBS"),
                            Emst(kNoSet, "NOSUCHSET")})));
    // Characters 1 and 2 are party members whose records live in the game data. Their names are
    // pointed at UNITBS so that their spawn finds the one loaded set; TearDown puts the saved
    // names back.
    for (int32_t c = 1; c <= 2; ++c) {
      savedNames[c - 1] = GetGameData().GetPCStatus(c)->GetBattleName();
      GetGameData().GetPCStatus(c)->SetModelNames("UNITBS");
    }
    BTL::SetUnitCharaHooks({});
    BTL::UnitBaseHooks b;
    b.spawn = Spawn;
    BTL::SetUnitBaseHooks(b);
    BTL::UnitRootHooks r;
    r.unitDeleted = [](int32_t id) { gDeleted.push_back(id); };
    BTL::SetUnitRootHooks(r);
    gDeleted.clear();
    top = new BTL::CTask(&system);
    main = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
    BTL::SetBtlMainRoot(main);
    root = BTL::CBtlUnitRoot::Create();
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    // Asks the global, not the member: a test that ran EndTearDown has already cleared the global
    // root, while the member pointer still holds its old value.
    if (BTL::GetBtlUnitRoot()) root->DeleteAllUnits();
    for (int32_t c = 1; c <= 2; ++c) GetGameData().GetPCStatus(c)->SetModelNames(savedNames[c - 1]);
    BTL::SetBtlMainRoot(nullptr);
    BTL::SetUnitBaseHooks({});
    BTL::SetUnitRootHooks({});
    BTL::SetUnitCharaHooks({});
    BattleUnitsActive = 0;
  }
  BTL::UnitCreateRequest Request(int32_t chara, int32_t side, int32_t cost) {
    BTL::UnitCreateRequest r;
    r.charaId = chara;
    r.side = side;
    r.cost = cost;
    return r;
  }
  // Creates a unit at once, without the request queue or a Prepare call. In a fresh root the ids
  // therefore run 9000, 9001 and so on in the order of the calls, and many tests rely on that.
  BTL::CBtlUnitBase* Make(int32_t side, int32_t chara = 100) {
    const int32_t id = root->AllocCharaNo();
    return root->CreateUnit(id, chara, side, 0, 0, 0);
  }
  BTL::CTaskSystem system;
  BTL::CTask* top = nullptr;
  BTL::CBtlMainRoot* main = nullptr;
  BTL::CBtlUnitRoot* root = nullptr;
  std::string savedNames[2];
};

// An id is taken when the request is made, not when the unit appears. No Prepare runs here, so 100
// waiting requests already use up 9000 to 9099, and the next one gets 0 and is not queued.
TEST_F(UnitRootTest, IdsRunFrom9000To9099AndComeBack) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 100; ++i) ids.push_back(root->CreateCharaRequest(Request(1, 1, 0)));
  EXPECT_EQ(ids.front(), 9000);
  EXPECT_EQ(ids.back(), 9099);
  EXPECT_EQ(root->CreateCharaRequest(Request(1, 1, 0)), 0);  // all 100 out
  EXPECT_EQ(root->GetCreateRequestCount(), 100);
}

// Ids are looked up through slots, while the index lookups and the counts pass over empty ones.
// After 9000 is deleted there are two slots but one unit.
TEST_F(UnitRootTest, DeletedIdLeavesEmptySlotAndIsHandedOutAgain) {
  BTL::CBtlUnitBase* a = Make(1);
  BTL::CBtlUnitBase* b = Make(2);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetUnitId(), 9000);
  EXPECT_EQ(BTL::GetUnitById(9001), b);
  EXPECT_EQ(BTL::GetSideUnitById(2, 9001), b);
  EXPECT_EQ(BTL::GetSideUnitById(1, 9001), nullptr);
  root->DeleteUnit(9000);
  EXPECT_EQ(BTL::GetUnitById(9000), nullptr);
  EXPECT_EQ(BTL::GetUnitSlotCount(), 2);  // the slot stays, empty
  EXPECT_EQ(BTL::GetUnitCount(), 1);
  EXPECT_EQ(BTL::GetSideUnitCount(1), 0);
  BTL::CBtlUnitBase* c = Make(1);
  ASSERT_NE(c, nullptr);
  // The freed id is handed out again, so an id kept past its unit's deletion may later name
  // another unit.
  EXPECT_EQ(c->GetUnitId(), 9000);
  EXPECT_EQ(BTL::GetUnitByIndex(1), c);  // creation order: b then c
  EXPECT_EQ(BTL::GetUnitById(12345), nullptr);
  root->DeleteUnit(12345);  // unknown ids do nothing
  EXPECT_EQ(BTL::GetUnitCount(), 2);
}

TEST_F(UnitRootTest, FocusIdFollowsTheHook) {
  BTL::CBtlUnitBase* a = Make(1);
  Make(2);
  // Static, so that the captureless lambda below can read it and the test can change the focus
  // without installing the hook again.
  static int32_t focus = 0;
  BTL::UnitCharaHooks h;
  h.focusUnitId = [] { return focus; };
  BTL::SetUnitCharaHooks(h);
  focus = 9001;
  EXPECT_EQ(BTL::GetUnitById(BTL::kFocusUnitId)->GetUnitId(), 9001);
  focus = 9000;
  EXPECT_EQ(BTL::GetUnitById(BTL::kFocusUnitId), a);
  // Deleting through the focus id resolves it first: the focus is 9000, so unit a goes.
  root->DeleteUnit(BTL::kFocusUnitId);
  EXPECT_EQ(BTL::GetUnitById(9000), nullptr);
}

TEST_F(UnitRootTest, OneCreationAFrameFromTheFirstRequestThatFits) {
  // The budget is 16. With 13 taken, the first request (5) does not fit in the remaining 3, but
  // the second (2) and the third (1) do, one after the other.
  root->AddCost(13);  // free 3
  const int32_t big = root->CreateCharaRequest(Request(100, 2, 5));
  const int32_t small = root->CreateCharaRequest(Request(101, 2, 2));
  const int32_t tiny = root->CreateCharaRequest(Request(102, 2, 1));
  EXPECT_TRUE(root->CheckCreateRemainderCost());
  // 3 are free and 1 would fit, but new work must not overtake a queued request that could be
  // created now.
  EXPECT_FALSE(root->CheckCreateCharaCost(1));  // a queued request fits
  root->Prepare();
  EXPECT_NE(BTL::GetUnitById(small), nullptr);
  EXPECT_EQ(BTL::GetUnitById(tiny), nullptr);  // one a frame
  // 3 - 2 = 1, which is just enough for the third request on the next frame.
  EXPECT_EQ(root->GetRemainderCost(), 1);
  root->Prepare();
  EXPECT_NE(BTL::GetUnitById(tiny), nullptr);
  // Nothing is free any more, so this frame creates nothing and the request for 5 keeps its place
  // in the queue.
  root->Prepare();
  EXPECT_EQ(BTL::GetUnitById(big), nullptr);  // still waits
  EXPECT_EQ(root->GetCreateRequestCount(), 1);
  EXPECT_FALSE(root->CheckCreateRemainderCost());
  EXPECT_FALSE(root->CheckCreateCharaCost(1));  // free 0
  root->DeleteUnit(small);
  root->SubtractCost(13);
  root->Prepare();
  EXPECT_NE(BTL::GetUnitById(big), nullptr);
  // Deleting the second unit gives back its 2 and SubtractCost the 13, so 15 are free. The waiting
  // request takes 5 and leaves 10, with the 1 of the third unit still in use.
  EXPECT_EQ(root->GetRemainderCost(), 16 - 5 - 1);
}

TEST_F(UnitRootTest, RequestsOutsideTheirRangesAreRefused) {
  // Pairs of side and cost. Sides 0 to 3 are accepted, so -1 and 4 lie just outside; a negative
  // cost is refused on a valid side.
  const int32_t cases[][2] = {{-1, 0}, {4, 0}, {1, -1}};
  for (const auto& c : cases) EXPECT_EQ(root->CreateCharaRequest(Request(1, c[0], c[1])), 0) << c[0] << "," << c[1];
  EXPECT_EQ(root->GetCreateRequestCount(), 0);
  // The first id is still free, which shows that the ranges are checked before an id is taken.
  EXPECT_EQ(root->CreateCharaRequest(Request(1, 3, 0)), 9000);  // nothing taken by the refusals
}

// Three ways to fail: the spawn hook says no, the character has no enemy record, or its record
// names an unknown parameter set. In each case the request, the list entries, the id and the cost
// must all be given back in the same frame.
TEST_F(UnitRootTest, FailedSpawnIsRemovedAtOnceWithItsIdAndCost) {
  for (int32_t chara : {kFailChara, kNoRecord, kNoSet}) {
    const int32_t id = root->CreateCharaRequest(Request(chara, 2, 5));
    root->Prepare();
    EXPECT_EQ(root->GetCreateRequestCount(), 0) << chara;
    EXPECT_EQ(BTL::GetUnitCount(), 0) << chara;
    EXPECT_EQ(BTL::GetSideUnitCount(2), 0) << chara;
    EXPECT_EQ(BTL::CountLiveSideUnits(2), 0) << chara;  // no live enemy holds victory back
    EXPECT_EQ(root->GetRemainderCost(), 16) << chara;
    // AllocCharaNo really takes the id, so it is freed again before the next character is tried.
    EXPECT_EQ(root->AllocCharaNo(), id) << chara;  // the id went back
    root->FreeCharaNo(id);
  }
}

TEST_F(UnitRootTest, SpawnTakesThePartyRecordOrTheEnemyRecord) {
  BTL::CBtlUnitBase* p = Make(1, 1);
  BTL::CBtlUnitBase* e = Make(2, 100);
  ASSERT_TRUE(p && e);
  // A party unit works directly on the game data's record, so what a battle writes there outlives
  // the unit. An enemy uses the status embedded in itself, which goes when the unit goes.
  EXPECT_EQ(p->GetStatus(), GetGameData().GetPCStatus(1));
  EXPECT_EQ(e->GetStatus(), e->GetEmbeddedStatus());
  EXPECT_EQ(e->GetCharacterId(), 100);
  EXPECT_EQ(e->GetEnemyRecord(), BTL::CKz5BtlFileEMST::GetRecordById(100));
  EXPECT_EQ(e->GetParamRecord(), BTL::LookupParamRecord("UNITBS"));
  EXPECT_FLOAT_EQ(e->GetColourLayer(0)[3], 0.0f);  // fades in
}

// The flag chooses whether the position is held 50 inside the stage radius. Without it a unit may
// be placed right on the edge.
TEST_F(UnitRootTest, PlacementStaysFiftyInsideTheStageEdge) {
  BTL::CBtlUnitBase* u = Make(2);
  const float r = main->State().GetBgRadius();
  u->PlaceUnit({3000, 0, 0}, true);
  EXPECT_NEAR(u->GetPosition()->x, r - 50, 0.01f);
  u->PlaceUnit({0, 0, -r}, true);
  EXPECT_NEAR(u->GetPosition()->z, -(r - 50), 0.01f);
  u->PlaceUnit({0, 0, -r}, false);
  EXPECT_NEAR(u->GetPosition()->z, -r, 0.01f);
  // This point is about 141 from the centre, well inside the limit, so it is taken as given.
  u->PlaceUnit({100, 0, 100}, true);
  EXPECT_NEAR(u->GetPosition()->x, 100, 0.01f);
}

TEST_F(UnitRootTest, RetiringClearsLinksBothWays) {
  BTL::CBtlUnitBase* a = Make(2);
  BTL::CBtlUnitBase* b = Make(2);
  BTL::CBtlUnitBase* c = Make(2);
  b->SetParam184(a->GetUnitId());
  c->SetParam184(a->GetUnitId());
  // a and c name each other while b names only a. Once a is gone no remaining unit may keep its
  // id, because that id is handed out again and the link would then point at a stranger.
  a->SetParam184(c->GetUnitId());
  root->DeleteUnit(a->GetUnitId());
  EXPECT_EQ(b->GetParam184(), 0);
  EXPECT_EQ(c->GetParam184(), 0);
}

TEST_F(UnitRootTest, FormsOfTheFourWeaponCharacterStayInRange) {
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
      tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {Emst(537, "UNITBS")})));
  bool seen[4] = {};
  // If the four forms are drawn evenly, the chance that one of them is missing after 64 spawns is
  // about 4 * 0.75^64, or 4 in 100 million, so the final check does not fail by bad luck.
  for (int i = 0; i < 64; ++i) {
    BTL::CBtlUnitBase* u = Make(2, 537);
    ASSERT_NE(u, nullptr);
    ASSERT_GE(u->GetVariant(), 0);
    ASSERT_LE(u->GetVariant(), 3);
    seen[u->GetVariant()] = true;
    root->DeleteUnit(u->GetUnitId());
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}

// A unit is removed by Prepare only when both things are true: it is marked as vanishing and its
// colour has faded out. Each half is tried alone before both are set.
TEST_F(UnitRootTest, FadedVanishingUnitIsDeleted) {
  BTL::CBtlUnitBase* a = Make(2);
  const float clear[4] = {1, 1, 1, 0};
  a->SetParam158(1);
  root->Prepare();
  EXPECT_EQ(BTL::GetUnitCount(), 1);  // vanishing, not faded yet
  a->SetParam93(0, clear);
  // Brings the changed layer into the unit's main colour; the script removal test does the same in
  // every frame before Prepare.
  a->UpdateMainColour();
  a->SetParam158(0);
  root->Prepare();
  EXPECT_EQ(BTL::GetUnitCount(), 1);  // faded, not vanishing
  a->SetParam158(1);
  root->Prepare();
  EXPECT_EQ(BTL::GetUnitCount(), 0);
  // The hook reported the unit once, and neither of the two earlier Prepare calls reported
  // anything.
  EXPECT_EQ(gDeleted, std::vector<int32_t>{9000});
}

// Each poll advances at most one step, and a step that waits for something returns false without
// advancing. The hooks let the test hold the start-up at step 2 and the tear-down at step 2, then
// release them.
TEST_F(UnitRootTest, StartUpAndTearDownTakeOneStepAFrame) {
  static bool attachments = false;
  static int32_t kept = 1;
  static int flagged = 0;
  // The statics keep their values if the test is run again in the same process, so they are set
  // anew here.
  attachments = false;
  kept = 1;
  flagged = 0;
  BTL::UnitRootHooks h;
  h.partyAttachmentsCurrent = [] { return attachments; };
  h.countKeptObjects = [] { return kept; };
  h.updateFlaggedSceneObjects = [] { ++flagged; };
  BTL::SetUnitRootHooks(h);
  CGameData& g = GetGameData();
  g.PartyIn(1);
  g.PartyIn(2);
  // Start-up queues units for at most four members, however large the party in the game data is.
  const int32_t party = std::min(g.GetPartyCount(), 4);
  ASSERT_GE(party, 2);
  EXPECT_FALSE(root->PollStartUp());        // 0
  EXPECT_FALSE(root->PollStartUp());        // 1: packs asked, one per member
  EXPECT_GE(root->GetCharaPackCount(), 1);  // members of one battle name share a pack
  root->ReleaseCharaPacks();                // (no data server here to load them)
  EXPECT_FALSE(root->PollStartUp());        // 2: waits for the attachments
  EXPECT_EQ(root->GetStep(), 2u);
  attachments = true;
  EXPECT_FALSE(root->PollStartUp());  // 2: registered
  EXPECT_EQ(BattleUnitsActive, 0);
  EXPECT_FALSE(root->PollStartUp());  // 3: requests
  EXPECT_EQ(BattleUnitsActive, 1);
  EXPECT_EQ(root->GetCreateRequestCount(), party);
  EXPECT_FALSE(root->PollStartUp());  // 4: a request still fits
  // Prepare creates one unit per frame, so it takes as many frames as there are members before
  // step 4 finds no request that fits.
  for (int32_t i = 0; i < party; ++i) root->Prepare();
  EXPECT_EQ(BTL::GetUnitCount(), party);  // one a frame
  EXPECT_FALSE(root->PollStartUp());      // 4
  EXPECT_FALSE(root->PollStartUp());      // 5
  EXPECT_TRUE(root->PollStartUp());       // 6
  // Polling a finished start-up stays true and has no further step to take.
  EXPECT_TRUE(root->PollStartUp());

  root->BeginTearDown();
  EXPECT_FALSE(root->PollTearDown());  // 0
  EXPECT_FALSE(root->PollTearDown());  // 1: units gone
  EXPECT_EQ(BTL::GetUnitCount(), 0);
  EXPECT_EQ(flagged, 1);
  EXPECT_FALSE(root->PollTearDown());  // 2: objects still kept
  EXPECT_EQ(root->GetStep(), 2u);
  kept = 0;
  int frames = 0;
  while (!root->PollTearDown()) ++frames;
  // With no object kept, the polls at steps 2, 3 and 4 still return false, and the fourth poll
  // returns true. The loop therefore counts three.
  EXPECT_EQ(frames, 3);  // 2, 3, 4
  // Clears the global root and marks the task dead. The fixture's TearDown then finds no root and
  // does not delete units through it a second time.
  root->EndTearDown();
  EXPECT_EQ(BattleUnitsActive, 0);
  EXPECT_EQ(BTL::GetBtlUnitRoot(), nullptr);
  EXPECT_TRUE(root->IsDead());
}

// A unit's character is released at the tear-down while the draw side may
// still be drawing older frames with it: the packs its models come from stay
// until that release has finished.
TEST_F(UnitRootTest, TearDownKeepsThePacksUntilTheReleasedCharactersAreDrawn) {
  // Puts the character pool, the model registry and the aliases into a known state, because they
  // are global and not part of the fixture.
  SetCharaServiceHooks({});
  InitCharaPool();
  InitCharaModelRegistry();
  ClearChrAliases();
  tools::Bytes models = chara_test::BodyAndHeadPack();
  CharaModelPackHandle pack = 0;
  ASSERT_TRUE(RegisterCharaModelPack(&pack, models.data(), models.size()));
  const tools::Bytes chr = tools::WriteChrTable({chara_test::ChrRow("HERO", {"BODY", "HEAD"})});
  ASSERT_TRUE(LoadChrTableFromMemory(chr.data(), chr.size()).ok());
  FakeCharaRender render;
  render.Install();
  // Simulates a separate draw side that has not yet caught up, so a released character cannot be
  // freed for now.
  render.drawThread = true;
  render.drawn = false;  // the draw side lags behind

  BTL::CBtlUnitBase* u = Make(2);
  ASSERT_NE(u, nullptr);
  CharaHandle h = 0;
  ASSERT_TRUE(CreateChara(&h, u->GetUnitId()));
  ASSERT_TRUE(SetCharaModel(&h, "HERO", true));
  // Ties the character to the unit, so that deleting the unit in step 1 of the tear-down releases
  // the character as well.
  u->SetCharaHandle(h);
  SetSystemFlag(17, 1);  // the battle is ending: released objects are kept
  root->BeginTearDown();
  EXPECT_FALSE(root->PollTearDown());  // 0
  EXPECT_FALSE(root->PollTearDown());  // 1: the unit and its character released
  EXPECT_EQ(BTL::GetUnitCount(), 0);
  // The handle is invalid for ordinary use from the release on, although the object still exists
  // and is counted as kept until the draw side is done.
  EXPECT_FALSE(IsCharaValid(&h));
  // Queues 1 and 5 are run by hand, since no main loop does it here. However many frames pass, the
  // tear-down must stay at step 2 while the draw side lags.
  for (int frame = 0; frame < 5; ++frame) {
    TaskRunQueue(1);
    TaskRunQueue(5);
    EXPECT_FALSE(root->PollTearDown());
    EXPECT_EQ(root->GetStep(), 2u) << "frame " << frame;
  }
  EXPECT_EQ(BTL::CountKeptBattleObjects(), 1);
  render.drawn = true;
  // The number of frames is bounded, so a release that does not finish fails the step check below
  // instead of hanging the test.
  for (int frame = 0; frame < 5 && root->GetStep() == 2; ++frame) {
    TaskRunQueue(1);
    TaskRunQueue(5);
    root->PollTearDown();
  }
  EXPECT_GT(root->GetStep(), 2u);
  EXPECT_EQ(GetCharaObjectAnyState(&h), nullptr);
  EXPECT_EQ(BTL::CountKeptBattleObjects(), 0);
  // The flag and the pools are global, so they are reset before another test makes characters.
  SetSystemFlag(17, 0);
  InitCharaPool();
  InitCharaModelRegistry();
}

TEST_F(UnitRootTest, PackPathsAreCheckedAndAskedOnce) {
  // Accepted paths are relative, do not climb with "..", are not empty or null and have at most 63
  // characters; the last two rows lie on either side of that length.
  const struct {
    const char* path;
    bool accepted;
  } cases[] = {
      {"chara/BTL_RIT_DEF.dat", true},
      {"chara/BTL_RIT_DEF.dat", true},  // again: the same entry
      {"chara/BTL_ENEMY_0001.dat", true},
      {"/etc/passwd", false},
      {"chara/../../x.dat", false},
      {"", false},
      {nullptr, false},
      {"chara/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.dat", true},    // 63
      {"chara/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.dat", false},  // 64
  };
  // A null path is printed as a word, because streaming a null char pointer is undefined.
  for (const auto& c : cases) EXPECT_EQ(root->LoadRequestCharaPack(c.path), c.accepted) << (c.path ? c.path : "(null)");
  // Four calls were accepted, but the repeated path shares its entry, so three packs remain.
  EXPECT_EQ(root->GetCharaPackCount(), 3);
  EXPECT_FALSE(root->IsLoadCharaPack());  // still loading
  root->UnregisterCharaPack("chara/BTL_RIT_DEF.dat");
  EXPECT_EQ(root->GetCharaPackCount(), 2);
  EXPECT_FALSE(root->FindCharaPack("chara/BTL_RIT_DEF.dat"));
  root->ReleaseCharaPacks();
  EXPECT_EQ(root->GetCharaPackCount(), 0);
  // An empty list counts as loaded, so a battle that asked for no packs does not wait.
  EXPECT_TRUE(root->IsLoadCharaPack());
}

// The swap writes the battle model's name into the party record itself. It has to be undone, or
// the character would keep the battle model after the fight.
TEST_F(UnitRootTest, BattleModelSwapIsUndoneAtTearDown) {
  CPCStatus* s = GetGameData().GetPCStatus(2);
  ASSERT_NE(s, nullptr);
  const std::string saved = s->GetModelName();
  s->SetModelName("MIV_C001");
  root->RequestBattleCharaPacks();
  EXPECT_EQ(s->GetModelName(), "MIV_C010");
  root->RestoreModelNames();
  EXPECT_EQ(s->GetModelName(), "MIV_C001");
  s->SetModelName("MIV_C002");  // other models are left alone
  root->RequestBattleCharaPacks();
  EXPECT_EQ(s->GetModelName(), "MIV_C002");
  // The second request swapped nothing, so the saved name is set directly to leave the shared
  // record as it was found.
  s->SetModelName(saved);
  root->ReleaseCharaPacks();
}

TEST_F(UnitRootTest, FirstTargetIsTheFrontUnitElseTheNearest) {
  BTL::CBtlUnitBase* p = Make(1);
  // Facing +z makes the angles easy to read: each unit's angle is measured from the z axis.
  p->SetFacing({0, 0, 1});
  BTL::CBtlUnitBase* behind = Make(2);  // nearest, behind
  behind->SetPosition({0, 0, -50});
  BTL::CBtlUnitBase* front = Make(2);  // in front within 300 and 50 degrees
  // Distance is about 224 and the angle about 27 degrees, so it passes both limits and wins
  // although two other units are nearer.
  front->SetPosition({100, 0, 200});
  BTL::CBtlUnitBase* wide = Make(2);  // near, 60 degrees off
  wide->SetPosition({std::sin(1.047f) * 150, 0, std::cos(1.047f) * 150});
  root->InitTargets();
  EXPECT_EQ(p->GetTargetId(), front->GetUnitId());
  EXPECT_EQ(p->GetParam83(), p->GetUnitId());
  // At 400 no unit passes both limits: one is behind, one is 60 degrees off and this one is too
  // far. The choice falls to plain distance, and 50 behind beats 150 to the side.
  front->SetPosition({0, 0, 400});  // too far now
  root->InitTargets();
  EXPECT_EQ(p->GetTargetId(), behind->GetUnitId());
}

// The switch to state 12 needs both a selecting unit and the target-selection pause mask. When the
// selection ends, the state from before, 3, comes back.
TEST_F(UnitRootTest, TargetSelectionSwitchesBattleState) {
  BTL::CBtlMainState& s = main->State();
  s.SetBattleState(3);
  BTL::CBtlUnitBase* a = Make(1);
  a->SetSelecting(1);
  root->Prepare();
  EXPECT_EQ(s.GetBattleState(), 3);  // not under the mask
  main->SetPauseMask(BTL::kTargetSelectMask);
  // The value returned here is the selecting unit's id, not a number of units.
  EXPECT_EQ(BTL::CountPadUnits(), a->GetUnitId());
  root->Prepare();
  EXPECT_EQ(s.GetBattleState(), 12);
  a->SetSelecting(0);
  root->Prepare();
  EXPECT_EQ(s.GetBattleState(), 3);
}

// The call has three guards: no main state, battle state 0 and an unknown unit each leave the
// units as they are. When all pass, the second argument goes to Param130 and the third to
// Param129.
TEST_F(UnitRootTest, BattleValuesReachTheUnitOnlyOnceTheBattleHasAState) {
  BTL::CBtlUnitBase* a = Make(1);
  BTL::CBtlUnitBase* target = Make(2);
  ASSERT_TRUE(a && target);
  main->State().SetBattleState(0);
  BTL::SetUnitBattleValues(a->GetUnitId(), target->GetUnitId(), 7);
  EXPECT_EQ(a->GetParam130(), 0) << "state 0: nothing";
  EXPECT_EQ(a->GetParam129(), 0);
  main->State().SetBattleState(3);
  BTL::SetUnitBattleValues(a->GetUnitId(), target->GetUnitId(), 7);
  EXPECT_EQ(a->GetParam130(), target->GetUnitId());
  EXPECT_EQ(a->GetParam129(), 7);
  BTL::SetUnitBattleValues(12345, 1, 2);  // no such unit
  EXPECT_EQ(a->GetParam129(), 7);
  BTL::CBtlMainState* state = BTL::GetBtlMainState();
  // The global is taken away only for this one call and put back before the check, since the
  // fixture still needs it.
  BTL::SetBtlMainState(nullptr);
  BTL::SetUnitBattleValues(a->GetUnitId(), 0, 9);
  BTL::SetBtlMainState(state);
  EXPECT_EQ(a->GetParam129(), 7) << "outside a battle: nothing";
}

// A unit that has just gone down still counts as live while its state counter is 10 or less, so
// the side is not empty in the very frame of the last blow.
TEST_F(UnitRootTest, FreshDownUnitCountsLiveForTenFrames) {
  BTL::CBtlUnitBase* a = Make(2);
  Make(2);
  EXPECT_EQ(BTL::CountLiveSideUnits(2), 2);
  a->GetStatus()->SetHp(0);
  a->SetActionState(22);
  a->SetStateCounter(0, 10);
  EXPECT_EQ(BTL::CountLiveSideUnits(2), 2);
  a->SetStateCounter(0, 11);
  EXPECT_EQ(BTL::CountLiveSideUnits(2), 1);
  a->SetStateCounter(0, 0);
  // Vanishing outranks the ten frames: the counter is back at 0, yet the unit no longer counts.
  a->SetParam158(1);  // vanishing goes at once
  EXPECT_EQ(BTL::CountLiveSideUnits(2), 1);
}

// The queue holds a unit once however often it asks, and each Prepare gives the turn to the unit
// at its front.
TEST_F(UnitRootTest, PathTurnGoesToOneUnitAFrame) {
  BTL::CBtlUnitBase* a = Make(1);
  BTL::CBtlUnitBase* b = Make(1);
  root->QueuePathSearch(a);
  root->QueuePathSearch(b);
  root->QueuePathSearch(a);  // already queued
  EXPECT_EQ(root->GetPathQueueSize(), 2);
  root->Prepare();
  EXPECT_EQ(a->GetPathTurn(), 1);
  EXPECT_EQ(b->GetPathTurn(), 0);
  root->Prepare();
  EXPECT_EQ(b->GetPathTurn(), 1);
}

TEST_F(UnitRootTest, FiveTasksAtTheirPrioritiesForTheUnitsLife) {
  BTL::CBtlUnitBase* u = Make(2);
  for (int32_t i = 0; i < 5; ++i) {
    const TaskHandle h = u->GetTaskHandle(i);
    ASSERT_TRUE(TaskIsAlive(&h)) << BTL::kUnitTasks[i].name;
    EXPECT_EQ(TaskGetPriority(&h), BTL::kUnitTasks[i].priority);
  }
  EXPECT_EQ(BTL::kUnitTasks[0].priority, 126);
  EXPECT_EQ(BTL::kUnitTasks[1].priority, 32);
  EXPECT_EQ(BTL::kUnitTasks[2].priority, 32);
  EXPECT_EQ(BTL::kUnitTasks[3].priority, 23);
  EXPECT_EQ(BTL::kUnitTasks[4].priority, 21);
  // Task 1 stands for the movement that a freeze stops. StepPause is what carries the freeze bit
  // over to the task, so it is called after each change of the bit.
  const TaskHandle pre = u->GetTaskHandle(1);
  u->SetParam50(2);  // frozen: movement stops
  BTL::StepPause(*u);
  EXPECT_FALSE(TaskIsActive(&pre));
  u->ClearFreezeBit(2);
  BTL::StepPause(*u);
  EXPECT_TRUE(TaskIsActive(&pre));
  // The handle is copied before the deletion, because the unit can't be asked for it afterwards.
  const TaskHandle first = u->GetTaskHandle(0);
  root->DeleteUnit(u->GetUnitId());
  EXPECT_FALSE(TaskIsAlive(&first));
}

TEST_F(UnitRootTest, MovementFrictionAndHover) {
  BTL::CBtlUnitBase* u = Make(2);
  struct Case {
    float speed, friction;
    // Friction takes its amount off the speed toward zero and stops there: 3 - 1 = 2, but 0.5 with
    // friction 1 gives 0 and not -0.5.
    uint8_t supported;
    float want;
  } friction[] = {{0.5f, 1.0f, 1, 0.0f},
                  {-0.5f, 1.0f, 1, 0.0f},
                  {3.0f, 1.0f, 1, 2.0f},
                  {-3.0f, 1.0f, 1, -2.0f},
                  {3.0f, 1.0f, 0, 3.0f}};  // in the air: no friction
  for (const Case& c : friction) {
    u->SetParam37({c.speed, 0});
    u->SetParam42(c.friction);
    u->SetSupported(c.supported);
    BTL::StepMovement(*u);
    EXPECT_FLOAT_EQ(u->GetParam37()->x, c.want) << c.speed << " supported " << int(c.supported);
  }
  u->SetSupported(0);
  u->SetParam42(0);
  // Friction and support are switched off first, so the vertical speed checked below comes from
  // the hover alone.
  u->SetParam145(1);  // levitating: free, hovers
  ASSERT_TRUE(BTL::IsFreeState(*u));
  struct Hover {
    float below, rise;
  } hover[] = {{3, 3}, {4, 4}, {20, 8}, {-20, -8}, {-2, -2}};
  for (const Hover& h : hover) {
    u->SetHoverHeight(100);
    u->SetPosition({0, 100 - h.below, 0});
    BTL::StepMovement(*u);
    EXPECT_FLOAT_EQ(u->GetParam37()->y, h.rise) << h.below;
  }
}

TEST_F(UnitRootTest, FadeAndTargetSelectionBrightness) {
  BTL::CBtlUnitBase* chooser = Make(1);
  BTL::CBtlUnitBase* pointed = Make(2);
  BTL::CBtlUnitBase* other = Make(2);
  EXPECT_FLOAT_EQ(other->GetColourLayer(0)[3], 0.0f);
  BTL::StepColour(*other, 0);
  EXPECT_FLOAT_EQ(other->GetColourLayer(0)[3], 1.0f / 20.0f);  // fades in over 20 frames
  EXPECT_FLOAT_EQ(other->GetColourLayer(0)[0], 1.0f);
  other->SetParam158(1);
  BTL::StepColour(*other, 0);
  // One fade-in step had brought the alpha to 1/20, so a single step back already reaches 0.
  EXPECT_FLOAT_EQ(other->GetColourLayer(0)[3], 0.0f);  // vanishing fades out
  chooser->SetSelecting(1);
  chooser->SetTarget(pointed->GetUnitId());
  main->SetPauseMask(BTL::kTargetSelectMask);
  // The second argument is the frame of the pulse. At 15 the pulse stands at its peak of 1.3,
  // while a unit that is not pointed at is dimmed to 0.625.
  BTL::StepColour(*other, 15);
  BTL::StepColour(*pointed, 15);
  EXPECT_FLOAT_EQ(other->GetColourLayer(0)[1], 0.625f);
  EXPECT_NEAR(pointed->GetColourLayer(0)[1], 1.3f, 1e-5f);  // the pulse at a quarter turn
  // Choosing on the own side points at the support target instead.
  BTL::CBtlUnitBase* ally = Make(1);
  // With the selection on the chooser's own side the move target is the one pointed at, so the
  // enemy that was bright before is now dimmed too.
  chooser->SetSelectSide(chooser->GetSide());
  chooser->SetMoveTarget(ally->GetUnitId());
  BTL::StepColour(*ally, 15);
  BTL::StepColour(*pointed, 15);
  EXPECT_NEAR(ally->GetColourLayer(0)[1], 1.3f, 1e-5f);
  EXPECT_FLOAT_EQ(pointed->GetColourLayer(0)[1], 0.625f);
}

TEST_F(UnitRootTest, TurnRateFollowsFramesPerHalfTurn) {
  BTL::CBtlUnitBase* u = Make(2);
  ASSERT_NE(u, nullptr);
  tools::UnitParamRow row;
  row.turnFrames = 30.0f;
  ASSERT_TRUE(unit_test::LoadNamed<BTL::CKz5BtlFileBS>("TURNBS", tools::WriteUnitParamSet(row)));
  u->SetParamRecord(BTL::LookupParamRecord("TURNBS"));
  const float pi = 3.14159265f;
  EXPECT_NEAR(BTL::UnitTurnRate(*u, 1.0f), pi / 30.0f * 60.0f, 1e-4f);
  EXPECT_NEAR(BTL::UnitTurnRate(*u, 0.5f), pi / 30.0f * 0.5f * 60.0f, 1e-4f);
  // Without a parameter record there is no turn time to divide by, and the rate is 0.
  u->SetParamRecord(nullptr);
  EXPECT_EQ(BTL::UnitTurnRate(*u, 1.0f), 0.0f);
  EXPECT_FALSE(BTL::IsFreeState(*u));  // neither flies nor levitates
}

TEST_F(UnitRootTest, ScriptRemovalFadesTheUnitOutThenDeletesIt) {
  BTL::CBtlUnitBase* e = Make(2);
  const int32_t id = e->GetUnitId();
  float opaque[4] = {1, 1, 1, 1};
  // A new unit starts with alpha 0, so it is made opaque first; otherwise it would be gone at once
  // and the fade could not be counted.
  e->SetParam93(0, opaque);
  root->DeleteCharaRequest(id);
  // The unit leaves its side at once and waits on side 0 while it fades, so the enemy side is
  // already empty during the fade.
  EXPECT_EQ(BTL::GetSideUnitCount(2), 0);
  EXPECT_EQ(BTL::GetSideUnitCount(0), 1);
  int frames = 0;
  // The id is looked up before e is touched, because the Prepare of the last round deletes the
  // unit. The limit of 100 ends the loop if the fade stalls.
  while (BTL::GetUnitById(id) && frames < 100) {
    BTL::StepColour(*e, frames);
    e->UpdateMainColour();
    root->Prepare();
    ++frames;
  }
  EXPECT_EQ(frames, 20);  // 1/20 a frame, deleted on the frame it reaches 0
  EXPECT_EQ(BTL::GetUnitCount(), 0);
}

TEST_F(UnitRootTest, TheVoiceActionsTickWithTheRootUnlessTheGroupIsPaused) {
  ASSERT_EQ(BTL::GetUnitVoiceAction(), &root->GetVoiceAction());
  BTL::CBtlUnitVoiceAction& va = root->GetVoiceAction();
  // A heavy hit of character 1 stays visible until the next tick.
  std::vector<uint8_t> cmd(BTL::va::kCommandSize);
  // Describes the condition to test, event 6 for character 1, which the NotifyHit(1) below makes
  // true until a tick clears it.
  const int32_t event = 6, chara = 1;
  std::memcpy(cmd.data() + BTL::va::kEvent, &event, 4);
  std::memcpy(cmd.data() + BTL::va::kEventChara, &chara, 4);
  va.NotifyHit(1);
  // The pause flag sits on the root's parent, the group, so Prepare can run and still leave the
  // voice actions without a tick.
  root->GetParent()->AddFlags(BTL::CTask::kPauseKeepDrawing);
  root->Prepare();
  EXPECT_TRUE(va.TestConditions(nullptr, cmd.data())) << "no tick while the unit group is paused";
  root->GetParent()->ClearFlags(BTL::CTask::kPauseKeepDrawing);
  root->Prepare();
  EXPECT_FALSE(va.TestConditions(nullptr, cmd.data()));
}

}  // namespace

TEST_F(UnitRootTest, FrozenUnitsRunnersPauseAndThawWithIt) {
  BTL::CBtlUnitBase* u = Make(2);
  // Any one of the five freeze bits is enough to stop both the AI runner and the arts runner, so
  // each is set alone and cleared before the next.
  for (int32_t bit : {0, 1, 2, 3, 4}) {
    u->SetParam50(bit);
    BTL::StepPause(*u);
    EXPECT_EQ(u->GetAIRunner().GetActive(), 0) << bit;
    EXPECT_EQ(u->GetArtsRunner().GetActive(), 0) << bit;
    u->ClearFreezeBit(bit);
    BTL::StepPause(*u);
    EXPECT_EQ(u->GetAIRunner().GetActive(), 1) << bit;
    EXPECT_EQ(u->GetArtsRunner().GetActive(), 1) << bit;
  }
}

// Row 1 of an enemy's skill table by battle rank and row; the row is 0 for
// forms 1 and 3 and 2 for form 2 whatever the tactics row says.
TEST_F(UnitRootTest, RankSkillTableByBattleRankAndRow) {
  struct Case {
    int32_t rank, variant, row;
    int32_t want[8];
  } cases[] = {
      {0, 0, 0, {2, 11, 17, 20, 27, 34, 39, 43}}, {0, 0, 2, {8, 11, 17, 25, 29, 34, 39, 43}},
      {1, 0, 1, {5, 11, 16, 20, 30, 34, 39, 43}}, {2, 0, 2, {8, 11, 15, 25, 30, 34, 39, 43}},
      {3, 0, 2, {8, 11, 15, 25, 27, 34, 39, 43}}, {2, 1, 2, {6, 11, 15, 20, 27, 34, 39, 43}},
      {1, 2, 0, {8, 11, 16, 25, 29, 34, 39, 43}}, {3, 3, 1, {6, 11, 15, 20, 27, 34, 39, 43}},
  };
  // The battle rank belongs to the global configuration; it is saved here and put back at the end.
  const int32_t savedRank = CConfigData::Get()->c.battleRank;
  BTL::CBtlUnitBase* u = Make(2);
  for (const Case& c : cases) {
    CConfigData::Get()->c.battleRank = c.rank;
    u->SetVariant(c.variant);
    // Set to a row that differs from the expected one for forms 1 to 3: form 2 with row 0 must
    // still read row 2, and form 3 with row 1 must read row 0.
    u->SetTacticsRow(c.row);
    u->ApplyRankSkillTable();
    for (int32_t i = 0; i < 8; ++i)
      EXPECT_EQ(u->GetStatus()->GetStrategyValue(1, i), c.want[i]) << c.rank << " " << c.variant << " " << i;
  }
  // Other ranks and rows change nothing.
  for (auto [rank, row] : {std::pair{4, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
    CConfigData::Get()->c.battleRank = rank;
    u->SetVariant(0);
    u->SetTacticsRow(row);
    u->ApplyRankSkillTable();
    // 6 is the first value left by the last valid case (rank 3, form 3). A rank or row out of
    // range writes nothing, so it is still there.
    EXPECT_EQ(u->GetStatus()->GetStrategyValue(1, 0), 6) << rank << " " << row;
  }
  CConfigData::Get()->c.battleRank = savedRank;
}

// An enemy whose record carries an encounter-book word is marked met at
// spawn; the 0-100 value taken at spawn is given back at retirement.
TEST_F(UnitRootTest, SpawnMarksTheEncounterAndRetirementRestoresTheRate) {
  tools::BtlRec booked = Emst(103, "UNITBS");
  // Offset 256 holds the encounter-book word. Character 102 keeps its record without one, as the
  // counterpart.
  booked.I32(256, 1);
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
      tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {Emst(102, "UNITBS"), booked})));
  CGameData& game = GetGameData();
  const bool was102 = game.IsEnemyEncountered(102);
  BTL::CBtlUnitBase* a = Make(2, 102);
  BTL::CBtlUnitBase* b = Make(2, 103);
  ASSERT_TRUE(a && b);
  // Compared with the earlier state and not with false, because the game data may already have it
  // marked.
  EXPECT_EQ(game.IsEnemyEncountered(102), was102);
  EXPECT_TRUE(game.IsEnemyEncountered(103));

  CPCStatus* party = game.GetPCStatus(1);
  const int32_t rate = party->GetRate132();
  BTL::CBtlUnitBase* p = Make(1, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetSavedRate(), rate);
  // Picks a value that surely differs from the saved one, so the restore at deletion can be seen.
  party->SetRate132(rate == 40 ? 70 : 40);
  root->DeleteUnit(p->GetUnitId());
  EXPECT_EQ(party->GetRate132(), rate);
}

// An enemy that leaves counts as defeated and, unless it escaped, leaves its
// record for the result: character, strike totals, best counts and reward
// bonuses, the totals summed into the defeat bonus; a boss (+240 zero) adds
// to counter 1 and its extra strikes to counter 2. Party units leave none.
TEST_F(UnitRootTest, RetiringEnemiesLeaveTheirDefeatRecords) {
  tools::BtlRec common = Emst(101, "UNITBS");
  // A non-zero word at offset 240 makes character 101 an ordinary enemy; the record of 100 is left
  // without it and counts as a boss.
  common.U32(240, 1);
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileEMST>(
      tools::WriteBtlSet("Z5BTEMST", tools::BtlShape::kStrings, {Emst(100, "UNITBS"), common})));
  BTL::CBtlMainState& state = *BTL::GetBtlMainState();
  state.Init();
  BTL::CBtlUnitBase* boss = Make(2, 100);
  BTL::CBtlUnitBase* escaped = Make(2, 101);
  BTL::CBtlUnitBase* plain = Make(2, 101);
  BTL::CBtlUnitBase* party = Make(1, 1);
  ASSERT_TRUE(boss && escaped && plain && party);
  BTL::FatalStrikeFields& f = boss->GetFatalStrike();
  f.count = 3;
  for (int i = 0; i < 3; ++i) {
    f.totals[i] = 1 + i;
    f.best[i] = 10 + i;
    f.rewardBonus[i] = 100 + i;
  }
  escaped->GetFatalStrike().totals[0] = 50;
  // Marks the unit as escaped. Its total of 50 must then appear neither in the records nor in the
  // bonus.
  escaped->SetParam157(1);
  plain->GetFatalStrike().count = 4;
  for (BTL::CBtlUnitBase* u : {boss, escaped, plain, party}) root->DeleteUnit(u->GetUnitId());

  // Three enemies left, the escaped one included, but only two of them leave a record; the party
  // unit adds to neither number.
  EXPECT_EQ(state.GetEnemiesDefeated(), 3);
  ASSERT_EQ(state.GetDefeatedEnemyCount(), 2);
  // The character comes first, then the three totals, the three best counts and, from index 9, the
  // three reward bonuses.
  const int32_t want[12] = {100, 1, 2, 3, 10, 11, 12, 0, 0, 100, 101, 102};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(state.GetDefeatedEnemy(0)->v[k], want[k]) << k;
  EXPECT_EQ(state.GetDefeatedEnemy(1)->v[0], 101);
  // The boss's totals, 1 + 2 + 3. The ordinary enemy had none and the escaped one's 50 is left
  // out.
  EXPECT_EQ(state.GetDefeatBonus(), 6);
  EXPECT_EQ(state.GetCounter(1), 1);  // the boss only
  // The boss had 3 strikes, so 3 - 1 = 2. The ordinary enemy's 4 strikes add nothing here.
  EXPECT_EQ(state.GetCounter(2), 2);  // its strikes past the first
}

// Each offset loses its decay a frame; what is left not above the decay,
// any negative offset among it, becomes 0 at once.
TEST_F(UnitRootTest, RotationOffsetsDecayAndNegativeOnesClearAtOnce) {
  BTL::CBtlUnitBase* u = Make(2);
  struct Case {
    // For 0.5 with decay 0.25 the rest is 0.25, which is not above the decay, so it becomes 0. For
    // 1.0 the rest of 0.75 is above it and stays.
    float offset, decay, want;
  } cases[] = {{1.0f, 0.25f, 0.75f}, {0.5f, 0.25f, 0.0f}, {0.45f, 0.25f, 0.0f},
               {-1.0f, 0.25f, 0.0f}, {0.0f, 0.25f, 0.0f}, {3.0f, 1.0f, 2.0f}};
  for (const Case& c : cases) {
    u->SetRotationDecay(c.decay, c.decay);
    u->SetRotationOffset(c.offset, c.offset);
    BTL::StepThink(*u);
    EXPECT_FLOAT_EQ(u->GetRotationOffset().x, c.want) << c.offset;
    EXPECT_FLOAT_EQ(u->GetRotationOffset().y, c.want) << c.offset;
  }
  // The reset's decay is one degree.
  u->ResetStatus();
  EXPECT_FLOAT_EQ(u->GetDecay().x, 0.0174533f);
}

// The edge byte: party units under pad or manual control within 300 of the
// stage radius; others never.
TEST_F(UnitRootTest, EdgeByteNearTheStageEdgeForControlledPartyUnits) {
  CGameData& game = GetGameData();
  const uint32_t savedMember = game.data.party[0];
  const int32_t savedMode = game.GetControlMode(0);
  // Character 1 is put into party place 0 and its record given id 1, so that the unit's status
  // reports the control mode that the test sets for place 0.
  game.data.party[0] = 1;
  CPCStatus* status = game.GetPCStatus(1);
  const int32_t savedId = status->b.id;
  status->b.id = 1;  // the record of character 1
  BTL::CBtlUnitBase* p = Make(1, 1);
  BTL::CBtlUnitBase* e = Make(2);
  const float r = main->State().GetBgRadius();
  struct Case {
    int32_t mode;
    // The limit belongs to the edge: r - 300 sets the byte and r - 301 does not. Modes 2 and 3
    // leave it at 0 even close to the edge or on it.
    float distance;
    uint8_t party, enemy;
  } cases[] = {{0, r - 299, 1, 0}, {1, r - 300, 1, 0}, {0, r - 301, 0, 0}, {2, r - 100, 0, 0}, {3, r, 0, 0}};
  ASSERT_EQ(p->GetStatus()->GetCharaId(), 1);
  for (const Case& c : cases) {
    game.SetControlMode(0, c.mode);
    ASSERT_EQ(p->GetStatus()->GetControlMode(), c.mode);
    p->SetPosition({0, 0, c.distance});
    e->SetPosition({c.distance, 0, 0});
    BTL::StepEdge(*p);
    BTL::StepEdge(*e);
    EXPECT_EQ(p->GetEdgeByte(), c.party) << c.mode << " " << c.distance;
    EXPECT_EQ(e->GetEdgeByte(), c.enemy) << c.mode;
  }
  // All three values belong to the global game data and are put back for the tests that follow.
  game.SetControlMode(0, savedMode);
  game.data.party[0] = savedMember;
  status->b.id = savedId;
}

// Item 502 in slot 4 keeps ailment bit 32, item 503 bits 1-64 but 8; in a
// tutorial run the items give nothing; a down unit is left alone; in the
// fight the equipment bytes follow the slot.
TEST_F(UnitRootTest, EquipmentAilmentsFollowSlotFour) {
  BTL::CBtlUnitBase* u = Make(2);
  CPCStatus* s = u->GetStatus();
  struct Case {
    int32_t item;
    bool tutorial;
    // Ailments before and after one step. 0x77 is bits 1 to 64 without 8. The item's bits replace
    // the old ones: 1 + 2 + 64 with item 502 becomes 32, and no item gives 0.
    uint32_t before, after;
  } cases[] = {
      {502, false, 0, 32},    {503, false, 0, 0x77}, {0, false, 0x77, 0},
      {502, true, 0x77, 0},   {503, true, 0x77, 0},  {502, false, 1 | 2 | 64, 32},
      {503, false, 32, 0x77}, {0, false, 8, 8},      {503, false, 8, 8},  // down: nothing

  };
  for (const Case& c : cases) {
    main->State().SetTutorialRun(c.tutorial);
    s->SetEquip(4, c.item);
    s->SetBattleAilments(c.before);
    BTL::StepEquipment(*u);
    EXPECT_EQ(s->GetBattleAilments(), c.after) << c.item << " " << c.tutorial;
  }
  main->State().SetTutorialRun(false);
  // Both bytes start at 1, so the step has to clear the one that does not belong to the item in
  // slot 4. With 502, byte 0 stays and byte 1 goes.
  u->SetEquipByte(0, 1);
  u->SetEquipByte(1, 1);
  s->SetEquip(4, 502);
  main->State().SetBattleState(3);
  BTL::StepEquipment(*u);
  EXPECT_EQ(u->GetEquipByte(0), 1);
  EXPECT_EQ(u->GetEquipByte(1), 0);
  main->State().SetBattleState(0);
}

TEST_F(UnitRootTest, MotionNumbersByFormAndHitPairs) {
  BTL::CBtlUnitBase* u = Make(2);
  // Forms 1, 2 and 3 add 700, 800 and 900 to the motion number, and form 0 leaves it as it is.
  for (auto [variant, want] : {std::pair{0, 12}, {1, 712}, {2, 812}, {3, 912}}) {
    u->SetVariant(variant);
    EXPECT_EQ(u->GetFormMotionNo(12), want) << variant;
  }
  u->SetParam159(1);
  // The unit is still in form 3 from the loop above, yet 12 becomes 412 and not 912.
  EXPECT_EQ(u->GetFormMotionNo(12), 412);  // the hold form comes first
  for (auto [n, base] : {std::pair{412, 12},
                         {447, 47},
                         {448, 448},
                         {700, 0},
                         {747, 47},
                         {799, 799},
                         {812, 12},
                         {947, 47},
                         {399, 399},
                         {5, 5}}) {
    u->SetMotionNoValue(n);
    // The way back takes off 400, 700, 800 or 900 only if the remainder is at most 47. So 447
    // gives 47, while 448 and 799 are returned unchanged.
    EXPECT_EQ(u->GetBaseMotionNo(), base) << n;
  }
  u->AddHitPair(9000, 9001);
  EXPECT_TRUE(u->HasHitPair(9000, 9001));
  EXPECT_FALSE(u->HasHitPair(9001, 9000));  // ordered
  EXPECT_FALSE(u->HasHitPair(9000, -1));
  u->ClearHitPairs();
  EXPECT_FALSE(u->HasHitPair(9000, 9001));
}

// The battle word a party member had at spawn is given back at retirement:
// the bonuses of the fight do not stay on the record.
TEST_F(UnitRootTest, RetirementRestoresTheBattleWord) {
  CPCStatus* party = GetGameData().GetPCStatus(1);
  // Read before the spawn, which is when the unit keeps its own copy for the restore.
  const int32_t word = party->GetParamBoost();
  BTL::CBtlUnitBase* p = Make(1, 1);
  ASSERT_NE(p, nullptr);
  // Written to the party member's shared record, where it would stay after the battle if the
  // deletion did not restore the word.
  BTL::AddBattleWord(party, 25);
  root->DeleteUnit(p->GetUnitId());
  EXPECT_EQ(party->GetParamBoost(), word);
}

// A boss's finishing pause holds every unit with freeze bit 4 until its
// removal timer runs out; the timer's end raises root request 4, and the
// root's next frame lets every unit go.
TEST_F(UnitRootTest, TimedRemovalEndRaisesRequestFourThatThawsEveryUnit) {
  BTL::CBtlUnitBase* a = Make(1);
  BTL::CBtlUnitBase* b = Make(2);
  ASSERT_TRUE(a && b);
  for (BTL::CBtlUnitBase* u : {a, b}) u->SetParam50(4);
  // Two frames: the first update leaves one to run and raises nothing, the second ends the timer
  // and raises the request.
  b->StartTimedRemoval(2);
  b->UpdateTimedRemoval();
  root->Prepare();
  EXPECT_EQ(root->GetRequestWord(), 0u);
  EXPECT_TRUE(a->TestFreezeBit(4) && b->TestFreezeBit(4));  // one frame still to run
  b->UpdateTimedRemoval();
  EXPECT_EQ(root->GetRequestWord(), BTL::CBtlUnitRoot::kRequestEndPause);
  EXPECT_TRUE(a->TestFreezeBit(4) && b->TestFreezeBit(4));  // served by the root, not at once
  // Prepare serves the request and clears the word in the same call, so it is carried out once.
  root->Prepare();
  EXPECT_EQ(root->GetRequestWord(), 0u);
  EXPECT_FALSE(a->TestFreezeBit(4));
  EXPECT_FALSE(b->TestFreezeBit(4));
  b->UpdateTimedRemoval();  // ended: raises nothing more
  EXPECT_EQ(root->GetRequestWord(), 0u);
}

// The read-back's records of a unit: skill 186's hold bit, the manual
// control given up in the fight by units not under control mode 0, the
// ground covered in moving states only, and the watched scope the unit
// stands in.
TEST_F(UnitRootTest, ReadBackKeepsTheUnitsRecords) {
  BTL::CBtlUnitBase* e = Make(2);
  ASSERT_NE(e, nullptr);
  unit_test::GiveSkill(e->GetStatus(), 186);
  e->ReadBackRecords();
  EXPECT_TRUE(e->TestHoldBit(1));
  // Skill 186 lies in word 5 of the set (186 / 32 = 5); clearing the whole word takes the skill
  // away, and the next read-back must drop the hold bit.
  e->GetStatus()->b.skillSet[186 / 32] = 0;
  e->ReadBackRecords();
  EXPECT_FALSE(e->TestHoldBit(1));

  e->SetManualControl(1);
  main->State().SetBattleState(2);
  e->ReadBackRecords();
  EXPECT_EQ(e->GetManualControl(), 1);  // not fighting yet
  main->State().SetBattleState(3);
  e->ReadBackRecords();
  EXPECT_EQ(e->GetManualControl(), 0);  // an enemy is under control mode 3

  // The distance is the square root of 900 + 1600, which is 50.
  e->SetPosition({30, 0, 40});  // 50 from where it was
  e->SetActionState(1);
  e->ReadBackRecords();
  EXPECT_EQ(e->GetLargeFloat(), 0.0f);  // standing
  e->SetActionState(8);
  // The unit has not moved since the last read-back, yet the 50 is counted now: the read-back
  // while standing did not use up the distance, and only the action state has changed.
  e->ReadBackRecords();
  EXPECT_FLOAT_EQ(e->GetLargeFloat(), 50.0f);  // running

  const Vec3 square[4] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
  // Adds a square of 100 to each side of the origin. The id is not 0, since 0 means that the unit
  // stands in no scope.
  const int32_t scope = main->Scopes().Add(square, 4);
  ASSERT_NE(scope, 0);
  e->SetPosition({0, 0, 0});
  e->ReadBackRecords();
  EXPECT_EQ(e->GetScopeId(), 0);  // not watched
  // Turns the watch on; without it the read-back reports 0 even for a unit in the middle of the
  // square.
  e->SetParam191(1);
  e->ReadBackRecords();
  EXPECT_EQ(e->GetScopeId(), scope);
  e->SetPosition({500, 0, 0});
  e->ReadBackRecords();
  EXPECT_EQ(e->GetScopeId(), 0);
  main->Scopes().Remove(scope);
}
