// The game state's commands on member records, the arts table, cooking,
// titles, books, the world map, synopses, battle settings and flags. A
// command naming a character without a member record does nothing and
// answers 0.
#include <algorithm>
#include <iterator>
#include <string>

#include "game/state/config_data.h"
#include "game/state/cook_data.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/state_command_access.h"
#include "game/state/state_commands.h"
#include "game/state/status_hooks.h"

namespace game::state::commands {
namespace {

CGameData& G() { return GetGameData(); }
const StateCommandHooks& H() { return GetStateCommandHooks(); }
// Takes the character from argument 0 and gives null when there is no member record, so each
// command tests the result before using it.
CPCStatus* M(const ScriptCall* c) { return GetPCStatus(A(c, 0)); }

// A missing hook and an unknown text both end as an empty string, which saves callers a null
// check.
std::string TextOf(uint32_t id) {
  const char* (*text)(uint32_t) = GetGameDataHooks().textById;
  const char* t = text ? text(id) : nullptr;
  return t ? t : "";
}

// ---- set_pc_param / get_pc_param ----

constexpr uint32_t kAilmentOf[7] = {1, 2, 4, 8, 16, 32, 64};  // selectors 22-28

// Stores one value by selector. Runs of neighbouring selectors are mapped to a slot or bit by
// subtraction, the rest go through the switch. The numbers must stay in step with GetPcValue,
// which reads the same selectors back.
void SetPcValue(CPCStatus* m, int32_t selector, int32_t v) {
  if (selector >= 7 && selector <= 10) {
    // Selectors 7-10 are arts slots 0-3.
    m->SetArtsValue(selector - 7, v, 0);
  } else if (selector >= 12 && selector <= 15) {
    // Selectors 12-15 are equipment slots 1-4, so 13 writes slot 2. The weapon (11) and SetEquip5
    // (31) have cases of their own in the switch.
    m->SetEquip(selector - 11, v);
  } else if (selector >= 22 && selector <= 28) {
    // Any value but 0 adds the ailment and 0 cures it, leaving the other bits alone. Selector 25
    // takes entry 3 of the table, bit 8.
    if (v != 0)
      m->AddAilment(kAilmentOf[selector - 22]);
    else
      m->CureAilment(kAilmentOf[selector - 22]);
  } else {
    switch (selector) {
      case 0: m->SetLevel(v); break;
      case 1: m->SetTitle(v); break;
      case 2: m->SetExp(v); break;
      case 3: m->SetHp(v); break;
      case 4: m->SetTp(v); break;
      case 5: m->SetBaseMaxHp(v); break;
      case 6: m->SetBaseMaxTp(v); break;
      case 11: m->SetWeapon(v); break;
      case 16: m->SetSkillPoints(v); break;
      case 17: m->SetMaxSkillPoints(v); break;
      case 18: m->SetBaseParam(7, v); break;
      case 21:
        // 127 is the sum of the seven bits in kAilmentOf, so this switches on everything that
        // selectors 22-28 switch singly.
        if (v != 0)
          m->AddAilment(127);
        else
          m->ClearAilments();
        break;
      case 29: m->SetCookTimes(v); break;
      case 30: m->SetBattleCounterA(v); break;
      case 31: m->SetEquip5(v); break;
      // Selectors 19 and 20 end up here with the unknown ones: they are counts that can only be
      // read.
      default: break;
    }
  }
  // The branches above break and never return, so the recomputation follows every write, including
  // one that stored nothing.
  m->Recompute(true, true);
}

// The reading side of SetPcValue, with the same selector ranges. It also answers 19 and 20, the
// skill counts, and gives 0 for an unknown selector.
int32_t GetPcValue(const CPCStatus* m, int32_t selector) {
  if (selector >= 7 && selector <= 10) return m->GetArtsValue(selector - 7, 0);
  if (selector >= 12 && selector <= 15) return m->GetEquip(selector - 11);
  if (selector >= 22 && selector <= 28) return m->TestAilment(kAilmentOf[selector - 22]) ? 1 : 0;
  switch (selector) {
    case 0: return m->GetLevel();
    case 1: return m->GetTitleId();
    case 2: return m->GetExp();
    case 3: return m->GetHp();
    case 4: return m->GetTp();
    case 5: return m->GetBaseMaxHp();
    case 6: return m->GetBaseMaxTp();
    case 11: return m->GetWeapon();
    case 16: return m->GetSkillPoints();
    case 17: return m->GetMaxSkillPoints();
    case 18: return m->GetParam7();
    case 19: return m->CountOwnSkills();
    case 20: return m->CountOwnSkillsAll();
    // The whole mask, where selectors 22-28 answer 0 or 1 for a single bit: with bits 1 and 64 set
    // this gives 65, while 22 and 28 give 1 each.
    case 21: return int32_t(m->GetAilmentBits());
    case 29: return m->GetCookTimes();
    case 30: return m->GetBattleCounterA();
    case 31: return m->GetEquip5();
    default: return 0;
  }
}

// ---- tables through hooks ----

bool IsUserOf(const TableRecord& arts, int32_t chara) {
  // An arts id that isn't in the table arrives as an empty record and has no users.
  if (!arts) return false;
  const int32_t count = arts.Word(ArtsWords::kLearnerCount);
  // The count comes from the record itself, so the loop also stops at the record's last word; a
  // count that is too large can't read past it. A count of 0 or less runs no round.
  for (int32_t k = 0; k < count && ArtsWords::kLearners + uint32_t(k) < arts.Words(); ++k)
    if (arts.Word(ArtsWords::kLearners + uint32_t(k)) == chara) return true;
  return false;
}

// Adds up the points of the titles that have been learned by the character they belong to. A title
// counts for its own character only, whoever asks.
int32_t TitlePoints() {
  const StateCommandHooks& h = H();
  if (!h.titleRows || !h.titleRow) return 0;
  int32_t total = 0;
  for (int32_t row = 0, rows = h.titleRows(); row < rows; ++row) {
    int32_t id = 0, chara = 0, points = 0;
    // Rows that can't be read and rows without a character (0 or less) give no points.
    if (!h.titleRow(row, &id, &chara, &points) || chara <= 0) continue;
    const CPCStatus* m = GetPCStatus(chara);
    // The character may have no member record, hence the null test. SumClamped takes the place of
    // a plain addition, which could overflow with large point values.
    if (m && m->IsTitleLearned(id)) total = SumClamped(total, points);
  }
  return total;
}

// The synopsis record of `id` (words 1-4); false when the table has none.
bool FindSynopsis(int32_t id, int32_t words[4]) {
  const StateCommandHooks& h = H();
  // Without both hooks no id is known, so set_synopsis_id changes nothing and the two getters
  // answer 0.
  if (!h.synopsisRows || !h.synopsisRow) return false;
  for (int32_t row = 0, rows = h.synopsisRows(); row < rows; ++row) {
    int32_t rowId = 0;
    // Each row is read into the caller's array before its id is compared, so after a miss the
    // words may be those of another row. Use them only when the result is true. If an id occurs
    // twice, the first row wins.
    if (h.synopsisRow(row, &rowId, words) && rowId == id) return true;
  }
  return false;
}

// Doesn't check whether the id is in the table; callers take it from a row or ask FindSynopsis
// first.
void SetSynopsis(int32_t id, bool on) {
  if (on)
    G().SetSynopsisSeen(id);
  else
    G().ClearSynopsisSeen(id);
}

// The handlers are lambdas without captures. Those with nothing to report end in uint64_t(0), some
// through a comma expression, because the return type is deduced and a plain 0 would make it int.
constexpr Entry kCommands[] = {
    // Member records.
    {"learn_skill",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->LearnSkill(A(c, 1), true, false);
       return uint64_t(0);
     }},
    {"is_learn_magic_arts", [](ScriptCall* c) { return B(M(c) && M(c)->IsArtsLearned(A(c, 1))); }},
    {"is_learn_skill", [](ScriptCall* c) { return B(M(c) && M(c)->IsSkillLearned(A(c, 1))); }},
    {"is_set_skill", [](ScriptCall* c) { return B(M(c) && M(c)->IsSkillSet(A(c, 1))); }},
    {"get_first_name", [](ScriptCall* c) { return M(c) ? TextResult(c, M(c)->GetDisplayName()) : 0; }},
    {"get_last_name", [](ScriptCall* c) { return M(c) ? TextResult(c, M(c)->GetLastName()) : 0; }},
    {"get_pet_name", [](ScriptCall* c) { return M(c) ? TextResult(c, M(c)->GetPetName()) : 0; }},
    {"get_full_name", [](ScriptCall* c) { return M(c) ? TextResult(c, M(c)->GetFullName()) : 0; }},
    {"set_pc_param",
     [](ScriptCall* c) {
       // Argument 1 is the selector and argument 2 the value.
       if (CPCStatus* m = M(c)) SetPcValue(m, A(c, 1), A(c, 2));
       return uint64_t(0);
     }},
    {"get_pc_param", [](ScriptCall* c) { return M(c) ? R(GetPcValue(M(c), A(c, 1))) : 0; }},
    {"learn_magic_arts",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->LearnArts(A(c, 1), true);
       return uint64_t(0);
     }},
    {"learn_enable_all_magic_arts",
     [](ScriptCall* c) {
       // Walks the whole arts table and asks CanLearnArts row by row, so each question is put
       // after the arts of the earlier rows have been learned.
       if (CPCStatus* m = M(c))
         for (int32_t i = 0, n = ArtsCount(); i < n; ++i) {
           const TableRecord arts = ArtsAt(i);
           // A row without a record gets id 0 as a filler; the test below skips it, so 0 is never
           // learned by mistake.
           const int32_t id = arts ? arts.Word(ArtsWords::kId) : 0;
           if (arts && m->CanLearnArts(id)) m->LearnArts(id, true);
         }
       return uint64_t(0);
     }},
    {"learn_all_magic_arts",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->LearnAllArts(true);
       return uint64_t(0);
     }},
    {"learn_all_skill",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->LearnAllSkills(true);
       return uint64_t(0);
     }},
    {"get_magic_arts_use_count", [](ScriptCall* c) { return M(c) ? R(M(c)->GetArtsUseCount(A(c, 1))) : 0; }},
    {"set_magic_arts_use_count",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->SetArtsUseCount(A(c, 1), A(c, 2));
       return uint64_t(0);
     }},
    {"set_skill",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->SetSkill(A(c, 1), false, false, true);
       return uint64_t(0);
     }},
    {"set_status_trouble",
     [](ScriptCall* c) {
       // Hands over a complete ailment mask, unlike selectors 22-28 of set_pc_param, which change
       // one bit each.
       if (CPCStatus* m = M(c)) m->SetAilmentBits(uint32_t(A(c, 1)));
       return uint64_t(0);
     }},
    {"set_magic_arts",
     [](ScriptCall* c) {
       // The slot is used as given: slot 2 here is what set_pc_param reaches with selector 9.
       if (CPCStatus* m = M(c)) m->SetArtsValue(A(c, 1), A(c, 2), 0);
       return uint64_t(0);
     }},
    {"get_magic_arts", [](ScriptCall* c) { return M(c) ? R(M(c)->GetArtsValue(A(c, 1), 0)) : 0; }},
    {"forget_magic_arts",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->ForgetArts(A(c, 1));
       return uint64_t(0);
     }},
    {"forget_all_magic_arts",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->ForgetAllArts();
       return uint64_t(0);
     }},
    // Arts table.
    {"is_magic_arts_id", [](ScriptCall* c) { return B(bool(FindArts(A(c, 0)))); }},
    {"is_use_magic_arts", [](ScriptCall* c) { return B(IsUserOf(FindArts(A(c, 1)), A(c, 0))); }},
    {"get_magic_arts_name_no_rubi",
     [](ScriptCall* c) {
       const TableRecord arts = FindArts(A(c, 0));
       // An unknown arts id gives an empty name, not a 0 result, so the script gets a text either
       // way.
       std::string name = arts ? TextOf(uint32_t(arts.Word(ArtsWords::kNameText))) : std::string();
       // Without the hook the name goes out unchanged, with any ruby groups still in it.
       if (H().stripRuby) name = H().stripRuby(name);
       return TextResult(c, name);
     }},
    {"get_magic_arts_data_num", [](ScriptCall*) { return R(ArtsCount()); }},
    {"get_magic_arts_id_from_index",
     [](ScriptCall* c) {
       // The argument is a row of the arts table, not an id. Scripts can pair it with
       // get_magic_arts_data_num to walk the table; a row without a record answers 0.
       const TableRecord arts = ArtsAt(A(c, 0));
       return arts ? R(arts.Word(ArtsWords::kId)) : 0;
     }},
    // Cooking.
    {"get_recipe", [](ScriptCall* c) { return G().SetRecipeLearned(A(c, 0), true), uint64_t(0); }},
    {"get_all_recipe",
     [](ScriptCall*) {
       // Starts at row 1, as set_cook_level_max_all does. Row 0 is left out although
       // get_recipe_max counts it: with a count of 5, rows 1 to 4 are learned.
       for (int32_t row = 1, n = GetCookData().GetCount(); row < n; ++row)
         G().SetRecipeLearned(GetCookData().GetRecipeId(row), true);
       return uint64_t(0);
     }},
    {"get_recipe_name",
     [](ScriptCall* c) {
       const CCookData& cook = GetCookData();
       // The argument is a recipe id while Field works by row, so the id is looked up first.
       const int32_t row = cook.FindIndex(A(c, 0));
       return TextResult(c, TextOf(uint32_t(cook.Field(row, RecipeField::kNameText))));
     }},
    {"get_cook_level", [](ScriptCall* c) { return M(c) ? R(M(c)->GetCookLevel(A(c, 1)) / 100) : 0; }},
    {"set_cook_level_max_all",
     [](ScriptCall*) {
       // Covers characters 1 to 9 and uses each record without a null test, so every number in
       // this range must have one. 400 is the stored form of level 4, the highest that
       // set_cook_level accepts.
       for (int32_t k = 1; k <= 9; ++k)
         for (int32_t row = 1, n = GetCookData().GetCount(); row < n; ++row)
           GetPCStatus(k)->AddCookLevel(GetCookData().GetRecipeId(row), 400);
       return uint64_t(0);
     }},
    {"is_learn_recipe", [](ScriptCall* c) { return B(G().IsRecipeLearned(A(c, 0))); }},
    {"get_recipe_max", [](ScriptCall*) { return R(GetCookData().GetCount()); }},
    {"get_recipe_id", [](ScriptCall* c) { return R(GetCookData().GetRecipeId(A(c, 0))); }},
    {"set_cook_level",
     [](ScriptCall* c) {
       // Scripts use levels 0-4, the record stores hundredths. Clamping before the multiplication
       // turns 7 into 400 and also keeps a huge argument from overflowing.
       if (CPCStatus* m = M(c)) m->SetCookLevel(A(c, 1), std::clamp(A(c, 2), 0, 4) * 100);
       return uint64_t(0);
     }},
    {"set_recipe", [](ScriptCall* c) { return G().SetRecipeLearned(A(c, 0), A(c, 1) != 0), uint64_t(0); }},
    {"set_is_cook", [](ScriptCall* c) { return G().SetCookFlag(A(c, 0) != 0 ? 1 : 0), uint64_t(0); }},
    // Titles.
    {"learn_all_fame",
     [](ScriptCall* c) {
       CPCStatus* m = M(c);
       if (m && H().titleRows && H().titleRow)
         for (int32_t row = 0, rows = H().titleRows(); row < rows; ++row) {
           int32_t id = 0, chara = 0, points = 0;
           // The table holds the titles of all characters; only rows that name the character in
           // argument 0 are learned.
           if (H().titleRow(row, &id, &chara, &points) && chara == A(c, 0)) m->LearnTitle(id);
         }
       return uint64_t(0);
     }},
    {"learn_fame",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->LearnTitle(A(c, 1));
       return uint64_t(0);
     }},
    {"get_fame_name",
     [](ScriptCall* c) { return TextResult(c, H().titleName ? H().titleName(A(c, 0)) : std::string()); }},
    {"get_fame_point", [](ScriptCall*) { return R(TitlePoints()); }},
    {"set_fame",
     [](ScriptCall* c) {
       if (CPCStatus* m = M(c)) m->SetTitle(A(c, 1));
       return uint64_t(0);
     }},
    {"is_learn_fame", [](ScriptCall* c) { return B(M(c) && M(c)->IsTitleLearned(A(c, 1))); }},
    // Books and the world map.
    {"set_battlebook_flag", [](ScriptCall* c) { return G().SetBattleBookBit(A(c, 0), true), uint64_t(0); }},
    {"set_battlebook_flag_all",
     [](ScriptCall*) {
       // One hook gives the number of rows and the other the id in a row, so the loop needs both.
       if (H().battleBookRows && H().battleBookId)
         for (int32_t row = 0, rows = H().battleBookRows(); row < rows; ++row)
           G().SetBattleBookBit(H().battleBookId(row), true);
       return uint64_t(0);
     }},
    {"set_comp_level", [](ScriptCall* c) { return G().SetCompLevel(A(c, 0)), uint64_t(0); }},
    {"get_comp_level", [](ScriptCall*) { return R(G().GetCompLevel()); }},
    {"set_enm_book",
     [](ScriptCall* c) {
       G().SetEnemyBookBit(A(c, 0));
       // The rates are refreshed after the bit is set, so that they take the new entry into
       // account.
       G().UpdateRates(1);
       return uint64_t(0);
     }},
    {"set_all_enm_book",
     [](ScriptCall*) {
       // Sets bits 0 to 1023 and refreshes the rates once afterwards, not once per bit.
       for (int32_t bit = 0; bit < 1024; ++bit) G().SetEnemyBookBit(bit);
       G().UpdateRates(1);
       return uint64_t(0);
     }},
    {"set_enm_encount", [](ScriptCall* c) { return G().SetEnemyEncountered(A(c, 0)), uint64_t(0); }},
    {"set_all_enm_encount",
     [](ScriptCall*) {
       // Encounters are recorded apart from the book entries, and no rate is refreshed for them.
       for (int32_t bit = 0; bit < 1024; ++bit) G().SetEnemyEncountered(bit);
       return uint64_t(0);
     }},
    {"get_item_book_rate", [](ScriptCall*) { return R(G().GetItemCollectionRate()); }},
    {"get_enm_book_rate", [](ScriptCall*) { return R(G().GetEnemyBookRate()); }},
    {"set_world_map", [](ScriptCall* c) { return G().SetWorldMapBit(A(c, 0) & 0xFF), uint64_t(0); }},
    {"set_all_world_map",
     [](ScriptCall*) {
       // The rising order matters: the last bit set is remembered, and it has to end up as 255.
       for (int32_t bit = 0; bit < 256; ++bit) G().SetWorldMapBit(bit);
       return uint64_t(0);
     }},
    {"get_world_map", [](ScriptCall* c) { return B(G().IsWorldMapBit(A(c, 0))); }},
    {"get_world_map_rate", [](ScriptCall* c) { return R(G().GetWorldMapRate(A(c, 0))); }},
    // Synopses.
    {"set_all_synopsis",
     [](ScriptCall* c) {
       // Goes by the table's rows, so flags of ids outside the table keep their state in both
       // directions.
       if (H().synopsisRows && H().synopsisRow)
         for (int32_t row = 0, rows = H().synopsisRows(); row < rows; ++row) {
           int32_t id = 0, words[4] = {};
           if (H().synopsisRow(row, &id, words)) SetSynopsis(id, A(c, 0) != 0);
         }
       return uint64_t(0);
     }},
    {"get_synopsis_id",
     [](ScriptCall* c) {
       int32_t words[4] = {};
       // A flag that is set for an id outside the table still answers 0. The words are needed for
       // the call alone.
       return B(FindSynopsis(A(c, 0), words) && G().IsSynopsisSeen(A(c, 0)));
     }},
    {"set_synopsis_id",
     [](ScriptCall* c) {
       int32_t words[4] = {};
       // An id without a table row is ignored, so no flag is set for a synopsis that doesn't
       // exist.
       if (FindSynopsis(A(c, 0), words)) SetSynopsis(A(c, 0), A(c, 1) != 0);
       return uint64_t(0);
     }},
    {"get_synopsis_param",
     [](ScriptCall* c) {
       int32_t words[4] = {};
       const int32_t selector = A(c, 1);
       // The selector is checked before it is used as an index, as the conditions are evaluated
       // from left to right. Selector 3 reads words[2]; 0 and 5 answer 0.
       return FindSynopsis(A(c, 0), words) && selector >= 1 && selector <= 4 ? R(words[selector - 1]) : 0;
     }},
    // Battle settings, grade bonuses and flags.
    {"set_btl_rank_enable",
     [](ScriptCall* c) {
       // Argument 0 names the rank and argument 1 says whether it is switched on or off.
       if (A(c, 1) != 0)
         CConfigData::Get()->EnableBattleRank(A(c, 0));
       else
         CConfigData::Get()->DisableBattleRank(A(c, 0));
       return uint64_t(0);
     }},
    {"get_btl_rank_enable", [](ScriptCall* c) { return B(CConfigData::Get()->IsBattleRankEnabled(A(c, 0))); }},
    {"get_btl_rank", [](ScriptCall*) { return R(CConfigData::Get()->GetBattleRank()); }},
    {"get_item_request_setting", [](ScriptCall*) { return R(CConfigData::Get()->GetItemRequestSetting()); }},
    {"get_grade_bit_flag", [](ScriptCall* c) { return B(G().TestGradeBonus(A(c, 0))); }},
    {"set_grade_bit_flag", [](ScriptCall* c) { return G().SetGradeBonus(A(c, 0), A(c, 1) != 0), uint64_t(0); }},
    {"check_dead_ll_enemy", [](ScriptCall* c) { return B(G().IsEnemyKilled(A(c, 0))); }},
    {"set_dead_ll_enemy", [](ScriptCall*) { return uint64_t(0); }},
    {"set_clear_flag", [](ScriptCall* c) { return G().SetClearFlag(A(c, 0)), uint64_t(0); }},
    {"get_clear_flag", [](ScriptCall*) { return R(G().GetClearFlag()); }},
    {"get_load_data_clear_flag",
     [](ScriptCall*) {
       const uint8_t* image = nullptr;
       size_t size = 0;
       // Three things can be missing: the hook, a held image, or the image pointer itself. Each
       // answers 0 before the image is read.
       if (!H().heldSaveImage || !H().heldSaveImage(&image, &size) || image == nullptr) return uint64_t(0);
       // Reads the flag from the held save image, whereas get_clear_flag answers for the running
       // game.
       return R(CGameData::GetLoadedClearFlag(image, size));
     }},
    {"set_forbit_special_flag", [](ScriptCall* c) { return G().forbidSpecial = A(c, 0) != 0, uint64_t(0); }},
    {"set_is_camp", [](ScriptCall* c) { return G().data.campFlag = A(c, 0) != 0, uint64_t(0); }},
    {"set_result_voice_bit_flag",
     [](ScriptCall* c) { return G().SetResultVoiceFlag(A(c, 0), A(c, 1) != 0), uint64_t(0); }},
    {"get_result_voice_bit_flag", [](ScriptCall* c) { return B(G().TestResultVoiceFlag(A(c, 0))); }},
    {"get_clear_tougi30_time", [](ScriptCall*) { return R(G().GetArena30Time()); }},
};

}  // namespace

// Hands out the table itself, not a copy; it lasts for the whole run. The count pointer is written
// without a test and must not be null.
const Entry* MemberBookCommands(int* count) {
  *count = int(std::size(kCommands));
  return kCommands;
}

}  // namespace game::state::commands
