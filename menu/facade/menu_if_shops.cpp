// The menus' facade, shop family: the selected shop and its goods. Ids
// without a row and indexes outside answer 0 or an empty text.
#include <algorithm>
#include <cstdint>
#include <string>

#include "field/event/shop_data.h"
#include "menu/facade/menu_if.h"

namespace MenuIF {

// ---- shops ---------------------------------------------------------------------------

void SelectShop(int32_t shopId) { ::SelectShop(shopId, true); }
std::string GetShopName() {
  const char* name = GetSelectedShopName();
  return name ? name : "";
}
int32_t GetShopItemCount() {
  const ShopRecord* shop = GetSelectedShop();
  return shop ? std::clamp(shop->goodsCount(), 0, kShopGoodsMax) : 0;
}
int32_t GetShopItem(int32_t i) {
  const ShopRecord* shop = GetSelectedShop();
  return shop && i >= 0 && i < GetShopItemCount() ? shop->goods()[i] : 0;
}

}  // namespace MenuIF
