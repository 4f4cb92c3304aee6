// The camp menu's own costs, side by side:
// - one frame of the camp top menu on the demo layout (the transition
//   update, the row's input and the draw list, posted through the 2D
//   batcher), as the "frame_share" of the 16.7 ms frame (goal at most 0.02);
// - the item screen's twelve category lists and the equipment screen's
//   candidate lists rebuilt over a full item table of 3,000 items, every one
//   held, against building and sorting the same ids with
//   `CItemData::Sort` and `CItemData::SortList` in the same run
//   ("vs_sort_list", goal at most 2 each).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/menu_device_setup.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "menu/camp/equipment/equip_screen.h"
#include "menu/camp/items/item_screen.h"
#include "menu/camp/top/top_menu.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kItems = 3000;

struct Camp {
  CMenuObjManager* manager = nullptr;
  Camp() {
    StartMenuBenchDevice();
    GameDataReset();
    for (int32_t c = 2; c <= 4; ++c) GetGameData().PartyIn(c);
    // Items of every kind 0-11, for every wearer, each held once.
    std::vector<menu_if_test::ItemRow> rows;
    std::vector<std::array<int32_t, 3>> words;
    for (int32_t id = 1; id <= kItems; ++id) {
      rows.push_back({id, id % 97, id % 12, {{0, id % 50}, {2, id % 30}}});
      words.push_back({id, 4, 0x1FF});
    }
    menu_if_test::LoadItems(rows, words);
    for (int32_t id = 1; id <= kItems; ++id) MenuIF::SetItemCount(id, 1);
    SetMenuRootFactory(1, MakeMenuObjTop);
    SetMenuRootFactory(6, MakeMenuObjItem);
    SetMenuRootFactory(7, MakeMenuObjEquip);
    manager = new CMenuObjManager();
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&desc);
    tools::AddCampMenuSets(&desc);
    (void)manager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc));
    manager->SelectRoot(1);
    manager->BeginFocused();
  }
};

Camp& GetCamp() {
  static Camp* c = new Camp;
  return *c;
}

template <class F>
double SecondsPerRun(F run, int runs) {
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(Clock::now() - start).count() / runs;
}

// Every held item into the list buffer, sorted by its sort value.
void SortHeld() {
  CItemData& items = GetItemData();
  items.Sort(12);
  items.SortList(0, 0);
  benchmark::DoNotOptimize(items.GetListEntry(0));
}

void BM_CampTopMenuFrame(benchmark::State& state) {
  Camp& c = GetCamp();
  for (int i = 0; i < 20; ++i) RunMenuBenchFrame(c.manager);  // the opening transition ends
  for (auto _ : state) RunMenuBenchFrame(c.manager);
  state.counters["objects"] = double(c.manager->GetDrawList().size());
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0166667,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CampTopMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_ItemListsRebuild(benchmark::State& state) {
  GetCamp();
  static std::vector<ItemListEntry> lists[kItemCategories];
  const double sort = SecondsPerRun(SortHeld, 50);
  const auto start = Clock::now();
  for (auto _ : state) {
    BuildItemCategories(lists);
    benchmark::DoNotOptimize(lists[0].data());
  }
  const double build = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["rows"] = double(lists[0].size());
  state.counters["vs_sort_list"] = build / sort;
}
BENCHMARK(BM_ItemListsRebuild)->Unit(benchmark::kMicrosecond);

void BM_EquipListsRebuild(benchmark::State& state) {
  Camp& c = GetCamp();
  auto* equip = static_cast<CMenuObjEquip*>(c.manager->GetRoot(7));
  const double sort = SecondsPerRun(SortHeld, 50);
  const auto start = Clock::now();
  for (auto _ : state) {
    equip->candidates->Rebuild();
    benchmark::DoNotOptimize(equip->candidates->Rows().data());
  }
  const double build = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["vs_sort_list"] = build / sort;
}
BENCHMARK(BM_EquipListsRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
