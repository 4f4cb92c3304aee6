// The shop's per-frame work: the view rebuild of the current tab and the
// deal total that every input frame of a list makes, with 150 goods over a
// full item table (1024 rows), and the compose list's build over the full
// table with a recipe on every fourth item. Each as "frame_share" of the
// 16.7 ms frame (goals at most 0.01 and 0.05) and "allocations" per frame
// once warm (goal 0 for the per-frame rebuild).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "field/event/shop_data.h"
#include "game/state/game_data.h"
#include "menu/camp/shop/shop_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int32_t kRows = 1024, kGoods = 150;

struct Shop {
  std::unique_ptr<menu_if_test::FacadeState> state;
  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjShop* root = nullptr;

  Shop() {
    MainHeapInit();
    TaskSystemInit();
    state = std::make_unique<menu_if_test::FacadeState>(std::initializer_list<int32_t>{1, 2, 3, 4});
    std::vector<menu_if_test::ItemRow> rows;
    for (int32_t id = 1; id < kRows; ++id) {
      menu_if_test::ItemRow row{id, 10 + id % 90, 2 + id % 9, {}};
      if (id % 4 == 0) {
        // One recipe of three materials, known at level 0.
        row.params = {{149, 1},
                      {101, 0},
                      {102, 5},
                      {103, 0},
                      {104, 1 + id % 50},
                      {105, 1},
                      {106, 51 + id % 50},
                      {107, 2},
                      {108, 101 + id % 50},
                      {109, 1}};
        GetGameData().SetItemBookBit(id, 0);
      }
      rows.push_back(row);
    }
    menu_if_test::LoadItems(rows);
    for (int32_t id = 1; id < 200; ++id) MenuIF::SetItemCount(id, 5);
    GetGameData().SetCompLevel(1);
    GetGameData().SetDolm(999999);
    ShopRecord record{};
    record.words[0] = 1;
    record.words[6] = kGoods;
    for (int32_t g = 0; g < kGoods; ++g) record.words[7 + g] = 1 + g * 6;
    GetShopData()->Clear();
    GetShopData()->AddRecord(record);
    MenuIF::SelectShop(1);
    SetMenuRootFactory(12, MakeMenuObjShop);
    manager = std::make_unique<CMenuObjManager>();
    root = static_cast<CMenuObjShop*>(manager->GetRoot(12));
    manager->SelectRoot(12);
    manager->ResetAll();
    manager->BeginFocused();
  }
};

Shop& TheShop() {
  static Shop shop;
  return shop;
}

using Clock = std::chrono::steady_clock;

// The frame share of the loop's time per iteration and its allocations per
// iteration.
void Report(benchmark::State& state, Clock::time_point start, uint64_t allocations) {
  const double perRun = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["frame_share"] = perRun / kFrameSeconds;
  state.counters["allocations"] = double(allocations) / double(state.iterations());
}

void BM_ShopViewRebuildAndTotal(benchmark::State& state) {
  Shop& shop = TheShop();
  CMenuObjShopList* list = shop.root->buy;
  list->tabs[list->currentTab].front().count = 3;
  list->RebuildView();
  bench::gAllocations = 0;
  bench::gCounting = true;
  int64_t total = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    list->RebuildView();
    total += list->GetTotal();
    benchmark::DoNotOptimize(total);
  }
  bench::gCounting = false;
  Report(state, start, bench::gAllocations.load());
  state.counters["view_rows"] = double(list->itemCount);
}
BENCHMARK(BM_ShopViewRebuildAndTotal)->Unit(benchmark::kMicrosecond);

void BM_ComposeListBuild(benchmark::State& state) {
  Shop& shop = TheShop();
  CMenuObjShopList* list = shop.root->compose;
  list->BuildList();
  bench::gAllocations = 0;
  bench::gCounting = true;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    list->BuildList();
    benchmark::DoNotOptimize(list->tabs[2].size());
  }
  bench::gCounting = false;
  Report(state, start, bench::gAllocations.load());
}
BENCHMARK(BM_ComposeListBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
