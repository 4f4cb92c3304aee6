// The save screen's own cost, apart from the storage's: one frame of the
// save screen over 99 valid slots waiting for a choice (the list's input and
// access step, a refill of the 99 rows, the six visible rows' texts, the
// information and party panels, posted through the 2D batcher) as the
// "frame_share" of the 16.7 ms frame (goal at most 0.05), and against the
// slot scan's 99 header reads through the storage measured in the same run
// ("vs_header_scan", the storage's cost that the frame does not include).
// Then the name entry's page build at start-up against copying the same
// code units from one flat table, also measured in the same run
// ("vs_flat_copy", goal at most 3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/menu_device_setup.h"
#include "game/save/flow/save_flow.h"
#include "game/save/play_data_manager.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_manager.h"
#include "menu/system/mem_card.h"
#include "menu/system/mem_card_panels.h"
#include "menu/system/name_entry_pages.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_remote_storage.h"
#include "tools/demo_system_menus.h"
#include "tools/menu_layout_writer.h"
#include "tools/save_file_writer.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_test_util.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int32_t kConfirm = 48;

void Pump() {
  do {
    SteamAPI_RunCallbacks();
    PollSaveStorage();
  } while (GetSaveStorageState() != 0);
}

// The slot scan's header reads of all 99 slots through the storage.
void ScanHeaders() {
  uint8_t header[game::save::kSaveHeadSize];
  for (int slot = 0; slot < game::save::kSaveSlots; ++slot) {
    StartSaveRead(0, slot, header, sizeof header);
    Pump();
  }
}

struct Screen {
  std::string folder;
  CMenuObjManager* manager = nullptr;
  CMenuObjMemCard* root = nullptr;
  window_test::FakeInput input;

  Screen() {
    StartMenuBenchDevice();
    folder = (fs::temp_directory_path() / ("kw_save_screen_bench_" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
    // 99 saves of a full party with named members and a place.
    tools::SaveFileFields f;
    f.place = "Bench place";
    for (int i = 0; i < 4; ++i) f.members.push_back({i + 1, 40 + i, 900, 1000, 90, 100, "Member"});
    f.reserve = {5, 6, 7, 8, 9};
    f.image.assign(64, 0);
    fs::create_directories(folder);
    for (int slot = 0; slot < game::save::kSaveSlots; ++slot) {
      f.playTime = uint32_t(slot) * 216000u + 3600u;
      f.timeStamp = 1700000000 + slot;
      char name[32];
      MakeSaveFileName(name, sizeof name, 0, slot);
      if (!tools::WriteFileBytes(folder + "/" + name, tools::WriteSaveFile(f))) std::abort();
    }
    platform::steam::SetRemoteStorageFolder(folder);
    game::save::SetFreeSpaceForTest(int64_t(1) << 40);
    InitSaveStorage();
    GameDataReset();
    SaveSystemInit();
    SaveSystemRefresh();  // as the title does: the slots are listed afresh
    if (!GetStringDic()) ui::text::InstallEmptyStringDic();
    SetMenuRootFactory(17, MakeMemCardRoot);
    manager = new CMenuObjManager();
    tools::MenuLayoutDesc layout = tools::DemoMenuLayout();
    tools::AddSystemMenuSets(&layout);
    if (!manager->LoadMenuLayoutImage(tools::WriteMenuLayout(layout))) std::abort();
    root = dynamic_cast<CMenuObjMemCard*>(manager->GetRoot(17));
    root->mode = CMenuObjMemCard::kSave;
    manager->SelectRoot(17);
    manager->ResetAll();
    manager->BeginFocused();
    manager->UpdateFocused();
    // The first scan, up to the slot choice.
    for (int frame = 0; frame < 100000; ++frame) {
      if (MenuIF::GetMemCardAccessState(1) == 8 && manager->GetFocus() == root->saveList()) return;
      Pump();
      // The box saying the list is read afresh is answered.
      const bool box = manager->GetFocus() == root->box();
      if (box) window_test::Input().pressed = {kConfirm};
      Frame();
      window_test::Input().pressed.clear();
      if (box) window_test::Input().released = {kConfirm};
      Frame();
      window_test::Input().released.clear();
    }
    std::abort();
  }

  void Frame() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    (void)manager->InputFocused();
    root->saveList()->FillRows();
    manager->UpdateFocused();
    manager->DrawAll();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    AcquireRenderFrame(3);
  }
};

Screen& GetScreen() {
  static Screen* s = new Screen;
  return *s;
}

template <class F>
double SecondsPerRun(F run, int runs) {
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double>(Clock::now() - start).count() / runs;
}

void BM_SaveScreenFrame(benchmark::State& state) {
  Screen& s = GetScreen();
  s.Frame();  // the draw lists and texts reach their size
  const double scan = SecondsPerRun(ScanHeaders, 20);
  const auto start = Clock::now();
  for (auto _ : state) s.Frame();
  const double frame = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  state.counters["frame_share"] = frame / 0.0166667;
  state.counters["vs_header_scan"] = frame / scan;
  state.counters["valid_rows"] = double([&] {
    int n = 0;
    for (int i = 0; i < CMenuObjMemCardSelect::kSlots; ++i) n += s.root->saveList()->SlotRow(i).valid ? 1 : 0;
    return n;
  }());
}
BENCHMARK(BM_SaveScreenFrame)->Unit(benchmark::kMicrosecond);

// Every page and group as one flat table of the same code units, with the
// length of each.
struct FlatPages {
  std::u16string units;
  std::vector<size_t> lengths;
  void Add(const std::u16string& part) {
    units += part;
    lengths.push_back(part.size());
  }
};

FlatPages MakeFlatPages() {
  FlatPages flat;
  for (int32_t t = kNameTableJapanese; t <= kNameTableLatin; ++t)
    for (int32_t p = 0; p < kNameEntryPages; ++p) flat.Add(NameEntryPageTable(NameEntryTable(t), p));
  for (int32_t g = 0; g < kKanjiGroupCount; ++g) flat.Add(KanjiReadingGroups(g));
  for (int32_t g = 0; g < kHangulGroupCount; ++g) flat.Add(HangulSyllableGroups(g));
  return flat;
}

// The same strings as the build makes, copied out of the flat table.
size_t CopyFlatPages(const FlatPages& flat) {
  std::vector<std::u16string> parts(flat.lengths.size());
  size_t at = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i].assign(flat.units, at, flat.lengths[i]);
    at += flat.lengths[i];
  }
  benchmark::DoNotOptimize(parts.data());
  return at;
}

void BM_NameEntryPageBuild(benchmark::State& state) {
  const FlatPages flat = MakeFlatPages();
  const double copy = SecondsPerRun([&] { benchmark::DoNotOptimize(CopyFlatPages(flat)); }, 2000);
  size_t units = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    units = BuildNameEntryPagesAfresh();
    benchmark::DoNotOptimize(units);
  }
  const double build = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
  if (units != flat.units.size()) state.SkipWithError("the build and the flat table hold different code units");
  state.counters["units"] = double(units);
  state.counters["vs_flat_copy"] = build / copy;
}
BENCHMARK(BM_NameEntryPageBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
