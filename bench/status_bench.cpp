// Item lists, item-table loading and the member recomputation, each beside
// its baseline: Sort and SortList over 3072 held items against
// std::stable_sort of the same keys (goal at most 1.5x); loading the item
// table against a plain read of the two files (goal at most 1.5x);
// Recompute of all nine records against the 16.7 ms frame (goal at most
// 0.01 of it, 167 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/state/status_test_tables.h"

using namespace game::state;

namespace {

// Gives every id its own pseudo-random value under 704: 7919 and 5000 share no factor and the ids
// stay below 5000, so no two collide. Id 1 gets 2919, id 2 gets 838. The values under 8 and 72 do
// repeat.
std::vector<tools::ItemRow> ManyItems() {
  std::vector<tools::ItemRow> rows;
  for (int32_t id = 0; id < 3072; ++id)
    rows.push_back({id, "item", {{28, 9}, {704, (id * 7919) % 5000}, {8, id % 300}, {72, id % 2}}});
  return rows;
}

// Resets the game first, then builds the item table and sets a held count of 1 for ids 1 to 3071;
// id 0 gets none.
void HoldAll() {
  test_tables::ResetGame();
  const tools::ItemFiles f = tools::WriteItemFiles(ManyItems());
  GetItemData().Build(ParseItemTable(f.sort.data(), f.sort.size(), f.items.data(), f.items.size(), false).value());
  for (int32_t id = 1; id < 3072; ++id) GetGameData().data.held[id] = 1;
}

void BM_ItemSortAndSortList(benchmark::State& state) {
  HoldAll();
  CItemData& items = GetItemData();
  for (auto _ : state) {
    benchmark::DoNotOptimize(items.Sort(12));
    items.SortList(1, 0);
    benchmark::DoNotOptimize(items.GetListEntry(0));
  }
}
BENCHMARK(BM_ItemSortAndSortList);

void BM_StableSortSameKeys(benchmark::State& state) {
  HoldAll();
  const CItemData& items = GetItemData();
  std::vector<std::pair<int32_t, int32_t>> keys;
  for (auto _ : state) {
    // Emptied and refilled in row order on every pass, so the sort never starts from its own
    // sorted output; the vector keeps its capacity.
    keys.clear();
    for (int32_t row = 1; row < items.GetRowCount(); ++row)
      if (GetGameData().GetItemCount(items.GetId(row)) > 0) keys.emplace_back(items.SortKey(row, 1), row);
    // Compares the key alone, so rows with equal keys stay in row order.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    benchmark::DoNotOptimize(keys.data());
  }
}
BENCHMARK(BM_StableSortSameKeys);

// Owns the two files from construction to destruction. The names are fixed, so two objects alive
// at once would share the files and the first destroyed would delete them for both.
struct ItemFilesOnDisk {
  std::filesystem::path sort, items;
  ItemFilesOnDisk() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    sort = dir / "status_bench_itemsort.dat";
    items = dir / "status_bench_item.dat";
    const tools::ItemFiles f = tools::WriteItemFiles(ManyItems());
    tools::WriteFileBytes(sort.string(), f.sort);
    tools::WriteFileBytes(items.string(), f.items);
  }
  ~ItemFilesOnDisk() {
    std::filesystem::remove(sort);
    std::filesystem::remove(items);
  }
};

void BM_LoadItemTable(benchmark::State& state) {
  ItemFilesOnDisk files;
  tools::Bytes sort, items;
  for (auto _ : state) {
    tools::ReadFileBytes(files.sort.string(), &sort);
    tools::ReadFileBytes(files.items.string(), &items);
    base::Result<ItemTableImage> t = ParseItemTable(sort.data(), sort.size(), items.data(), items.size(), false);
    GetItemData().Build(std::move(*t));
    benchmark::DoNotOptimize(GetItemData().GetRowCount());
  }
}
BENCHMARK(BM_LoadItemTable);

// Does the same two reads as BM_LoadItemTable, which leaves parsing and building as the difference
// between them.
void BM_ReadItemFiles(benchmark::State& state) {
  ItemFilesOnDisk files;
  tools::Bytes sort, items;
  for (auto _ : state) {
    tools::ReadFileBytes(files.sort.string(), &sort);
    tools::ReadFileBytes(files.items.string(), &items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_ReadItemFiles);

void BM_RecomputeNineMembers(benchmark::State& state) {
  test_tables::ResetGame();
  std::vector<tools::SkillRow> skills;
  for (int32_t s = 1; s < 450; ++s) skills.push_back({s, 0x1FF, 1, 100, s % 4, 10, 10.0f, 50.0f});
  test_tables::T().skills.Assign(tools::WriteSkillSet(skills), 2);
  std::vector<tools::ItemRow> rows = {{0, "", {}}};
  for (int32_t id = 1; id < 32; ++id)
    rows.push_back({id, "gear", {{28, 3}, {76, 5}, {112, 10}, {136, id}, {140, 100}}});
  test_tables::LoadItems(rows);
  for (int32_t k = 1; k <= 9; ++k) {
    CPCStatus* s = GetPCStatus(k);
    // Five different gear ids per member, within 1 to 31: member 9 gets 10 to 14.
    for (int slot = 0; slot < 5; ++slot) s->SetEquip(slot, 1 + (k + slot) % 31);
    // Sets one bit per skill, 32 to a word, for 150 skills: id 100 is bit 4 of word 3. The last,
    // id 448, needs a fifteenth word.
    for (int32_t id = 1; id < 450; id += 3) s->b.skillSet[id / 32] |= 1u << (id % 32);
  }
  for (auto _ : state) {
    // One iteration covers all nine members, so the reported time compares directly with the frame
    // goal.
    for (int32_t k = 1; k <= 9; ++k) GetPCStatus(k)->Recompute(true, true);
    benchmark::DoNotOptimize(GetPCStatus(9)->GetMaxHp());
  }
}
BENCHMARK(BM_RecomputeNineMembers);

}  // namespace

BENCHMARK_MAIN();
