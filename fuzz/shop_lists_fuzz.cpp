// Random shop records, item kinds, prices, compose recipes and held counts,
// then random menu input on the shop (buy, sell and compose lists with
// their side panels and the tutorial): no sanitizer report, the money stays
// within 0..999999999, every held count within 0 and its limit, and every
// list's cursor and tab inside the list.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/menu_fuzz_input.h"
#include "field/event/shop_data.h"
#include "game/state/game_data.h"
#include "input/bindings/action_table.h"
#include "menu/camp/shop/shop_screen.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/facade/menu_if_test_state.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_spr.h"
#include "ui/window/window_services.h"

namespace {

menu_fuzz::Input& gInput = menu_fuzz::TheInput();
// Sixteen entries, so that a byte modulo 16 always picks a valid one. The last three repeat Right,
// Confirm and Cancel, which doubles their chance.
constexpr int32_t kActions[] = {ACTION_Select_Menu_Item_Up,
                                ACTION_Select_Menu_Item_Down,
                                ACTION_Select_Menu_Item_Left,
                                ACTION_Select_Menu_Item_Right,
                                ACTION_Confirm,
                                ACTION_Cancel,
                                ACTION_Change_Leader,
                                ACTION_Switch_Category_Left,
                                ACTION_Switch_Category_Right,
                                ACTION_Switch_Secondary_Category_Left,
                                ACTION_Switch_Secondary_Category_Right,
                                ACTION_Best_Equipment,
                                ACTION_Item_Skill,
                                ACTION_Select_Menu_Item_Right,
                                ACTION_Confirm,
                                ACTION_Cancel};
constexpr int32_t kItemCount = 24;

// Runs its body once per process, before Manager() makes the manager, so the shop factory for root
// 12 is already in place.
void Setup() {
  static const bool done = [] {
    menu_fuzz::InstallMenuFuzzEnvironment();
    SetMenuRootFactory(12, MakeMenuObjShop);
    return true;
  }();
  (void)done;
}

// One manager for every run (making one loads the menu textures, which
// costs far more than a run); each run opens the shop afresh.
CMenuObjManager* Manager() {
  // Never deleted: it serves every run until the process ends, so each run must reset it.
  static CMenuObjManager* manager = new CMenuObjManager();
  return manager;
}

void Fail() { std::abort(); }

// Reads four bytes, high byte first, with zeros once the input ends: if only 01 02 remain, the
// result is 0x01020000.
int32_t Word(const uint8_t* data, size_t size, size_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | (*at < size ? data[(*at)++] : 0);
  return int32_t(v);
}

// Called after every frame. It ends the process on the first broken rule, so the input that caused
// it is kept.
void Check(CMenuObjShop* shop, const std::vector<int32_t>& ids) {
  const int32_t money = MenuIF::GetDolm();
  if (money < 0 || money > 999999999) Fail();
  for (int32_t id : ids) {
    const int32_t held = MenuIF::GetItemCount(id);
    if (held < 0 || held > MenuIF::GetMaxItemCount(id)) Fail();
  }
  for (CMenuObjShopList* list : std::initializer_list<CMenuObjShopList*>{shop->buy, shop->sell, shop->compose}) {
    if (list->currentTab < 0 || list->currentTab >= CMenuObjShopList::kTabs) Fail();
    // Besides an index into keys, -1 is accepted.
    if (list->filter < -1 || list->filter >= int32_t(list->keys.size())) Fail();
    // An entry may reach the larger of its two limits: with max 3 and maxWithWorn 5, a count of 5
    // passes and 6 fails. Zero passes even when both limits are negative.
    for (const auto& tab : list->tabs)
      for (const ShopEntry& e : tab)
        if (e.count < 0 || (e.count > std::max(e.max, e.maxWithWorn) && e.count > 0)) Fail();
  }
  if (shop->select->cursor < 0 || shop->select->cursor > 3) Fail();
}

}  // namespace

