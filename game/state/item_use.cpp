// Equipping items on members, the use rules of items used on members and
// of the special items, and the result list that tells the menu what a
// special item gave.
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "engine/crt.h"
#include "engine/sysflag.h"
#include "game/state/game_data.h"
#include "game/state/item_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

using namespace game::state;

namespace {

// Filled by UseSpecial and read by the menu through GetItemResult. UseItem empties it only for use
// classes other than 0 and 1, so after a plain healing item the list of an earlier special item is
// still there.
std::vector<std::pair<int32_t, int32_t>> gResults;
// Set at the start of every UseItem call, refused ones included, so it belongs to the latest call
// whether or not that call succeeded.
std::string gLastMessage;

// A missing hook or a null text gives an empty string; building a std::string from a null pointer
// would be undefined.
std::string Text(uint32_t id) {
  const GameDataHooks& h = GetGameDataHooks();
  const char* t = h.textById ? h.textById(id) : nullptr;
  return t ? std::string(t) : std::string();
}

// A null record reads as 0 in every field, so the callers need no check of their own.
int32_t Field(const uint8_t* r, uint32_t at) { return r ? int32_t(base::LoadU32LE(r + at)) : 0; }
// Column c is the 32-bit word at offset 76 + 4 * c; column 3, for example, is at 88.
int32_t Column(const uint8_t* r, int32_t c) { return Field(r, ItemField::kParams + 4 * uint32_t(c)); }

// Swaps the piece in one slot: the old one goes back to the held items, the new one is taken from
// them. It does not check that the item is held or fits the member, so the caller must have done
// so. The result is true even when the character has no status.
bool Equip(int32_t slot, int32_t item, int32_t chara, bool keep) {
  CPCStatus* s = GetPCStatus(chara);
  if (!s) return true;
  CItemData& items = GetItemData();
  // Read before SetEquip overwrites the slot, or the old piece would be lost. Zero means the slot
  // was empty and nothing goes back.
  const int32_t old = s->GetEquip(slot);
  if (old != 0) items.AddHeldCount(items.GetIndex(old), 1, false);
  s->SetEquip(slot, item);
  // Has to follow SetEquip so that the values are computed with the new piece. Note that keep is
  // passed on negated.
  s->Recompute(true, !keep);
  items.AddHeldCount(items.GetIndex(item), -1, true);
  return true;
}

struct Grant {
  int32_t item, count;
};

// Gives (or with apply=false only lists) a set of items.
void GiveItems(bool apply, std::initializer_list<Grant> grants) {
  // The result list is filled in both modes, so a query can show what the item would give. Only
  // apply changes the held counts.
  for (const Grant& g : grants) {
    AddItemResult(g.item, g.count);
    if (apply) GetItemData().AddCount(g.item, g.count, true);
  }
}
void GiveEach(bool apply, std::initializer_list<int32_t> ids, int32_t count) {
  for (int32_t id : ids) {
    AddItemResult(id, count);
    if (apply) GetItemData().AddCount(id, count, true);
  }
}
// Gives one of each without adding to the result list, so the menu is not told about these items.
void GiveQuiet(bool apply, std::initializer_list<int32_t> ids) {
  if (apply)
    for (int32_t id : ids) GetItemData().AddCount(id, 1, true);
}
void Recipes(bool apply, std::initializer_list<int32_t> ids) {
  if (apply)
    for (int32_t id : ids) GetGameData().SetRecipeLearned(id, true);
}
// Both ends are included: 36 to 40 teaches five recipes.
void RecipeRange(bool apply, int32_t first, int32_t last) {
  if (apply)
    for (int32_t id = first; id <= last; ++id) GetGameData().SetRecipeLearned(id, true);
}
void Titles(bool apply, int32_t chara, std::initializer_list<int32_t> ids) {
  CPCStatus* s = GetPCStatus(chara);
  if (apply && s)
    for (int32_t t : ids) s->LearnTitle(t);
}
void Skills(bool apply, int32_t chara, std::initializer_list<int32_t> ids) {
  CPCStatus* s = GetPCStatus(chara);
  if (apply && s)
    for (int32_t k : ids) s->LearnSkill(k, true, false);
}
// Raises characters 1 to 9 alike, whether or not they are in the party.
void RaiseLevels(bool apply, int32_t by) {
  if (!apply) return;
  for (int32_t k = 1; k <= 9; ++k) GetPCStatus(k)->SetLevel(GetPCStatus(k)->GetLevel() + by);
}
// Only ever raises the level: with a target of 10, level 5 becomes 10 and level 12 stays 12.
void RaiseCompletion(bool apply, int32_t level) {
  if (apply && GetGameData().GetCompLevel() < level) GetGameData().SetCompLevel(level);
}

// Returns whether the item can be used now. With apply false nothing changes except the result
// list. No character is passed in, so effects on a member go to the character fixed by the item
// id, not to the one chosen in the menu.
bool UseSpecial(bool apply, int32_t item) {
  const StatusHooks& h = GetStatusHooks();
  CGameData& g = GetGameData();
  switch (item) {
    case 21:
    case 22:
    case 756: {
      const int32_t type = item == 21 ? 1 : item == 22 ? 2 : 3;
      // Refused while the same type is active; another type does not block it. Without the hook no
      // type counts as active.
      if (h.isBottleActive && h.isBottleActive(type)) return false;
      if (apply && h.startBottle) h.startBottle(type);
      return true;
    }
    case 758:
    case 759:
    case 760:
    case 761: {
      // Needs system flag 12 set, flag 20 clear and no camp under way. The test comes before the
      // apply branch, so a query gives the same answer as a real use.
      if (!GetSystemFlag(12) || GetSystemFlag(20) || g.data.campFlag) return false;
      if (apply) {
        g.data.campFlag = 1;
        // The four ids give 25, 50, 75 and 100: item 760, for example, is 25 * 3 = 75.
        if (h.startCamp) h.startCamp(25 * (item - 757));
      }
      return true;
    }
    case 1670:
      GiveItems(apply, {{1, 15}, {2, 15}, {3, 10}, {4, 10}, {5, 10}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}});
      return true;
    case 1671:
      // Covers ids 26 to 39 in pairs, ten of each even id and five of each odd one: i = 0 gives 26
      // and 27, i = 6 gives 38 and 39.
      for (int32_t i = 0; i <= 6; ++i) {
        AddItemResult(26 + 2 * i, 10);
        AddItemResult(27 + 2 * i, 5);
        if (apply) {
          GetItemData().AddCount(26 + 2 * i, 10, true);
          GetItemData().AddCount(27 + 2 * i, 5, true);
        }
      }
      return true;
    case 1672:
    case 1692:
    case 1693:
    case 1694: RaiseLevels(apply, 5); return true;
    case 1673:
    case 1695:
    case 1696:
    case 1697: RaiseLevels(apply, 10); return true;
    case 1679:
    case 1698:
    case 1699:
    case 1700:
      if (apply) g.AddDolm(300000);
      return true;
    case 1681:
      if (apply && h.addMiniGameValue) h.addMiniGameValue(0, 10000);
      return true;
    case 1684:
      Recipes(apply, {1, 2, 3, 4, 5, 6, 7, 9});
      GiveEach(apply, {558, 580, 574, 559, 589, 588, 590, 577, 575, 560, 579, 567, 568, 570, 569, 578, 587, 586}, 15);
      return true;
    case 1685: GiveEach(apply, {1028, 1029, 601, 1031}, 10); return true;
    case 1686:
      RaiseCompletion(apply, 10);
      GiveEach(apply, {645, 783, 1109, 838,  790,  598,  1110, 1106, 1107, 845, 840,
                       841, 842, 843,  1131, 1132, 1157, 1158, 1186, 1187, 782, 780},
               10);
      return true;
    case 1687:
      RaiseCompletion(apply, 14);
      GiveEach(apply, {1522, 1100, 1101, 782,  1125, 790, 1176, 1127, 1124, 1109, 838,  1130, 845,  777, 847,
                       1120, 1114, 1520, 1521, 622,  623, 1188, 1189, 1190, 642,  1153, 1155, 1104, 846, 1156},
               5);
      return true;
    case 1688:
      // The longest list of all: 37 ids here and two more below make 39 results, which fits the 64
      // entries reserved in ClearItemResults.
      RaiseCompletion(apply, 17);
      GiveEach(apply, {1138, 1131, 1124, 794,  780,  1154, 1165, 1148, 1146, 1147, 1191, 1192, 840,
                       838,  1106, 1107, 1126, 622,  623,  645,  1168, 1169, 1142, 1143, 786,  1668,
                       1170, 1171, 1172, 1173, 1174, 1175, 1164, 1162, 1163, 1166, 1119},
               3);
      GiveItems(apply, {{1515, 1}, {1516, 1}});
      return true;
    case 1689:
      // Titles and quiet items leave no results, so this item succeeds with an empty result list.
      // The same holds for the other items built this way.
      Titles(apply, 1, {4, 6, 9});
      GiveQuiet(apply, {1045, 1049, 1053});
      return true;
    case 1730:
      Titles(apply, 2, {56, 57, 59});
      GiveQuiet(apply, {1054, 1056, 1058});
      return true;
    case 1731:
      Titles(apply, 3, {106, 109, 110});
      GiveQuiet(apply, {1063, 1053, 1066});
      return true;
    case 1732:
      Titles(apply, 4, {154, 155, 164});
      GiveQuiet(apply, {1076, 1077, 1079});
      return true;
    case 1733:
      Titles(apply, 5, {204, 206, 213});
      GiveQuiet(apply, {1084, 1085, 1087});
      return true;
    case 1734:
      Titles(apply, 6, {255, 256, 260});
      GiveQuiet(apply, {1070, 1071, 1703});
      return true;
    case 1735: GiveQuiet(apply, {1090, 1091, 1643, 1644, 1645, 1646, 1647, 1704, 1843, 1844}); return true;
    case 1743: GiveItems(apply, {{758, 15}, {759, 10}, {760, 5}, {761, 3}}); return true;
    case 1744: GiveEach(apply, {668, 665, 667, 734, 657}, 1); return true;
    case 1745:
      GiveEach(apply, {40, 17, 18, 19, 23, 24, 1742}, 10);
      GiveItems(apply, {{41, 3}, {42, 3}});
      return true;
    // Each of these items belongs to one character: 1746 to 1752 teach characters 1 to 7, and 1963
    // and 1964 teach 8 and 9.
    case 1746: Skills(apply, 1, {1, 62, 54, 305, 53, 91}); return true;
    case 1747: Skills(apply, 2, {24, 27, 54, 305, 53, 91}); return true;
    case 1748: Skills(apply, 3, {1, 54, 305, 53, 166, 91}); return true;
    case 1749: Skills(apply, 4, {24, 54, 305, 53, 30, 91}); return true;
    case 1750: Skills(apply, 5, {50, 65, 305, 32, 68, 91}); return true;
    case 1751: Skills(apply, 6, {27, 65, 305, 69, 273, 91}); return true;
    case 1752: Skills(apply, 7, {24, 50, 54, 305, 53, 91}); return true;
    case 1963: Skills(apply, 8, {10, 39, 27, 2, 5, 13}); return true;
    case 1964: Skills(apply, 9, {411, 30, 27, 89, 39, 91}); return true;
    case 1753:
      // Together the three calls teach 11 to 35 except 14, 19 and 34.
      Recipes(apply, {11, 12, 13, 15, 16, 17, 18});
      RecipeRange(apply, 20, 33);
      Recipes(apply, {35});
      GiveEach(apply, {591, 593, 558, 580, 571, 574, 559, 573, 589, 588, 572, 565, 590, 577,
                       575, 560, 579, 576, 567, 566, 592, 568, 570, 569, 578, 564, 586, 587},
               15);
      return true;
    case 1754:
      RecipeRange(apply, 36, 40);
      GiveEach(apply, {589, 590, 581, 582, 583, 584, 585, 1036}, 15);
      return true;
    case 1755: GiveItems(apply, {{1, 10}, {2, 10}, {3, 5}, {4, 5}}); return true;
    case 1965:
      Titles(apply, 8, {356, 357, 353});
      GiveQuiet(apply, {1861, 1895, 1865});
      return true;
    case 1966:
      Titles(apply, 9, {413, 406, 405});
      GiveQuiet(apply, {1848, 1856, 1885});
      return true;
    // An unknown id counts as not usable, so UseItem neither consumes it nor marks it as used.
    default: return false;
  }
}

}  // namespace

