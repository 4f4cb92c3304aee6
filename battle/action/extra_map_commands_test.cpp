// The extra-map commands through the command table over XTM tables written
// by the pack writer: area, map and treasure reads with everything outside
// refused, the warp value, rank and name of the battle parameter block, and
// the name results handed to a CScript and (as handles) to a DREMA program.
#include "battle/action/extra_map_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/tables/tables.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_context.h"
#include "script/drema/drema_handles.h"
#include "tools/btl_pack_writer.h"

namespace {

using script::commands::test::AsFloat;
using script::commands::test::CScriptCaller;
using script::commands::test::DremaCaller;
using script::commands::test::NativeCall;
using script::commands::test::Ptr;
using tools::BtlShape;

// The step through uint32_t zero-extends a negative number: U(-1) is 0x00000000FFFFFFFF, not 64
// set bits. A test that expects a sign-extended result must add the high half itself.
uint64_t U(int32_t v) { return uint64_t(uint32_t(v)); }
// Gives the bit pattern of a float, not its converted value: W(0.5f) is 0x3F000000. Table words
// and command results are compared in this form.
uint32_t W(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

// Area 0 lists "MAP" (4 x 3 cells, cell (x, y) word w holding 100 x (x +
// 4y) + w, word 11 a float) and "GONE" (no such set); treasure 5.
struct Tables {
  // These bytes are handed to Load by pointer. The one Tables object is static in SetUp, so they
  // stay in place until the process ends.
  std::vector<tools::Bytes> members;
  Tables() {
    std::vector<std::array<uint32_t, 10>> cells(12);
    for (uint32_t i = 0; i < 12; ++i) {
      for (uint32_t w = 0; w < 9; ++w) cells[i][w] = 100 * i + w;
      // The tenth word holds float bits. Value numbers start at 2 for word 0, so this word is read
      // as number 11.
      cells[i][9] = W(float(i) + 0.5f);
    }
    // Every field gets a different value, so a read from the wrong place shows. Each entry takes
    // nine value numbers, entry g starting at 2 + 9g: its value, the two floats, then the two
    // triples interleaved. Number 24 is entry 2's sixth, the first of the second triple: 10 x 2 +
    // 4 = 24. The last number is 37.
    std::array<tools::XtmTreasureEntry, 4> entries;
    for (int g = 0; g < 4; ++g)
      entries[g] = {10 * g + 1,
                    2.75f + float(g),
                    -3.5f,
                    {10 * g + 3, 10 * g + 5, 10 * g + 7},
                    {10 * g + 4, 10 * g + 6, 10 * g + 8}};
    // The order matches the Load calls below: areas, maps, treasures. The area lists two maps but
    // a set is written only for the first, so a listed name without a grid can be tested.
    members = {tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTXTMA", BtlShape::kStrings,
                                                                 {tools::XtmAreaRecord(1, "AREA", {"MAP", "GONE"})})}}),
               tools::WriteBtlMember(
                   {{"MAP", tools::WriteBtlSet("Z5BTXTMM", BtlShape::kPlain, {tools::XtmMapRecord(1, 4, 3, cells)})}}),
               tools::WriteBtlMember({{"ALL", tools::WriteBtlSet("Z5BTXTMT", BtlShape::kStrings,
                                                                 {tools::XtmTreasureRecord(5, "T", entries)})}})};
    // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from its function
    // and cannot be used in a constructor.
    EXPECT_TRUE(BTL::CKz5BtlFileXTMA::Load(members[0].data(), members[0].size()));
    EXPECT_TRUE(BTL::CKz5BtlFileXTMM::Load(members[1].data(), members[1].size()));
    EXPECT_TRUE(BTL::CKz5BtlFileXTMT::Load(members[2].data(), members[2].size()));
  }
};

struct ExtraMapCommands : ::testing::Test {
  void SetUp() override {
    // Built by the first test that runs and shared by the later ones, so the tests must not alter
    // the tables.
    static Tables tables;
    BTL::RegisterExtraMapCommands();
  }
  void TearDown() override {
    // The tests store addresses of text owned by a local script caller here. Clearing all 8 bytes
    // keeps the next test from following a pointer to memory that is gone, and gives it the "no
    // name" state it expects.
    std::memset(BTL::BattleParam() + BTL::bp::kXtmMapName, 0, 8);
    BTL::SetParamWord(BTL::bp::kXtmRank, 0);
    BTL::SetParamWord(BTL::bp::kXtmWarp, 0);
  }
};

