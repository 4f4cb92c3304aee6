// The result screen: the count-up, the finish and skip, item pages, the
// build's percentages and bonuses, the hand-out to the party and the
// growth it queues or applies, the texts it draws and the manager's hold on
// it.
#include "battle/present/hud/result_task.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/tables/tables.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"
#include "game/state/config_data.h"
#include "game/state/status_test_tables.h"
#include "tools/btl_pack_writer.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"

namespace {

namespace tt = game::state::test_tables;

// What the screen asked of its input, the panels, the units and the growth
// rules.
struct Calls {
  // Actions reported as newly pressed. Press fills it for one frame and empties it again, so a
  // press can't leak into a later Frame().
  std::set<int32_t> pressed;
  std::set<int32_t> held;
  // Input device kind the screen is told. With 3, action 48 does not act as a confirm; with 1 it
  // does, so the tests confirm with 110 unless they are about the mouse.
  int32_t kind = 3;
  std::vector<std::pair<std::string, std::string>> gradeLines;
  // One inner list per item page. infoClear starts a new list and infoAddEntry appends to the last
  // one, so an entry added before the first clear would have no list to go to.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> pages;
  std::vector<int32_t> sounds;
  std::vector<int32_t> pending, applied;
  // The answer given by the pending stub. While it is true, each character asked about counts as
  // grown and can be queued.
  bool grows = true;
  // Unit ids by character and the units' flags.
  std::map<int32_t, int32_t> units;
  // The bonus keys are unit * 1000 + item, so unit 9000 with accessory 502 is stored as 9000502.
  // Item ids must stay below 1000 or two pairs could share a key.
  std::set<int32_t> landed, undamaged, bonus;
  bool gradeShown = false;
  std::vector<int32_t> snapshot;
  // The hook lambdas capture nothing, so they can't hold the fixture. They find the running test's
  // record through this pointer, which the fixture's constructor sets and its destructor clears.
  static Calls*& Current() {
    static Calls* c = nullptr;
    return c;
  }
};

// Dereferences without a check, so it may be used only while a Result fixture is alive.
Calls& C() { return *Calls::Current(); }

// Loads the skill records' values (p1, p2) the screen reads.
void LoadSkills(const std::vector<tools::SkillRow>& rows) {
  // Static and only appended to, so the bytes given to Load are not released when this function
  // returns, nor when a later test loads another set.
  static std::vector<tools::Bytes> keep;
  keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteSkillSet(rows)}}));
  // A failed ASSERT returns from this helper alone; the caller carries on, although the test is
  // marked as failed.
  ASSERT_TRUE(bool(BTL::CKz5BtlFileSK::Load(keep.back().data(), keep.back().size())));
}

tools::SkillRow Skill(int32_t id, float p1, float p2) {
  tools::SkillRow r;
  r.id = id;
  r.value1 = p1;
  r.value2 = p2;
  return r;
}

// Writes the bit straight into the skill words, 32 skills to a word: skill 78 is bit 14 of word 2
// (78 = 2 * 32 + 14).
void GiveSkill(CPCStatus* s, int32_t skill) { s->b.skillSet[skill / 32] |= 1u << (skill % 32); }

// Shared ground for the screen's tests. The constructor swaps the screen's input, panels, unit
// queries and growth rules for stubs that read or fill a Calls record; a test then sets up the
// party and that record, builds a result through the manager and advances it frame by frame.
struct Result : ::testing::Test, hudtest::Fixture {
  Calls calls;
  CGameData& game = GetGameData();
  BTL::CBtl2DManagerTask* manager = nullptr;