bool EquipItem(int32_t item, int32_t chara, bool keep) { return Equip(0, item, chara, keep); }
bool EquipItemSlot1(int32_t item, int32_t chara, bool keep) { return Equip(1, item, chara, keep); }
bool EquipItemSlot2(int32_t item, int32_t chara, bool keep) { return Equip(2, item, chara, keep); }
bool EquipItemSlot3(int32_t item, int32_t chara, bool keep) { return Equip(3, item, chara, keep); }
bool EquipItemSlot4(int32_t item, int32_t chara, bool keep) { return Equip(4, item, chara, keep); }

// Clearing keeps the capacity, so the reserve allocates only the first time.
void ClearItemResults() {
  gResults.clear();
  gResults.reserve(64);
}
void AddItemResult(int32_t item, int32_t count) { gResults.emplace_back(item, count); }
int32_t GetItemResultCount() { return int32_t(gResults.size()); }
// An index outside the list gives a pair of zeros instead of reading past the end.
std::pair<int32_t, int32_t> GetItemResult(int32_t i) {
  return i >= 0 && i < GetItemResultCount() ? gResults[size_t(i)] : std::pair<int32_t, int32_t>{0, 0};
}
std::string GetLastItemMessage() { return gLastMessage; }

// Checks (apply false) or carries out (apply true) an item on one member. Held counts are left to
// UseItem. The two modes test different things: applying refuses only a fallen member for an item
// that does not revive, while the full HP and TP tests, the ailment test and the guard test run
// only in a query. A caller that wants those refusals must query first.
bool ApplyItemToMember(bool apply, int32_t item, int32_t chara) {
  static constexpr int32_t kRandomItems[7] = {1, 2, 3, 4, 5, 6, 9};
  // The swap has to come before the record is read, since the effects are those of the drawn item.
  // A query keeps item 10 and is judged by its own columns. The parameter is a copy, so UseItem
  // still takes item 10 off the held count.
  if (apply && item == 10) item = kRandomItems[engine::rand() % 7];
  const uint8_t* r = GetItemData().GetRecordById(item);
  CPCStatus* s = GetPCStatus(chara);
  if (!s) return true;
  const int32_t conditions = Column(r, 1);
  const bool revive = (conditions & 1) != 0;
  if (apply) {
    if (!revive && s->GetHp() <= 0) return false;
    bool recovered = false, raised = false;
    if (Column(r, 3) != 0) s->HpPercentAdd(Column(r, 3), true), recovered = true;
    if (Column(r, 4) != 0) s->AddTpPercent(Column(r, 4), true), recovered = true;
    // The record and the status number their ailments differently, so each mask is paired with the
    // status bit at the same index. A column value of 130 (2 + 128) cures status bits 1 and 2.
    static constexpr uint32_t kMasks[7] = {2, 4, 8, 16, 32, 64, 128};
    static constexpr uint32_t kBits[7] = {1, 4, 8, 16, 32, 64, 2};
    const uint32_t cures = uint32_t(Column(r, 5));
    for (int i = 0; i < 7; ++i)
      if (cures & kMasks[i]) s->CureAilment(kBits[i]), recovered = true;
    if (Column(r, 6) != 0) s->SetGuardBits(0), recovered = true;
    // Gathered in the order used below: maximum HP, maximum TP, then five base parameters. Entry 2
    // + i goes with kParams[i], so column 8 raises parameter 3 and column 9 parameter 2.
    const int32_t raise[7] = {Column(r, 15), Column(r, 16), Column(r, 7), Column(r, 8),
                              Column(r, 9),  Column(r, 10), Column(r, 11)};
    if (raise[0] > 0) s->AddBaseMaxHp(raise[0]), raised = true;
    if (raise[1] > 0) s->AddBaseMaxTp(raise[1]), raised = true;
    static constexpr int32_t kParams[5] = {1, 3, 2, 4, 6};
    for (int i = 0; i < 5; ++i)
      if (raise[2 + i] > 0) s->AddBaseParam(kParams[i], raise[2 + i]), raised = true;
    // The two kinds of change need different recomputes; an item that both heals and raises runs
    // both, in this order.
    if (recovered) s->Recompute(true, true);
    if (raised) s->Recompute(false, true);
    // Runs once for each member reached, so a party-wide item of this category adds one per
    // member.
    if (Field(r, ItemField::kCategory) == 35) GetGameData().AddPartyDataF(1);
    return true;
  }
  // A revive needs a fallen member, everything else a living one.
  if (revive ? s->GetHp() > 0 : s->GetHp() <= 0) return false;
  // In battle (system flag 2) an item may be spent on a member who is already full.
  if (!revive && !GetSystemFlag(2)) {
    const bool hp = Column(r, 3) != 0, tp = Column(r, 4) != 0;
    const bool fullHp = s->GetHp() == s->GetMaxHp(), fullTp = s->GetTp() == s->GetMaxTp();
    if (hp && !tp && fullHp) return false;
    if (tp && !hp && fullTp) return false;
    // An item that restores both is refused only when both are full; full HP with missing TP still
    // allows it.
    if (hp && tp && fullHp && fullTp) return false;
  }
  // Bit 4 is tested before bit 2, so an item with both is judged by ailments alone.
  if (conditions & 4) return s->GetAilmentBits() != 0;
  if (conditions & 2) return s->GetGuardBits() != 0;
  return true;
}

