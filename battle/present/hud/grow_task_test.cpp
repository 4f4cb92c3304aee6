// Growth notices: the growth found and applied at the start, the banners,
// the steps that show each new skill, arte and title after a confirm, the
// skip that applies the whole queue, the title table and the shared growth
// rules of the result screen.
#include "battle/present/hud/grow_task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/present/hud/growth_rules.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_test_world.h"
#include "game/state/status_test_tables.h"
#include "tools/packed_writer.h"
#include "ui/text/string_dic.h"

namespace {

using game::state::test_tables::T;

// The hooks are lambdas without captures, so they reach the running test's state through
// Current(), which SetUp points at the fixture's own Input and TearDown clears.
struct Input {
  bool confirm = false, cancelReleased = false, keyCancel = false;
  // Any kind but 1 makes the notice ignore the keyboard's cancel, so a skip by that key needs a
  // test to set 1 first.
  int32_t kind = 2;
  std::vector<int32_t> achievements;
  std::vector<std::string> gadgets;
  std::vector<std::vector<float>> effects;  // {scale, x, y}
  std::vector<std::string> panel;           // texts set, "draw", "update", "end"
  std::vector<int32_t> support;             // chara shown, -1 hidden
  uint32_t story = 0;
  static Input*& Current() {
    static Input* i = nullptr;
    return i;
  }
};

// A real stored pack of 32 bytes, because the banner code unpacks the gadget before it creates an
// effect. The bytes themselves do not matter, since the effect hook below never reads them.
std::vector<uint8_t> gGadget = tools::WritePackedStored(std::vector<uint8_t>(32, 1));

// Runs a manager under the fixture's root with recorded hooks. A test prepares the character's
// record, starts a notice through `m` and then moves it on one frame at a time with Step.
struct Grow : ::testing::Test, hudtest::Fixture {
  Input in;
  BTL::CBtl2DManagerTask* m = nullptr;

