// The menus' facade, shop family: the selected shop and its goods, the
// compose recipes of the item records, the cooking screen's selections,
// shortcut slots, ingredient records and the state of the last cooking,
// and the grade points with their carry-over. Ids without a row, rows and
// indexes outside answer 0, false or an empty text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "field/event/shop_data.h"
#include "game/save/flow/carry_over.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "menu/facade/facade_reads.h"
#include "menu/facade/menu_if.h"

namespace {

using game::state::RecipeField;
using MenuIF::facade::Text;

// The statistics counter that counts composed items.
constexpr int32_t kComposeStat = 24;

// Parameter k of an item's record; 0 without a row.
int32_t Param(int32_t id, int64_t k) {
  // Id 0 means no item and is never looked up.
  const uint8_t* r = id != 0 ? GetItemData().GetRecordById(id) : nullptr;
  // Parameters begin at word 19 of the record, so parameter 149 is word 168, at byte 672. The sum
  // is made in 64 bits so that a large k can't wrap round and pass the range check.
  const int64_t word = 19 + k;
  // A negative k would land in the words before the parameters, so it is refused even where the
  // word itself would exist.
  if (!r || k < 0 || word >= int64_t(game::state::kItemRecordSize / 4)) return 0;
  int32_t v;
  // The record is a plain byte pointer, so the word is copied out instead of being read through an
  // int32_t pointer, which would need alignment.
  std::memcpy(&v, r + 4 * word, 4);
  return v;
}

// Word w of compose recipe e (0-2): parameter 101 + 16e + w.
int32_t RecipeWord(int32_t id, int32_t e, int32_t w) { return e >= 0 && e < 3 ? Param(id, 101 + 16 * e + w) : 0; }

// Negative indexes stop here; others go to GetIngredientEntry. Callers must test the result for
// null before they read a field.
const CookIngredientEntry* Ingredient(int32_t a) { return a >= 0 ? GetIngredientEntry(a) : nullptr; }

}  // namespace

