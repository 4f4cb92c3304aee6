// The game state's commands through the command table: every command at its
// id, the party data selectors, cooking levels, the world map, items by
// category, unknown items, synopses, member parameters, and text results
// for each kind of caller.
#include "game/state/state_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/state/status_test_tables.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_handles.h"

using namespace game::state;
using script::commands::test::NativeCall;

namespace {

// One expected id and name pair; the first test looks it up in both directions, by id and by name.
struct Named {
  int id;
  const char* name;
};

// Rows are grouped by subject, not sorted by id. The check runs from this list to the command
// table, so a new command is covered once its row is added here and the expected size in the first
// test is raised.
constexpr Named kStateCommands[] = {
    {213, "party_in"},
    {214, "party_out"},
    {386, "get_party_top"},
    {395, "is_party"},
    {452, "set_party_top"},
    {557, "get_num_of_party"},
    {558, "set_order"},
    {559, "get_order"},
    {597, "push_order"},
    {598, "pop_order"},
    {644, "set_control_mode"},
    {645, "get_control_mode"},
    {646, "init_party_data"},
    {809, "is_change_party_top"},
    {381, "set_dolm"},
    {382, "add_dolm"},
    {383, "get_dolm"},
    {599, "set_party_data"},
    {600, "add_party_data"},
    {601, "get_party_data"},
    {203, "item_setcount"},
    {204, "item_addcount"},
    {205, "item_getcount"},
    {207, "item_getname"},
    {398, "allget_item"},
    {409, "item_getcategory"},
    {695, "get_maxitemcount"},
    {751, "get_itemtext"},
    {773, "allclear_item"},
    {774, "push_itemcount"},
    {775, "pop_itemcount"},
    {835, "get_item_by_category"},
    {836, "get_item_by_category2"},
    {955, "get_item_count"},
    {956, "set_item_count"},
    {957, "add_item_count"},
    {958, "get_item_param"},
    {959, "get_item_string"},
    {108, "learn_skill"},
    {139, "is_learn_magic_arts"},
    {152, "is_learn_skill"},
    {153, "is_set_skill"},
    {177, "get_first_name"},
    {178, "get_last_name"},
    {179, "get_pet_name"},
    {180, "get_full_name"},
    {384, "set_pc_param"},
    {385, "get_pc_param"},
    {387, "learn_magic_arts"},
    {388, "learn_enable_all_magic_arts"},
    {389, "learn_all_magic_arts"},
    {393, "learn_all_skill"},
    {411, "get_magic_arts_use_count"},
    {412, "set_magic_arts_use_count"},
    {676, "set_skill"},
    {732, "set_status_trouble"},
    {807, "set_magic_arts"},
    {808, "get_magic_arts"},
    {827, "forget_magic_arts"},
    {828, "forget_all_magic_arts"},
    {825, "is_magic_arts_id"},
    {826, "is_use_magic_arts"},
    {829, "get_magic_arts_name_no_rubi"},
    {831, "get_magic_arts_data_num"},
    {832, "get_magic_arts_id_from_index"},
    {432, "get_recipe"},
    {433, "get_all_recipe"},
    {442, "get_recipe_name"},
    {752, "get_cook_level"},
    {753, "set_cook_level_max_all"},
    {770, "is_learn_recipe"},
    {771, "get_recipe_max"},
    {772, "get_recipe_id"},
    {780, "set_cook_level"},
    {781, "set_recipe"},
    {784, "set_is_cook"},
    {447, "learn_all_fame"},
    {448, "learn_fame"},
    {449, "get_fame_name"},
    {556, "get_fame_point"},
    {635, "set_fame"},
    {750, "is_learn_fame"},
    {527, "set_battlebook_flag"},
    {528, "set_battlebook_flag_all"},
    {529, "set_comp_level"},
    {789, "get_comp_level"},
    {584, "set_enm_book"},
    {585, "set_all_enm_book"},
    {586, "set_enm_encount"},
    {587, "set_all_enm_encount"},
    {628, "get_item_book_rate"},
    {629, "get_enm_book_rate"},
    {588, "set_world_map"},
    {589, "set_all_world_map"},
    {608, "get_world_map"},
    {630, "get_world_map_rate"},
    {530, "set_all_synopsis"},
    {965, "get_synopsis_id"},
    {966, "set_synopsis_id"},
    {967, "get_synopsis_param"},
    {593, "set_btl_rank_enable"},
    {594, "get_btl_rank_enable"},
    {615, "get_btl_rank"},
    {946, "get_item_request_setting"},
    {648, "get_grade_bit_flag"},
    {787, "set_grade_bit_flag"},
    {665, "check_dead_ll_enemy"},
    {671, "set_dead_ll_enemy"},
    {735, "set_clear_flag"},
    {736, "get_clear_flag"},
    {737, "get_load_data_clear_flag"},
    {779, "set_forbit_special_flag"},
    {785, "set_is_camp"},
    {791, "set_result_voice_bit_flag"},
    {792, "get_result_voice_bit_flag"},
    {936, "get_clear_tougi30_time"},
    {216, "set_place_name"},
    {217, "get_place_name"},
    {481, "set_test_play_point"},
};

// Synopsis table of the tests: ids 5 and 40, words 1-4 of id 40 are 11-14.
int32_t SynopsisRows() { return 2; }
// Row 0 is id 5 with all words 0, row 1 is id 40. Any other row answers false and leaves the
// outputs untouched.
bool SynopsisRow(int32_t row, int32_t* id, int32_t words[4]) {
  if (row < 0 || row > 1) return false;
  *id = row == 0 ? 5 : 40;
  // Word n of id 40 is 10 + n: k = 2 gives 13, which get_synopsis_param reads with selector 3.
  for (int32_t k = 0; k < 4; ++k) words[k] = row == 0 ? 0 : 11 + k;
  return true;
}

// The game data, the item data, the command table and the hooks are shared by the whole process,
// so each test sets them up again and puts the last two back afterwards.
class StateCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    test_tables::ResetGame();
    // Several tests count the new-item entries, so the list has to start empty.
    GetItemData().ClearNew();
    script::ClearCommands();
    RegisterStateCommands();
    // All hooks start out null and just the synopsis pair is filled in, so commands that need
    // another table see it as missing.
    StateCommandHooks h;
    h.synopsisRows = SynopsisRows;
    h.synopsisRow = SynopsisRow;
    SetStateCommandHooks(h);
  }
  void TearDown() override {
    script::ClearCommands();
    // Default hooks replace the test table, so tests that run later find no synopses.
    SetStateCommandHooks({});
  }
  // Goes through uint32_t so that a negative value is zero-extended: -1 becomes 4294967295 and not
  // a 64-bit value with all bits set.
  static uint64_t N(int32_t v) { return uint64_t(uint32_t(v)); }
  CGameData& g = GetGameData();
  CItemData& items = GetItemData();
};

