// The AI helper commands: unit counts, the guard checks, the arte choice
// with scripted draws and tables in CScript and DREMA memory, the over-limit
// request and the automatic item request.
#include "battle/action/ai_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/action/hit_test_support.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "game/state/status_hooks.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;
using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::F;
using script::commands::test::Ptr;

constexpr float kPi = 3.14159265f;

uint64_t Call(const char* name, std::vector<uint64_t> args = {}) {
  return script::commands::test::CallById(script::CommandId(name), std::move(args));
}

tools::ArtsRow Arte(int32_t id, int32_t kind, std::vector<int32_t> codes = {0, 0, 0}) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = {1};
  for (int k = 0; k < 3; ++k) r.users[k] = codes[size_t(k)];
  return r;
}

// Party units 9000 (the AI unit, character 1) and 9001, enemies 9002 on.
struct AiCommands : ::testing::Test {
  game::state::StatusHooks savedStatus = game::state::GetStatusHooks();
  BTL::CBtlMainState state;
  unit_test::Units units;
  CBtlUnitChara* self = nullptr;

  void SetUp() override {
    BTL::RegisterBattleCommands();
    game::state::StatusHooks h = savedStatus;
    h.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(h);
    BTL::SetBtlMainState(&state);
    self = units.Add(9000, 1, 1);
    self->SetDirection({0, 0, 1});
  }
  void TearDown() override {
    BTL::SetAiCommandHooks({});
    BTL::SetBtlMainState(nullptr);
    game::state::SetStatusHooks(savedStatus);
  }
  CBtlUnitChara* At(int32_t id, int32_t side, Vec3 p) {
    CBtlUnitChara* u = units.Add(id, side, 300);
    u->SetPosition(p);
    return u;
  }
  // The AI unit's usable artes: the given rows, all marked for automatic use.
  void GiveArtes(const std::vector<tools::ArtsRow>& rows) {
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows)));
    self->LearnMagicArts();
    for (const tools::ArtsRow& r : rows) self->GetStatus()->SetAutoArts(r.id);
  }
};

