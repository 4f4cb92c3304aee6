#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/action/arte_commands.h"
#include "battle/action/damage.h"
#include "battle/action/hit_book.h"
#include "battle/unit/states/state_test_support.h"
#include "battle/unit/unit_effect_test_support.h"
#include "battle/unit/unit_frame.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_voice_action.h"
#include "engine/math.h"
#include "game/online/game_flags.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitBase;
using state_test::Stage;
namespace req = BTL::req;

// One whole frame of a unit: the arte runner's upkeep (the unit's task),
// the state update with these requests pending, and the status work after
// it (timers count down, the action frame counter counts up).
int32_t Frame(CBtlUnitBase* u, uint32_t bits = 0) {
  BTL::StepArteRunner(*u);
  return Stage::Frame(u, bits);
}

tools::ArtsRow Arte(int32_t id, int32_t kind, std::vector<int32_t> learners, int32_t targetType = 4) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = std::move(learners);
  r.targetType = targetType;
  return r;
}

// The status records read the artes from the loaded MA table.
struct ArteTest : ::testing::Test {
  Stage stage;
  game::state::StatusHooks saved = game::state::GetStatusHooks();
  ArteTest() {
    game::state::StatusHooks hooks = saved;
    hooks.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(hooks);
    BTL::ClearHitBooks();
    ::RandSeed(59);
  }
  ~ArteTest() override { game::state::SetStatusHooks(saved); }
  static void Load(const std::vector<tools::ArtsRow>& rows) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
  }
  // Every unit gone (a new attempt starts from fresh units).
  void Clear() {
    stage.Clear();
    BTL::ClearHitBooks();
  }
  // Queues arte `id` and puts the unit (standing) into the approach.
  static void Approach(CBtlUnitBase* u, int32_t id) {
    u->SetQueuedArte(id);
    Stage::Enter(u, 14);
  }
};

TEST_F(ArteTest, LearnedArteHoldsTheOthersFor45FramesThenRuns) {
  unit_effect_test::Effects effects;
  // Requesting base arte 100 may teach special arte 200 (1 in 4 draws).
  Load({Arte(100, 0, {1}), Arte(200, 4, {1})});
  CBtlUnitBase *other = nullptr, *u = nullptr;
  for (int attempt = 0; attempt < 64 && !(u && u->Book().learnedArte != 0); ++attempt) {
    Clear();
    other = stage.Add(9001, 2);
    u = stage.Add(9000, 1, 1, 1);  // on the ground: learning is allowed
    Approach(u, 100);
  }
  ASSERT_EQ(u->Book().learnedArte, 200);
  EXPECT_EQ(u->Book().currentArte, 200);
  EXPECT_EQ(Frame(u), 13);
  EXPECT_EQ(Frame(u), 34);
  EXPECT_EQ(unit_effect_test::Running(u->GetEffectGroup(5)), std::vector<int32_t>{234});
  EXPECT_TRUE(other->TestFreezeBit(2));
  EXPECT_TRUE(u->GetStatus()->IsArtsLearned(200));
  EXPECT_EQ(u->GetQueuedArteScript(), 0);  // nothing started yet
  int32_t held = 1;
  while (Frame(u) == 34 && held < 100) {
    ++held;
    EXPECT_TRUE(other->TestFreezeBit(2));
  }
  EXPECT_EQ(held, 45);
  EXPECT_TRUE(u->IsStateByIndex(13));
  EXPECT_FALSE(other->TestFreezeBit(2));
  EXPECT_EQ(u->Book().artePause, 0);
  // The learned arte runs, not the requested one, and costs no TP.
  EXPECT_EQ(u->GetQueuedArteScript(), 200);
  EXPECT_EQ(u->GetArtsId(), 200);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(200), 1);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(100), 0);
  EXPECT_EQ(u->GetStatus()->GetTp(), 100);
  EXPECT_EQ(u->Book().learnedArte, 0);
}