TEST_F(StateCommands, EveryCommandSitsAtItsIdWithItsName) {
  EXPECT_EQ(std::size(kStateCommands), 119u);
  for (const Named& n : kStateCommands) {
    // A missing id ends the test here, since the checks after it would say nothing more about that
    // row.
    ASSERT_NE(script::CommandName(n.id), nullptr) << n.id;
    EXPECT_STREQ(script::CommandName(n.id), n.name) << n.id;
    EXPECT_EQ(script::CommandId(n.name), n.id) << n.name;
    EXPECT_NE(ScriptCommandTable[n.id], nullptr) << n.name;
  }
}

TEST_F(StateCommands, PartyDataSelectors) {
  g.SetDolm(500);
  // Selectors 13 and 14 answer fixed figures that don't depend on the 500 just stored; selector 1
  // reads the stored amount.
  EXPECT_EQ(NativeCall("get_party_data", {13}), 999999999u);
  EXPECT_EQ(NativeCall("get_party_data", {14}), 99999u);
  EXPECT_EQ(NativeCall("get_party_data", {1}), 500u);
  EXPECT_EQ(NativeCall("get_party_data", {99}), 0u);

  NativeCall("set_party_data", {15, 7});
  // The counter is raised after place 7 is stored. If writing 7 again counted as a new place, the
  // read below would give 0 and not 30.
  g.SetPlaceCounter(30);
  NativeCall("set_party_data", {15, 7});  // same place: the counter stays
  EXPECT_EQ(NativeCall("get_party_data", {16}), 30u);
  NativeCall("add_party_data", {15, 5});  // add does nothing
  EXPECT_EQ(NativeCall("get_party_data", {15}), 7u);
  EXPECT_EQ(NativeCall("get_party_data", {16}), 30u);
  NativeCall("set_party_data", {15, 8});  // a new place resets the counter
  EXPECT_EQ(NativeCall("get_party_data", {15}), 8u);
  EXPECT_EQ(NativeCall("get_party_data", {16}), 0u);

  NativeCall("set_party_data", {1, 100});
  NativeCall("add_party_data", {1, 23});
  // Read from the game data directly, to show that selector 1 reaches the same value as SetDolm:
  // 100 + 23 = 123.
  EXPECT_EQ(g.GetDolm(), 123);
  // Starts at the top of the range: 2147483647 + 5 would wrap to -2147483644, so the clamp must
  // leave it unchanged.
  NativeCall("set_party_data", {16, N(INT32_MAX)});
  NativeCall("add_party_data", {16, 5});  // clamped, not wrapped
  EXPECT_EQ(int32_t(NativeCall("get_party_data", {16})), INT32_MAX);
  NativeCall("set_party_data", {6, INT32_MAX});
  NativeCall("add_party_data", {6, 5});  // no wrap into negatives
  // Pins the sign alone; the exact value selector 6 stops at is left open.
  EXPECT_GE(int32_t(NativeCall("get_party_data", {6})), 0);
}