TEST_F(AiCommands, CountsByRangeAngleAndHeight) {
  At(9001, 1, {0, 0, 0});                         // on the same point
  At(9002, 2, {0, 0, 0})->GetStatus()->SetHp(0);  // down
  At(9003, 2, {0, 500, 50});                      // ahead, far above
  At(9004, 2, {0, -100, 50});                     // ahead, 100 below
  At(9005, 2, {0, -50, 50});                      // ahead, a little lower
  At(9006, 2, {50, 0, 0});                        // to the side
  const uint64_t ahead[] = {F(0.0f), F(0.1f)};
  struct Case {
    const char* name;
    std::vector<uint64_t> args;
    uint64_t want;
  } cases[] = {
      {"btl_get_range_party_num", {9000, F(0.0f)}, 1},
      {"btl_get_range_enemy_num", {9000, F(0.0f)}, 0},
      {"btl_get_range_chara_num", {0x7FFFFFFF, F(0.0f)}, 0},  // no unit runs a script
      {"btl_get_range_chara_num", {9000, F(0.0f)}, 1},
      {"btl_get_range_enemy_num", {9000, F(50.0f)}, 1},
      {"btl_get_range_enemy_num", {9000, F(50.0f * std::sqrt(2.0f) + 0.01f)}, 2},
      // Height is ignored by angle.
      {"btl_get_angle_enemy_num", {9000, ahead[0], ahead[1]}, 3},
      {"btl_get_angle_chara_num", {9000, ahead[0], ahead[1]}, 3},
      {"btl_get_angle_enemy_num", {9000, F(kPi / 2 - 0.01f), F(kPi / 2 + 0.01f)}, 1},
      {"btl_get_angle_party_num", {9000, ahead[0], ahead[1]}, 0},
      // Angle and range: 100 below drops, lower than the unit drops.
      {"btl_get_angle_range_enemy_num", {9000, ahead[0], ahead[1], F(100.0f)}, 1},
      {"btl_get_angle_range_chara_num", {9000, ahead[0], ahead[1], F(100.0f)}, 1},
      {"btl_get_angle_range_enemy_num", {9000, ahead[0], ahead[1], F(49.0f)}, 0},
      {"btl_get_angle_range_enemy_num", {9099, ahead[0], ahead[1], F(100.0f)}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.want) << c.name << " " << c.args[1];

  // The party variant keeps a lower ally unless it is 100 below.
  BTL::GetUnitCharaById(9001)->SetPosition({0, -50, 50});
  EXPECT_EQ(Call("btl_get_angle_range_party_num", {9000, ahead[0], ahead[1], F(100.0f)}), 1u);
  BTL::GetUnitCharaById(9001)->SetPosition({0, -100, 50});
  EXPECT_EQ(Call("btl_get_angle_range_party_num", {9000, ahead[0], ahead[1], F(100.0f)}), 0u);
  // A range of 0 needs the very same point.
  BTL::GetUnitCharaById(9001)->SetPosition({0.01f, 0, 0});
  EXPECT_EQ(Call("btl_get_range_party_num", {9000, F(0.0f)}), 0u);
}

TEST_F(AiCommands, GuardCheckByDistanceAngleAndLevel) {
  CBtlUnitChara* e = At(9002, 2, {0, 0, 0});
  const auto place = [&](float distance, float degrees) {
    const float a = degrees / 57.2957763671875f;
    e->SetPosition({distance * std::sin(a), 0, distance * std::cos(a)});
  };
  // (distance, degrees, flag, level, action state, targets the unit, want);
  // 10 degrees as near as a float direction comes from below (cos 10 degrees
  // itself rounds to a hair over 10).
  struct Case {
    float distance, degrees;
    int32_t flag, level, action;
    bool targets;
    uint64_t want;
  } cases[] = {
      {100, 9.9999f, 0, 0, 11, true, 1}, {100, 11, 0, 0, 11, true, 0}, {100, 11, 1, 0, 11, true, 1},
      {300, 90, 1, 0, 11, true, 1},      {301, 0, 1, 0, 11, true, 0},  {100, 0, 0, 4, 11, true, 0},
      {100, 0, 0, 3, 11, true, 1},       {100, 0, 0, 0, 8, true, 0},   {100, 0, 0, 0, 11, false, 0},
  };
  for (const Case& c : cases) {
    place(c.distance, c.degrees);
    self->GetStatus()->SetGaugeLevel(c.level);
    e->SetActionState(c.action);
    e->SetTarget(c.targets ? 9000 : 9001);
    EXPECT_EQ(Call("_btl_ai_check_guard", {9000, uint64_t(c.flag)}), c.want)
        << c.distance << " " << c.degrees << " " << c.flag << " " << c.level;
  }
  // Tactics code 26 ignores the angle.
  const int32_t row = GetGameData().GetFormationValue(GetGameData().GetBattleOption(true));
  self->GetStatus()->SetGaugeLevel(0);
  e->SetActionState(11);
  e->SetTarget(9000);
  place(100, 90);
  EXPECT_EQ(Call("_btl_ai_check_guard", {9000, 0}), 0u);
  self->GetStatus()->SetStrategyValue(row, 3, 26);
  EXPECT_EQ(Call("_btl_ai_check_guard", {9000, 0}), 1u);
}

std::vector<BTL::AiEffectView> gEffects;

TEST_F(AiCommands, SpellGuardCheckOverTheEffects) {
  tools::ArtsRow spell = Arte(300, 4), blade = Arte(301, 1), thrown = Arte(302, 4);
  spell.magicShare = 100;
  blade.physicalShare = 100;
  thrown.magicShare = 100;
  thrown.targetType = 3;
  ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({spell, blade, thrown})));
  At(9001, 1, {0, 0, 0});
  At(9002, 2, {0, 0, 0});
  BTL::AiCommandHooks h;
  h.effectCount = [] { return int32_t(gEffects.size()); };
  h.effectAt = [](int32_t i, BTL::AiEffectView* out) {
    *out = gEffects[size_t(i)];
    return true;
  };
  BTL::SetAiCommandHooks(h);
  struct Case {
    BTL::AiEffectView effect;
    uint64_t want;
  } cases[] = {
      {{9002, 300, 9000, false, {}}, 1},         {{9001, 300, 9000, false, {}}, 0},  // an ally's
      {{9002, 301, 9000, false, {}}, 0},                                             // mostly physical
      {{9002, 302, 9000, false, {}}, 0},                                             // delivery 3
      {{9002, 999, 9000, false, {}}, 0},                                             // no record
      {{9002, 300, 9001, true, {0, 0, 400}}, 1}, {{9002, 300, 9001, true, {0, 0, 401}}, 0},
      {{9002, 300, 9001, false, {0, 0, 10}}, 0},
  };
  for (const Case& c : cases) {
    gEffects = {c.effect};
    EXPECT_EQ(Call("_btl_ai_check_guard_magic", {9000}), c.want) << c.effect.owner << " " << c.effect.arteId;
  }
  gEffects = {cases[0].effect};
  self->GetStatus()->SetGaugeLevel(4);
  EXPECT_EQ(Call("_btl_ai_check_guard_magic", {9000}), 0u);
}

