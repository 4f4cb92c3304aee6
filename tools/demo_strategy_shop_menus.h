// The demo layout's record sets of the strategy screens (roots 8, 9, 10),
// the cooking screen (root 11), the shop (root 12) and the grade shop (root
// 19): each root's children placed by its child records, the rows, text
// markers and icons of every part, and a panel behind each part. Also the
// scripts that reach them: "script/SHOP.so" (money, a shop with an upgrade
// and boot_shop), "script/GRADESHOP.so" (boot_load_ex_new, check_load, then
// boot_grade_shop) and "script/CAMPCOOK.so" (a recipe learned and
// mastered, its ingredients given, the camp menu opened), each waiting while its screen
// is open.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/menu_layout_writer.h"

namespace tools {

// Gives the roots' sets their child records and appends the parts' sets
// (a common panel's set only when the layout has none yet).
void AddStrategyShopMenuSets(MenuLayoutDesc* desc);

// The demo shops: shop 1 (name text 30900) gives way to shop 2 (30901) at
// story progress 1; both sell the demo goods.
inline constexpr int32_t kDemoShopId = 1, kDemoShopMoney = 1000;
base::Result<Bytes> WriteShopScript();
// A shop record for `set_shopdata` (157 words, little-endian as a CScript's
// data holds it) as the data label LABEL: id, name text, the story progress
// at which SUCCESSOR takes over, and the goods.
std::string ShopRecordData(const char* label, int32_t id, int32_t nameText, int32_t threshold, int32_t successor,
                           const std::vector<int32_t>& goods);
base::Result<Bytes> WriteGradeShopScript();
base::Result<Bytes> WriteCampCookScript();

}  // namespace tools