TEST_F(StateCommands, CookLevels) {
  // Levels are stored in hundredths and read by whole-number division: 400 reads as 4, while 99 is
  // still level 0.
  GetPCStatus(2)->SetCookLevel(3, 400);
  GetPCStatus(2)->SetCookLevel(4, 99);
  EXPECT_EQ(NativeCall("get_cook_level", {2, 3}), 4u);
  EXPECT_EQ(NativeCall("get_cook_level", {2, 4}), 0u);
  // Levels are clamped to 0-4 before they are scaled: 7 becomes 4 and stores 400, -2 becomes 0,
  // and 2 stores 200.
  const struct { int32_t level, stored; } kCases[] = {{7, 400}, {-2, 0}, {2, 200}};
  for (const auto& k : kCases) {
    NativeCall("set_cook_level", {2, 5, N(k.level)});
    EXPECT_EQ(GetPCStatus(2)->GetCookLevel(5), k.stored) << k.level;
  }
  // No member record, recipe outside the record: nothing, 0.
  EXPECT_EQ(NativeCall("set_cook_level", {10, 5, 3}), 0u);
  EXPECT_EQ(NativeCall("get_cook_level", {0, 3}), 0u);
  NativeCall("set_cook_level", {2, 500, 3});
  EXPECT_EQ(NativeCall("get_cook_level", {2, 500}), 0u);
}

TEST_F(StateCommands, WorldMapBits) {
  // The setter keeps the low 8 bits: 300 - 256 = 44. That bit is then checked in the game data,
  // through the command and as the last bit set.
  NativeCall("set_world_map", {300});
  EXPECT_TRUE(g.IsWorldMapBit(44));
  EXPECT_EQ(NativeCall("get_world_map", {44}), 1u);
  EXPECT_EQ(g.GetLastWorldMapBit(), 44);
  NativeCall("set_world_map", {N(-1)});  // low 8 bits: 255
  EXPECT_TRUE(g.IsWorldMapBit(255));
  // Bit 255 was set just above, so the fields are reset first; otherwise its check below would
  // prove nothing about set_all_world_map.
  g.ResetFields();
  NativeCall("set_all_world_map");
  for (int32_t bit : {0, 128, 255}) EXPECT_TRUE(g.IsWorldMapBit(bit)) << bit;
  // Bits are set in rising order, so the last one recorded is 255.
  EXPECT_EQ(g.GetLastWorldMapBit(), 255);
}