  Result() {
    // Set before any hook is installed, because the stubs reach their data through it.
    Calls::Current() = &calls;
    tt::ResetGame();
    tt::LoadItems({{0, "", {}}, {600, "fish", {{28, 9}}}, {601, "herb", {{28, 9}}}, {602, "salt", {{28, 9}}}});
    // Rank 1 is the one that leaves the grade unscaled; ranks 0, 2 and 3 multiply it and add a
    // line to the grade panel.
    CConfigData::Get()->c.battleRank = 1;
    LoadSkills({});
    // Starts from a copy of the hooks in force, so the members not replaced below keep what was
    // installed before.
    BTL::HudHooks h = BTL::GetHudHooks();
    h.gradeLine = [](const char* name, const char* value) { C().gradeLines.emplace_back(name, value); };
    h.gradeShow = [](bool shown) { C().gradeShown = shown; };
    // The handle only has to be non-null here: the other two info stubs ignore it and write to the
    // record directly.
    h.infoCreate = []() -> void* { return &C(); };
    h.infoClear = [](void*) { C().pages.emplace_back(); };
    h.infoAddEntry = [](void*, int32_t item, int32_t count) { C().pages.back().emplace_back(item, count); };
    h.playSystemSe = [](int32_t id) { C().sounds.push_back(id); };
    h.findUnitByChara = [](int32_t chara) {
      auto it = C().units.find(chara);
      // 0 means the character has no unit in the battle, which is how the tests make a reserve
      // member.
      return it == C().units.end() ? 0 : it->second;
    };
    h.partyUnits = [](int32_t* out, int32_t max) {
      int32_t n = 0;
      // The map is walked in ascending character id, so the units come out in that order, and no
      // more than max are written.
      for (auto& [chara, unit] : C().units)
        if (n < max) out[n++] = unit;
      return n;
    };
    h.partySnapshot = [](int32_t* out, int32_t max) {
      int32_t n = 0;
      // Copies the ids as they stand, zeros included, so that a test can place an end mark in the
      // middle of the list.
      for (int32_t id : C().snapshot)
        if (n < max) out[n++] = id;
      return n;
    };
    h.unitLandedHit = [](int32_t unit) { return C().landed.count(unit) != 0; };
    h.unitUndamaged = [](int32_t unit) { return C().undamaged.count(unit) != 0; };
    h.unitEquipBonus = [](int32_t unit, int32_t item) { return C().bonus.count(unit * 1000 + item) != 0; };
    h.actionPressed = [](int32_t a) { return C().pressed.count(a) != 0; };
    h.actionHeld = [](int32_t a) { return C().held.count(a) != 0; };
    h.inputDeviceKind = [] { return C().kind; };
    BTL::SetHudHooks(h);
    BTL::ResultGrowth g;
    g.pending = [](CPCStatus&, int32_t chara) {
      C().pending.push_back(chara);
      return C().grows;
    };
    g.applyAll = [](CPCStatus&, int32_t chara) { C().applied.push_back(chara); };
    BTL::SetResultGrowth(g);
    // Every character id the tests use gets a record with HP, since a character at 0 HP is passed
    // over by the hand-out.
    for (int32_t k = 1; k <= 9; ++k) Member(k);
    manager = new BTL::CBtl2DManagerTask(root);
  }
  ~Result() override {
    // An empty ResultGrowth has both members unset, which brings the real growth rules back for
    // whatever runs next.
    BTL::SetResultGrowth({});
    LoadSkills({});
    CConfigData::Get()->c.battleRank = 0;
    tt::ResetGame();
    // Comes after the resets, as a stub called from here on would dereference null.
    Calls::Current() = nullptr;
  }
  // A member record made anew, with HP.
  CPCStatus* Member(int32_t chara) {
    CPCStatus* s = game.GetPCStatus(chara);
    s->Init(chara);
    s->b.hp = 100;
    return s;
  }
  // One frame with these actions pressed.
  void Press(std::initializer_list<int32_t> actions) {
    calls.pressed = actions;
    Frame();
    calls.pressed.clear();
  }
  // SetExp has to precede Build, which turns the raw amounts into the final targets. A setter
  // called after Build replaces the target with the plain value, which several tests use to get
  // exact amounts.
  BTL::CBtl2DResultTask* Built(uint32_t exp = 0) {
    BTL::CBtl2DResultTask* r = manager->GetResultTask();
    r->SetExp(exp);
    r->Build(false);
    return r;
  }
  // Counts to the end, then confirms through the waiting state.
  void ToItems(BTL::CBtl2DResultTask* r) {
    // Callers run one Frame() first, because the first frame only places the row banners. The
    // first confirm then ends the count, and the second leaves the waiting state for the item
    // pages, or for the hand-out when there are no items.
    r->AllowFinish();
    Press({110});
    ASSERT_EQ(r->GetState(), BTL::CBtl2DResultTask::kWaiting);
    Frame();
    Press({110});
  }
};

