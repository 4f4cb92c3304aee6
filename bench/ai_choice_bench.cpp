// The AI arte choice of a unit with 64 usable artes, all marked for
// automatic use: every arte goes through the kind, effect, chance-table and
// chain-combo rules and the element estimate against a target whose
// elements the unit knows, then one is drawn from the lists.
// Goal: BM_AiArteChoice under 50 us a call ("goal_us").
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/action/ai_commands.h"
#include "battle/action/damage.h"
#include "battle/core/tables/tables.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/status_hooks.h"
#include "tools/status_writer.h"

namespace {

constexpr int kArtes = 64;

void BM_AiArteChoice(benchmark::State& state) {
  const game::state::StatusHooks saved = game::state::GetStatusHooks();
  game::state::StatusHooks hooks = saved;
  hooks.artsById = unit_test::ArtsFromMaTable;
  game::state::SetStatusHooks(hooks);
  std::vector<tools::ArtsRow> rows;
  for (int i = 0; i < kArtes; ++i) {
    tools::ArtsRow r;
    r.id = 100 + i;
    r.kind = i % 6 == 5 ? 0 : i % 6;
    r.learners = {1};
    r.users[0] = i % 4;
    r.users[1] = i % 3 == 0 ? 5 : 0;
    r.elements = uint8_t(1u << (i % 7));
    r.magicShare = 50 + i % 50;
    r.physicalShare = 100 - r.magicShare;
    rows.push_back(r);
  }
  if (!unit_test::LoadAll<BTL::CKz5BtlFileMA>(tools::WriteArtsSet(rows))) {
    state.SkipWithError("no MA table");
    return;
  }
  unit_test::Units units;
  BTL::CBtlUnitChara* u = units.Add(9000, 2, 1);
  BTL::CBtlUnitChara* t = units.Add(9001, 1, 2);
  u->SetTarget(9001);
  for (const tools::ArtsRow& r : rows) u->GetStatus()->LearnArts(r.id, false);
  u->LearnMagicArts();
  for (const tools::ArtsRow& r : rows) u->GetStatus()->SetAutoArts(r.id);
  u->AddElementMemory(t->GetCharacterId(), 127);
  for (int32_t i = 0; i < 7; ++i) t->GetStatus()->SetElementValue(i, 50 + 20 * i);
  u->StartMagicArts(101);
  u->StartMagicArts(102);
  u->StartMagicArts(103);

  BTL::AiArteRequest request;
  request.kinds = 0xFFFF;
  request.effects = 0xFFFF;
  request.hasChance = request.hasCombo = true;
  for (int i = 0; i < 16; ++i) request.chance.push_back({100 + 4 * i, 100 - 5 * i, 60});
  for (int i = 0; i < 8; ++i) request.combo.push_back({100 + i, 1 + i / 4});

  int64_t chosen = 0;
  for (auto _ : state) {
    const int32_t arte = BTL::ChooseAiArte(*u, request, BTL::BattleDraws());
    chosen += arte != 0;
    benchmark::DoNotOptimize(arte);
  }
  state.counters["usable"] = double(u->GetArtsListCount());
  state.counters["chosen_pct"] = 100.0 * double(chosen) / double(state.iterations());
  state.counters["goal_us"] = 50.0;
  game::state::SetStatusHooks(saved);
}
BENCHMARK(BM_AiArteChoice)->Unit(benchmark::kMicrosecond);

}  // namespace
