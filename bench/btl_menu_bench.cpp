// The battle menu's passive panels in a fight: one frame of root 5 on the
// demo layout with the menu closed, over a party of four that the battle
// feeds every frame as its HUD and units do (each member's portrait row and
// form, the linked player, an item request, a floating number every half
// second, two members' own gauges up and their portraits pulsing, the
// escape and item gauges shown), its input, transitions and draw posted
// through the 2D batcher, as the "frame_share" of the 16.7 ms frame (goal
// at most 0.01); and the heap allocations of 600 frames after the warm-up
// (goal 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/alloc_count.h"
#include "bench/menu_device_setup.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "gfx/render/render_system.h"
#include "menu/book/battle/btl_menu.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmFrames = 120, kCountedFrames = 600;

struct Fight {
  CMenuObjManager* manager = nullptr;
  window_test::FakeInput input;
  int64_t frame = 0;

  Fight() {
    StartMenuBenchDevice();
    GameDataReset();
    CGameData& g = GetGameData();
    for (int32_t c = 1; c <= 9; ++c) g.PartyOut(c);
    for (int32_t c = 1; c <= 4; ++c) g.PartyIn(c);
    // Two members with their own gauge up: their portraits pulse.
    for (int32_t p : {0, 3}) g.GetPartyMemberStatus(p)->SetGauge(60.0f);
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    MenuIF::SetSystemSeSink([](int32_t) {});
    SetMenuRootFactory(5, MakeMenuObjBtl);
    CreateMenuManager();
    manager = GetMenuObjManager();
    tools::MenuLayoutDesc layout = tools::DemoMenuLayout();
    tools::AddBattleMenuSets(&layout);
    if (!manager->LoadMenuLayoutImage(tools::WriteMenuLayout(layout))) std::abort();
    manager->SelectRoot(5);
    manager->ResetAll();
    manager->BeginFocused();
    for (CMenuObjBtlGauge* gauge : {GetBtlEscapeGauge(), GetBtlItemGauge()}) gauge->Show();
  }

  // What the battle hands the panels in one frame, then the menu's frame.
  void Frame() {
    ++frame;
    for (int32_t p = 0; p < 4; ++p) {
      BtlMenuMemberSetValue(p, int32_t((frame / 30 + p) % 4));
      BtlMenuMemberSetValue2(p, 0);
      BtlMenuLinkMember(p == 1, p, 0);
      BtlMenuMemberSetPair(p, p == 2 ? 21 : 0, 0);
      if ((frame + p * 7) % 30 == 0) BtlMenuMemberPopValue(p, int32_t(frame % 999));
    }
    GetBtlEscapeGauge()->SetValue(int32_t(frame % 300), 300);
    GetBtlItemGauge()->SetValue(int32_t(600 - frame % 600), 600);
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    (void)manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    AcquireRenderFrame(3);
  }
};

Fight& GetFight() {
  static Fight* f = new Fight;
  return *f;
}

void BM_BattleMenuPassiveFrame(benchmark::State& state) {
  Fight& f = GetFight();
  for (int i = 0; i < kWarmFrames; ++i) f.Frame();
  bench::gCounting = true;
  const uint64_t before = bench::gAllocations.load();
  for (int i = 0; i < kCountedFrames; ++i) f.Frame();
  bench::gCounting = false;
  state.counters["allocations"] = double(bench::gAllocations.load() - before);
  const auto start = Clock::now();
  for (auto _ : state) f.Frame();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["frame_share"] = seconds / 0.0166667;
}
BENCHMARK(BM_BattleMenuPassiveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