// The steps per frame are 117, 13, 3, 9, 17 and 1113 for rows 0 to 5. Each target is chosen so
// that the third step would overshoot: row 0 would go from 234 to 351 but stops at 250.
TEST_F(Result, CountsUpByEachRowsStepWithoutPassingItsTarget) {
  struct Case {
    int row;
    uint32_t target;
    std::vector<uint32_t> frames;
  };
  const Case cases[] = {
      {0, 250, {117, 234, 250, 250}}, {1, 30, {13, 26, 30}}, {2, 7, {3, 6, 7}},
      {3, 20, {9, 18, 20}},           {4, 40, {17, 34, 40}}, {5, 2300, {1113, 2226, 2300}},
  };
  for (const Case& c : cases) {
    BTL::CBtl2DResultTask* r = manager->GetResultTask();
    // Only the row under test gets a target; the others stay at 0.
    r->SetExp(c.row == 0 ? c.target : 0);
    r->SetBonusExp(c.row == 1 ? c.target : 0);
    r->SetMaxCombo(c.row == 2 ? c.target : 0);
    r->SetSkillPoints(c.row == 3 ? c.target : 0);
    r->SetMoney(c.row == 4 ? c.target : 0);
    r->SetBattleTime(c.row == 5 ? c.target : 0);
    r->Build(false);
    Frame();  // the first frame places the row banners
    EXPECT_EQ(r->GetShown(c.row), 0u);
    for (uint32_t want : c.frames) {
      Frame();
      EXPECT_EQ(r->GetShown(c.row), want) << "row " << c.row;
    }
    // Counted out, but the finish is not allowed yet.
    EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kCounting);
    // Ends this task so that the next GetResultTask makes a fresh one with its counters at zero.
    manager->EndResult();
  }
}

TEST_F(Result, TheGradeMovesByThirteenHundredthsUpOrDown) {
  for (float amount : {0.3f, -0.2f}) {
    BTL::CBtl2DResultTask* r = manager->GetResultTask();
    r->AddGradeLine(-1, amount);
    r->Build(false);
    Frame();
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      Frame();
      texts.push_back(r->Value(6).GetText());
    }
    if (amount > 0)
      EXPECT_EQ(texts, (std::vector<std::string>{"+0.13", "+0.26", "+0.30"}));
    else
      EXPECT_EQ(texts, (std::vector<std::string>{"-0.13", "-0.20", "-0.20"}));
    manager->EndResult();
  }
  // The list is not cleared between the two passes, so it holds one line from each. The panel puts
  // a space after the sign, while the row's own text has none.
  ASSERT_EQ(calls.gradeLines.size(), 2u);
  EXPECT_EQ(calls.gradeLines[0].second, "+ 0.30");
  EXPECT_EQ(calls.gradeLines[1].second, "- 0.20");
}

TEST_F(Result, ConfirmJumpsToTheEndOnlyAfterTheFinishIsAllowed) {
  BTL::CBtl2DResultTask* r = Built(1000);
  Frame();
  // The frame still counts one step, to 117, so an early confirm neither jumps nor stalls the
  // count.
  Press({110});
  EXPECT_EQ(r->GetShown(0), 117u) << "before AllowFinish a confirm keeps counting";
  EXPECT_TRUE(r->IsBusy());
  r->AllowFinish();
  Press({110});
  EXPECT_EQ(r->GetShown(0), 1000u);
  EXPECT_EQ(r->Value(0).GetText(), "1000");
  // The press that ended the count is not taken again by the waiting
  // state; the next goes on.
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kWaiting);
  Press({110});
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kDone) << "no items: straight to the hand-out";
  EXPECT_FALSE(r->IsBusy());
  // The mouse's Confirm stands in for Next only on devices of kind 1.
  manager->EndResult();
  BTL::CBtl2DResultTask* again = Built(1000);
  again->AllowFinish();
  Frame();
  calls.kind = 3;
  // On kind 3 this is an ordinary counting frame, hence one step of 117; the same action on kind 1
  // jumps to 1000.
  Press({48});
  EXPECT_EQ(again->GetShown(0), 117u);
  calls.kind = 1;
  Press({48});
  EXPECT_EQ(again->GetShown(0), 1000u);
}

