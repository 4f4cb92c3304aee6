// The recipe table and cooking. An ingredient unit is counted once: item
// entries take their units first, category entries count (and use up)
// only the units left over.
#include "game/state/cook_data.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

using namespace game::state;

namespace {

CCookData gCook;
CookState gState;
// Filled by CanCook and read by ConsumeIngredients, so the two must run in that order for the same
// recipe. Pointers from GetIngredientEntry last only until the next CanCook that rebuilds the
// list.
std::vector<CookIngredientEntry> gIngredients;
// Pairs of item id and count from the last ConsumeIngredients; they stay readable until it runs
// again.
std::vector<std::pair<int32_t, int32_t>> gConsumed;

// "sim:/menu/CookData.bin": the file layer adds the device.
constexpr const char* kCookFile = "menu/CookData.bin";

uint32_t CategoryText(int32_t code) {
  // The text numbers don't follow the order of the codes (46 comes before 44), so a plain offset
  // can't replace the switch.
  switch (code) {
    case 41: return 30088;
    case 42: return 30089;
    case 43: return 30090;
    case 46: return 30091;
    case 44: return 30092;
    case 47: return 30093;
    case 45: return 30094;
    default: return 0;
  }
}

// Multiplies in 64 bits and truncates toward zero: 60 percent of 30 is 18.
int32_t Pct(int32_t v, int32_t p) { return int32_t(int64_t(v) * p / 100); }

}  // namespace

base::Result<CCookData> CCookData::Parse(std::vector<uint8_t> image) {
  if (image.size() < kRecipeHeaderSize) return base::Error::At("recipe file shorter than its header", image.size());
  const uint32_t count = base::LoadU32LE(&image[12]);
  // Dividing the remaining size, rather than multiplying the count, means a huge count can't
  // overflow past the check. The size test above keeps the subtraction from wrapping.
  if (count > (image.size() - kRecipeHeaderSize) / kRecipeSize)
    return base::Error::At("recipe count past the end of the file", 12);
  CCookData t;
  t.image_ = std::move(image);
  t.count_ = int32_t(count);
  return t;
}

// Row 0 is never searched, because 0 is the answer for an unknown id. With duplicate ids the
// lowest row wins.
int32_t CCookData::FindIndex(int32_t id) const {
  for (int32_t row = 1; row < count_; ++row)
    if (GetRecipeId(row) == id) return row;
  return 0;
}
const uint8_t* CCookData::GetRecipe(int32_t row) const {
  return row >= 0 && row < count_ ? &image_[kRecipeHeaderSize + size_t(row) * kRecipeSize] : nullptr;
}
int32_t CCookData::GetRecipeId(int32_t row) const { return Field(row, RecipeField::kId); }
// Gives 0 for a bad row or an offset that would leave the record, so callers can't tell this from
// a stored 0.
int32_t CCookData::Field(int32_t row, uint32_t offset) const {
  const uint8_t* r = GetRecipe(row);
  return r && offset + 4 <= kRecipeSize ? int32_t(base::LoadU32LE(r + offset)) : 0;
}

CCookData& GetCookData() { return gCook; }
void SetCookData(CCookData table) { gCook = std::move(table); }

base::Status CreateCookDataChecked() {
  // The old table goes first, so a failed load leaves an empty table and not the previous one.
  gCook = CCookData{};
  uint32_t size = 0;
  base::Result<void*> data = LoadFileWithReason(kCookFile, &size, false, false);
  if (!data) return data.error().In(kCookFile);
  std::vector<uint8_t> image(static_cast<uint8_t*>(*data), static_cast<uint8_t*>(*data) + size);
  // The bytes are already copied into image, so the buffer is released before parsing and no parse
  // error can leak it.
  MemFree(*data);
  base::Result<CCookData> t = CCookData::Parse(std::move(image));
  if (!t) return t.error().In(kCookFile);
  gCook = std::move(*t);
  return {};
}

void CreateCookData() {
  base::Status s = CreateCookDataChecked();
  if (!s) DebugPrintf("recipe table refused: %s\n", s.error().ToString().c_str());
  DebugPrintf("recipe table: %d records\n", gCook.GetCount());
}