TEST_F(ExtraMapCommands, AreasMapsAndTreasuresAndNothingOutside) {
  const uint64_t map = Ptr("MAP");
  // The map _f command converts the stored word as an integer, even the float one: 0x3F000000
  // becomes 1056964608.0. The treasure _f command returns a float field as it is (number 30 gives
  // 5.75) and converts an integer field (number 29 gives 31.0).
  const struct {
    const char* command;
    std::vector<uint64_t> args;
    uint64_t result;
  } kCases[] = {
      {"btl_get_xtm_area_num", {}, 1},
      {"btl_get_xtm_area_map_num", {0}, 2},
      {"btl_get_xtm_area_map_num", {1}, 0},
      {"btl_get_xtm_area_map_num", {U(-1)}, 0},
      {"btl_get_xtm_area_map_name", {0, 2}, 0},
      {"btl_get_xtm_area_map_name", {0, U(-1)}, 0},
      {"btl_get_xtm_area_map_name", {1, 0}, 0},
      {"btl_get_xtm_map_width", {map}, 4},
      {"btl_get_xtm_map_height", {map}, 3},
      {"btl_get_xtm_map_width", {Ptr("GONE")}, 0},
      {"btl_get_xtm_map_width", {0}, 0},
      {"btl_get_xtm_map_param", {map, 1, 2, 2}, 900},    // cell 9, word 0
      {"btl_get_xtm_map_param", {map, 3, 2, 10}, 1108},  // cell 11, word 8
      {"btl_get_xtm_map_param", {map, 0, 0, 11}, W(0.5f)},
      {"btl_get_xtm_map_param", {map, 1, 2, 12}, 0},
      {"btl_get_xtm_map_param", {map, 1, 2, 1}, 0},
      {"btl_get_xtm_map_param", {map, 4, 0, 2}, 0},
      {"btl_get_xtm_map_param", {map, 0, 3, 2}, 0},
      {"btl_get_xtm_map_param", {map, U(-1), 1, 2}, 0},
      {"btl_get_xtm_map_param", {Ptr("NONE"), 0, 0, 2}, 0},
      {"btl_get_xtm_map_param_f", {map, 2, 1, 2}, W(600.0f)},
      {"btl_get_xtm_map_param_f", {map, 0, 0, 11}, W(float(int32_t(W(0.5f))))},  // converted, not reinterpreted
      {"btl_get_xtm_map_param_f", {map, 1, 0, 3}, W(101.0f)},
      {"btl_get_xtm_map_param_f", {map, 1, 0, 12}, W(0.0f)},
      {"btl_get_xtm_tre_param", {5, 2}, 1},   // entry 0's value
      {"btl_get_xtm_tre_param", {5, 12}, 3},  // entry 1's first float, truncated
      {"btl_get_xtm_tre_param", {5, 13}, U(-3)},
      {"btl_get_xtm_tre_param", {5, 23}, 23},  // entry 2: +68, +116, +72 ...
      {"btl_get_xtm_tre_param", {5, 24}, 24},
      {"btl_get_xtm_tre_param", {5, 25}, 25},
      {"btl_get_xtm_tre_param", {5, 37}, 38},
      {"btl_get_xtm_tre_param", {5, 38}, 0},
      {"btl_get_xtm_tre_param", {5, 1}, 0},
      {"btl_get_xtm_tre_param", {6, 2}, 0},
      {"btl_get_xtm_tre_param_f", {5, 30}, W(5.75f)},
      {"btl_get_xtm_tre_param_f", {5, 29}, W(31.0f)},
      {"btl_get_xtm_tre_param_f", {6, 29}, W(0.0f)},
  };
  for (const auto& c : kCases) {
    ScriptCall call;
    call.id = script::CommandId(c.command);
    // The call points into this copy, so it has to outlive CallCommand.
    std::vector<uint64_t> args = c.args;
    call.argc = int32_t(args.size());
    call.args = args.data();
    // Only the low halves are compared, so a negative result matches U() whether or not its sign
    // was extended. Float results are compared here by their bits.
    EXPECT_EQ(uint32_t(script::CallCommand(&call)), uint32_t(c.result))
        << c.command << " " << ::testing::PrintToString(c.args);
  }
  // Names are pointers and need all 64 bits, so they are checked outside the table. The listed
  // name is returned although no map set exists for it.
  EXPECT_STREQ(reinterpret_cast<const char*>(NativeCall("btl_get_xtm_area_map_name", {0, 1})), "GONE");
  EXPECT_EQ(AsFloat(NativeCall("btl_get_xtm_tre_param_f", {5, 3})), 2.75f);
}

