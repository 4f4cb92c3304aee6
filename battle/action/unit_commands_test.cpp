// The unit commands through the command table: each argument reaches its
// operation in its place, results come back in their form (0 or 1, an
// int, a float's bits), and a unit id naming no unit gives 0.
#include "battle/action/unit_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/action/battle_commands.h"
#include "battle/core/battle_system.h"
#include "battle/core/main_state.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "battle/unit/unit_strike_items.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/status_hooks.h"
#include "script/command_table.h"
#include "tools/status_writer.h"

namespace {

using BTL::CBtlUnitChara;

constexpr uint64_t kNoUnit = 9099, kFocus = 0x7FFFFFFF;

uint64_t Call(const char* name, std::vector<uint64_t> args = {}) {
  ScriptCall c;
  c.id = script::CommandId(name);
  c.argc = int32_t(args.size());
  c.args = args.data();
  return script::CallCommand(&c);
}
uint64_t U(int32_t v) { return uint64_t(uint32_t(v)); }
float AsFloat(uint64_t r) {
  const uint32_t bits = uint32_t(r);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

tools::ArtsRow Arte(int32_t id, int32_t kind, int32_t targetType = 0) {
  tools::ArtsRow r;
  r.id = id;
  r.kind = kind;
  r.learners = {1};
  r.airUses = -1;
  r.targetType = targetType;
  r.rangeA = 100;
  r.rangeB[0] = 200;
  return r;
}

// A party unit (9000, character 1), an ally (9001) and an enemy (9002)
// in a battle whose state record is live, with an arte table, an item
// table and no hooks.
struct UnitCommands : ::testing::Test {
  game::state::StatusHooks savedStatus = game::state::GetStatusHooks();
  BTL::CBtlMainState state;
  unit_test::Units units;
  std::vector<uint8_t> emst = std::vector<uint8_t>(2048, 0);
  CBtlUnitChara *party = nullptr, *ally = nullptr, *enemy = nullptr;

  void SetUp() override {
    BTL::RegisterBattleCommands();
    game::state::StatusHooks h = savedStatus;
    h.artsById = unit_test::ArtsFromMaTable;
    game::state::SetStatusHooks(h);
    BTL::SetStrikeItemHooks({});
    BTL::SetBtlMainState(&state);
    ASSERT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({})));
    // 115 kind 15 (only with the ignore flag), 116 a base arte reaching
    // its target at 100 to 200, 117 one whose target type is always in
    // range.
    ASSERT_TRUE(
        unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet({Arte(115, 15), Arte(116, 0), Arte(117, 1, 4)})));
    std::vector<tools::ItemRow> rows;
    for (int32_t id = 0; id <= 77; ++id) rows.push_back(tools::ItemRow{id, "", {}});
    rows[77].fields[24] = 35;
    const tools::ItemFiles f = tools::WriteItemFiles(rows);
    auto t = game::state::ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false);
    ASSERT_TRUE(t);
    GetItemData().Build(std::move(*t));
    GetGameData().SetDolm(0);
    GetGameData().SetItemCount(705, 1);  // the party's maximum level 3

    party = units.Add(9000, 1, 1, 1000);
    ally = units.Add(9001, 1, 0, 1000);
    std::memcpy(&emst[148], &kMoneyFactor, 4);
    const int32_t item = 77, chance = 100, notBoss = 1;
    std::memcpy(&emst[188], &item, 4);
    std::memcpy(&emst[192], &chance, 4);
    std::memcpy(&emst[240], &notBoss, 4);
    enemy = units.Add(9002, 2, 300, 1000);
    enemy->SetEnemyRecord(emst.data());
    enemy->GetStatus()->SetBaseMaxHp(1000);
    enemy->GetStatus()->Recompute(false, false);
    enemy->GetStatus()->SetHp(1000);
    for (CBtlUnitChara* u : {party, ally, enemy}) u->SetSupported(1);
    party->SetTarget(9002);
    party->LearnMagicArts();  // 115 and 116 usable by the party unit only
    BTL::UnitCharaHooks u;
    u.focusUnitId = [] { return int32_t(9000); };
    BTL::SetUnitCharaHooks(u);
  }
  void TearDown() override {
    BTL::SetUnitCharaHooks({});
    BTL::SetBtlMainState(nullptr);
    game::state::SetStatusHooks(savedStatus);
    GetGameData().SetOverLimitsPoint(0.0f);
    GetGameData().SetItemCount(705, 0);
    GetItemData().Release();
  }
  static constexpr int32_t kMoneyFactor = 150;
};