// Nine items make pages of 4, 4 and 1; exactly four make a single page with no empty one after it;
// none go straight to the hand-out.
TEST_F(Result, ItemsShowFourToAPageThenHandOut) {
  struct Case {
    int items;
    std::vector<size_t> pages;
  };
  for (const Case& c : {Case{9, {4, 4, 1}}, Case{4, {4}}, Case{0, {}}}) {
    calls.pages.clear();
    BTL::CBtl2DResultTask* r = manager->GetResultTask();
    for (int i = 0; i < c.items; ++i) r->AddItem(600 + i, 1);
    // A repeated id raises the count of its entry, here 1 + 2 = 3. Were it a new entry, the
    // four-item case would spill onto a second page.
    if (c.items) r->AddItem(600, 2);  // adds to the entry
    r->Build(false);
    Frame();
    ToItems(r);
    // Starts at 1 because the last confirm in ToItems has already brought up the first page.
    for (size_t p = 1; p < c.pages.size(); ++p) Press({110});
    std::vector<size_t> sizes;
    for (auto& page : calls.pages) sizes.push_back(page.size());
    EXPECT_EQ(sizes, c.pages) << c.items << " items";
    if (c.items) {
      EXPECT_EQ(calls.pages[0][0], (std::pair<int32_t, int32_t>{600, 3}));
      EXPECT_TRUE(r->IsItemPageShown());
      EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kItems);
      Press({110});
    }
    EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kDone);
    EXPECT_FALSE(r->IsItemPageShown());
    manager->EndResult();
  }
}

// Five additions of three ids merge into one page. This form needs no AllowFinish and no count:
// the page appears on the first frame, and the confirm that leaves the last page puts the items
// into the inventory.
TEST_F(Result, TheItemOnlyFormAddsItsItemsAfterTheLastPage) {
  BTL::CBtl2DResultTask* r = manager->GetResultTask();
  for (int32_t id : {600, 601, 602, 600, 601}) r->AddItem(id, 1);
  r->Build(true);
  EXPECT_TRUE(r->IsBusy());
  Frame();
  EXPECT_TRUE(r->IsItemPageShown());
  // Still 0 while the page is up, so closing the screen early would leave the items out of the
  // inventory.
  EXPECT_EQ(GetItemData().GetHeldCount(600), 0);
  Press({110});
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kDone);
  EXPECT_EQ(GetItemData().GetHeldCount(600), 2);
  EXPECT_EQ(GetItemData().GetHeldCount(602), 1);
  EXPECT_FALSE(r->IsBusy());
  // With nothing to show it is done at once, not busy for ever.
  manager->EndResult();
  BTL::CBtl2DResultTask* empty = manager->GetResultTask();
  empty->Build(true);
  Frame();
  EXPECT_FALSE(empty->IsBusy());
}

TEST_F(Result, ASkipHandsOutOnceAppliesAllGrowthAndQueuesNone) {
  game.PartyIn(1);
  game.PartyIn(2);
  calls.units = {{1, 9000}, {2, 9001}};
  BTL::CBtl2DResultTask* r = Built(50);
  // Far above the party's levels, so that no experience is cut and the gain is the full 50.
  r->SetEnemyLevel(99);
  r->AddItem(600, 1);
  // Set after Build, so exactly 70 is the target. At 17 a frame the row can't have counted that
  // far when the skip comes, so the hand-out must take the targets and not the values shown.
  r->SetMoney(70);
  Frame();
  Press({111});
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kCounting) << "no skip before AllowFinish";
  r->AllowFinish();
  const int32_t exp = game.GetPCStatus(1)->GetExp();
  Press({111});
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kDone);
  EXPECT_TRUE(r->GetResultFlags() & BTL::CBtl2DResultTask::kSkipped);
  EXPECT_EQ(calls.applied, (std::vector<int32_t>{1, 2}));
  // A skipped screen applies growth at once through applyAll; the pending question belongs to the
  // path that queues notices.
  EXPECT_TRUE(calls.pending.empty());
  EXPECT_EQ(manager->GetGrowUnitCount() + manager->GetGrowCharaCount(), 0u);
  EXPECT_EQ(game.GetPCStatus(1)->GetExp(), exp + 50);
  EXPECT_EQ(game.GetDolm(), 70);
  EXPECT_EQ(GetItemData().GetHeldCount(600), 1);
  EXPECT_EQ(calls.sounds, (std::vector<int32_t>{3}));
  // Done: another skip hands out nothing more.
  Press({111});
  EXPECT_EQ(game.GetDolm(), 70);
  EXPECT_EQ(calls.applied.size(), 2u);
}

