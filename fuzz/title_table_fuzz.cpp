// Arbitrary bytes as "FameData.bin": refused, or a title table whose rows,
// ids and model names stay inside it.
#include <cstdint>
#include <vector>

#include "menu/book/menu_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::Result<menu::book::MenuTable> t = menu::book::MenuTable::Parse(std::vector<uint8_t>(data, data + size), 16, 48);
  if (!t) return 0;
  CFameData fame(std::move(*t));
  for (int32_t row = -1; row <= fame.GetCount() && row < 256; ++row) {
    fame.GetModelName(fame.IndexOf(int32_t(fame.GetId(row))));
    fame.GetCharacter(row);
    fame.GetPoints(row);
  }
  return 0;
}
