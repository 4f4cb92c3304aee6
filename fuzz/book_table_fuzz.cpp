// Arbitrary bytes as "SynopsisData.bin" and as "BattleBookData.bin":
// refused, or a table whose rows, ids and words stay inside it.
#include <cstdint>
#include <vector>

#include "menu/book/menu_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  if (base::Result<menu::book::MenuTable> t =
          menu::book::MenuTable::Parse(image, CSynopsisData::kHeaderSize, CSynopsisData::kRecordSize)) {
    CSynopsisData synopsis(std::move(*t));
    for (int32_t row = -1; row <= synopsis.GetCount() && row < 256; ++row)
      for (int32_t word = 0; word <= 5; ++word) synopsis.GetWord(synopsis.IndexOf(int32_t(synopsis.GetId(row))), word);
  }
  if (base::Result<menu::book::MenuTable> t =
          menu::book::MenuTable::Parse(image, CBattleBookData::kHeaderSize, CBattleBookData::kRecordSize)) {
    CBattleBookData book(std::move(*t));
    for (int32_t row = -1; row <= book.GetCount() && row < 256; ++row)
      book.GetRecord(book.IndexOf(int32_t(book.GetId(row))));
  }
  return 0;
}