namespace MenuIF {

// ---- shops ---------------------------------------------------------------------------

void SelectShop(int32_t shopId) { ::SelectShop(shopId, true); }
std::string GetShopName() {
  const char* name = GetSelectedShopName();
  // A std::string must not be built from a null pointer, so no name becomes an empty text.
  return name ? name : "";
}
int32_t GetShopItemCount() {
  const ShopRecord* shop = GetSelectedShop();
  // The count comes from the record itself and is held to 0 through kShopGoodsMax, because
  // GetShopItem uses it as the bound for its index.
  return shop ? std::clamp(shop->goodsCount(), 0, kShopGoodsMax) : 0;
}
int32_t GetShopItem(int32_t i) {
  const ShopRecord* shop = GetSelectedShop();
  return shop && i >= 0 && i < GetShopItemCount() ? shop->goods()[i] : 0;
}

// ---- compose recipes ----------------------------------------------------------------------

int32_t GetItemEffectWord102(int32_t id, int32_t e) { return RecipeWord(id, e, 1); }
// The number in the name is the parameter of recipe 0. For recipe 1 the same word is parameter
// 119.
int32_t GetItemEffectWord103(int32_t id, int32_t e) { return RecipeWord(id, e, 2); }
// Each recipe has six pairs, A in words 3, 5 to 13 and B in the word after each. Recipe 1, pair 2
// reads A from word 7, which is parameter 124. The limit on a keeps the index out of the other
// words of the recipe.
int32_t GetItemEffectArgA(int32_t id, int32_t e, int32_t a) {
  return a >= 0 && a < 6 ? RecipeWord(id, e, 3 + 2 * a) : 0;
}
int32_t GetItemEffectArgB(int32_t id, int32_t e, int32_t a) {
  return a >= 0 && a < 6 ? RecipeWord(id, e, 4 + 2 * a) : 0;
}
// Three recipes of 16 words fill parameters 101 to 148, so this is the first one after them.
int32_t GetItemParam149(int32_t id) { return Param(id, 149); }
bool IsItemBookBit(int32_t id, int32_t j) { return GetGameData().IsItemBookBit(id, j); }
void SetItemBookBit(int32_t id, int32_t j) { GetGameData().SetItemBookBit(id, j); }
void AddComposeCount() {
  // This is a reference, so the assignment below changes the game data itself. At kCounterMax the
  // counter stays where it is.
  int32_t& counter = GetGameData().recordStats[kComposeStat];
  counter = std::min(counter + 1, game::state::kCounterMax);
}
int32_t GetComposeCount() { return GetGameData().recordStats[kComposeStat]; }
int32_t GetStoryStage() { return GetGameData().GetOverLimitsMaxLevel(); }

// ---- cooking -------------------------------------------------------------------------

int32_t GetCookWord6(int32_t i) { return GetCookData().Field(i, RecipeField::kRevive); }
int32_t GetCookWord7(int32_t i) { return GetCookData().Field(i, RecipeField::kCures); }
int32_t GetCookWord8(int32_t i) { return GetCookData().Field(i, RecipeField::kLiked); }
int32_t GetCookWord9(int32_t i) { return GetCookData().Field(i, RecipeField::kDisliked); }
int32_t GetCookWord48(int32_t i) { return GetCookData().Field(i, RecipeField::kEffectKind); }
int32_t GetCookWord49(int32_t i) { return GetCookData().Field(i, RecipeField::kEffectValue); }
int32_t GetCookWord4(int32_t i) { return GetCookData().Field(i, RecipeField::kHp); }
int32_t GetCookWord5(int32_t i) { return GetCookData().Field(i, RecipeField::kTp); }
// The field holds a text id, not the text, so it goes through the text lookup.
std::string GetCookEffectText(int32_t i) { return Text(uint32_t(GetCookData().Field(i, RecipeField::kNameText + 8))); }
int32_t GetItemEffectWord116(int32_t id, int32_t e) { return RecipeWord(id, e, 15); }

int32_t GetCookFlag() { return GetGameData().GetCookFlag(); }
// The value is reduced to 0 or 1 before the cast; cast directly, 256 would become 0.
void SetCookFlag(int32_t value) { GetGameData().SetCookFlag(uint8_t(value != 0 ? 1 : 0)); }
// Go by the parameters here, not the names: this returns the character stored by
// SetCookLastRecipe, and GetCookRecord returns the recipe stored by SetCookLastCook.
int32_t GetBestRecipe() { return GetGameData().GetLastCook(); }
void SetCookLastRecipe(int32_t chara) { GetGameData().SetLastCook(chara); }
int32_t GetCookRecord() { return GetGameData().GetLastRecipe(); }
void SetCookLastCook(int32_t recipe) { GetGameData().SetLastRecipe(recipe); }
int32_t GetCounter(int32_t slot) { return GetGameData().GetCounter(slot); }
int32_t GetCookCount(int32_t slot) { return GetGameData().GetCookCount(slot); }
// A shortcut slot is a pair: this call stores its recipe and SetCounterB its character.
void SetCounterA(int32_t slot, int32_t recipe) { GetGameData().SetCounter(slot, recipe); }
void SetCounterB(int32_t slot, int32_t chara) { GetGameData().SetCookCount(slot, chara); }

// The answer is CanCook's, for a table row that is first turned into a recipe id. The call also
// leaves the ingredient records that the GetCookResult functions read, so it has to come before
// them.
bool LearnRecipe(int32_t i, int32_t cook) {
  if (i <= 0 || i >= GetCookData().GetCount()) {
    // Row 0 stands for no recipe: no ingredient records.
    ::CanCook(0, 0);
    return false;
  }
  return ::CanCook(GetCookData().GetRecipeId(i), cook);
}
int32_t GetCookResultCount() { return ::GetIngredientCount(); }
// An ingredient is either a category or one item. This text is filled for a category and the item
// name below for an item, so a caller can ask for both and show the one that isn't empty.
std::string GetCookResultText(int32_t a) {
  const CookIngredientEntry* e = Ingredient(a);
  return e && e->isCategory ? Text(e->nameText) : "";
}
std::string GetCookResultItemName(int32_t a) {
  const CookIngredientEntry* e = Ingredient(a);
  return e && !e->isCategory ? GetItemName(e->item) : "";
}
int32_t GetCookResultItem(int32_t a) { return Ingredient(a) && !Ingredient(a)->isCategory ? Ingredient(a)->item : 0; }
int32_t GetCookResultWord10(int32_t a) { return Ingredient(a) ? Ingredient(a)->category : 0; }
int32_t GetCookResultWord11(int32_t a) { return Ingredient(a) ? Ingredient(a)->needed : 0; }
int32_t GetCookResultWord12(int32_t a) { return Ingredient(a) ? Ingredient(a)->held : 0; }
int32_t GetCookResultWord13(int32_t a) { return Ingredient(a) && Ingredient(a)->isCategory ? 1 : 0; }

bool GetCookStateFlag() { return GetCookState().success; }
bool GetCookStateFlag2() { return GetCookState().success; }
// This is the HP result of the last cooking, not the selection that SetCookLastRecipe stores; the
// next function gives the TP result.
int32_t GetCookLastRecipe() { return GetCookState().hpResult; }
int32_t GetCookLastCook() { return GetCookState().tpResult; }
int32_t GetCookStateWord2() { return GetCookState().recipe; }
int32_t GetCookStateWord6() { return GetCookState().penalty; }
// The recipe number counts only while the learned mark is set; otherwise the answer is 0.
int32_t GetCookStateValue() { return GetCookState().learned ? GetCookState().learnedRecipe : 0; }
// The size isn't read from anywhere: entries are counted from 0 up to the first null.
int32_t GetCookListSize() {
  int32_t n = 0;
  while (GetConsumedItem(n)) ++n;
  return n;
}
int32_t GetCookEffectWord0(int32_t i) { return GetConsumedItem(i) ? GetConsumedItem(i)->first : 0; }
int32_t GetCookEffectWord1(int32_t i) { return GetConsumedItem(i) ? GetConsumedItem(i)->second : 0; }

// ---- grade points ----------------------------------------------------------------------

float GetFloatRecord() { return GetGameData().GetGrade(); }
void SetFloatRecord(float value) { GetGameData().SetGrade(value); }
// The leading :: is needed. Without it the name would find this function itself and the call would
// never end.
void CarryOverPartyData() { ::CarryOverPartyData(); }
bool CarryOverGameData() { return ::CarryOverGameData(); }

}  // namespace MenuIF