TEST_F(ArteTest, ConfusedUnitMisfiresHalfItsArtesIntoAStumble) {
  Load({Arte(100, 0, {300})});
  struct Case {
    bool confused;
    int32_t low, high;
  } cases[] = {{false, 0, 0}, {true, 160, 240}};
  for (const Case& c : cases) {
    int32_t misfires = 0;
    for (int trial = 0; trial < 400; ++trial) {
      Clear();
      stage.Add(9001, 2);
      CBtlUnitBase* u = stage.Add(9000, 1);
      u->SetFacing({0, 0, 1});
      if (c.confused) u->GetStatus()->AddBattleAilments(4);
      Approach(u, 100);
      if (Frame(u) != 21) continue;
      ++misfires;
      const BTL::HitReaction& r = BTL::GetHitBook(9000)->reaction;
      EXPECT_EQ(r.attackStatus, 703);
      EXPECT_FLOAT_EQ(r.z, -1.0f);  // thrown backwards
      // The hit reaction state has taken the reaction the misfire left.
      EXPECT_EQ(r.flags & BTL::kReactionPending, 0u);
      EXPECT_EQ(u->Book().forcedKnockBack, 1);
    }
    EXPECT_GE(misfires, c.low) << c.confused;
    EXPECT_LE(misfires, c.high) << c.confused;
  }
}

// An enemy out of range walks up to its target and gives the approach up
// after 360 frames, 180 in over-limit.
TEST_F(ArteTest, EnemyGivesUpTheApproach) {
  tools::ArtsRow far = Arte(100, 0, {300}, 0);
  far.rangeA = 100;     // in range from 100 to 200 (the units stand at 0:
  far.rangeB[0] = 200;  // without models their bodies touch)
  Load({far});
  struct Case {
    int32_t gaugeLevel;
    int32_t frames;
  } cases[] = {{0, 360}, {1, 180}};
  for (const Case& c : cases) {
    BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
    ASSERT_TRUE(root->GetAStar().Setup(2420, 2420, 24, 24));
    CBtlUnitBase* target = stage.Add(9000, 1);
    target->SetPosition({800, 0, 0});
    CBtlUnitBase* u = stage.Add(9001, 2);
    u->SetPosition({0, 0, 0});
    u->SetTarget(9000);
    u->LearnMagicArts();
    u->GetStatus()->SetGaugeLevel(c.gaugeLevel);
    u->GetStatus()->SetGauge(100.0f);
    Approach(u, 100);
    int32_t approaching = 0;
    while (Frame(u) == 14 && approaching < 1000) ++approaching;
    EXPECT_EQ(approaching, c.frames) << c.gaugeLevel;
    EXPECT_TRUE(u->IsStateByIndex(11));
    Clear();
    delete root;
  }
}

TEST_F(ArteTest, MissingArteEndsTheApproachAndSwappedIdsAreFound) {
  Load({Arte(100, 0, {300})});
  CBtlUnitBase* u = stage.Add(9000, 1);
  // No record in either byte order: back to standing, nothing started.
  Approach(u, 0x0BAD0000);
  EXPECT_EQ(Frame(u), 1);
  EXPECT_EQ(u->GetQueuedArteScript(), 0);
  // The state 13 of such an arte does not start it either.
  u->Book().currentArte = 0x0BAD0000;
  Stage::Enter(u, 13);
  EXPECT_EQ(Frame(u), 1);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(100), 0);
  // The id byte-swapped finds the record: the approach (no target needed,
  // target type 4) starts arte 100.
  Approach(u, int32_t(__builtin_bswap32(100u)));
  EXPECT_EQ(Frame(u), 13);
  EXPECT_EQ(u->GetQueuedArteScript(), 100);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(100), 1);
}

