// Cooking: the recipe table (CCookData, "sim:/menu/CookData.bin": 16-byte
// header with the record count at 12, then 236-byte records; row 0 is the
// placeholder every failed lookup returns), the check of a cook and the
// ingredients, one attempt with its roll, healing, meal effect, discovery
// and mastery, and the ingredients it uses up.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"

namespace game::state {

inline constexpr uint32_t kRecipeSize = 236;
inline constexpr uint32_t kRecipeHeaderSize = 16;

// Byte offsets of a recipe's fields.
struct RecipeField {
  static constexpr uint32_t kId = 0, kNameText = 4, kHp = 16, kTp = 20, kRevive = 24, kCures = 28, kLiked = 32,
                            kDisliked = 36, kGoodCook = 40, kBadCook = 44, kDiscoverers = 48, kDiscovered = 72,
                            kCategories = 96, kItems = 120, kCategoryCounts = 144, kItemCounts = 168, kEffectKind = 192,
                            kEffectValue = 196, kEffectTime = 200, kIcon = 204;
};

}  // namespace game::state

class CCookData {
 public:
  // A table whose count does not fit its file is refused.
  static base::Result<CCookData> Parse(std::vector<uint8_t> image);
  CCookData() = default;
  virtual ~CCookData() = default;
  CCookData(CCookData&&) = default;
  CCookData& operator=(CCookData&&) = default;

  int32_t GetCount() const { return count_; }
  int32_t FindIndex(int32_t id) const;
  int32_t GetRecipeId(int32_t row) const;
  const uint8_t* GetRecipe(int32_t row) const;
  const uint8_t* Find(int32_t id) const { return GetRecipe(FindIndex(id)); }
  int32_t Field(int32_t row, uint32_t offset) const;

 private:
  std::vector<uint8_t> image_;
  int32_t count_ = 0;
};

struct CookState {
  int32_t hpResult = 0;
  int32_t tpResult = 0;
  int32_t recipe = 0;
  bool success = false;
  int32_t learnedRecipe = 0;
  bool learned = false;
  int32_t penalty = 0;
};

struct CookIngredientEntry {
  int32_t item = 0;  // 0 for a category entry
  uint32_t nameText = 0;
  int32_t category = 0;
  int32_t needed = 0;
  int32_t held = 0;
  bool isCategory = false;
  std::vector<int32_t> candidates;  // one item id per unit held
};

// The recipe table (empty until CreateCookData loads it; never null).
CCookData& GetCookData();
void CreateCookData();
base::Status CreateCookDataChecked();
void DeleteCookData();
void SetCookData(CCookData table);

bool CanCook(int32_t recipe, int32_t cook);
bool TryCook(int32_t cook, int32_t recipe);
void ConsumeIngredients();
const CookIngredientEntry* GetIngredientEntry(int32_t i);
int32_t GetIngredientCount();
// {item id, count} of the last attempt; null out of range.
const std::pair<int32_t, int32_t>* GetConsumedItem(int32_t i);
CookState& GetCookState();