TEST_F(StateCommands, ItemsByCategory) {
  // Category at 24, kind at 28 (9: up to 99 held).
  test_tables::LoadItems({{0, "", {{24, 4}, {28, 9}}},
                          {1, "a", {{24, 4}, {28, 9}}},
                          {2, "b", {{24, 4}, {28, 9}}},
                          {3, "c", {{24, 5}, {28, 9}}}});
  // Written straight into the data, so item 2 starts at 5 without an entry in the new-item list.
  g.data.held[2] = 5;
  // The arguments are category, count and mode: mode 0 sets the count, 1 adds to it. Item 0 is in
  // category 4 as well but must stay at 0.
  NativeCall("get_item_by_category", {4, 3, 0});
  EXPECT_EQ(g.GetItemCount(0), 0);
  EXPECT_EQ(g.GetItemCount(1), 3);
  EXPECT_EQ(g.GetItemCount(2), 3);  // set, not added
  EXPECT_EQ(g.GetItemCount(3), 0);
  // Item 1 went from 0 to 3, whereas item 2 fell from 5 to 3 and so is not listed as new.
  ASSERT_EQ(items.GetNewCount(), 1);  // only item 1 rose
  EXPECT_EQ(items.GetId(items.GetNewEntry(0)), 1);

  // Emptied so that the count below covers the second call alone, where items 1 and 2 both rise
  // from 3 to 6.
  items.ClearNew();
  NativeCall("get_item_by_category", {4, 3, 1});
  EXPECT_EQ(g.GetItemCount(0), 0);
  EXPECT_EQ(g.GetItemCount(1), 6);
  EXPECT_EQ(g.GetItemCount(2), 6);
  EXPECT_EQ(g.GetItemCount(3), 0);
  EXPECT_EQ(items.GetNewCount(), 2);

  NativeCall("get_item_by_category2", {9, 1, 1});  // by kind: every item but item 0
  EXPECT_EQ(g.GetItemCount(3), 1);
  EXPECT_EQ(g.GetItemCount(0), 0);
}

TEST_F(StateCommands, UnknownItemsAnswerItemZero) {
  test_tables::LoadItems({{0, "zero", {{28, 9}}}, {1, "one", {{28, 9}}}});
  g.data.held[0] = 4;
  g.data.held[1] = 2;
  EXPECT_EQ(NativeCall("item_getcount", {1}), 2u);
  // Id 77 has no row, so the read falls back to item 0 and answers its 4.
  EXPECT_EQ(NativeCall("item_getcount", {77}), 4u);
  EXPECT_EQ(NativeCall("get_item_count", {77}), 4u);
  EXPECT_EQ(NativeCall("item_getcount", {N(-5)}), 4u);
  // Unknown items change nothing.
  NativeCall("item_setcount", {77, 9});
  NativeCall("item_addcount", {77, 9});
  NativeCall("add_item_count", {N(-5), 9, 1});
  // Writes don't share the fallback of the reads: neither item 0 nor slot 77 has changed.
  EXPECT_EQ(g.data.held[0], 4);
  EXPECT_EQ(g.data.held[77], 0);
  EXPECT_EQ(items.GetNewCount(), 0);
  // The same command on a known item does work, 2 + 3 = 5, so the unchanged counts above come from
  // the unknown id.
  NativeCall("item_addcount", {1, 3});
  EXPECT_EQ(g.GetItemCount(1), 5);
  EXPECT_EQ(items.GetNewCount(), 1);
}

TEST_F(StateCommands, SynopsesOnlyInTheTable) {
  NativeCall("set_synopsis_id", {7, 1});
  EXPECT_FALSE(g.IsSynopsisSeen(7));
  EXPECT_EQ(NativeCall("get_synopsis_id", {7}), 0u);
  // Sets the flag behind the command's back. The answer needs both the flag and a table row, so it
  // stays 0.
  g.SetSynopsisSeen(7);
  EXPECT_EQ(NativeCall("get_synopsis_id", {7}), 0u);  // not in the table
  NativeCall("set_synopsis_id", {40, 1});
  EXPECT_EQ(NativeCall("get_synopsis_id", {40}), 1u);
  EXPECT_EQ(NativeCall("get_synopsis_param", {40, 3}), 13u);
  // Selectors run from 1 to 4; 5 lies just past the last word.
  EXPECT_EQ(NativeCall("get_synopsis_param", {40, 5}), 0u);
  EXPECT_EQ(NativeCall("get_synopsis_param", {7, 1}), 0u);
  NativeCall("set_all_synopsis", {1});
  EXPECT_TRUE(g.IsSynopsisSeen(5));
  NativeCall("set_all_synopsis", {0});
  EXPECT_FALSE(g.IsSynopsisSeen(5));
  EXPECT_FALSE(g.IsSynopsisSeen(40));
  // Clearing all walks the table's rows, so the flag of id 7, which has no row, survives.
  EXPECT_TRUE(g.IsSynopsisSeen(7));
}