// Characters 1 to 4 have units and 5 does not. Character 2 is at 0 HP, so the units queued are
// 9000, 9002 and 9003, while 5 is queued by its character id.
TEST_F(Result, GrownCharactersAreQueuedFightingByUnitReserveByCharacter) {
  for (int32_t k : {1, 2, 3, 4, 5}) game.PartyIn(k);
  calls.units = {{1, 9000}, {2, 9001}, {3, 9002}, {4, 9003}};
  game.GetPCStatus(2)->SetHp(0);  // no hand-out for the fallen
  BTL::CBtl2DResultTask* r = Built(10);
  // The fallen character still counts as fighting; its HP matters only at the hand-out.
  EXPECT_EQ(r->GetFightingCount(), 4);
  Frame();
  ToItems(r);
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kDone);
  EXPECT_TRUE(calls.applied.empty());
  EXPECT_EQ(calls.pending, (std::vector<int32_t>{1, 3, 4, 5}));
  ASSERT_EQ(manager->GetGrowUnitCount(), 3u);
  EXPECT_EQ(manager->GetGrowUnit(0), 9000);
  EXPECT_EQ(manager->GetGrowUnit(2), 9003);
  ASSERT_EQ(manager->GetGrowCharaCount(), 1u);
  EXPECT_EQ(manager->GetGrowChara(0), 5);
}

// The cut is 5 % for each level above the enemies, at most 50 %. Level 5 over 1 loses 20 % and
// gets 800 of 1000; level 30 over 1 would lose 145 % but is held at 50 % and gets 500.
TEST_F(Result, ExperienceIsCutForLevelsAboveTheEnemiesUntilTheGameIsCleared) {
  struct Case {
    int32_t level, enemyLevel, cleared;
    int32_t gain;
  };
  const Case cases[] = {
      {5, 1, 0, 800},   // 4 above: 20 % less
      {30, 1, 0, 500},  // at most 50 % less
      {5, 1, 1, 1000},  // cleared: no cut
      {5, 5, 0, 1000},  // not above
      {2, 1, 0, 950},
  };
  game.PartyIn(1);
  for (const Case& c : cases) {
    CPCStatus* s = game.GetPCStatus(1);
    s->SetLevel(c.level);
    // From zero, so that GetExp afterwards is the gain itself.
    s->SetExp(0);
    s->b.hp = 100;
    game.SetClearFlag(c.cleared);
    BTL::CBtl2DResultTask* r = Built(1000);
    // May follow Build, because the level difference is applied at the hand-out.
    r->SetEnemyLevel(c.enemyLevel);
    r->AllowFinish();
    Frame();
    Press({111});
    EXPECT_EQ(s->GetExp(), c.gain) << "level " << c.level << " over " << c.enemyLevel;
    manager->EndResult();
  }
  game.SetClearFlag(0);
}