  void SetUp() override {
    Input::Current() = &in;
    game::state::test_tables::ResetGame();
    game::state::GameDataHooks g;
    g.storyValue = [] { return int32_t(Input::Current()->story); };
    game::state::SetGameDataHooks(g);
    ui::text::InstallEmptyStringDic();
    AddText(180009, "skill", "skill");
    AddText(180010, "arte", "arte");
    AddText(180011, "title", "title");
    // Starts from the hooks already installed and replaces just those a growth notice needs, so
    // the fixture's own unit and party hooks stay in place.
    BTL::HudHooks h = BTL::GetHudHooks();
    h.setAchievement = [](int32_t id) { Input::Current()->achievements.push_back(id); };
    // Confirm is answered as a press of 110 and the keyboard's cancel as a press of 49, while the
    // other cancel, 111, counts on its release in the hook below.
    h.actionPressed = [](int32_t a) {
      Input& i = *Input::Current();
      return (a == 110 && i.confirm) || (a == 49 && i.keyCancel);
    };
    h.actionReleased = [](int32_t a) { return a == 111 && Input::Current()->cancelReleased; };
    h.inputDeviceKind = [] { return Input::Current()->kind; };
    h.residentGadget = [](const char* name, size_t* size) -> const void* {
      Input::Current()->gadgets.push_back(name);
      *size = gGadget.size();
      return gGadget.data();
    };
    h.createEffect = [](const void*, size_t, uint32_t, uint32_t, float scale, const Vec3& at) {
      Input::Current()->effects.push_back({scale, at.x, at.y});
      // The handle is the number of effects so far, so the first is 1. Zero would read as no
      // effect.
      return uint64_t(Input::Current()->effects.size());
    };
    static int panelObject = 0;
    h.infoCreate = []() -> void* { return &panelObject; };
    h.infoSetText = [](void*, const char* text) { Input::Current()->panel.push_back(text); };
    h.infoDraw = [](void*) { Input::Current()->panel.push_back("draw"); };
    h.infoEnd = [](void*) { Input::Current()->panel.push_back("end"); };
    h.supportSet = [](int32_t chara) { Input::Current()->support.push_back(chara); };
    h.supportHide = [] { Input::Current()->support.push_back(-1); };
    h.titleName = [](int32_t title) { return title == 25 ? "Brawler" : "other title"; };
    BTL::SetHudHooks(h);
    AddUnit(9000, 1, 1);
    m = new BTL::CBtl2DManagerTask(root);
  }
  // The story hook dereferences Current(), so the default game data hooks go back in once the
  // pointer is null.
  void TearDown() override {
    Input::Current() = nullptr;
    DeleteStringDic();
    game::state::SetGameDataHooks(game::state::GameDataHooks{});
  }
  CPCStatus& Pc(int32_t chara) { return *GetGameData().GetPCStatus(chara); }
  // A frame with the confirm pressed or not.
  void Step(bool confirm) {
    // The press lasts exactly one frame, so one confirm cannot also dismiss the entry that the
    // next frame shows.
    in.confirm = confirm;
    Frame();
    in.confirm = false;
  }
  void Skills(const std::vector<tools::SkillRow>& rows) { T().skills.Assign(tools::WriteSkillSet(rows), 2); }
};

TEST_F(Grow, ATitleOnlyNoticeShowsOneBannerAndTheTitleAfterTheEmptySteps) {
  // With no experience and no skill or arte rows added, the counter is the one source of growth,
  // and 100 just meets the threshold of title 25.
  Pc(1).AddCount16156(100);  // counter 4039: title 25
  m->StartGrowUnit(9000);
  BTL::CBtl2DGrowTask* t = m->GetGrowTask();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->HasTitle());
  EXPECT_FALSE(t->HasLevelUp() || t->HasSkill() || t->HasArte());
  EXPECT_EQ(in.gadgets, (std::vector<std::string>{"E_A062"}));
  ASSERT_EQ(in.effects.size(), 1u);
  EXPECT_EQ(in.effects[0], (std::vector<float>{0.875f, 0.0f, 0.0f}));
  EXPECT_FALSE(Pc(1).IsTitleLearned(25));  // learned as it is shown
  // One frame runs through the empty skill and arte steps and on to the title. It learns the
  // title, sets the panel text and draws it, all without a confirm.
  Step(false);
  EXPECT_TRUE(Pc(1).IsTitleLearned(25));
  EXPECT_STREQ(t->GetEntryName(), "Brawler");
  EXPECT_STREQ(t->GetPanelText(), "title");
  EXPECT_EQ(in.panel, (std::vector<std::string>{"title", "draw"}));
  // Without a confirm the notice stays busy. The character query must stay false, since this
  // notice was started for a unit.
  Step(false);
  EXPECT_TRUE(m->IsGrowUnitBusy());
  EXPECT_FALSE(m->IsGrowCharaBusy());
  Step(true);  // dismisses the title and completes the notice
  EXPECT_FALSE(m->IsGrowUnitBusy());
  m->EndGrowUnit();
  // The frame lets the ended task go away; its panel's end is the last thing recorded.
  Frame();
  EXPECT_EQ(m->GetGrowTask(), nullptr);
  EXPECT_EQ(in.panel.back(), "end");
}

TEST_F(Grow, TwoSkillsAreShownOneAfterTheOtherEachAfterAConfirm) {
  // Both skills can be mastered from the start, so the lower id is shown first and what separates
  // them is the confirm.
  Skills({{20, 1, 1, 0}, {30, 1, 1, 0}});
  m->StartGrowUnit(9000);
  BTL::CBtl2DGrowTask* t = m->GetGrowTask();
  ASSERT_TRUE(t->HasSkill());
  EXPECT_EQ(in.gadgets, (std::vector<std::string>{"E_A019"}));
  Step(false);
  EXPECT_TRUE(Pc(1).IsSkillLearned(20));
  EXPECT_FALSE(Pc(1).IsSkillLearned(30));
  EXPECT_STREQ(t->GetPanelText(), "skill");
  Step(false);
  EXPECT_FALSE(Pc(1).IsSkillLearned(30));  // waits for the confirm
  // A single confirm dismisses skill 20 and, in the same frame, masters and shows skill 30.
  Step(true);
  EXPECT_TRUE(Pc(1).IsSkillLearned(30));
  EXPECT_TRUE(t->IsBusy());
  Step(true);
  EXPECT_FALSE(t->IsBusy());
  // Achievement 13 is reported once per skill, not once per notice.
  EXPECT_EQ(in.achievements, (std::vector<int32_t>{13, 13}));
}

