/*
 * Produces two kinds of demo data: ranking files written straight to disk, and a menu script
 * returned as bytes. The board writer builds one entry list per name in kBoardNames and stops at
 * the first failed write, leaving the earlier files in place. The script writer joins native calls
 * into text that sets the progress flags first and opens the menu last, then hands it to
 * MenuWaitScript.
 */
#include "tools/demo_book_data.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/steam/steam_leaderboards.h"
#include "tools/cscript_calls.h"
#include "tools/demo_btl_pack.h"
#include "tools/demo_menu_parts.h"

namespace tools {

namespace {

// The board names of the stand-in, 1-22.
constexpr const char* kBoardNames[22] = {
    "Max number of hits", "Max damage",    "Max stage score", "Clear time",    "maxSBScoreLv1", "maxSBScoreLv2",
    "maxSBScoreLv3",      "maxSBScoreLv4", "maxSBScoreLv5",   "maxSBScoreLv6", "maxSBScoreLv7", "maxSBScoreLv8",
    "TougiBOK",           "TougiMIV",      "TougiDUL",        "TougiZEF",      "TougiGOW",      "TougiTAS",
    "TougiNIB",           "TougiTOR",      "TougiMNS",        "TougiDOZUZOZ"};

}  // namespace

bool WriteDemoBoards(const std::string& folder) {
  std::error_code error;
  // The error-code overload does not throw, and the code is not read: a folder that could not be
  // made shows up as a failed write below.
  std::filesystem::create_directories(folder, error);
  const char* const names[] = {"Aiko", "\xE3\x83\x80\xE3\x83\x9F\xE3\x83\xBC", "\xEA\xB9\x80\xEC\xA7\x80", "Zo\xC3\xAB",
                               "Odd\x06(L1)\x0Cname"};
  for (int32_t board = 1; board <= 22; ++board) {
    std::vector<platform::steam::BoardEntry> entries;
    for (int32_t i = 0; i < 30; ++i)
      entries.push_back({70000u + uint64_t(i), 3000 + 50 * i, std::string(names[i % 5]) + " " + std::to_string(i)});
    // The loop's values run from 3000 to 4450, so 3725 ranks between i = 14 (3700) and i = 15
    // (3750). It is appended last, so the list is not in order of value.
    entries.push_back({platform::steam::kStandInUserId, 3725, platform::steam::kStandInUserName});
    const Bytes bytes = platform::steam::WriteBoardFile(entries);
    if (!WriteFileBytes(folder + "/" + kBoardNames[board - 1] + ".board", bytes)) return false;
  }
  return true;
}

base::Result<Bytes> WriteBookMenuScript() {
  std::string before;
  // The number given to NativeCall must equal the slots emitted before it, here two.
  for (int32_t item : {689, 690, 658, 657, 656, 610})
    before += IntSlot(item) + IntSlot(1) + NativeCall(2, "item_addcount");
  for (int32_t page : {1, 28, 60, 67}) before += IntSlot(page) + NativeCall(1, "set_battlebook_flag");
  // The battle enemies 100 and 101 and every book monster are met; 100 and
  // the book monsters but 107 are recorded.
  std::vector<int32_t> met = {100, 101}, recorded = {100};
  for (const DemoBookMonster& m : kDemoBookMonsters) {
    met.push_back(int32_t(m.id));
    // 107 thus stays met but unrecorded, as 101 does.
    if (m.id != 107) recorded.push_back(int32_t(m.id));
  }
  for (int32_t enemy : met) before += IntSlot(enemy) + NativeCall(1, "set_enm_encount");
  for (int32_t enemy : recorded) before += IntSlot(enemy) + NativeCall(1, "set_enm_book");
  for (int32_t place : {1, 2, 3, 4}) before += IntSlot(place) + NativeCall(1, "set_world_map");
  for (int32_t synopsis : {2, 3}) before += IntSlot(synopsis) + IntSlot(1) + NativeCall(2, "set_synopsis_id");
  return demo_menu::MenuWaitScript(before + NativeResult(0, "boot_menu"), "");
}

}  // namespace tools