void DeleteCookData() { gCook = CCookData{}; }

CookState& GetCookState() { return gState; }
const CookIngredientEntry* GetIngredientEntry(int32_t i) {
  return i >= 0 && i < int32_t(gIngredients.size()) ? &gIngredients[size_t(i)] : nullptr;
}
int32_t GetIngredientCount() { return int32_t(gIngredients.size()); }
const std::pair<int32_t, int32_t>* GetConsumedItem(int32_t i) {
  return i >= 0 && i < int32_t(gConsumed.size()) ? &gConsumed[size_t(i)] : nullptr;
}

// A cook of 0 or less skips the cook's own conditions and tests ingredients alone. Otherwise the
// cook must be in the party, alive and free of ailment bits 1 to 3.
bool CanCook(int32_t recipe, int32_t cook) {
  CGameData& g = GetGameData();
  if (cook > 0) {
    const CPCStatus* s = GetPCStatus(cook);
    if (!s || !g.IsInParty(cook) || s->GetHp() < 1 || (s->GetAilmentBits() & 0xE) != 0) return false;
  }
  // A refused cook returns before this point and leaves the previous list in place.
  gIngredients.clear();
  const int32_t row = gCook.FindIndex(recipe);
  if (row == 0) return false;
  const CItemData& items = GetItemData();
  // Units the item entries take.
  std::map<int32_t, int32_t> taken;
  std::vector<CookIngredientEntry> itemEntries;
  for (uint32_t i = 0; i < 6; ++i) {
    const int32_t id = gCook.Field(row, RecipeField::kItems + 4 * i);
    if (id == 0) continue;
    CookIngredientEntry e;
    e.item = id;
    const uint8_t* r = items.GetRecordById(id);
    e.category = r ? int32_t(base::LoadU32LE(r + ItemField::kCategory)) : 0;
    // A negative count in the file needs nothing (and gives nothing back).
    e.needed = std::max(0, gCook.Field(row, RecipeField::kItemCounts + 4 * i));
    // Units claimed by earlier entries don't count again. With 5 held and two entries needing 3 of
    // the same item, the first sees 5 free, the second only 2, and the recipe fails.
    const int32_t free = std::max(0, g.GetItemCount(id) - taken[id]);
    e.held = free;
    taken[id] += std::min(free, e.needed);
    itemEntries.push_back(std::move(e));
  }
  for (uint32_t i = 0; i < 6; ++i) {
    const int32_t code = gCook.Field(row, RecipeField::kCategories + 4 * i);
    if (code == 0) continue;
    CookIngredientEntry e;
    e.nameText = CategoryText(code);
    e.category = code;
    e.needed = std::max(0, gCook.Field(row, RecipeField::kCategoryCounts + 4 * i));
    e.isCategory = true;
    for (int32_t r = 1; r < items.GetRowCount(); ++r) {
      const uint8_t* rec = items.GetRecord(r);
      if (!rec || int32_t(base::LoadU32LE(rec + ItemField::kCategory)) != code) continue;
      const int32_t id = items.GetId(r);
      const int32_t free = std::max(0, g.GetItemCount(id) - taken[id]);
      // One candidate per unit, not per item: 3 free units of one item and 2 of another make 5
      // candidates, so the list size is the held count.
      for (int32_t u = 0; u < free; ++u) e.candidates.push_back(id);
    }
    e.held = int32_t(e.candidates.size());
    gIngredients.push_back(std::move(e));
  }
  // Item entries are worked out first, to claim their units, but are listed after the category
  // entries.
  for (CookIngredientEntry& e : itemEntries) gIngredients.push_back(std::move(e));
  bool enough = true;
  for (const CookIngredientEntry& e : gIngredients) enough = enough && e.held >= e.needed;
  return enough;
}