TEST_F(AiCommands, EffectMaskZeroTakesOnlyArtesWithoutCodes) {
  GiveArtes({Arte(200, 0, {3, 0, 0}), Arte(201, 0), Arte(202, 0, {0, 0, 5}), Arte(203, 0, {2, 0, 0})});
  const uint64_t all = 0xFFFF;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, all, 0, 0, 0, 0, 0}), 201u);
  // A mask picks the artes with a code in it; code 2 only after an arte
  // without it.
  struct Case {
    uint32_t mask;
    std::vector<uint64_t> allowed;
  } cases[] = {{1u << 3, {200}}, {1u << 5, {202}}, {(1u << 3) | (1u << 5), {200, 202}}, {1u << 2, {203}}, {1u, {}}};
  for (const Case& c : cases)
    for (int i = 0; i < 20; ++i) {
      const uint64_t got = Call("_btl_ai_get_magic_arts_id", {9000, all, c.mask, 0, 0, 0, 0});
      if (c.allowed.empty())
        EXPECT_EQ(got, 0u) << c.mask;
      else
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end()) << c.mask << " " << got;
    }
  self->StartMagicArts(203);
  EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, all, 1u << 2, 0, 0, 0, 0}), 0u);
  // Kinds outside the mask never qualify.
  EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, 0xFFFE, 0, 0, 0, 0, 0}), 0u);
  EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9099, all, 0, 0, 0, 0, 0}), 0u);
}

TEST_F(AiCommands, ChanceTableFromBothInterpreters) {
  GiveArtes({Arte(201, 0)});
  self->GetStatus()->SetHp(100);  // 100 percent
  // One row for 201 with a limit below the HP percentage: never chosen; at
  // the percentage: chance 100 always.
  struct Case {
    int32_t limit;
    uint64_t want;
  } cases[] = {{99, 0}, {100, 201}};
  for (const Case& c : cases) {
    const std::string rows = std::to_string(201) + " " + std::to_string(c.limit) + " 100\n";
    CScriptCaller s("t: .word " + rows + ".word 0 0 0\nopen: .word 201 100 100\n");
    DremaCaller d("t: .be32 " + rows + ".be32 0 0 0\n");
    const std::vector<uint8_t> image(d.At("t"), d.At("t") + 24);
    for (int i = 0; i < 30; ++i) {
      EXPECT_EQ(s.Call("_btl_ai_get_magic_arts_id", {9000, 1, 0, 0, 0, Ptr(s.At("t")), 0}), c.want) << c.limit;
      EXPECT_EQ(d.Call("_btl_ai_get_magic_arts_id", {9000, 1, 0, 0, 0, Ptr(d.At("t")), 0}), c.want) << c.limit;
    }
    // The DREMA table is left as it was.
    EXPECT_EQ(std::vector<uint8_t>(d.At("t"), d.At("t") + 24), image);
    // A table whose end row lies outside the script's memory refuses.
    EXPECT_EQ(s.Call("_btl_ai_get_magic_arts_id", {9000, 1, 0, 0, 0, Ptr(s.At("open")), 0}), 0u);
  }
  // An arte the table does not list always passes.
  CScriptCaller s("t: .word 555 0 0\n.word 0 0 0\n");
  EXPECT_EQ(s.Call("_btl_ai_get_magic_arts_id", {9000, 1, 0, 0, 0, Ptr(s.At("t")), 0}), 201u);
}

