// The library row's screens against the 16.7 ms frame ("frame_share"):
// - BM_RankingRowRebuild: the ranking list's per-frame rebuild of its rows
//   from a download of 20 entries (goal: at most 0.01 of a frame).
// - BM_MonsterBookLists / BM_ItemBookLists: the monster book's nine and the
//   item book's twelve lists built over full tables (1,000 monsters, all
//   met; every item id, all ever held) (goal: at most 0.05 of a frame).
// - BM_RankingFontSets / BM_FontRowZero: the font sets the ranking loads
//   when it opens (LoadFallbackSets: rows 0, 6, 11 and 4 for row 0, then
//   ReleaseOtherSets) against loading row 0 alone, each set the demo font
//   rendered for printable ASCII; "texture_bytes" counts the font textures
//   held while the ranking is open.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/core/tables/tables.h"
#include "bench/window_frame_setup.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "menu/book/books/item_book.h"
#include "menu/book/books/monster_book.h"
#include "menu/book/books/records.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_leaderboards.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_book_menus.h"
#include "tools/font_writer.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/string_dic.h"

namespace {

// Turns an iteration count into the share of one frame that a single iteration takes. The rate
// flag divides by the measured seconds and the invert flag flips the result, leaving seconds over
// iterations times 0.0166667. For example, 1,000 iterations in 0.1 s give 16.6667 / 0.1 = 166.667,
// inverted to 0.006 of a frame.
void SetFrameShare(benchmark::State& state) {
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 0.0166667,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Returns a new unique folder, or an empty string when it can't be made. mkdtemp replaces the six
// X characters inside the string it is given, so the pattern must be a writable buffer, and after
// the call it holds the real path.
std::string TempFolder(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void StartEngine() {
  // The initialiser of a function-local static runs once per process, so each fixture can call
  // StartEngine first without setting the heap, tasks and file system up again under a fixture
  // built earlier.
  static const bool started = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    engine::file::FileHandleStartPollTask();
    VX::File::Initialize();
    engine::file::SetDebugPrintSink([](const char*) {});
    ui::text::InstallEmptyStringDic();
    return true;
  }();
  (void)started;
}

// Carries one board from a file on disk through the leaderboard service into the menu's ranking
// list, leaving the list ready for repeated BuildRows calls. ok stays false unless the final list
// has exactly 20 rows.
struct Ranking {
  std::string folder;
  CMenuObjManager* manager = nullptr;
  CMenuObjRecordNetList* list = nullptr;
  bool ok = false;

  Ranking() {
    StartEngine();
    folder = TempFolder("kw_ranking_bench");
    platform::steam::SetLeaderboardFolder(folder);
    std::vector<platform::steam::BoardEntry> entries;
    // Forty entries go into the board file while 20 rows are expected at the end, so the check in
    // ok depends on the download's size and not on the file's length.
    for (int i = 0; i < 40; ++i)
      entries.push_back({7000u + uint64_t(i), 3000 + 60 * i, "Rival \xE3\x83\x80" + std::to_string(i)});
    const std::vector<uint8_t> file = platform::steam::WriteBoardFile(entries);
    // The stream is a temporary that closes at the end of this statement, so the whole board is on
    // disk before the download is queued.
    std::ofstream(folder + "/" + LeaderboardName(4) + ".board", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    InitLeaderboards();
    // The factory has to be registered for root 21 before the layout is loaded, and the cast of
    // GetRoot(21) below relies on it being this one.
    SetMenuRootFactory(21, MakeMenuObjRecord);
    manager = new CMenuObjManager();
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddBookMenuSets(&desc);
    (void)manager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc));
    list = static_cast<CMenuObjRecord*>(manager->GetRoot(21))->paper->ranking;
    QueueLeaderboardDownload(4, 1);
    CSteamLeaderboards* service = GetSteamLeaderboards();
    // Pumps callbacks and jobs by hand until the queue is empty and the runner is back at state 0.
    // The limit of 200 turns ends the wait if the download never finishes, and a null service
    // skips the loop; ok then reports the outcome.
    for (int i = 0; i < 200 && service && !(service->jobs.empty() && service->RunnerState() == 0); ++i) {
      SteamAPI_RunCallbacks();
      service->RunJobs();
    }
    // Must match the board number queued above, since BuildRows is to show that download.
    list->board = 4;
    list->BuildRows();
    ok = list->rows.size() == 20;
    std::filesystem::remove_all(folder);
  }
};

void BM_RankingRowRebuild(benchmark::State& state) {
  // The benchmark library may call this function several times while it settles on an iteration
  // count; the static keeps the download to the first call.
  static Ranking* ranking = new Ranking;
  if (!ranking->ok) return state.SkipWithError("the download did not give 20 entries");
  for (auto _ : state) {
    ranking->list->BuildRows();
    benchmark::DoNotOptimize(ranking->list->rows.data());
  }
  SetFrameShare(state);
}
BENCHMARK(BM_RankingRowRebuild);

// Fills the enemy and item tables and marks their ids as met or held, as shared input for both
// book benchmarks.
struct Tables {
  menu_if_test::FacadeState* state = nullptr;