// The pad keeps a pressed arte's input slot across frames and, while artes
// are accepted, asks for that arte again every frame it is stored. The
// approach takes the slot, so one press starts the arte once instead of
// restarting the approach every frame.
TEST_F(ArteTest, OnePressStartsTheArteThoughThePadAsksWhileTheSlotIsStored) {
  Load({Arte(100, 0, {300})});
  CBtlUnitBase* u = stage.Add(9000, 1);
  u->SetArteInput(3, 1);  // the press, stored
  u->SetQueuedArte(100);
  const auto padFrame = [&] { return Frame(u, u->GetArteInput(3) != 0 ? req::kArte : 0u); };
  EXPECT_EQ(padFrame(), 14);
  EXPECT_EQ(u->GetArteInput(3), 0);
  EXPECT_EQ(padFrame(), 13);
  EXPECT_EQ(u->GetStatus()->GetArtsUseCount(100), 1);
  EXPECT_EQ(padFrame(), 13);
  EXPECT_EQ(u->GetArtsId(), 100);
}

TEST_F(ArteTest, ArteRunnerTakesTheQueuedScriptAndTheStateWaitsForTheFinish) {
  Load({Arte(100, 0, {300})});
  CBtlUnitBase* u = stage.Add(9000, 1);
  u->Book().currentArte = 100;
  Stage::Enter(u, 13);
  EXPECT_EQ(u->GetQueuedArteScript(), 100);
  EXPECT_FALSE(u->IsArteRunnerIdle());
  // The upkeep empties the queue; the arte runs until its script says so.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(u), 13);
  EXPECT_TRUE(u->IsArteRunnerIdle());
  u->Book().arteFinished = 1;
  EXPECT_EQ(Frame(u), 1);  // on the ground
}

// The arte script's start and end: the start keeps the unit in the arte,
// the end sends it back to standing on its next frame.
TEST_F(ArteTest, ArteScriptEndReturnsTheUnitToStanding) {
  Load({Arte(100, 0, {300})});
  CBtlUnitBase* u = stage.Add(9000, 1);
  u->Book().currentArte = 100;
  Stage::Enter(u, 13);
  EXPECT_TRUE(BTL::StartUnitArte(*u, 100));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(u), 13);
  BTL::EndUnitArte(*u, BTL::BattleDraws());
  EXPECT_EQ(u->GetArtsId(), 0);
  EXPECT_EQ(u->GetParam180(), 100);
  EXPECT_EQ(Frame(u), 1);
}

// An arte left before its script was loaded (here a hit in the same frame)
// leaves nothing queued for the runner to start later.
TEST_F(ArteTest, ArteEndedBeforeItsScriptLoadsQueuesNothing) {
  Load({Arte(100, 0, {300})});
  CBtlUnitBase* u = stage.Add(9000, 1);
  u->Book().currentArte = 100;
  Stage::Enter(u, 13);
  EXPECT_EQ(u->GetQueuedArteScript(), 100);
  EXPECT_EQ(Stage::Step(u, req::kHit), 21);
  EXPECT_EQ(u->GetQueuedArteScript(), 0);
}

// A jump during an arte cancels it (and its chain) only under skill 275
// and only while the arte script lets it (parameter 26).
TEST_F(ArteTest, JumpCancelsAnArteUnderSkill275) {
  Load({Arte(100, 0, {300})});
  const struct Case {
    bool skill, allowed;
    int32_t next;
  } cases[] = {{false, true, 13}, {true, false, 13}, {true, true, 5}};
  for (const Case& c : cases) {
    Clear();
    CBtlUnitBase* u = stage.Add(9000, 1);
    if (c.skill) unit_test::GiveSkill(u->GetStatus(), 275);
    u->SetParam26(c.allowed ? 1 : 0);
    u->StartMagicArts(100);
    u->Book().currentArte = 100;
    Stage::Enter(u, 13);
    EXPECT_EQ(Frame(u, req::kJump), c.next) << c.skill << c.allowed;
    EXPECT_EQ(u->GetParam33(), c.next == 5 ? 0 : 1);
  }
}

bool gStoryFlag = false;