TEST_F(Grow, ALevelUpAloneShowsNoPanelAndWaitsForOneConfirm) {
  // In the test tables the level is the experience divided by 100, plus 1: 100 gives level 2, 1900
  // level 20 and 19900 level 200.
  Pc(1).SetExp(100);  // level 2
  m->StartGrowUnit(9000);
  BTL::CBtl2DGrowTask* t = m->GetGrowTask();
  // The level is already raised when the start returns, before any frame has run. Skills and
  // titles differ: they are applied as their entry is shown.
  EXPECT_EQ(Pc(1).GetLevel(), 2);
  EXPECT_TRUE(t->HasLevelUp());
  EXPECT_EQ(in.achievements, (std::vector<int32_t>{6}));
  EXPECT_EQ(in.gadgets, (std::vector<std::string>{"E_A018"}));
  // Several idle frames show that the last confirm is really waited for even when no step has an
  // entry.
  for (int i = 0; i < 3; ++i) Step(false);
  EXPECT_TRUE(t->IsBusy());
  EXPECT_TRUE(in.panel.empty());  // nothing set, nothing drawn
  Step(true);
  EXPECT_FALSE(t->IsBusy());
}

// Banners are spread evenly around a centre, y 0 for a unit and y -24 for a character. The pitch
// is 80 times the scale in both: 70 at scale 0.875 gives -35 and 35, and 40 at scale 0.5 gives -44
// and -4.
TEST_F(Grow, BannersStackByTheirCountForAUnitAndForACharacter) {
  struct Case {
    bool chara;
    bool levelUp;
    std::vector<std::vector<float>> effects;
  };
  const Case cases[] = {
      {false, false, {{0.875f, 0, 0}}},
      {false, true, {{0.875f, 0, -35}, {0.875f, 0, 35}}},
      {true, false, {{0.5f, 144, -24}}},
      {true, true, {{0.5f, 144, -44}, {0.5f, 144, -4}}},
  };
  for (const Case& c : cases) {
    // Takes back the title and level gained in the previous case; a title already learned would
    // make no banner.
    game::state::test_tables::ResetGame();
    in.effects.clear();
    in.gadgets.clear();
    in.support.clear();
    Pc(1).AddCount16156(100);
    if (c.levelUp) Pc(1).SetExp(100);
    if (c.chara) {
      m->StartGrowChara(1);
    } else {
      m->StartGrowUnit(9000);
    }
    EXPECT_EQ(in.effects, c.effects) << c.chara << c.levelUp;
    // The title's banner is made after the level-up's, so it is the last gadget asked for whether
    // there are one or two banners.
    EXPECT_EQ(in.gadgets.back(), "E_A062");
    EXPECT_EQ(in.support, c.chara ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    Step(false);
    Step(true);
    // Only a character's notice uses the support picture: it is shown at the start and hidden by
    // the time the notice completes.
    EXPECT_EQ(in.support, c.chara ? (std::vector<int32_t>{1, -1}) : std::vector<int32_t>{});
    EXPECT_FALSE(c.chara ? m->IsGrowCharaBusy() : m->IsGrowUnitBusy());
  }
}

TEST_F(Grow, ASkipInTheSecondNoticeAppliesEveryQueuedCharacterAndEmptiesBothQueues) {
  // The 0x7, where other tests have 1, opens skill 20 to characters 2 and 3 as well as character
  // 1.
  Skills({{20, 0x7, 1, 0}});
  for (int32_t chara : {1, 2, 3}) Pc(chara).SetExp(100);
  m->QueueGrowUnit(9000);
  m->QueueGrowChara(2);
  m->QueueGrowChara(3);
  // The first notice, seen through.
  m->RemoveGrowUnit(9000);
  m->StartGrowUnit(9000);
  // The frame limit turns a notice that never completes into a failed check instead of an endless
  // loop.
  for (int i = 0; i < 4 && m->IsGrowUnitBusy(); ++i) Step(true);
  EXPECT_FALSE(m->IsGrowUnitBusy());
  m->EndGrowUnit();
  // The second, skipped at once.
  m->RemoveGrowChara(2);
  m->StartGrowChara(2);
  // Cleared after the start, so character 2's level-up achievement is not in the list and what
  // remains comes from the skip alone.
  in.achievements.clear();
  in.cancelReleased = true;
  Frame();
  in.cancelReleased = false;
  EXPECT_FALSE(m->IsGrowCharaBusy());
  // Both counts are unsigned, so their sum is 0 just when both queues are empty.
  EXPECT_EQ(m->GetGrowUnitCount() + m->GetGrowCharaCount(), 0u);
  for (int32_t chara : {2, 3}) {
    EXPECT_EQ(Pc(chara).GetLevel(), 2) << chara;
    EXPECT_TRUE(Pc(chara).IsSkillLearned(20)) << chara;
  }
  // Character 3's level-up and skill, character 2's skill (its level came
  // with the start).
  EXPECT_EQ(in.achievements, (std::vector<int32_t>{13, 6, 13}));
  // A skip by the keyboard's cancel, only while the keyboard is the device.
  Pc(4).SetExp(100);
  // Character 4 was never queued; a start does not need a queue entry.
  m->StartGrowChara(4);
  // The same held key is ignored under device kind 2 and skips the notice as soon as the kind
  // becomes 1.
  in.keyCancel = true;
  Frame();
  EXPECT_TRUE(m->IsGrowCharaBusy());
  in.kind = 1;
  Frame();
  EXPECT_FALSE(m->IsGrowCharaBusy());
}

// Each case fills one character's record and expects the first title in table order that is
// unlearned, open at the story progress and earned, or 0.
TEST_F(Grow, TheTitleSearch) {
  struct Case {
    int32_t chara;
    int32_t exp;  // 100 x level
    int32_t counter4039, counter4040, counter4041, record15020, combo;
    uint32_t story;
    std::vector<int32_t> learned;
    int32_t title;
  };
  // Experience 9900 is level 100, so character 8 meets titles 359 to 361 by level and 362 by its
  // counter. In those rows the learned list and the progress alone decide the answer.
  const Case cases[] = {
      {1, 0, 0, 0, 0, 0, 0, 0, {}, 0},
      {1, 1900, 0, 0, 0, 0, 0, 0, {}, 18},
      {1, 1900, 0, 0, 0, 0, 0, 0, {18}, 0},
      {1, 0, 0, 0, 0, 0, 10, 0, {}, 21},  // the battle's combo, party position 0
      {1, 0, 0, 0, 0, 255, 0, 0, {}, 26},
      {3, 0, 0, 0, 100, 0, 0, 0, {}, 121},
      {7, 0, 0, 100, 0, 0, 0, 0, {}, 314},
      {8, 9900, 100, 0, 0, 0, 0, 1999999, {359}, 0},  // titles 360-362 wait for progress 2000000
      {8, 9900, 100, 0, 0, 0, 0, 2000000, {359}, 360},
      {8, 9900, 100, 0, 0, 0, 0, 2000000, {359, 360, 361}, 362},
      {8, 9900, 100, 0, 0, 0, 0, 0xF0000000u, {359, 360}, 361},  // compared unsigned
  };
  BTL::CBtlMainState state;
  BTL::SetBtlMainState(&state);
  // The global pointer refers to a local object, so a destructor clears it however the test is
  // left.
  struct Unset {
    ~Unset() { BTL::SetBtlMainState(nullptr); }
  } unset;
  GetGameData().PartyIn(1);
  for (const Case& c : cases) {
    game::state::test_tables::ResetGame();
    // The combo rule needs character 1 at a party position, so it joins again after each reset.
    GetGameData().PartyIn(1);
    CPCStatus& s = Pc(c.chara);
    s.SetExp(c.exp);
    s.AddCount16156(c.counter4039);
    s.AddCount16160(c.counter4040);
    s.AddCount16164(c.counter4041);
    GetGameData().SetPartyDataK(c.record15020);
    state.SetMaxComboHits(c.combo);
    in.story = c.story;
    for (int32_t t : c.learned) s.LearnTitle(t);
    EXPECT_EQ(BTL::CBtl2DManagerTask::FindNewTitle(c.chara), c.title) << c.chara << " " << c.story;
  }
  // The combo counts only for party positions 0-3.
  game::state::test_tables::ResetGame();
  // A combo of 10 earned title 21 in the table above; the same combo earns nothing once the
  // character has left the party.
  GetGameData().PartyOut(1);
  state.SetMaxComboHits(10);
  EXPECT_EQ(BTL::CBtl2DManagerTask::FindNewTitle(1), 0);
}

TEST_F(Grow, PendingGrowthAndApplyingItAllAtOnce) {
  // The two artes differ only in id and kind and have the same learner, so any difference in the
  // outcome comes from the kind.
  tools::ArtsRow plain, mystic;
  plain.id = 40;
  plain.kind = 1;
  plain.learners = {1};
  mystic.id = 41;
  mystic.kind = 6;
  mystic.learners = {1};
  T().arts.Assign(tools::WriteArtsSet({plain, mystic}), 2);
  struct Case {
    const char* what;
    int32_t exp;
    bool skill;
    uint32_t story;
    int32_t counter;
    bool pending;
  };
  const Case cases[] = {
      {"nothing (an arte of kind 1 does not count)", 0, false, 0, 0, false},
      {"a level", 100, false, 0, 0, true},
      {"a skill", 0, true, 0, 0, true},
      {"an arte of kind 6", 0, false, 1180021, 0, true},
      {"a title", 0, false, 0, 100, true},
  };
  for (const Case& c : cases) {
    Skills(c.skill ? std::vector<tools::SkillRow>{{20, 1, 1, 0}} : std::vector<tools::SkillRow>{});
    CPCStatus& s = Pc(1);
    // Starts the record over, because the counter below is added to and not set.
    s.Init(1);
    s.SetExp(c.exp);
    s.AddCount16156(c.counter);
    in.story = c.story;
    EXPECT_EQ(BTL::HasPendingGrowth(s, 1), c.pending) << c.what;
  }
  // Everything at once: level 200, both skills, the kind-6 arte only, and
  // the level and counter titles.
  Skills({{20, 1, 1, 0}, {30, 1, 1, 0}});
  CPCStatus& s = Pc(1);
  s.Init(1);
  // Level 200 meets the level titles for 20, 60 and 100 together, which needs several rounds of
  // the title search.
  s.SetExp(19900);
  s.AddCount16156(100);
  in.story = 1180021;
  in.achievements.clear();
  BTL::ApplyAllGrowth(s, 1);
  EXPECT_EQ(s.GetLevel(), 200);
  EXPECT_TRUE(s.IsSkillLearned(20) && s.IsSkillLearned(30));
  EXPECT_TRUE(s.IsArtsLearned(41));
  EXPECT_FALSE(s.IsArtsLearned(40));
  for (int32_t t : {18, 19, 20, 25}) EXPECT_TRUE(s.IsTitleLearned(t)) << t;
  // The order follows the application: 6 and 45 for the levels, then 13 for each skill. Artes and
  // titles report none.
  EXPECT_EQ(in.achievements, (std::vector<int32_t>{6, 45, 13, 13}));
  // Nothing may stay pending after everything was applied, or a character would be queued for a
  // notice with nothing to show.
  EXPECT_FALSE(BTL::HasPendingGrowth(s, 1));
}

}  // namespace
