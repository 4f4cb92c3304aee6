// Random board files (entries with names of random bytes, scores and
// users) downloaded for a random board and range through the leaderboard
// service, then the records screen's ranking list built from them and
// drawn: no sanitizer report, at most twenty rows, and no control byte of
// a player's name reaching the text object.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/file/file_handle.h"
#include "engine/file/file_request.h"
#include "engine/login.h"
#include "engine/memory.h"
#include "engine/task.h"
#include "game/online/boards/leaderboards.h"
#include "menu/book/books/records.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_leaderboards.h"
#include "tools/demo_book_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/text/font/font_string.h"
#include "ui/text/string_dic.h"

namespace {

// Set once by Setup; each input writes its board file here, and the leaderboard service is pointed
// at the same folder.
std::string gFolder;
CMenuObjManager* gManager = nullptr;

// Comparing as unsigned char keeps the lead and trail bytes of UTF-8 names, all 0x80 or above,
// apart from the three codes looked for.
bool HasNameControlByte(const std::string& text) {
  for (unsigned char c : text)
    if (c == 0x06 || c == 0x0C || c == 0x7F) return true;
  return false;
}

void Setup() {
  // The static initialiser runs the lambda on the first input only, so the menu, the manager and
  // the folder are shared by all later inputs.
  static const bool done = [] {
    MainHeapInit();
    TaskSystemInit();
    FileHandlePoolInit();
    VX::File::Initialize();
    ui::text::InstallEmptyStringDic();
    MenuDrawSinks sinks;
    sinks.quad = [](const MenuQuadPost&) {};
    sinks.blend = [](int, int32_t, const uint32_t*) {};
    sinks.text = [](const CFontString& t, int, int32_t) {
      // Checks the text as it is finally drawn, which also covers strings composed after the rows
      // were built.
      if (HasNameControlByte(t.GetText())) std::abort();
    };
    SetMenuDrawSinks(sinks);
    SetLoginHooks({nullptr, [] { return true; }, [] { return SteamUser()->BLoggedOn(); }, nullptr, nullptr});
    // The process id keeps fuzzers running side by side from overwriting each other's board files.
    gFolder = (std::filesystem::temp_directory_path() / ("kw_ranking_fuzz_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(gFolder);
    platform::steam::SetLeaderboardFolder(gFolder);
    InitLeaderboards();
    // Registered before the root is selected, and it is what makes the cast of root 21 to
    // CMenuObjRecord valid for each input.
    SetMenuRootFactory(21, MakeMenuObjRecord);
    gManager = new CMenuObjManager();
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddBookMenuSets(&desc);
    (void)gManager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc));
    gManager->SelectRoot(21);
    gManager->BeginFocused();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 2) return 0;
  // Maps the byte to boards 1 to 22: 3 gives board 4, and 22 wraps round to board 1.
  const int32_t board = 1 + data[0] % 22;
  const int32_t mode = data[1] & 1;
  // The service outlives a single input, so it is reset before the new file is written.
  platform::steam::ResetLeaderboardsForTest();
  {
    // The inner scope closes the stream, which flushes the file before a download can read it.
    // Truncating drops the tail of a longer earlier input.
    std::ofstream file(gFolder + "/" + LeaderboardName(board) + ".board", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }
  auto* root = static_cast<CMenuObjRecord*>(gManager->GetRoot(21));
  CMenuObjRecordNetList* ranking = root->paper->ranking;
  ranking->Reset();
  ranking->Show();
  ranking->Start(board, "title");
  if (mode) QueueLeaderboardDownload(board, 1);
  CSteamLeaderboards* service = GetSteamLeaderboards();
  // Pumps callbacks and jobs until the queue is empty and the runner is back at state 0. The limit
  // of 64 rounds keeps an input that never settles from hanging the run.
  for (int i = 0; i < 64 && service && !(service->jobs.empty() && service->RunnerState() == 0); ++i) {
    SteamAPI_RunCallbacks();
    service->RunJobs();
  }
  // Called directly, whether the loop above settled or ran out of rounds.
  ranking->BuildRows();
  if (ranking->rows.size() > size_t(CSteamLeaderboards::kMaxEntries)) std::abort();
  for (const RankingRow& row : ranking->rows)
    if (HasNameControlByte(row.name)) std::abort();
  ranking->Draw();
  return 0;
}