TEST_F(AiCommands, DiscouragedArtesOnlyTwelveInAHundred) {
  // Weapon variant 1 discourages kind 1 artes.
  GiveArtes({Arte(210, 1), Arte(211, 2)});
  self->GetStatus()->LearnArts(210, false);
  self->GetStatus()->LearnArts(211, false);
  self->LearnMagicArts();
  self->SetVariant(1);
  int chosen = 0;
  for (int v = 0; v < 100; ++v) {
    hit_test::Draws draws;
    draws.values = {float(v), 1.0f};
    const int32_t arte = BTL::ChooseAiArte(*self, {.kinds = 0xFF}, draws);
    if (arte != 0) {
      ++chosen;
      EXPECT_EQ(arte, 211);
    }
  }
  EXPECT_EQ(chosen, 12);
  // Preferred artes are always chosen.
  self->SetVariant(2);
  hit_test::Draws draws;
  draws.values = {0.0f};
  EXPECT_EQ(BTL::ChooseAiArte(*self, {.kinds = 0xFF}, draws), 210);
}

TEST_F(AiCommands, ChainComboPrefersTheNextArteOfTheRoute) {
  GiveArtes({Arte(230, 0), Arte(231, 0), Arte(232, 0)});
  self->StartMagicArts(230);
  BTL::AiArteRequest request;
  request.kinds = 1;
  request.hasCombo = true;
  request.combo = {{230, 1}, {231, 1}, {232, 2}};
  // (the 90 percent draw for 231, the pick, the arte chosen): 231 alone is
  // preferred when the draw is below 90, else all three are normal.
  struct Case {
    float draw, pick;
    int32_t want;
  } cases[] = {{0, 0, 231}, {89, 0, 231}, {90, 2, 232}, {90, 0, 230}};
  for (const Case& c : cases) {
    hit_test::Draws draws;
    draws.values = {c.draw, c.pick};
    EXPECT_EQ(BTL::ChooseAiArte(*self, request, draws), c.want) << c.draw << " " << c.pick;
    EXPECT_EQ(draws.asked, 2);
  }
  // A history that left the route continues nothing.
  self->StartMagicArts(232);
  hit_test::Draws draws;
  draws.values = {0, 0};
  EXPECT_EQ(BTL::ChooseAiArte(*self, request, draws), 230);
  EXPECT_EQ(draws.asked, 1);
}

TEST_F(AiCommands, ElementEstimateAgainstAKnownTarget) {
  // 250 carries element 0 and is all magic; 251 (delivery 2) is never
  // estimated.
  tools::ArtsRow fire = Arte(250, 0), plain = Arte(251, 0);
  fire.elements = 1;
  fire.magicShare = 100;
  plain.targetType = 2;
  GiveArtes({fire, plain});
  CBtlUnitChara* t = At(9002, 2, {0, 0, 50});
  self->SetTarget(9002);
  self->AddElementMemory(300, 1);
  // (target's element-0 rate, draws, chosen): at most 0.5 discourages, at
  // least 1.5 prefers with kind 0's chance of 50.
  struct Case {
    int32_t rate;
    std::vector<float> draws;
    int32_t want;
  } cases[] = {
      {0, {0}, 251}, {50, {0}, 251}, {100, {0}, 250}, {200, {49, 0}, 250}, {200, {50, 1}, 251},
  };
  for (const Case& c : cases) {
    t->GetStatus()->SetElementValue(0, c.rate);
    t->GetStatus()->Recompute(false, false);
    hit_test::Draws draws;
    draws.values = {c.draws.begin(), c.draws.end()};
    EXPECT_EQ(BTL::ChooseAiArte(*self, {.kinds = 1, .effects = 0}, draws), c.want) << c.rate;
    EXPECT_EQ(draws.asked, int(c.draws.size())) << c.rate;
  }
  // A target 500 above or below is out of reach.
  t->SetPosition({0, -500, 50});
  hit_test::Draws draws;
  EXPECT_EQ(BTL::ChooseAiArte(*self, {.kinds = 1}, draws), 0);
}