// Character 4's MA 182 turns into the hidden mystic arte 1351 against a
// weakened character 294 (else 542) until the story flag (byte 509 bit
// 0x20) is set; each condition missing keeps MA 182.
TEST_F(ArteTest, HiddenMysticArteOfCharacter4) {
  Load({Arte(182, 0, {4}), Arte(1351, 13, {4})});
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({})));
  const BTL::BtlStateHooks saved = BTL::GetBtlStateHooks();
  BTL::BtlStateHooks hooks = saved;
  hooks.getGameFlag = [](int32_t bit) { return gStoryFlag && bit == 509 * 8 + 5; };
  BTL::SetBtlStateHooks(hooks);
  struct Case {
    const char* name;
    bool flag = false;
    int32_t chara = 4, level = 4, uses = 200, foes[2] = {294, 0}, hp[2] = {50, 100};
    bool skill = true, mysticRuns = false;
    int32_t arte = 1351, target = 9010;
  } const kCases[] = {
      {.name = "all met"},
      {.name = "the flag is set", .flag = true, .arte = 182, .target = 0},
      {.name = "another character", .chara = 3, .arte = 182, .target = 0},
      {.name = "gauge level 3", .level = 3, .arte = 182, .target = 0},
      {.name = "199 uses", .uses = 199, .arte = 182, .target = 0},
      {.name = "no skill 348", .skill = false, .arte = 182, .target = 0},
      {.name = "a mystic arte runs", .mysticRuns = true, .arte = 182, .target = 0},
      {.name = "the foe above half HP", .hp = {51, 100}, .arte = 182, .target = 0},
      {.name = "character 542 instead", .foes = {542, 0}},
      {.name = "294 comes first, even when 542 is weaker",
       .foes = {294, 542},
       .hp = {60, 10},
       .arte = 182,
       .target = 0},
      {.name = "no foe of either", .foes = {300, 0}, .arte = 182, .target = 0},
  };
  for (const Case& c : kCases) {
    Clear();
    gStoryFlag = c.flag;
    stage.state.SetMysticCharaNo(c.mysticRuns ? 9099 : 0);
    CBtlUnitBase* u = stage.Add(9000, 1, 1, c.chara);
    u->GetStatus()->SetGaugeLevel(c.level);
    u->GetStatus()->SetArtsUseCount(182, c.uses);
    if (c.skill) unit_test::GiveSkill(u->GetStatus(), 348);
    for (int32_t i = 0; i < 2; ++i) {
      if (c.foes[i] == 0) continue;
      CBtlUnitBase* foe = stage.Add(9010 + i, 2, 1, c.foes[i]);
      foe->GetStatus()->SetHp(c.hp[i]);
    }
    u->Book().currentArte = 182;
    Stage::Enter(u, 13);
    EXPECT_EQ(u->GetArtsId(), c.arte) << c.name;
    EXPECT_EQ(u->Book().currentArte, c.arte) << c.name;
    EXPECT_EQ(u->GetTargetId(), c.target) << c.name;
  }
  gStoryFlag = false;
  stage.state.SetMysticCharaNo(0);
  BTL::SetBtlStateHooks(saved);
}