TEST_F(ExtraMapCommands, MapNamesFromAScriptAreItsOwnTexts) {
  CScriptCaller s("name: .string \"XMAP\"\n");
  // No map has this name, so the lookup answers 0 even though the text lies in the script's own
  // memory.
  EXPECT_EQ(s.Call("btl_get_xtm_map_width", {Ptr(s.At("name"))}), 0u);
  // Copies the terminator too, turning the same five-byte text into a known map name at an
  // unchanged address.
  std::memcpy(s.At("name"), "MAP\0", 4);
  EXPECT_EQ(s.Call("btl_get_xtm_map_width", {Ptr(s.At("name"))}), 4u);
  EXPECT_EQ(s.Call("btl_get_xtm_map_width", {Ptr("MAP")}), 0u) << "a text the script does not know";
}

TEST_F(ExtraMapCommands, WarpValueRankAndNameLiveInTheParameterBlock) {
  EXPECT_EQ(NativeCall("btl_set_xtm_warp_value", {U(-77)}), 0u);
  // The value comes back sign-extended to 64 bits: -77 reads as 0xFFFFFFFFFFFFFFB3, while the
  // parameter block keeps just the 32-bit word.
  EXPECT_EQ(NativeCall("btl_get_xtm_warp_value"), U(-77) | 0xFFFFFFFF00000000u);
  EXPECT_EQ(BTL::GetParamWord(BTL::bp::kXtmWarp), uint32_t(-77));
  BTL::SetParamWord(BTL::bp::kXtmRank, 3);
  EXPECT_EQ(NativeCall("btl_get_xtm_rank"), 3u);

  // The name pointer: no name, then one a CScript filled in; the text
  // reaches the script only when it lies in memory the script knows.
  CScriptCaller s("name: .string \"RUINS\"\n");
  // Relies on the name pointer being zero at this point, which TearDown restores after each test.
  EXPECT_EQ(s.Call("btl_get_xtm_map_name", {}), 0u);
  const uint64_t own = Ptr(s.At("name"));
  std::memcpy(BTL::BattleParam() + BTL::bp::kXtmMapName, &own, 8);
  EXPECT_STREQ(reinterpret_cast<const char*>(s.Call("btl_get_xtm_map_name", {})), "RUINS");
  // Static text of the test program, outside the script's memory. The script caller gets 0 for it,
  // while the native caller below receives the same pointer unchecked.
  static const char kElsewhere[] = "SECRET";
  const uint64_t other = Ptr(kElsewhere);
  std::memcpy(BTL::BattleParam() + BTL::bp::kXtmMapName, &other, 8);
  EXPECT_EQ(s.Call("btl_get_xtm_map_name", {}), 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(NativeCall("btl_get_xtm_map_name")), "SECRET");
}

// The DREMA host turns these two results into handles: the program gets
// one handle of the name, not a handle of a handle.
TEST_F(ExtraMapCommands, NameResultsReachADremaProgramAsOneHandle) {
  DremaCaller d("name: .string \"RUINS\"\n");
  const uint64_t own = Ptr(d.At("name"));
  std::memcpy(BTL::BattleParam() + BTL::bp::kXtmMapName, &own, 8);
  // Host command 843 takes an area and a map index, and 882 takes nothing and reads the name
  // pointer stored above.
  const struct {
    int id;
    std::vector<uint64_t> args;
    const char* text;
  } kCases[] = {{843, {0, 1}, "GONE"}, {882, {}, "RUINS"}};
  for (const auto& c : kCases) {
    // Arguments go into the program's own stack, one per 8-byte cell from the first.
    auto* cells = reinterpret_cast<uint64_t*>(d.Stack());
    for (size_t i = 0; i < c.args.size(); ++i) cells[i] = c.args[i];
    int32_t status = 0;
    const uint64_t r = DremaNativeHost(uint32_t(c.id), int32_t(c.args.size()), cells, &status, &d.instance()->context);
    const uint64_t address = script::drema::HandleAddress(uint32_t(r));
    // A handle fits in 32 bits, so a name wrapped twice would resolve to a small number here.
    // ASSERT stops the test before the next line reads through such a value.
    ASSERT_GT(address, 0xFFFFFFFFu) << c.id << ": no handle of a handle";
    EXPECT_STREQ(reinterpret_cast<const char*>(address), c.text) << c.id;
  }
}

}  // namespace