TEST_F(AiCommands, TpTacticsAndTheStaggerArte) {
  tools::ArtsRow costly = Arte(240, 0);
  costly.tpCost = 30;
  GiveArtes({costly});
  self->GetStatus()->SetBaseMaxTp(100);
  self->GetStatus()->Recompute(false, false);
  self->GetStatus()->SetTp(100);  // 70 percent left after paying
  const int32_t row = GetGameData().GetFormationValue(GetGameData().GetBattleOption(true));
  struct Case {
    int32_t code, policy;
    uint64_t want;
  } cases[] = {{0, 1, 240}, {16, 1, 240}, {17, 1, 240}, {18, 1, 0}, {19, 1, 0}, {19, 0, 240}};
  for (const Case& c : cases) {
    self->GetStatus()->SetStrategyValue(row, 2, c.code);
    EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, 1, 0, 0, uint64_t(c.policy), 0, 0}), c.want) << c.code;
  }
  // Arte 968 fills the stagger resistance and is chosen at once.
  GiveArtes({Arte(968, 0)});
  self->SetParam161(40.0f);
  EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, 1, 0, 0, 0, 0, 0}), 968u);
  EXPECT_FLOAT_EQ(self->GetParam160(), 40.0f);
}

TEST_F(AiCommands, OverLimitArteStoresTheRequestedLevel) {
  GiveArtes({Arte(220, 14)});
  self->StoreSide(2);
  BTL::MoveUnitToSide(self, 2);
  self->GetStatus()->SetStrategyValue(1, 7, 41);  // level 2 at rate 2.0
  state.SetEnemyOverLimitsPoint(150.0f);
  EXPECT_EQ(Call("_btl_ai_get_request_ovl_level", {9000}), 0u);
  EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, 1u << 14, 0, 0, 0, 0, 0}), 0u);
  state.SetEnemyOverLimitsPoint(200.0f);
  EXPECT_EQ(Call("_btl_ai_get_request_ovl_level", {9000}), 2u);
  EXPECT_EQ(Call("_btl_ai_get_magic_arts_id", {9000, 1u << 14, 0, 0, 0, 0, 0}), 220u);
  EXPECT_EQ(self->GetParam143(), 2);
  // An enemy already raised asks for nothing.
  self->GetStatus()->SetGaugeLevel(1);
  EXPECT_EQ(Call("_btl_ai_get_request_ovl_level", {9000}), 0u);
}

// The party 9000 (asking, character 1) and 9001 (character 2), both with
// item tactics 35.
struct AiItems : AiCommands {
  CBtlUnitChara* ally = nullptr;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> shown;
  static inline AiItems* current = nullptr;
  void SetUp() override {
    AiCommands::SetUp();
    ally = units.Add(9001, 1, 2);
    const int32_t row = GetGameData().GetFormationValue(GetGameData().GetBattleOption(true));
    self->GetStatus()->SetStrategyValue(row, 5, 35);
    for (int32_t item = 1; item <= 20; ++item) GetGameData().SetItemCount(item, 0);
    current = this;
    BTL::AiCommandHooks h;
    h.showAutoItemRequest = [](int32_t a, int32_t item, int32_t t) { current->shown.push_back({a, item, t}); };
    BTL::SetAiCommandHooks(h);
  }
};