TEST_F(Result, SkillsAndAccessoriesRaiseTheExperienceAndSkillPointShares) {
  // Experience 1000, bonus 100, skill points 200; character 1 fights as
  // unit 9000, character 2 as unit 9001; p1 100 always rolls.
  LoadSkills({Skill(111, 40, 0), Skill(76, 100, 30), Skill(77, 100, 50), Skill(192, 100, 150), Skill(259, 0, 125),
              Skill(91, 0, 0), Skill(900, 0, 0)});
  struct Case {
    const char* what;
    std::vector<int32_t> skills;
    int32_t accessory;
    bool undamaged, othersHit, unitBonus, reserve;
    // exp is the share of the 1000 plus the share of the 100 bonus. Skill 76 raises both by 30 %,
    // giving 1300 + 130, whereas a reserve member gets the 1000 without the bonus unless it has
    // skill 91.
    int32_t exp, points;
  };
  // Skill 111 cuts the experience to its p1, 40 %, when unit 9000 alone has landed a hit, and does
  // nothing when only 9001 has. For 192 and 259, p2 is the whole percentage, so 150 turns 1000
  // into 1500 and 125 turns 200 points into 250; for 76 and 77 it is added to 100.
  const Case cases[] = {
      {"plain", {}, 0, false, false, false, false, 1000 + 100, 200},
      {"111 alone", {111}, 0, false, false, false, false, 400 + 40, 200},
      {"111 after others hit", {111}, 0, false, true, false, false, 1000 + 100, 200},
      {"76", {76}, 0, false, false, false, false, 1300 + 130, 200},
      {"77", {77}, 0, false, false, false, false, 1000 + 100, 300},
      {"192 undamaged", {192}, 0, true, false, false, false, 1500 + 150, 200},
      {"192 damaged", {192}, 0, false, false, false, false, 1000 + 100, 200},
      {"259 undamaged", {259}, 0, true, false, false, false, 1000 + 100, 250},
      {"502 with its flag", {}, 502, false, false, true, false, 1500 + 150, 200},
      {"502 without", {}, 502, false, false, false, false, 1000 + 100, 200},
      {"503 with its flag", {}, 503, false, false, true, false, 2000 + 200, 200},
      {"reserve", {}, 0, false, false, false, true, 1000, 200},
      {"reserve with 91", {91}, 0, false, false, false, true, 1000 + 100, 200},
  };
  tools::SkillRow mastered;
  mastered.id = 900;
  // Well beyond the 300 points any case hands out, so the learning stays unfinished and the points
  // can be read back.
  mastered.requirement = 100000;
  tt::T().skills.Assign(tools::WriteSkillSet({mastered}), game::state::SkillWords::kId);
  for (const Case& c : cases) {
    // A reserve member is one the battle started with who has left the
    // party since.
    game.ResetFields();
    game.PartyOut(1);
    for (int32_t k : c.reserve ? std::vector<int32_t>{2, 3} : std::vector<int32_t>{1, 2}) game.PartyIn(k);
    // Character 4 stands behind the 0 and must not be listed. Of 3 and 1, only those not already
    // in the party are appended.
    calls.snapshot = {3, 1, 0, 4};
    CPCStatus* s = Member(1);
    for (int32_t skill : c.skills) GiveSkill(s, skill);
    // Skill points are read from an equipped skill, so 900 is marked here: bit 4 of word 28.
    s->b.skillEquip[900 / 32] |= 1u << (900 % 32);
    s->b.equip[4] = c.accessory;
    // Character 1 gets a unit only when it is fighting; without one it takes the reserve share.
    calls.units = {{2, 9001}};
    if (!c.reserve) calls.units[1] = 9000;
    calls.undamaged = c.undamaged ? std::set<int32_t>{9000} : std::set<int32_t>{};
    // Exactly one of the two units has landed a hit in each case, which is what skill 111 depends
    // on.
    calls.landed = c.othersHit ? std::set<int32_t>{9001} : std::set<int32_t>{9000};
    calls.bonus = c.unitBonus ? std::set<int32_t>{9000 * 1000 + c.accessory} : std::set<int32_t>{};
    BTL::CBtl2DResultTask* r = Built(1000);
    r->SetBonusExp(100);
    r->SetSkillPoints(200);
    // Higher than any member's level here, so the level cut can't mix with the shares under test.
    r->SetEnemyLevel(200);
    r->AllowFinish();
    Frame();
    Press({111});
    EXPECT_EQ(s->GetExp(), c.exp) << c.what;
    EXPECT_EQ(s->GetSkillLearnPoints(900), c.points) << c.what;
    // The party in order, then the snapshot's others up to its first 0.
    const std::vector<int32_t> listed = c.reserve ? std::vector<int32_t>{2, 3, 1} : std::vector<int32_t>{1, 2, 3};
    EXPECT_EQ(r->GetCharacters(), listed) << c.what;
    manager->EndResult();
  }
}

