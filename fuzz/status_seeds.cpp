// Seeds for the game-state table and block targets: the demo item files,
// recipes, title table, battle status sets and member/settings blocks.
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"
#include "tools/btl_pack_writer.h"
#include "tools/demo_status.h"
#include "tools/menu_table_writer.h"
#include "tools/status_writer.h"

namespace {

tools::Bytes ItemInput(const tools::ItemFiles& f, bool big) {
  // Only the sort file's length is stored, low byte first, since the item file is simply the rest:
  // 300 bytes give 0x2C, 0x01. The prefix keeps this order for big-endian files too, and the sort
  // file must stay below 65536 bytes.
  tools::Bytes out = {uint8_t(big ? 1 : 0), uint8_t(f.sort.size() & 0xFF), uint8_t(f.sort.size() >> 8)};
  out.insert(out.end(), f.sort.begin(), f.sort.end());
  out.insert(out.end(), f.items.begin(), f.items.end());
  return out;
}

fuzz::Register gItems("item_table_fuzz", [](const fuzz::Emit& emit) {
  // Ids 1 and 3 leave a gap at 2, so an item's id and its row position differ.
  const std::vector<tools::ItemRow> rows = {{0, "", {}}, {1, "herb", {{28, 9}, {704, 3}}}, {3, "sword", {{28, 3}}}};
  emit("little", ItemInput(tools::WriteItemFiles(rows), false));
  emit("big", ItemInput(tools::WriteItemFiles(rows, true), true));
  emit("count", ItemInput(tools::WriteItemFiles(rows, false, 4), false));
});

fuzz::Register gRecipes("recipe_table_fuzz", [](const fuzz::Emit& emit) {
  emit("demo", tools::DemoCookData());
  emit("count", tools::WriteCookData({{}, {{0, 3}}}, 2));
});

fuzz::Register gTitles("title_table_fuzz", [](const fuzz::Emit& emit) {
  emit("small", tools::WriteFameData({{0, 0, 0, 0, "", 0}, {1, 100, 101, 1, "MODEL_X", 10}}));
  emit("count", tools::WriteFameData({{1, 100, 101, 1, "", 10}}, 3));
});

fuzz::Register gBooks("book_table_fuzz", [](const fuzz::Emit& emit) {
  // A scenario counter of 15, id 3 and event bit 1950 set before each table.
  auto withProgress = [](tools::Bytes table) {
    // The three values are 32-bit words, low byte first, so every table here starts at byte 12.
    tools::Bytes out = {15, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0};
    out.insert(out.end(), table.begin(), table.end());
    return out;
  };
  // The counter of 15 falls between 10 and 20 in the second row and between 12 and 16 in the
  // third, and id 3 equals the second row's first value.
  emit("synopsis",
       withProgress(tools::WriteSynopsisData(
           {{0, 0, 0, 0, 0, "", ""}, {3, 10, 20, 100, 101, "IMAGE_A", "IMAGE_B"}, {4, 12, 16, 5, 7, "", ""}})));
  emit("battlebook", withProgress(tools::WriteBattleBookData({{0, 0, 0}, {15, 300, 301}})));
  emit("count", withProgress(tools::WriteBattleBookData({{1, 2, 3}}, 4)));
  tools::WorldRow place;
  place.id = 7;
  place.names[0] = 1, place.names[1] = 3, place.names[3] = 4;
  // The counter of 15 lies past the first of these thresholds but short of the other two.
  place.thresholds[1] = 10, place.thresholds[2] = 20, place.thresholds[3] = 30;
  place.pictures[0] = "WORLD0", place.pictures[2] = std::string(32, 'P');
  place.values = {1, 2, -1};
  emit("world", withProgress(tools::WriteWorldData({{}, place})));
  emit("titles", withProgress(tools::WriteFameData({{0, 0, 0, 0, "", 0}, {3, 1, 3, 2, "COSTUME", 5}})));
});

fuzz::Register gTables("status_tables_fuzz", [](const fuzz::Emit& emit) {
  const tools::Bytes sk = tools::WriteBtlMember({{"ALL", tools::DemoSkillSet()}});
  const tools::Bytes ma = tools::WriteBtlMember({{"ALL", tools::DemoArtsSet()}});
  const tools::Bytes lv = tools::WriteBtlMember({{"ALL", tools::DemoLevelSet()}});
  tools::Bytes skPadded = sk, maPadded = ma;
  // Sizes are rounded up to 64 so that one byte can state them: 100 bytes become 128, stored as 2.
  // This holds up to 16320 bytes (255 * 64); the level table comes last and needs neither padding
  // nor a size.
  skPadded.resize((sk.size() + 63) / 64 * 64, 0);
  maPadded.resize((ma.size() + 63) / 64 * 64, 0);
  tools::Bytes out = {uint8_t(skPadded.size() / 64), uint8_t(maPadded.size() / 64)};
  out.insert(out.end(), skPadded.begin(), skPadded.end());
  out.insert(out.end(), maPadded.begin(), maPadded.end());
  out.insert(out.end(), lv.begin(), lv.end());
  emit("demo", out);
});

// The target hands each input to both the member and the settings callback, so every seed also
// serves as a mismatched block for the other one. It picks the member from the input's length, 1 +
// size % 9, so changing a seed's length can change the member it reaches; 300 bytes would select
// member 4.
fuzz::Register gBlocks("status_blocks_fuzz", [](const fuzz::Emit& emit) {
  emit("member", tools::WritePcStatusBlock({{68, 1}, {72, 5}, {92, 29}, {404, 0x50}, {9432, 500}}));
  emit("short", tools::WritePcStatusBlock({{68, 2}}, 300));
  emit("settings", tools::WriteCustomDataBlock(104, {{4, 12}, {132, 7}}));
});

}  // namespace