// Character 1 committing one of its listed artes with a weapon of category
// 4 sets game flag byte 502 bit 4.
TEST_F(ArteTest, Character1sListedArtesWithAWeaponOfCategory4SetAGameFlag) {
  Load({Arte(18, 0, {1}), Arte(17, 0, {1}), Arte(915, 0, {1})});
  // Weapon 1 is of category 4, weapon 2 of category 3.
  const tools::ItemFiles f = tools::WriteItemFiles(
      {tools::ItemRow{0, "", {}}, tools::ItemRow{1, "", {{24, 4}}}, tools::ItemRow{2, "", {{24, 3}}}});
  auto table = game::state::ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
  ASSERT_TRUE(table);
  GetItemData().Build(std::move(*table));
  static std::vector<int32_t> flags;
  const BTL::BtlStateHooks saved = BTL::GetBtlStateHooks();
  BTL::BtlStateHooks hooks = saved;
  hooks.setGameFlag = [](int32_t bit, bool on) {
    if (on) flags.push_back(bit);
  };
  BTL::SetBtlStateHooks(hooks);
  const struct Case {
    int32_t chara, weapon, arte;
    bool flag;
  } kCases[] = {{1, 1, 18, true}, {1, 1, 915, true}, {1, 1, 17, false}, {1, 2, 18, false}, {300, 1, 18, false}};
  for (const Case& c : kCases) {
    Clear();
    flags.clear();
    CBtlUnitBase* u = stage.Add(9000, 1, 1, c.chara);
    u->GetStatus()->SetWeapon(c.weapon);
    u->Book().currentArte = c.arte;
    Stage::Enter(u, 13);
    ASSERT_EQ(u->GetArtsId(), c.arte);
    EXPECT_EQ(flags, c.flag ? std::vector<int32_t>{502 * 8 + 2} : std::vector<int32_t>{})
        << c.chara << " " << c.weapon << " " << c.arte;
  }
  BTL::SetBtlStateHooks(saved);
  GetItemData().Release();
}

// A mystic arte committed by a party unit under control mode 0 or 1 outside
// a tutorial raises achievement flag 28.
TEST_F(ArteTest, AMysticArteOfAPlayerRaisesItsAchievement) {
  Load({Arte(1351, 13, {1})});
  CGameData& game = GetGameData();
  const bool wasIn = game.IsInParty(1);
  const int32_t first = game.GetPartyMember(0);
  game.PartyIn(1);
  game.SetPartyOrder(0, 1);
  const int32_t mode = game.GetControlMode(0);
  const struct Case {
    int32_t side, mode;
    bool tutorial, raised;
  } kCases[] = {
      {1, 0, false, true}, {1, 1, false, true}, {1, 2, false, false}, {1, 0, true, false}, {2, 0, false, false}};
  for (const Case& c : kCases) {
    Clear();
    SetAchievementFlag(28, 0);
    game.SetControlMode(0, c.mode);
    stage.state.SetTutorialRun(c.tutorial);
    stage.state.SetMysticCharaNo(0);
    CBtlUnitBase* u = stage.Add(9000, c.side, 1, 1);
    u->Book().currentArte = 1351;
    Stage::Enter(u, 13);
    ASSERT_EQ(stage.state.GetMysticCharaNo(), 9000);
    EXPECT_EQ(game::online::GetFlag(28), c.raised ? 1 : 0) << c.side << " " << c.mode << " " << c.tutorial;
  }
  SetAchievementFlag(28, 0);
  game.SetControlMode(0, mode);
  if (wasIn) game.SetPartyOrder(0, first);
  if (!wasIn) game.PartyOut(1);
  stage.state.SetTutorialRun(false);
  stage.state.SetMysticCharaNo(0);
  stage.state.SetMysticSuspendAct(false);
}

TEST_F(ArteTest, TheCommitTellsTheVoiceActionsOfTheTpSpent) {
  BTL::CBtlUnitRoot* root = BTL::CBtlUnitRoot::Create();
  tools::ArtsRow row = Arte(100, 4, {300});
  row.tpCost = 91;
  Load({row});
  CBtlUnitBase* u = stage.Add(9000, 1, 1, 3);
  std::vector<uint8_t> cmd(BTL::va::kCommandSize);
  const int32_t event = 4, chara = 3;  // low TP of character 3
  std::memcpy(cmd.data() + BTL::va::kEvent, &event, 4);
  std::memcpy(cmd.data() + BTL::va::kEventChara, &chara, 4);
  Approach(u, 100);
  EXPECT_EQ(Frame(u), 13);
  EXPECT_EQ(u->GetStatus()->GetTp(), 9);
  EXPECT_TRUE(root->GetVoiceAction().TestConditions(nullptr, cmd.data())) << "from 100 % to 9 %";
  Clear();
  delete root;
}

}  // namespace