// Checks the targets straight after Build, before any frame, so the adjustments must be complete
// by then.
TEST_F(Result, BuildSetsTheSharesBonusesAndGradeLines) {
  LoadSkills({Skill(78, 100, 25)});
  struct Case {
    const char* what;
    std::vector<int32_t> gradeBonuses;
    int32_t rank;
    int32_t accessory;
    bool moneySkill;
    uint32_t exp, bonus, money;
    float grade;
    std::vector<std::string> lines;
  };
  // Grade factors add up instead of multiplying: with x 1.20 and x 2.00 a grade of 1.0 becomes 1 +
  // 0.2 + 1 = 2.2, not 2.4. The money doubling does multiply the skill's 25 %: 100 * 1.25 * 2 =
  // 250.
  const Case cases[] = {
      {"plain", {}, 1, 0, false, 600, 60, 100, 1.0f, {"+ 1.00"}},
      {"money accessories and skill", {}, 1, 539, true, 600, 60, 225, 1.0f, {"+ 1.00"}},
      {"grade accessory", {}, 1, 541, false, 600, 60, 100, 1.2f, {"+ 1.00", "x 1.20"}},
      {"easy", {}, 0, 0, false, 600, 60, 100, 0.8f, {"+ 1.00", "x 0.80"}},
      {"hard", {}, 2, 0, false, 600, 60, 100, 1.5f, {"+ 1.00", "x 1.50"}},
      {"hardest", {}, 3, 0, false, 600, 60, 100, 2.0f, {"+ 1.00", "x 2.00"}},
      {"money x2", {26}, 1, 0, false, 600, 60, 200, 1.0f, {"+ 1.00"}},
      {"experience /2", {28}, 1, 0, false, 300, 60, 100, 1.0f, {"+ 1.00"}},
      {"experience x2", {29}, 1, 0, false, 1200, 60, 100, 1.0f, {"+ 1.00"}},
      {"experience x10", {30}, 1, 0, false, 6000, 60, 100, 1.0f, {"+ 1.00"}},
      {"experience 1", {33, 26}, 3, 541, true, 1, 300, 250, 2.2f, {"+ 1.00", "x 1.20", "x 2.00"}},
      {"grade x2", {31}, 1, 0, false, 600, 60, 100, 2.0f, {"+ 1.00", "180022", "x 2.00"}},
  };
  // Lines are written here with "x" for the grade mark (text 30438) and
  // the text id for a text.
  const std::string mark = GetTextById(30438);
  for (const Case& c : cases) {
    game.ResetFields();
    game.PartyIn(1);
    CPCStatus* s = Member(1);
    s->b.equip[4] = c.accessory;
    if (c.moneySkill) GiveSkill(s, 78);
    for (int32_t b : c.gradeBonuses) game.SetGradeBonus(b, true);
    CConfigData::Get()->c.battleRank = c.rank;
    calls.gradeLines.clear();
    BTL::CBtl2DResultTask* r = manager->GetResultTask();
    // The amounts and the grade line must be in place before Build, which scales them and adds the
    // multiplier lines after them.
    r->SetExp(600);
    r->SetBonusExp(60);
    r->SetMoney(100);
    r->AddGradeLine(-1, 1.0f);
    r->Build(false);
    EXPECT_EQ(r->GetTarget(0), c.exp) << c.what;
    EXPECT_EQ(r->GetTarget(1), c.bonus) << c.what;
    EXPECT_EQ(r->GetTarget(4), c.money) << c.what;
    EXPECT_FLOAT_EQ(r->GetGrade(), c.grade) << c.what;
    std::vector<std::string> lines, want;
    for (auto& l : calls.gradeLines) lines.push_back(l.second);
    for (const std::string& l : c.lines)
      want.push_back(l == "180022" ? std::string(GetTextById(180022)) : l[0] == 'x' ? mark + l.substr(1) : l);
    EXPECT_EQ(lines, want) << c.what;
    // Switched off again so that one case's bonuses don't reach the next.
    for (int32_t b : c.gradeBonuses) game.SetGradeBonus(b, false);
    manager->EndResult();
  }
}

TEST_F(Result, GradeLinesOpenTheGradePanelAfterTheCount) {
  BTL::CBtl2DResultTask* r = manager->GetResultTask();
  r->AddGradeLine(-1, 0.5f);
  r->Build(false);
  r->AllowFinish();
  Frame();
  Press({110});
  // Having grade lines is not enough to open the panel during the count; the flag is checked here
  // once the count has ended.
  ASSERT_TRUE(r->GetResultFlags() & BTL::CBtl2DResultTask::kGradeOpenable);
  Frame();
  Press({112});
  EXPECT_TRUE(calls.gradeShown);
  // Open, a confirm closes it and goes no further.
  Press({110});
  EXPECT_FALSE(calls.gradeShown);
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kWaiting);
  // One sound for the whole run so far: the jump to the end, the opening and the closing together.
  EXPECT_EQ(calls.sounds, (std::vector<int32_t>{3}));
  Press({110});
  EXPECT_EQ(r->GetState(), BTL::CBtl2DResultTask::kDone);
}

