// Arbitrary bytes as each of the four menu tables ("WorldData.bin",
// "SynopsisData.bin", "BattleBookData.bin", "FameData.bin"): refused, or a
// table whose every lookup stays inside it. The input's first 12 bytes are
// a scenario counter, an id and event bit 1950 for the progress choices.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "menu/book/menu_tables.h"
#include "ui/text/string_dic.h"

namespace {

// Parses one image four times, each time with another table's header and record sizes, and runs
// the lookups of every table that accepts it. The first 12 input bytes steer the progress hooks
// and the id looked up; the image is what follows. The counter and the bit are globals because the
// hooks, installed once, read them at each call.
int32_t gCounter = 0;
bool gBit = false;

// Leaves the output empty when the image is refused, so callers may use it only after a true
// result.
template <typename Table>
bool Parse(const std::vector<uint8_t>& image, uint32_t header, uint32_t record, std::unique_ptr<Table>* out) {
  base::Result<menu::book::MenuTable> t = menu::book::MenuTable::Parse(image, header, record);
  if (t) *out = std::make_unique<Table>(std::move(*t));
  return bool(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    SetMenuTableHooks({[] { return gCounter; }, [](int32_t bit) { return bit == 1950 && gBit; }});
    ui::text::InstallEmptyStringDic();
    // Only the odd ids from 1 to 63 get a text, so lookups meet both known and unknown ids.
    for (uint32_t id = 1; id < 64; id += 2) SetText(id, "a", "b");
    return true;
  }();
  (void)ready;
  if (size < 12) return 0;
  gCounter = int32_t(base::LoadU32LE(data));
  const int32_t id = int32_t(base::LoadU32LE(data + 4));
  gBit = (data[8] & 1) != 0;
  const std::vector<uint8_t> image(data + 12, data + size);

  std::unique_ptr<CWorldData> world;
  if (Parse(image, CWorldData::kHeaderSize, CWorldData::kRecordSize, &world)) {
    world->Find(id);
    world->Contains(id);
    // Rows -1 and the count itself lie just outside the table and must be handled as well. The cap
    // of 256 bounds the time when the image yields a large count.
    for (int32_t row = -1; row <= world->GetCount() && row < 256; ++row) {
      world->GetPlaceName(row);
      world->GetDescriptionText(row);
      world->GetPictureName(row);
      const int32_t n = world->GetValueCount(row);
      // Holds for the outside rows too, so a caller can loop over the values without checking the
      // row.
      if (n < 0 || n > 16) __builtin_trap();
      world->GetRegion(world->IndexOf(int32_t(world->GetId(row))));
    }
  }
  std::unique_ptr<CSynopsisData> synopsis;
  if (Parse(image, CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize, &synopsis)) {
    synopsis->Find(id);
    synopsis->Contains(id);
    for (int32_t row = -1; row <= synopsis->GetCount() && row < 256; ++row)
      for (int32_t word = 0; word <= 5; ++word)
        synopsis->GetWord(synopsis->IndexOf(int32_t(synopsis->GetId(row))), word);
    // Read before the move below, which leaves this pointer empty.
    const int32_t count = synopsis->GetCount();
    SetSynopsisData(std::move(synopsis));
    const int32_t index = CSynopsisData::IndexOfProgress(uint32_t(gCounter));
    // With 3 records the index may be 0 to 2; with none, 0 is still allowed.
    if (index < 0 || (index > 0 && index >= count)) __builtin_trap();
    CSynopsisData::UpdateFromProgress();
    SetSynopsisData(nullptr);
  }
  std::unique_ptr<CBattleBookData> book;
  if (Parse(image, CBattleBookData::kHeaderSize, CBattleBookData::kRecordSize, &book)) {
    book->Find(id);
    for (int32_t row = -1; row <= book->GetCount() && row < 256; ++row)
      book->GetRecord(book->IndexOf(int32_t(book->GetId(row))));
  }
  std::unique_ptr<CFameData> fame;
  if (Parse(image, CFameData::kHeaderSize, CFameData::kRecordSize, &fame)) {
    uint8_t record[48] = {};
    // The replacement starts with the 12 steering bytes and is zero after them.
    std::memcpy(record, data, 12);
    // Presence and the first record are taken before the replacement, which could change both.
    const bool present = fame->Contains(id);
    const std::vector<uint8_t> first = fame->GetCount() > 0
                                           ? std::vector<uint8_t>(fame->GetRecord(0), fame->GetRecord(0) + 48)
                                           : std::vector<uint8_t>();
    if (fame->ReplaceRecord(id, record) != present) __builtin_trap();
    // A replacement refused for an unknown id must leave the first record as it was.
    if (!present && fame->GetCount() > 0 && std::memcmp(first.data(), fame->GetRecord(0), 48) != 0) __builtin_trap();
    for (int32_t row = -1; row <= fame->GetCount() && row < 256; ++row) fame->GetModelName(row);
  }
  return 0;
}