TEST_F(UnitCommands, ArteChecksTakeTheirArgumentsInOrder) {
  struct Case {
    const char* name;
    std::vector<uint64_t> args;
    uint64_t want;
  } cases[] = {
      // (unit, arte, ignore, force): kind 15 needs the ignore flag, an
      // arte outside the unit's usable list the force flag.
      {"btl_check_use_magic_arts", {9000, 115, 1, 0}, 1},
      {"btl_check_use_magic_arts", {kFocus, 115, 1, 0}, 1},
      {"btl_check_use_magic_arts", {9000, 115, 0, 1}, 0},
      {"btl_check_use_magic_arts", {9002, 115, 1, 0}, 0},
      {"btl_check_use_magic_arts", {9002, 115, 1, 1}, 1},
      {"btl_check_use_magic_arts", {9000, 118, 1, 1}, 0},  // no record
      {"btl_check_use_magic_arts", {kNoUnit, 115, 1, 1}, 0},
      {"btl_check_chain_magic_arts", {9000, 116}, 1},
      {"btl_check_chain_magic_arts", {9000, 118}, 0},
      {"btl_check_chain_magic_arts", {kNoUnit, 116}, 0},
      // (unit, arte): the target stands short of 100; type 4 is always
      // in range.
      {"btl_check_range_magic_arts", {9000, 116}, 0},
      {"btl_check_range_magic_arts", {9000, 117}, 1},
      {"btl_check_range_magic_arts", {kFocus, 117}, 1},
      {"btl_check_range_magic_arts", {9000, 118}, 0},
      {"btl_check_range_magic_arts", {kNoUnit, 117}, 0},
  };
  for (const Case& c : cases) {
    std::string args;
    for (uint64_t a : c.args) args += std::to_string(a) + " ";
    EXPECT_EQ(Call(c.name, c.args), c.want) << c.name << " " << args;
  }
}

TEST_F(UnitCommands, OverLimitBySide) {
  GetGameData().SetOverLimitsPoint(250.0f);
  state.SetEnemyOverLimitsPoint(120.0f);
  units.Add(9003, 0);
  struct Case {
    uint64_t unit;
    float point, rate;
    int32_t maxLevel;
  } cases[] = {
      {9000, 250.0f, 2.5f, 3}, {kFocus, 250.0f, 2.5f, 3}, {9002, 120.0f, 1.2f, 4},
      {9003, 0.0f, 0.0f, 0},   {kNoUnit, 0.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const uint64_t point = Call("btl_get_over_limits_point", {c.unit});
    EXPECT_EQ(point >> 32, 0u) << c.unit;
    EXPECT_FLOAT_EQ(AsFloat(point), c.point) << c.unit;
    EXPECT_FLOAT_EQ(AsFloat(Call("btl_get_over_limits_point_rate", {c.unit})), c.rate) << c.unit;
    EXPECT_EQ(Call("btl_get_over_limits_max_level", {c.unit}), U(c.maxLevel)) << c.unit;
  }
}

TEST_F(UnitCommands, StrikeAndThefts) {
  // Thefts: (thief, amount, chance); a failed money theft gives -1, sign
  // extended (a chance below every draw); the second theft of each gives 0.
  EXPECT_EQ(Call("btl_exec_steal_dolm", {kNoUnit, 100, 100}), 0u);
  EXPECT_EQ(Call("btl_exec_steal_dolm", {9000, 100, U(-1)}), ~uint64_t(0));
  EXPECT_EQ(Call("btl_exec_steal_dolm", {9000, 100, 100}), 150u);
  EXPECT_EQ(GetGameData().GetDolm(), 150);
  EXPECT_EQ(Call("btl_exec_steal_dolm", {9000, 100, 100}), 0u);
  EXPECT_EQ(Call("btl_exec_rover_item", {kNoUnit}), 0u);
  EXPECT_EQ(Call("btl_exec_rover_item", {kFocus}), 77u);
  EXPECT_EQ(Call("btl_exec_rover_item", {9000}), 0u);

  // The fatal strike: refused for an unknown or enemy performer, true when
  // it kills the marked enemy, refused once done.
  party->GetFatalStrike().recordedTarget = 9002;
  EXPECT_EQ(Call("btl_exec_fb", {kNoUnit}), 0u);
  EXPECT_EQ(Call("btl_exec_fb", {9002}), 0u);
  EXPECT_EQ(Call("btl_exec_fb", {9000}), 1u);
  EXPECT_EQ(enemy->GetStatus()->GetHp(), 0);
  EXPECT_EQ(Call("btl_exec_fb", {9000}), 0u);
}

TEST_F(UnitCommands, OutsideABattleEveryCommandGivesZero) {
  BTL::ClearUnitRegistry();
  GetGameData().SetOverLimitsPoint(250.0f);
  for (const char* name :
       {"btl_check_use_magic_arts", "btl_check_chain_magic_arts", "btl_check_range_magic_arts",
        "btl_get_over_limits_point", "btl_get_over_limits_point_rate", "btl_get_over_limits_max_level", "btl_exec_fb",
        "btl_exec_rover_item", "btl_exec_steal_dolm"}) {
    EXPECT_EQ(Call(name, {9000, 115, 1, 1}), 0u) << name;
    EXPECT_EQ(Call(name, {kFocus, 115, 1, 1}), 0u) << name;
  }
}

}  // namespace