TEST_F(Result, RowsAreDrawnAsItalicLabelsAndValuesAtTheirPlaces) {
  // Each entry is label x, value x and the y of the row. Rows 0 to 2 form the left column and 3 to
  // 6 the right one, 44 apart downwards.
  const float places[7][3] = {{328, 744, 80},   {328, 744, 124},  {328, 744, 168}, {760, 1176, 80},
                              {760, 1176, 124}, {760, 1176, 168}, {760, 1176, 212}};
  BTL::CBtl2DResultTask* r = Built(5);
  for (int row = 0; row < 7; ++row) {
    BTL::CBtl2DString& label = r->Label(row);
    BTL::CBtl2DString& value = r->Value(row);
    EXPECT_EQ(label.GetAnchorPoint(), 3);
    EXPECT_EQ(label.GetColorRow(), 7);
    EXPECT_EQ(value.GetAnchorPoint(), 5);
    EXPECT_EQ(value.GetColorRow(), 8);
    EXPECT_FLOAT_EQ(label.GetSlant(), 8.0f);
    EXPECT_FLOAT_EQ(value.GetSlant(), 8.0f);
    EXPECT_FLOAT_EQ(label.GetX(), places[row][0]);
    EXPECT_FLOAT_EQ(value.GetX(), places[row][1]);
    EXPECT_FLOAT_EQ(value.GetY(), places[row][2]);
    // Read before any frame, so all values stand at zero although the experience target is 5. The
    // time starts with two minute digits, unlike FormatResultTime(0), which gives one.
    EXPECT_EQ(value.GetText(), row == 5 ? "00'00\"00" : row == 6 ? "+0.00" : "0");
  }
  EXPECT_EQ(r->Label(0).GetText(), GetTextById(180047));
  EXPECT_EQ(r->Label(6).GetText(), GetTextById(180053));
  Frame();
  // Begin empties the batch, so the vertex count below covers just the frame that follows it.
  batch.Begin(CSysPrimitive::kTriangleStrip);
  Frame();
  EXPECT_GT(batch.GetVertexCount(), 0) << "the rows draw";
  // After a skip nothing more is drawn.
  r->AllowFinish();
  Press({111});
  batch.Begin(CSysPrimitive::kTriangleStrip);
  Frame();
  EXPECT_EQ(batch.GetVertexCount(), 0);
}

// Sixty frames make a second, and fractions are cut off: 59 frames are 98.33 hundredths, shown as
// 98. 3750 frames are 3600 + 120 + 30, so 1'02"50. Above 999 minutes only the minutes are held;
// seconds and hundredths still come from the remainder, as with 1000 minutes and 61 frames giving
// 999'01"01.
TEST(ResultTime, MinutesSecondsAndHundredths) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "0'00\"00"},
      {59, "0'00\"98"},
      {3750, "1'02\"50"},
      {3599, "0'59\"98"},
      {999 * 3600, "999'00\"00"},
      {1000 * 3600 + 61, "999'01\"01"},
      {0xFFFFFFFFu, "999'28\"25"},
  };
  for (auto& [frames, text] : cases) EXPECT_EQ(BTL::FormatResultTime(frames), text) << frames;
}

// GetResultTask makes the task when there is none and otherwise returns the same one, while
// FindResultTask never makes one. EndResult and ClearAll both mark the task dead and drop the
// manager's hold on it; the pointer is still read right afterwards, so neither may delete the task
// on the spot.
TEST_F(Result, TheManagerMakesOneResultAndEndsIt) {
  BTL::CBtl2DResultTask* r = manager->GetResultTask();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(manager->GetResultTask(), r);
  EXPECT_EQ(r->GetParent(), manager->GetMainGroup());
  manager->EndResult();
  EXPECT_TRUE(r->IsDead());
  EXPECT_EQ(manager->FindResultTask(), nullptr);
  BTL::CBtl2DResultTask* second = manager->GetResultTask();
  manager->ClearAll();
  EXPECT_TRUE(second->IsDead());
  EXPECT_EQ(manager->FindResultTask(), nullptr);
}

}  // namespace