// One run builds an item table, counts, money and two shop records from the input, opens the shop,
// then spends the remaining bytes on frames of menu input, checking the rules after each.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  size_t at = 0;
  // Zeros past the end let a short input still complete the set-up; the frame loop then has
  // nothing left to run.
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  menu_if_test::FacadeState state({1, 2, 3});
  // Items 100.. of random kinds (-1 to 12), prices and compose recipes
  // whose materials are other items of the table, counted -2 to 5 times.
  std::vector<menu_if_test::ItemRow> rows;
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < kItemCount; ++i) {
    const int32_t id = 100 + i;
    ids.push_back(id);
    menu_if_test::ItemRow row{id, Word(data, size, &at), int32_t(next() % 14) - 1, {}};
    const int32_t recipes = next() % 4;
    row.params.push_back({149, recipes});
    for (int32_t j = 0; j < std::min(recipes, 3); ++j) {
      // Each recipe owns a span of 16 parameter ids: recipe 0 uses 101 to 115, recipe 1 uses 117
      // to 131 and recipe 2 uses 133 to 147, so none reaches 149, which holds the recipe count.
      row.params.push_back({101 + 16 * j, int32_t(next() % 4) - 1});
      row.params.push_back({102 + 16 * j, Word(data, size, &at)});
      row.params.push_back({103 + 16 * j, int32_t(next() % 8) - 1});
      for (int32_t k = 0; k < 6; ++k) {
        // A third of the byte values leave the slot 0. The id may also be the item being composed.
        row.params.push_back({104 + 16 * j + 2 * k, next() % 3 == 0 ? 0 : 100 + next() % kItemCount});
        row.params.push_back({105 + 16 * j + 2 * k, int32_t(next() % 8) - 2});
      }
    }
    rows.push_back(row);
  }
  std::vector<std::array<int32_t, 3>> words;
  for (int32_t id : ids) {
    words.push_back({id, 6, int32_t(next() % 70)});
    words.push_back({id, 4, int32_t(next())});
  }
  menu_if_test::LoadItems(rows, words);
  for (int32_t id : ids) MenuIF::SetItemCount(id, next() % 20);
  // The cast to unsigned before the remainder keeps the amount from going negative: -1 becomes
  // 4294967295, then 294967295.
  GetGameData().SetDolm(int32_t(uint32_t(Word(data, size, &at)) % 1000000000u));
  GetGameData().SetCompLevel(int32_t(next() % 5) - 1);
  if (next() & 1) GetGameData().SetGradeBonus(1, true);
  // A shop of random goods (more than 150 is refused) and its successor.
  ShopRecord record{};
  record.words[0] = 7;
  record.words[4] = next() % 2;
  record.words[5] = 8;
  const int32_t goods = next() % 160;
  // Stores the full count even above kShopGoodsMax, while the loop below stops there so as not to
  // write past the goods slots.
  record.words[6] = goods;
  // Ids run from 100 to 129 but the item table ends at 123, so some goods name items that were not
  // loaded.
  for (int32_t g = 0; g < goods && g < kShopGoodsMax; ++g)
    record.words[7 + g] = next() % 3 == 0 ? 0 : 100 + next() % 30;
  GetShopData()->Clear();
  GetShopData()->AddRecord(record);
  // Same goods under id 8; words[5] is still 8, so this record names itself.
  record.words[0] = 8;
  GetShopData()->AddRecord(record);
  MenuIF::SelectShop(7);
  CMenuObjManager* manager = Manager();
  auto* shop = static_cast<CMenuObjShop*>(manager->GetRoot(12));
  // Exhausted input reads as 0, which turns the tutorial on.
  shop->tutorial = next() % 4 == 0 ? 1 : 0;
  manager->SelectRoot(12);
  manager->ResetAll();
  manager->BeginFocused();
  // Every frame takes at least two bytes, so the loop ends with the input or at 300 frames.
  for (int frame = 0; frame < 300 && at < size; ++frame) {
    const uint8_t op = next(), arg = next();
    gInput.NewFrame();
    switch (op % 8) {
      case 0:
        // Selects the shop again mid-run without ResetAll, unlike the opening above.
        manager->SelectRoot(12);
        manager->BeginFocused();
        break;
      case 1: gInput.device = 1 + arg % 4; break;
      case 2:
        gInput.x = float(arg) * 5;
        gInput.y = float(next()) * 3;
        break;
      // Asks for -4 to 4, so negative requests occur; Check then expects the held count to be in
      // range.
      case 3: MenuIF::SetItemCount(100 + arg % kItemCount, int32_t(next() % 9) - 4); break;
      default:
        // For example, 0x35 presses entry 5 (Cancel), also repeats it because 0x10 is set, and
        // releases entry 13 (Right) because 0x20 is set and 0x35 >> 2 is 13.
        gInput.pressed.push_back(kActions[arg % 16]);
        if (arg & 0x10) gInput.repeat.push_back(kActions[arg % 16]);
        if (arg & 0x20) gInput.released.push_back(kActions[(arg >> 2) % 16]);
        break;
    }
    manager->InputFocused();
    manager->UpdateFocused();
    manager->DrawAll();
    Check(shop, ids);
  }
  // Leaves no shop records behind for the next run in the same process.
  GetShopData()->Clear();
  return 0;
}