  Tables() {
    StartEngine();
    state = new menu_if_test::FacadeState({1, 2, 3});
    // Reads the current hooks, replaces one and writes the set back, so the other hooks stay as
    // they were.
    game::state::GameDataHooks hooks = game::state::GetGameDataHooks();
    // Answers 1 for an enemy whose record has a nonzero word at offset 256, and 0 for a negative
    // id, a missing record or a zero word. It looks the record up when called, so it can be
    // installed before the table is loaded.
    hooks.enemyListing = [](int32_t id) {
      const uint8_t* r = id >= 0 ? BTL::CKz5BtlFileEMST::GetRecordById(uint32_t(id)) : nullptr;
      return r ? int32_t(BTL::BtlU32(r, 256) != 0) : 0;
    };
    game::state::SetGameDataHooks(hooks);
    std::vector<tools::BtlRec> monsters;
    for (uint32_t i = 0; i < 1000; ++i) {
      tools::BtlRec r(328);
      r.U32(4, i).U32(8, 900 + i).Text(12, "").Text(20, "").U32(28, i).Text(32, "").Text(232, "").Text(248, "");
      // The word at 108 cycles through 0 to 8, which spreads the 1,000 records almost evenly: 112
      // get 0 and 111 get each other value. The 1 at offset 256 is what the enemyListing hook
      // tests.
      r.U32(108, i % 9).U32(244, i % 40).U32(256, 1);
      monsters.push_back(r);
    }
    state->Load<BTL::CKz5BtlFileEMST>("Z5BTEMST", tools::BtlShape::kStrings, monsters);
    for (int32_t id = 0; id < 1000; ++id) GetGameData().SetEnemyEncountered(id);
    std::vector<menu_if_test::ItemRow> items;
    // Ids start at 1 and stop below kItemIds; the loop that marks items as held covers the same
    // range.
    for (int32_t id = 1; id < game::state::kItemIds; ++id) items.push_back({id, 10, id % 12, {{159, 1}}});
    menu_if_test::LoadItems(items);
    for (int32_t id = 1; id < game::state::kItemIds; ++id) GetGameData().MarkItemEverHeld(id);
  }
};

Tables& GetTables() {
  static Tables* tables = new Tables;
  return *tables;
}

void BM_MonsterBookLists(benchmark::State& state) {
  GetTables();
  // Declared outside the timed loop, so a build can reuse the storage left by the one before it.
  std::vector<MonsterBookEntry> lists[kMonsterCategories];
  for (auto _ : state) {
    BuildMonsterBookLists(lists);
    benchmark::DoNotOptimize(lists[0].data());
  }
  // Adds up the lists as the last build left them, which shows in the report how much work an
  // iteration covered.
  size_t n = 0;
  for (const auto& l : lists) n += l.size();
  state.counters["entries"] = double(n);
  SetFrameShare(state);
}
BENCHMARK(BM_MonsterBookLists);

void BM_ItemBookLists(benchmark::State& state) {
  GetTables();
  std::vector<ItemBookEntry> lists[kItemBookKinds];
  for (auto _ : state) {
    BuildItemBookLists(lists);
    benchmark::DoNotOptimize(lists[0].data());
  }
  size_t n = 0;
  for (const auto& l : lists) n += l.size();
  state.counters["entries"] = double(n);
  SetFrameShare(state);
}
BENCHMARK(BM_ItemBookLists);

// The demo font set written as the files of rows 0, 6, 11 and 4, row 0
// the current one.
struct Fonts {
  // The device setup receives this member's address, so the Fonts object must stay in place;
  // GetFonts allocates it once and never frees it.
  KW::CTextureSystem texture;
  std::string folder;
  size_t rowBytes = 0;
  bool ok = false;

