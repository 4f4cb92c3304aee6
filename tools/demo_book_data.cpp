#include "tools/demo_book_data.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/steam/steam_leaderboards.h"
#include "tools/cscript_calls.h"
#include "tools/demo_menu_parts.h"
#include "tools/menu_table_writer.h"

namespace tools {

namespace {

constexpr uint32_t kPageTitles = 31500, kPageBodies = 31600, kSynopsisTexts = 31700, kPlaceTexts = 31800;
constexpr int32_t kPages[] = {1, 28, 29, 59, 60, 63, 67};

// The board names of the stand-in, 1-22.
constexpr const char* kBoardNames[22] = {
    "Max number of hits", "Max damage",    "Max stage score", "Clear time",    "maxSBScoreLv1", "maxSBScoreLv2",
    "maxSBScoreLv3",      "maxSBScoreLv4", "maxSBScoreLv5",   "maxSBScoreLv6", "maxSBScoreLv7", "maxSBScoreLv8",
    "TougiBOK",           "TougiMIV",      "TougiDUL",        "TougiZEF",      "TougiGOW",      "TougiTAS",
    "TougiNIB",           "TougiTOR",      "TougiMNS",        "TougiDOZUZOZ"};

}  // namespace

Bytes DemoBookBattleBookData() {
  // Record i holds page i; the records between the pages are never
  // unlocked.
  std::vector<BattleBookRow> rows(68);
  for (uint32_t i = 1; i < rows.size(); ++i) rows[i] = {200 + i, 0, 0};
  rows[2] = {15, 106, 107};  // the demo's earlier page
  for (int32_t page : kPages)
    rows[size_t(page)] = {uint32_t(page), kPageTitles + uint32_t(page), kPageBodies + uint32_t(page)};
  return WriteBattleBookData(rows);
}

Bytes DemoBookSynopsisData() {
  // Record 1 is the demo's first synopsis as before; 2 and 3 have pictures
  // and pages.
  return WriteSynopsisData({{},
                            {1, 0, 1050000, 104, 105, "", ""},
                            {2, 1050000, 2000000, kSynopsisTexts, kSynopsisTexts + 1, "SYNOPSIS2", "U_SYNOPSIS2"},
                            {3, 2000000, 3000000, kSynopsisTexts + 2, kSynopsisTexts + 3, "SYNOPSIS3", "U_SYNOPSIS3"}});
}

Bytes DemoBookWorldData() {
  // Towns 1 and 4 (shop 1), field 2 and dungeon 3 with the demo encounter
  // groups 300 and 301.
  struct Place {
    uint32_t id;
    int32_t region;
    std::vector<int32_t> values;
  };
  const Place places[] = {{0, 1, {}}, {1, 1, {1}}, {2, 2, {300, 301}}, {3, 3, {301}}, {4, 1, {1}}};
  std::vector<WorldRow> rows;
  for (const Place& p : places) {
    WorldRow r;
    r.id = p.id;
    r.nameText = kPlaceTexts + 2 * p.id;
    r.region = p.region;
    r.values = p.values;
    for (int k = 0; k < 4; ++k) {
      r.names[k] = kPlaceTexts + 2 * p.id;
      r.descriptions[k] = kPlaceTexts + 2 * p.id + 1;
      r.pictures[k] = "WORLD" + std::to_string(p.id);
    }
    rows.push_back(r);
  }
  return WriteWorldData(rows);
}

std::vector<DictionaryRow> DemoBookTexts() {
  std::vector<DictionaryRow> rows;
  auto add = [&rows](uint32_t id, const std::string& text) { rows.push_back({id, text, text}); };
  const std::pair<int32_t, const char*> pages[] = {
      {1, "Press \x06(RBL) to attack."},
      {28, "\x06(L1) opens the strategies; \x06(MVLR), \x06(MVRR) and \x06(MVUR) pick one. \x06(L1) again closes."},
      {29, "\x06(MVDR) picks the last strategy; \x06(CBL1) opens them."},
      {59, "\x06(CBL1) changes the arts set."},
      {60, "\x06(R2) turns, \x06(L2) zooms, \x06(RBL) changes the camera, \x06(L3) resets it."},
      {63, "Hold \x06(CBL1) for the second set."},
      {67, "\x06(MVN) chooses a meal; \x06(RBL) cooks it."}};
  for (const auto& [page, body] : pages) {
    add(kPageTitles + uint32_t(page), "Lesson " + std::to_string(page));
    add(kPageBodies + uint32_t(page), body);
  }
  add(310140, "Click to attack.");
  add(kSynopsisTexts, "Setting out");
  add(kSynopsisTexts + 1,
      "The party leaves the village.\x0C"
      "It heads for the coast.");
  add(kSynopsisTexts + 2, "The coast road");
  add(kSynopsisTexts + 3,
      "The road runs by the sea.\x0C"
      "A storm comes.\x0C"
      "The party shelters in a cave.");
  const char* const places[] = {"Nowhere", "Harbour town", "Windy plain", "Old cave", "Hill town"};
  for (uint32_t id = 0; id < 5; ++id) {
    add(kPlaceTexts + 2 * id, places[id]);
    add(kPlaceTexts + 2 * id + 1, std::string("About ") + places[id] + ".");
  }
  return rows;
}

bool WriteDemoBoards(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const char* const names[] = {"Aiko", "\xE3\x83\x80\xE3\x83\x9F\xE3\x83\xBC", "\xEA\xB9\x80\xEC\xA7\x80", "Zo\xC3\xAB",
                               "Odd\x06(L1)\x0Cname"};
  for (int32_t board = 1; board <= 22; ++board) {
    std::vector<platform::steam::BoardEntry> entries;
    for (int32_t i = 0; i < 30; ++i)
      entries.push_back({70000u + uint64_t(i), 3000 + 50 * i, std::string(names[i % 5]) + " " + std::to_string(i)});
    entries.push_back({platform::steam::kStandInUserId, 3725, platform::steam::kStandInUserName});
    const Bytes bytes = platform::steam::WriteBoardFile(entries);
    if (!WriteFileBytes(folder + "/" + kBoardNames[board - 1] + ".board", bytes)) return false;
  }
  return true;
}

base::Result<Bytes> WriteBookMenuScript() {
  std::string before;
  for (int32_t item : {689, 690, 658, 657, 656}) before += IntSlot(item) + IntSlot(1) + NativeCall(2, "item_addcount");
  for (int32_t page : {1, 28, 60, 67}) before += IntSlot(page) + NativeCall(1, "set_battlebook_flag");
  for (int32_t enemy : {100, 101}) before += IntSlot(enemy) + NativeCall(1, "set_enm_encount");
  before += IntSlot(100) + NativeCall(1, "set_enm_book");
  for (int32_t place : {1, 2, 3, 4}) before += IntSlot(place) + NativeCall(1, "set_world_map");
  for (int32_t synopsis : {2, 3}) before += IntSlot(synopsis) + IntSlot(1) + NativeCall(2, "set_synopsis_id");
  return demo_menu::MenuWaitScript(before + NativeResult(0, "boot_menu"), "");
}

}  // namespace tools
