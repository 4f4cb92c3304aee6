// The configuration screen: one frame (update, input and draw through the
// 2D batcher into the draw lists) of the option list, and of the key page
// with every binding set present (keyboard and mouse, four XInput players,
// two DirectInput pads, each with its alternative set), against the 16.7 ms
// frame with a goal of at most 0.01 of it; "frame_share" is the part of a
// frame one takes and "allocations" the heap allocations of one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/alloc_count.h"
#include "bench/menu_device_setup.h"
#include "engine/config.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/render_system.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/fake_device_test_util.h"
#include "menu/book/config/config_key.h"
#include "menu/book/config/config_screen.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "tools/demo_config_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_services.h"

namespace {

using bench::gAllocations;
using bench::gCounting;

struct Setup {
  CMenuObjManager* manager = nullptr;
  CMenuObjConfig* root = nullptr;
  std::unique_ptr<ConfigFile> keys;
  Setup() {
    char folder[] = "/tmp/kw_config_bench_XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_DATA_HOME", folder, 1);
    StartMenuBenchDevice();
    ui::text::InstallEmptyStringDic();
    for (uint32_t id = 30280; id < 30800; ++id) SetText(id, "Option text", "Option text");
    MenuIF::SetSystemSeSink([](int32_t) {});
    ui::window::SetWindowInputSource(ui::window::WindowInputSource{});
    input::devices::testing::FakeDevices devices = input::devices::testing::InstallFakeDevices();
    for (auto* pad : devices.xinput) pad->connected = 1;
    keys = std::make_unique<ConfigFile>(std::string(folder) + "/keys.ini", 13);
    auto bindings = std::make_unique<VBindingInfoMgrWindowsOrbit>(*keys);
    bindings->Load();
    bindings->LoadXInputProfiles();
    bindings->LoadDirectInputProfiles("{instance-1}", "{product-1}", "Arcade Stick");
    bindings->LoadDirectInputProfiles("{instance-2}", "{product-2}", "Wheel");
    SetBindingManager(std::move(bindings));
    SetMenuRootFactory(20, MakeMenuObjConfig);
    manager = new CMenuObjManager();
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddConfigMenuSets(&desc);
    (void)manager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc));
    root = static_cast<CMenuObjConfig*>(manager->GetRoot(20));
    manager->SelectRoot(20);
    manager->ResetAll();
    manager->BeginFocused();
  }
};

Setup& GetSetup() {
  static Setup* s = new Setup;
  return *s;
}

void Run(benchmark::State& state, CMenuObjManager* m) {
  for (int i = 0; i < 3; ++i) RunMenuBenchFrame(m);  // the lists and text items reach their size
  uint64_t frames = 0;
  gAllocations = 0;
  for (auto _ : state) {
    gCounting = true;
    RunMenuBenchFrame(m);
    gCounting = false;
    ++frames;
  }
  state.counters["allocations"] = frames ? double(gAllocations.load()) / double(frames) : 0;
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0166667,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConfigListFrame(benchmark::State& state) {
  Setup& s = GetSetup();
  s.root->keys->Hide();
  s.root->list->Show();
  s.manager->InputFocused();
  s.manager->SetFocus(s.root->list, nullptr);
  Run(state, s.manager);
  state.counters["rows"] = double(s.root->list->options.size());
}
BENCHMARK(BM_ConfigListFrame)->Unit(benchmark::kMicrosecond);

void BM_ConfigKeyPageFrame(benchmark::State& state) {
  Setup& s = GetSetup();
  s.root->list->Hide();
  s.root->keys->Show();
  s.manager->InputFocused();
  s.manager->SetFocus(s.root->keys, s.root->list);
  Run(state, s.manager);
  state.counters["binding_sets"] = GetBindingManager()->GetBindingSetCount();
  state.counters["rows"] = double(s.root->keys->rows.size());
}
BENCHMARK(BM_ConfigKeyPageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