  Fonts() {
    StartEngine();
    bench::InitWindowFrameDevice(&texture, {});
    folder = TempFolder("kw_font_bench");
    // Mount returns 0 on success. Each early return in this constructor leaves ok false, which
    // makes both font benchmarks skip with an error.
    if (folder.empty() || VX::File::Mount("sim:", folder.c_str()) != 0) return;
    base::Result<tools::GlyphRenderer> renderer = tools::GlyphRenderer::Open(tools::DemoFontFiles());
    if (!renderer.ok()) return;
    std::vector<std::string> chars;
    // Space to tilde is 95 characters, each passed as a string of its own.
    for (char c = ' '; c <= '~'; ++c) chars.push_back(std::string(1, c));
    base::Result<tools::FontSet> set = tools::RenderFontSet(*renderer, chars);
    if (!set.ok()) return;
    for (int row : {0, 6, 11, 4}) {
      const ui::text::font::FontRow& files = ui::text::font::FontRowInfo(row);
      const tools::TextureBlockFiles tex = tools::FontTextureFiles(*set, files.label);
      // Dropping five characters, the length of "sim:/", makes the path relative to the folder
      // mounted as "sim:". The glyph map path is used as it stands.
      Write(std::string(files.header).substr(5), tex.header);
      Write(std::string(files.data).substr(5), tex.data);
      Write(files.glyphMap, tools::WriteGlyphMap(set->glyphs));
      // Overwritten on each pass. One value serves for all four rows because they are written from
      // the same rendered set.
      rowBytes = tex.data.size();
    }
    // Comes after the files are written, so that row 0 can be found; the check on the next line
    // decides whether the benchmarks run.
    GetFontManager().SetFontLanguage(0);
    ok = GetFontManager().HasFontTexture(0);
  }
  // The path must be relative: joining an absolute path to the folder would discard the folder.
  void Write(const std::string& path, const tools::Bytes& bytes) {
    const std::filesystem::path p = std::filesystem::path(folder) / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

Fonts& GetFonts() {
  static Fonts* fonts = new Fonts;
  return *fonts;
}

void BM_RankingFontSets(benchmark::State& state) {
  Fonts& fonts = GetFonts();
  if (!fonts.ok) return state.SkipWithError("font set not loaded");
  CFontManager& manager = GetFontManager();
  for (auto _ : state) {
    manager.LoadFallbackSets();
    // Releasing inside the iteration makes the next LoadFallbackSets load the sets again instead
    // of finding them in place.
    manager.ReleaseOtherSets();
    bench::EndWindowFrame();
  }
  // Computed from the size of the texture data files, four sets of equal size, and not read back
  // from the device.
  state.counters["texture_bytes"] = double(4 * fonts.rowBytes);
}
BENCHMARK(BM_RankingFontSets)->Unit(benchmark::kMicrosecond);

void BM_FontRowZero(benchmark::State& state) {
  Fonts& fonts = GetFonts();
  if (!fonts.ok) return state.SkipWithError("font set not loaded");
  CFontManager& manager = GetFontManager();
  const ui::text::font::FontRow& row = ui::text::font::FontRowInfo(0);
  for (auto _ : state) {
    // Drops what the previous iteration loaded, so each pass measures a full load of row 0. The
    // frame end below is also part of BM_RankingFontSets, which keeps the two comparable.
    manager.ReleaseTextures();
    manager.LoadFontTexture(row.header, row.data, row.label, 0);
    manager.LoadGlyphMap(row.glyphMap, 0);
    bench::EndWindowFrame();
  }
  state.counters["texture_bytes"] = double(fonts.rowBytes);
}
BENCHMARK(BM_FontRowZero)->Unit(benchmark::kMicrosecond);

}  // namespace
