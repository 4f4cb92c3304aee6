// Arbitrary bytes as the two item files (the first byte picks the byte
// order, the next two the length of "item/itemsort.dat", the rest is
// "item/item.dat"): the loader refuses or builds a table whose lookups,
// lists and sorts stay inside it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/state/game_data.h"
#include "game/state/item_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool big = data[0] & 1;
  const size_t sortSize = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
  const std::vector<uint8_t> sort(data + 3, data + 3 + sortSize);
  const std::vector<uint8_t> items(data + 3 + sortSize, data + size);
  base::Result<game::state::ItemTableImage> t =
      game::state::ParseItemTable(sort.data(), sort.size(), items.data(), items.size(), big);
  CItemData& table = GetItemData();
  table.Build(t ? std::move(*t) : game::state::ItemTableImage{});
  CGameData& g = GetGameData();
  for (int32_t row = 0; row < table.GetRowCount(); ++row) {
    const int32_t id = table.GetId(row);
    table.GetIndex(id);
    table.GetColumn(row, id & 31);
    g.SetItemCount(id, 3);
    table.MarkNew(row);
  }
  table.Sort(12);
  table.SortList(1 + int32_t(size % 7), size % 2 ? 8 : 0);
  table.Sort(1);
  table.BuildCategory(9);
  table.SortList(2, 0);
  return 0;
}
