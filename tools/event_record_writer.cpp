#include "tools/event_record_writer.h"

#include <cstring>

#include "base/bytes.h"

namespace tools {
namespace {

void Put(Bytes& out, size_t word, int32_t v, bool bigEndian) {
  if (bigEndian)
    base::StoreU32BE(out.data() + word * 4, uint32_t(v));
  else
    base::StoreU32LE(out.data() + word * 4, uint32_t(v));
}

}  // namespace

Bytes WriteShopRecord(const ShopRecordDesc& shop, bool bigEndian) {
  Bytes out(157 * 4, 0);
  Put(out, 0, shop.id, bigEndian);
  Put(out, 1, shop.nameText, bigEndian);
  Put(out, 4, shop.threshold, bigEndian);
  Put(out, 5, shop.successor, bigEndian);
  Put(out, 6, int32_t(shop.goods.size()) + shop.countDelta, bigEndian);
  for (size_t i = 0; i < shop.goods.size() && i < 150; ++i) Put(out, 7 + i, shop.goods[i], bigEndian);
  return out;
}

Bytes WriteSiteParams(const SiteParamsDesc& site, bool bigEndian) {
  Bytes out(180, 0);
  std::memcpy(out.data(), site.code.data(), site.code.size() < 32 ? site.code.size() : 32);
  for (const auto& [word, value] : site.words)
    if (word >= 8 && word < 45) Put(out, size_t(word), value, bigEndian);
  return out;
}

}  // namespace tools