// Picks random units for the category entries and exact counts for the item entries, then removes
// them all from the stock. It doesn't check that there is enough, so CanCook must have returned
// true.
void ConsumeIngredients() {
  gConsumed.clear();
  for (const CookIngredientEntry& e : gIngredients) {
    if (!e.isCategory) continue;
    const int32_t d = int32_t(e.candidates.size()), c = e.needed;
    if (c <= 0 || d <= 0) continue;
    // Each pick moves forward by 1 to step places, so no unit is picked twice. With 7 candidates
    // and 3 needed, step is 2 and the last index is at most 5, which always leaves room for all
    // three picks.
    const int32_t step = std::max(d / c, 1);
    int32_t index = -1;
    for (int32_t k = 0; k < c; ++k) {
      index += engine::rand() % step + 1;
      if (index < d) gConsumed.emplace_back(e.candidates[size_t(index)], 1);
    }
  }
  for (const CookIngredientEntry& e : gIngredients)
    if (!e.isCategory) gConsumed.emplace_back(e.item, e.needed);
  for (const auto& [id, count] : gConsumed) GetItemData().AddCount(id, -count, false);
}

// Returns false without side effects on the meal state when CanCook refuses; true means that
// cooking took place, while gState.success tells whether the dish worked.
bool TryCook(int32_t cook, int32_t recipe) {
  if (!CanCook(recipe, cook)) return false;
  CGameData& g = GetGameData();
  g.SetCookFlag(1);
  gState.recipe = recipe;
  gState.learnedRecipe = 0;
  gState.learned = false;
  gState.penalty = 0;
  CPCStatus* cookStatus = GetPCStatus(cook);
  const int32_t asked = recipe;
  // Cook 7 always succeeds and always makes recipe 42. The ingredients, mastery and experience
  // still follow the recipe that was asked for.
  const bool forced = cook == 7;
  const int32_t made = forced ? 42 : recipe;
  if (forced) gState.recipe = 42;
  const int32_t askedRow = gCook.FindIndex(asked);
  const int32_t row = gCook.FindIndex(made);
  const int32_t mastery = cookStatus ? cookStatus->GetCookLevel(asked) : 0;
  // Character id 1 is bit 0. Ids outside 1 to 32 get no bit, which avoids an invalid shift and
  // matches neither cook list.
  const uint32_t cookBit = cook >= 1 && cook <= 32 ? 1u << (cook - 1) : 0;
  // Only full hundreds of mastery count: 250 gives 2 * 10 + 50 = 70, which a good cook raises to
  // 105 and a bad one lowers to 56.
  int32_t chance = (mastery / 100) * 10 + 50;
  if (uint32_t(gCook.Field(askedRow, RecipeField::kGoodCook)) & cookBit)
    chance = int32_t(float(chance) * 1.5f);
  else if (uint32_t(gCook.Field(askedRow, RecipeField::kBadCook)) & cookBit)
    chance = int32_t(float(chance) * 0.8f);
  if (cookStatus) chance += cookStatus->GetParam7() / 5;
  if (g.GetItemCount(734) >= 1) chance += 5;
  // Halved after all the bonuses, so they count half for cook 8 as well.
  if (cook == 8) chance = chance * 50 / 100;
  // The roll is 0 to 100, so a chance of 100 can still fail and 101 can't.
  const bool success = forced || engine::rand() % 101 < chance;
  const int32_t partyCount = g.GetPartyCount();
  if (success) {
    gState.success = true;
    g.SetMealEffect(gCook.Field(row, RecipeField::kEffectKind), gCook.Field(row, RecipeField::kEffectValue),
                    gCook.Field(row, RecipeField::kEffectTime) * 60);
    gState.hpResult = gCook.Field(row, RecipeField::kHp);
    gState.tpResult = gCook.Field(row, RecipeField::kTp);
    const CPCStatus* five = GetPCStatus(5);
    if (five->IsSkillActive(254)) {
      const TableRecord skill = FindSkill(254);
      if (skill.Trunc(SkillWords::kValue1) > engine::rand() % 101) {
        const int64_t y = skill.Trunc(SkillWords::kValue2);
        // The second skill value is a percentage: 150 turns a result of 20 into 30. The product is
        // formed in 64 bits and clamped before narrowing.
        gState.hpResult = int32_t(std::clamp<int64_t>(gState.hpResult * y / 100, INT32_MIN, INT32_MAX));
        gState.tpResult = int32_t(std::clamp<int64_t>(gState.tpResult * y / 100, INT32_MIN, INT32_MAX));
      }
    }
    if (!forced) {
      // Each of the latest meals, up to three, that was the same dish costs 10 points, and the
      // first different one ends the count. This meal joins the history only at the end, so it
      // doesn't count against itself.
      int32_t previous = made;
      for (int32_t i = 0; i < 3; ++i) {
        const int32_t* h = g.GetCookHistory(i);
        if (!h || previous == 0 || h[1] != previous) break;
        gState.penalty -= 10;
        previous = h[1];
      }
    }
    const uint32_t liked = uint32_t(gCook.Field(row, RecipeField::kLiked));
    const uint32_t disliked = uint32_t(gCook.Field(row, RecipeField::kDisliked));
    const bool revive = gCook.Field(row, RecipeField::kRevive) != 0;
    for (int32_t p = 0; p < partyCount; ++p) {
      CPCStatus* eater = GetPartyMemberStatus(p);
      if (!eater) continue;
      const uint32_t bit = 1u << (eater->GetCharaId() - 1);
      // The first match decides. After two repeats the penalty is -20: a neutral eater gets 80
      // percent and one who dislikes the dish 60, while cook 8's 200 and a liked dish's 120 ignore
      // the penalty.
      const int32_t factor = cook == 8          ? 200
                             : (liked & bit)    ? 120
                             : (disliked & bit) ? gState.penalty + 80
                                                : gState.penalty + 100;
      // Fallen members are skipped unless the recipe revives.
      if (eater->GetHp() > 0 || revive) {
        eater->HpPercentAdd(Pct(factor, gState.hpResult), true);
        eater->AddTpPercent(Pct(factor, gState.tpResult), true);
        eater->CureAilment(uint32_t(gCook.Field(row, RecipeField::kCures)));
      }
    }
    // Done after the loop, since the eaters' factors already contain the penalty and would
    // otherwise apply it twice.
    gState.hpResult = Pct(gState.hpResult, gState.penalty + 100);
    gState.tpResult = Pct(gState.tpResult, gState.penalty + 100);
  } else {
    gState.success = false;
    gState.hpResult = gState.tpResult = 1;
    for (int32_t p = 0; p < partyCount; ++p) {
      CPCStatus* eater = GetPartyMemberStatus(p);
      if (!eater || eater->GetHp() <= 0) continue;
      eater->HpPercentAdd(1, true);
      eater->AddTpPercent(1, true);
    }
  }
  ConsumeIngredients();
  // Rebuilds the ingredient list from the reduced stock, so it must follow ConsumeIngredients,
  // which needs the old list. The result is not used.
  CanCook(asked, cook);
  if (success && cookStatus) {
    // Mastery 250 gives a limit of 18, met by rolls 0 to 18, which is 19 percent.
    if (engine::rand() % 100 <= (mastery / 100) * 8 + 2) {
      for (uint32_t i = 0; i < 6; ++i) {
        if (gCook.Field(row, RecipeField::kDiscoverers + 4 * i) != cook) continue;
        const int32_t found = gCook.Field(row, RecipeField::kDiscovered + 4 * i);
        if (!g.IsRecipeLearned(found)) {
          g.SetRecipeLearned(found, true);
          gState.learnedRecipe = found;
          gState.learned = true;
        }
        // The first slot naming this cook ends the search, even if its recipe was already known.
        break;
      }
    }
  }
  if (cookStatus) {
    // Adds 10 to 30, after a failed dish too.
    cookStatus->AddCookLevel(asked, engine::rand() % 21 + 10);
    cookStatus->AddCookTimes(1);
  }
  // Stores the mastery read before this meal's gain, and the dish made, which is what the repeat
  // penalty compares.
  g.PushCookHistory(cook, made, success ? 1 : 0, mastery);
  g.ClearFramesSinceCooking();
  for (int32_t p = 0; p < partyCount; ++p) {
    CPCStatus* m = GetPartyMemberStatus(p);
    if (m && m->GetHp() > 0) m->Recompute(true, true);
  }
  return true;
}