TEST_F(StateCommands, MemberParameters) {
  // The cases run in order on one member and their effects add up. Values out of range are limited
  // (-4 reads 0, 12000 reads 9999); selector 19 can be read but not set, and 40 is unknown to both
  // commands.
  const struct {
    int32_t selector, value, read;
  } kCases[] = {
      {22, 1, 1}, {28, 1, 1}, {29, -4, 0}, {30, 12000, 9999}, {31, 0, 0}, {19, 5, 0}, {40, 5, 0},
  };
  for (const auto& k : kCases) {
    NativeCall("set_pc_param", {3, N(k.selector), N(k.value)});
    EXPECT_EQ(int32_t(NativeCall("get_pc_param", {3, N(k.selector)})), k.read) << k.selector;
  }
  // Left over from the first two cases: selector 22 added bit 1 and selector 28 added bit 64.
  EXPECT_EQ(GetPCStatus(3)->GetAilmentBits(), 1u | 64u);
  NativeCall("set_pc_param", {3, 22, 0});
  EXPECT_EQ(GetPCStatus(3)->GetAilmentBits(), 64u);
  // Selector 21 switches all seven ailments at once and reads back the whole mask: 1 + 2 + 4 + 8 +
  // 16 + 32 + 64 = 127.
  NativeCall("set_pc_param", {3, 21, 1});
  EXPECT_EQ(NativeCall("get_pc_param", {3, 21}), 127u);
  // No member record.
  EXPECT_EQ(NativeCall("set_pc_param", {0, 21, 1}), 0u);
  EXPECT_EQ(NativeCall("get_pc_param", {12, 21}), 0u);
}

TEST_F(StateCommands, PlaceNameAndTextResultsPerCaller) {
  NativeCall("set_place_name", {script::commands::test::Ptr("Harbor")});
  EXPECT_STREQ(GetPlaceName(), "Harbor");
  // Longer than the limit on purpose: of 400 characters, 255 are kept.
  const std::string longName(400, 'x');
  SetPlaceName(longName.c_str());
  EXPECT_EQ(std::strlen(GetPlaceName()), 255u);

  // A CScript reads the text it got back; a text outside its memory is
  // refused.
  script::commands::test::CScriptCaller cs("name: .string \"Ruins\"\n");
  cs.Call("set_place_name", {script::commands::test::Ptr(cs.At("name"))});
  EXPECT_STREQ(GetPlaceName(), "Ruins");
  // This string lives in the test's own memory, not in the script's, so the call must leave the
  // name at "Ruins".
  const std::string outside = "Elsewhere";
  cs.Call("set_place_name", {script::commands::test::Ptr(outside.c_str())});
  EXPECT_STREQ(GetPlaceName(), "Ruins");
  const uint64_t text = cs.Call("get_place_name", {});
  // A call record that carries just the script, so that Readable judges the address by that
  // script's memory.
  ScriptCall probe;
  probe.script = cs.script();
  // Six bytes are the five letters of "Ruins" and the terminator.
  ASSERT_NE(script::commands::Readable(&probe, text, 6), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(text), "Ruins");

  // A DREMA instance gets a handle to a text it may read.
  script::commands::test::DremaCaller dr("word: .space 8\n");
  const uint64_t handle = dr.Call("get_place_name", {});
  EXPECT_TRUE(script::drema::IsHandle(uint32_t(handle)));
  // The handle is not an address itself; it has to be resolved before the text can be checked and
  // compared.
  const uint64_t address = DremaGetHandlePtr(uint32_t(handle));
  ScriptCall drProbe;
  drProbe.drema = dr.instance();
  ASSERT_NE(script::commands::Readable(&drProbe, address, 6), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(address), "Ruins");
}

}  // namespace