TEST_F(AiItems, CuresOnlyWithoutTheNoCureFlagAndNeverTwiceForOneTarget) {
  GetGameData().SetItemCount(11, 1);
  self->GetStatus()->AddAilment(1);
  EXPECT_EQ(Call("_btl_ai_set_auto_item_request", {9000, 1, 0, 0}), 0u);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Call("_btl_ai_set_auto_item_request", {9000, 0, 0, 0}), 1u);
  EXPECT_EQ(self->GetParam133(), 11);
  EXPECT_EQ(self->GetParam134(), 9000);
  EXPECT_EQ(shown, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{9000, 11, 9000}}));

  // The ally asks for the same cure for 9000: dropped, and it needs nothing
  // itself.
  const int32_t row = GetGameData().GetFormationValue(GetGameData().GetBattleOption(true));
  ally->GetStatus()->SetStrategyValue(row, 5, 35);
  unit_test::GiveSkill(ally->GetStatus(), 305);
  EXPECT_EQ(Call("_btl_ai_set_auto_item_request", {9001, 0, 0, 0}), 0u);
  EXPECT_EQ(ally->GetParam133(), 0);
  // Another need of 9000 is still asked for.
  self->GetStatus()->CureAilment(1);
  self->GetStatus()->SetHp(10);
  GetGameData().SetItemCount(2, 3);
  EXPECT_EQ(Call("_btl_ai_set_auto_item_request", {9001, 0, 0, 0}), 1u);
  EXPECT_EQ(ally->GetParam133(), 2);
  EXPECT_EQ(ally->GetParam134(), 9000);
  // Enemies never ask.
  ally->StoreSide(2);
  EXPECT_EQ(Call("_btl_ai_set_auto_item_request", {9001, 0, 0, 0}), 0u);
}

TEST_F(AiItems, ItemsByNeedAndTactics) {
  // (asker's HP %, TP %, item tactics, held items, flags, want)
  struct Case {
    int32_t hp, tp, code;
    std::vector<int32_t> held;
    BTL::AiItemFlags flags;
    int32_t want;
  } cases[] = {
      {19, 100, 35, {2, 1}, {}, 2},
      {19, 100, 35, {1, 5}, {}, 1},
      {20, 100, 31, {2, 1}, {}, 1},
      {39, 100, 31, {2, 5}, {}, 5},
      {40, 100, 35, {1, 2, 5}, {}, 0},
      {19, 100, 32, {2, 1}, {}, 0},
      {19, 100, 35, {2}, {.noHpItem = true}, 0},
      {100, 9, 32, {4, 3}, {}, 4},
      {100, 10, 35, {4, 3}, {}, 3},
      {100, 29, 35, {5}, {}, 5},
      {100, 30, 35, {3, 4, 5}, {}, 0},
  };
  const int32_t row = GetGameData().GetFormationValue(GetGameData().GetBattleOption(true));
  for (const Case& c : cases) {
    for (int32_t item = 1; item <= 20; ++item) GetGameData().SetItemCount(item, 0);
    for (int32_t item : c.held) GetGameData().SetItemCount(item, 1);
    self->GetStatus()->SetStrategyValue(row, 5, c.code);
    self->GetStatus()->SetHp(c.hp);
    self->GetStatus()->SetBaseMaxTp(100);
    self->GetStatus()->Recompute(false, false);
    self->GetStatus()->SetTp(c.tp);
    self->SetAutoItemKind(0);
    EXPECT_EQ(BTL::RequestAiAutoItem(*self, c.flags), c.want != 0) << c.hp << " " << c.tp << " " << c.code;
    EXPECT_EQ(self->GetParam133(), c.want) << c.hp << " " << c.tp << " " << c.code;
  }
  // A down ally is revived only with item 17 and without the no-revive flag.
  self->GetStatus()->SetHp(100);
  self->GetStatus()->SetTp(100);
  self->SetAutoItemKind(0);
  ally->GetStatus()->SetHp(0);
  GetGameData().SetItemCount(17, 1);
  EXPECT_FALSE(BTL::RequestAiAutoItem(*self, {.noRevive = true}));
  EXPECT_TRUE(BTL::RequestAiAutoItem(*self, {}));
  EXPECT_EQ(self->GetParam133(), 17);
  EXPECT_EQ(self->GetParam134(), 9001);
}

}  // namespace
