// The camp member screens' list builds and the world table's place name:
// - the skill screen's 54 arrays (six categories of nine members) over a
//   full skill table of 1,000 skills, nine members each with progress in a
//   quarter of them, the equipment providing some and some set, as the
//   "frame_share" of the 16.7 ms frame (goal at most 0.05);
// - the arts lists' build over a full arts table of 1,000 arts, the member
//   having learned half, as the "frame_share" (goal at most 0.05);
// - `CWorldData::GetPlaceName` of a place at its last stage against the
//   `GetTextById` lookup it ends in, measured in the same run
//   ("vs_text_lookup", goal at most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/core/tables/tables.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"
#include "menu/book/menu_tables.h"
#include "menu/camp/arts/arts_screen.h"
#include "menu/camp/skill/skill_screen.h"
#include "tools/btl_pack_writer.h"
#include "tools/menu_table_writer.h"
#include "tools/status_writer.h"
#include "ui/text/string_dic.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::state::TableRecord;
constexpr int32_t kRecords = 1000;
constexpr double kFrame = 1.0 / 60.0;

TableRecord AsRecord(const uint8_t* r) { return r ? TableRecord{r, BTL::BtlLength(r)} : TableRecord{}; }

// The full tables and a party of nine, once.
void SetUp() {
  static const bool ready = [] {
    static std::vector<tools::Bytes> keep;
    std::vector<tools::SkillRow> skills(size_t(kRecords) + 1);
    std::vector<tools::ArtsRow> arts(size_t(kRecords) + 1);
    for (int32_t i = 1; i <= kRecords; ++i) {
      skills[size_t(i)] = {i, 0x1FF, 1 + i % 5, 100, 0, 0, 0, 0, 0, i % 4, 0, 1};
      arts[size_t(i)].id = i;
      arts[size_t(i)].kind = 1 + i % 9;
      arts[size_t(i)].learners = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteSkillSet(skills)}}));
    if (!BTL::CKz5BtlFileSK::Load(keep.back().data(), keep.back().size())) return false;
    keep.push_back(tools::WriteBtlMember({{"ALL", tools::WriteArtsSet(arts)}}));
    if (!BTL::CKz5BtlFileMA::Load(keep.back().data(), keep.back().size())) return false;
    game::state::StatusHooks hooks;
    hooks.skillCount = [] { return int32_t(BTL::CKz5BtlFileSK::GetCount()); };
    hooks.skillAt = [](int32_t i) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordByIndex(uint32_t(i))); };
    hooks.skillById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileSK::GetRecordById(uint32_t(id))); };
    hooks.artsCount = [] { return int32_t(BTL::CKz5BtlFileMA::GetCount()); };
    hooks.artsAt = [](int32_t i) { return AsRecord(BTL::CKz5BtlFileMA::GetRecordByIndex(uint32_t(i))); };
    hooks.artsById = [](int32_t id) { return AsRecord(BTL::CKz5BtlFileMA::GetRecordById(uint32_t(id))); };
    game::state::SetStatusHooks(hooks);
    GameDataReset();
    for (int32_t c = 2; c <= 9; ++c) GetGameData().PartyIn(c);
    for (int32_t c = 1; c <= 9; ++c) {
      CPCStatus* s = GetPCStatus(c);
      s->SetMaxSkillPoints(999);
      s->SetSkillPoints(999);
      for (int32_t id = 1; id <= kRecords; ++id) {
        if ((id + c) % 4 == 0) s->LearnSkill(id, false, false);
        if ((id + c) % 4 == 1) s->b.learnPoints[id] = 50;
        if (id % 2 == 0) s->LearnArts(id, false);
      }
      for (int32_t id = c; id <= kRecords; id += 97) s->SetSkill(id, true, true, false);
      for (int32_t id = 3 * c; id <= kRecords; id += 151) s->SetEquipmentSkill(id);
    }
    return true;
  }();
  (void)ready;
}

template <class F>
double SecondsPerRun(F run, int runs) {
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(Clock::now() - start).count() / runs;
}

void BM_SkillListsBuild(benchmark::State& state) {
  SetUp();
  static SkillLists lists;
  BuildSkillLists(lists);
  const auto start = Clock::now();
  for (auto _ : state) {
    BuildSkillLists(lists);
    benchmark::DoNotOptimize(lists[5][0].data());
  }
  const double build = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["frame_share"] = build / kFrame;
  state.counters["rows_member0"] = double(lists[5][0].size());
}
BENCHMARK(BM_SkillListsBuild)->Unit(benchmark::kMicrosecond);

void BM_ArtsListBuild(benchmark::State& state) {
  SetUp();
  std::vector<ArtsListEntry> entries;
  BuildArtsList(0, &entries);
  const auto start = Clock::now();
  for (auto _ : state) {
    BuildArtsList(0, &entries);
    benchmark::DoNotOptimize(entries.data());
  }
  const double build = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["frame_share"] = build / kFrame;
  state.counters["rows"] = double(entries.size());
}
BENCHMARK(BM_ArtsListBuild)->Unit(benchmark::kMicrosecond);

void BM_PlaceName(benchmark::State& state) {
  ui::text::InstallEmptyStringDic();
  std::vector<tools::WorldRow> rows(1);
  for (uint32_t id = 1; id <= 200; ++id) {
    tools::WorldRow r;
    r.id = id;
    for (int k = 0; k < 4; ++k) {
      r.thresholds[k] = 1000 * k;
      r.names[k] = 1000 + 4 * id + uint32_t(k);
      AddText(r.names[k], "a place name", "a place name");
    }
    rows.push_back(r);
  }
  base::Result<menu::book::MenuTable> t = menu::book::MenuTable::Parse(tools::WriteWorldData(rows), 16, 260);
  if (!t) {
    state.SkipWithError("world table refused");
    return;
  }
  SetWorldData(std::make_unique<CWorldData>(std::move(*t)));
  SetMenuTableHooks({[] { return 5000; }, [](int32_t) { return false; }});
  const CWorldData* world = GetWorldData();
  const double lookup = SecondsPerRun([] { benchmark::DoNotOptimize(GetTextById(1000 + 4 * 150 + 3)); }, 200000);
  const auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(world->GetPlaceName(150));
  const double name = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["vs_text_lookup"] = name / lookup;
  SetMenuTableHooks({});
  SetWorldData(nullptr);
}
BENCHMARK(BM_PlaceName);

}  // namespace