// Entry point for the menus: apply false asks whether the item can be used, apply true uses it.
// Use class 0 works on members, class 1 always gives false, and the others go to the title branch
// or to UseSpecial.
bool UseItem(bool apply, int32_t item, int32_t chara) {
  gLastMessage = Text(30444);
  CItemData& items = GetItemData();
  if (items.GetHeldCount(item) < 1) return false;
  const uint8_t* r = items.GetRecordById(item);
  const int32_t target = GetItemTargetKind(item);
  const int32_t useClass = Field(r, ItemField::kUseClass);
  bool result = false;
  if (useClass == 0) {
    if (target == 1) {
      result = ApplyItemToMember(apply, item, chara);
    } else if (target == 2) {
      CGameData& g = GetGameData();
      int32_t n = g.GetPartyCount();
      // In battle only the first four party members are reached.
      if (GetSystemFlag(2)) n = std::min(n, 4);
      // The call stands to the left of the || on purpose: with result first, the evaluation would
      // stop after one success and the remaining members would get nothing. One success is enough
      // for the item to count as used.
      for (int32_t p = 0; p < n; ++p) result = ApplyItemToMember(apply, item, g.GetPartyMember(p)) || result;
    }
  } else if (useClass != 1) {
    // Cleared for queries as well, so repeated calls do not pile up entries.
    ClearItemResults();
    const int32_t category = Field(r, ItemField::kCategory);
    if (category == 3) {
      gLastMessage = Text(30543);
      const uint32_t mask = uint32_t(Field(r, ItemField::kCharaMask));
      for (int32_t k = 1; k <= 9; ++k) {
        // Bit k - 1 stands for character k: a mask of 5 picks characters 1 and 3. A character
        // whose party position is 9 is skipped, so the item fails if no one it names has another
        // position.
        if (!((mask >> (k - 1)) & 1) || GetGameData().GetPartyPosition(k) == 9) continue;
        result = true;
        if (apply) GetPartyMemberStatus(GetGameData().GetPartyPosition(k))->LearnTitle(Column(r, 0));
      }
    } else {
      if (category == 40) gLastMessage = Text(30543);
      result = UseSpecial(apply, item);
    }
  }
  // One piece goes per successful use, however many members it reached. A refused use or a query
  // leaves both the count and the used mark alone.
  if (apply && result) {
    items.AddHeldCount(items.GetIndex(item), -1, true);
    GetGameData().SetItemUsed(item, true);
  }
  return result;
}
