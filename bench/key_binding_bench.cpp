// The key-binding file and the binding manager's queries:
// - BM_FirstStartVsSave: creating the key-binding file at a first start
//   (no file: the keyboard profiles are loaded and written back) against one
//   ConfigFile::Save of the finished file, both timed in every iteration;
//   the counter "ratio" is first start / save (goal: at most 2). Before
//   timing, the first start's file is checked to be byte-identical to the
//   file that saving after every single key gives.
// - BM_IsHeldActive: IsHeld on the active device with every set present
//   (keyboard and mouse, eight XInput sets, four DirectInput pads with their
//   alternative sets), for the keyboard, an XInput pad and a DirectInput pad
//   as the active device; time per query.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/fake_device_test_util.h"

using input::bindings::kActionCount;

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path BenchFolder() {
  fs::path dir = fs::temp_directory_path() / ("kw_key_binding_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// The same document written key by key, the file saved after each key.
std::string SavedKeyByKey(const ConfigFile& done, const fs::path& path) {
  fs::remove(path);
  ConfigFile file(path.string(), 13);
  CSimpleIniA::TNamesDepend sections;
  done.GetAllSections(sections);
  sections.sort(CSimpleIniA::Entry::LoadOrder());
  for (const auto& s : sections) {
    CSimpleIniA::TNamesDepend keys;
    done.GetAllKeys(s.pItem, keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& k : keys) {
      int32_t value = 0;
      done.GetInt(s.pItem, k.pItem, &value, 0);
      file.SetInt(s.pItem, k.pItem, value);
    }
  }
  return ReadText(path);
}

void BM_FirstStartVsSave(benchmark::State& state) {
  const fs::path dir = BenchFolder();
  const fs::path path = dir / "ZanduOfQuorvaneKeys.ini";
  {
    fs::remove(path);
    ConfigFile file(path.string(), 13);
    VBindingInfoMgrWindowsOrbit mgr(file);
    mgr.Load();
    const std::string batched = ReadText(path);
    if (batched.empty() || batched != SavedKeyByKey(file, dir / "reference.ini")) {
      state.SkipWithError("the first start's file differs from saving key by key");
      return;
    }
  }
  ConfigFile finished(path.string(), 13);
  finished.Load();
  double startSeconds = 0;
  double saveSeconds = 0;
  for (auto _ : state) {
    fs::remove(path);
    auto t0 = std::chrono::steady_clock::now();
    {
      ConfigFile file(path.string(), 13);
      VBindingInfoMgrWindowsOrbit mgr(file);
      mgr.Load();
    }
    auto t1 = std::chrono::steady_clock::now();
    finished.Save();
    auto t2 = std::chrono::steady_clock::now();
    startSeconds += std::chrono::duration<double>(t1 - t0).count();
    saveSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = saveSeconds > 0 ? startSeconds / saveSeconds : 0;
  state.counters["save_us"] = benchmark::Counter(saveSeconds * 1e6 / static_cast<double>(state.iterations()));
  fs::remove_all(dir);
}
BENCHMARK(BM_FirstStartVsSave)->Unit(benchmark::kMicrosecond);

void BM_IsHeldActive(benchmark::State& state) {
  auto devices = input::devices::testing::InstallFakeDevices();
  ConfigFile doc(13, 1);
  VBindingInfoMgrWindowsOrbit mgr(doc);
  mgr.Load();
  devices.xinput[0]->connected = 1;
  mgr.AssignBindingSets();
  for (int i = 0; i < 4; ++i) {
    const std::string id = "{PAD" + std::to_string(i) + "}";
    devices.directInput[i]->instanceId = id;
    mgr.LoadDirectInputProfiles(id, "{P}", "Pad");
  }
  const int32_t active = static_cast<int32_t>(state.range(0));
  devices.manager->SetActiveDevice(active);
  devices.keyboard->Press(0x57);
  devices.keyboard->Poll();
  int32_t action = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mgr.IsHeld(action, INT_MAX));
    action = action == kActionCount - 1 ? 0 : action + 1;
  }
  state.SetLabel(active == 1 ? "keyboard" : active == 2 ? "XInput" : "DirectInput");
  SetInputManager(nullptr);
}
BENCHMARK(BM_IsHeldActive)->Arg(1)->Arg(2)->Arg(6);

}  // namespace
