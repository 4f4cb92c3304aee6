// Arbitrary bytes as "CookData.bin": refused, or a table whose lookups and
// cooking checks stay inside it.
#include <cstdint>
#include <vector>

#include "game/state/cook_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::Result<CCookData> t = CCookData::Parse(std::vector<uint8_t>(data, data + size));
  SetCookData(t ? std::move(t.value()) : CCookData{});
  const CCookData& c = GetCookData();
  for (int32_t row = 0; row < c.GetCount() && row < 64; ++row) {
    const int32_t id = c.GetRecipeId(row);
    c.FindIndex(id);
    CanCook(id, 0);
    ConsumeIngredients();
  }
  return 0;
}
