/*
 * Runs the window commands through the command table and checks their return values and what they
 * leave in the window manager. Call passes pointers into the test's own memory, while
 * CScriptCaller calls from script memory, so that bounds can be tested. The flag conversions, the
 * movie gate and the mouth conditions are called directly. Windows, balloons and counters live
 * outside the fixture, and the steps inside a test build on each other, so their order matters.
 */
#include "ui/window/window_commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "game/state/config_data.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "ui/text/string_dic.h"
#include "ui/window/craft_window.h"
#include "ui/window/item_window.h"
#include "ui/window/number_window.h"
#include "ui/window/window_conditions.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_block.h"

namespace {

using script::commands::test::CScriptCaller;
using script::commands::test::F;
using script::commands::test::Ptr;

// A call from native code (trusted memory).
uint64_t Call(const char* name, std::initializer_list<uint64_t> args) {
  // slots has to outlive the call, because args points into it.
  std::vector<uint64_t> slots(args);
  ScriptCall c;
  c.id = script::CommandId(name);
  c.argc = int32_t(slots.size());
  c.args = slots.data();
  return script::CallCommand(&c);
}
// Sign extension keeps a negative id intact in a 64-bit slot: -1 fills all 64 bits.
uint64_t I(int32_t v) { return uint64_t(int64_t(v)); }
// Looks at the low 32 bits alone, so -1 compares equal whether or not the upper half is filled.
int32_t Result(uint64_t r) { return int32_t(uint32_t(r)); }

class WindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is emptied before registering, so a handler left by another suite cannot satisfy a
    // check here.
    script::ClearCommands();
    ui::window::RegisterWindowCommands();
    for (int f : {4, 19, 30}) SetSystemFlag(f, 0);
    for (int n = 1; n <= 14; ++n) GetWindowManager().ResetSetting(n);
  }
  void TearDown() override {
    // A failed ASSERT leaves its test before the flags are set back, so they are cleared here too.
    for (int f : {4, 19, 30}) SetSystemFlag(f, 0);
    script::ClearCommands();
  }
  CWindowBase* Window(int32_t id) { return GetWindowManager().GetWindowById(id); }
  window_test::ManagerGuard guard_;
};

TEST_F(WindowCommands, EveryCommandAtItsId) {
  static const struct {
    int id;
    const char* name;
  } kCommands[] = {
      {69, "window_move"},
      {70, "window_time"},
      {71, "message_window"},
      {72, "info_window"},
      {73, "select_window"},
      {78, "get_select"},
      {124, "close_window"},
      {125, "get_window_state"},
      {126, "is_window"},
      {171, "set_balloon"},
      {172, "delete_balloon"},
      {173, "set_balloon_scale"},
      {174, "is_balloon"},
      {181, "set_balloon_direct"},
      {182, "reset_balloon"},
      {246, "set_balloon_move"},
      {255, "set_balloon_loop_frame"},
      {257, "scenario_window"},
      {303, "set_balloon_battle"},
      {453, "number_window"},
      {454, "get_result_number_window"},
      {455, "register_chara_debug_tag"},
      {456, "unregister_chara_debug_tag"},
      {460, "set_window_voice_interval"},
      {487, "get_window_free_id"},
      {488, "get_balloon_free_id"},
      {489, "set_chara_debug_tag_user_string"},
      {503, "set_window_input_wait_frame"},
      {511, "set_select"},
      {512, "set_select_page_and_no"},
      {513, "info_window_ex"},
      {518, "get_window_param"},
      {519, "set_window_param"},
      {548, "get_result_number_window_input"},
      {591, "get_window_env_param"},
      {592, "set_window_env_param"},
      {658, "add_window_string"},
      {662, "change_window_page"},
      {666, "select_window_ex"},
      {667, "change_window_string"},
      {668, "item_window"},
      {672, "reset_window"},
      {673, "reset_debug_tag"},
      {701, "get_balloon_param"},
      {702, "set_balloon_param"},
      {703, "enum_window_free_id"},
      {704, "enum_balloon_free_id"},
      {723, "number_window_ex"},
      {724, "get_now_result_number_window"},
      {739, "craft_window"},
      {743, "add_window_string_by_id"},
      {744, "add_window_string_ex"},
  };
  for (const auto& c : kCommands) {
    EXPECT_STREQ(script::CommandName(c.id), c.name) << c.id;
    // A known name is not enough: the slot must also hold a handler, including those added by
    // RegisterWindowOperationCommands.
    EXPECT_NE(ScriptCommandTable[c.id], nullptr) << c.name;
  }
  // The shared handlers tell their commands apart by the id.
  EXPECT_EQ(ScriptCommandTable[71], ScriptCommandTable[257]);
  EXPECT_EQ(ScriptCommandTable[453], ScriptCommandTable[723]);
}

TEST_F(WindowCommands, FlagWordConversions) {
  static const struct {
    uint32_t word;
    int frameKind;
    bool title;
    uint32_t create, options;
  } kTalk[] = {
      {0x37, 0, false, 0x7, 0},                   // bits 0x30 together are dropped
      {0x17, 0, false, 0x17, 0},                  // 0x10 kept
      {0x70000, 0, false, 0x70000, 0},            // 0x10000-0x40000 unchanged
      {0x200000, 0, false, 0x80000, 0},           // bits 20-21 equal to 2
      {0x300000, 0, false, 0, 0},                 // 3: nothing
      {0, 3, false, 0x80000, 0},                  // frame kind 3 asks for lip sync off
      {0x100000, 3, false, 0, 0},                 // unless 0x100000
      {0x10000, 0, true, 0x20000, 0},             // title: 0x10000 becomes 0x20000
      {0, 0, true, 0x20000, 0},                   // and 0x20000 even without bits
      {1u << 29 | 1u << 28, 0, false, 0, 0x101},  // no breathing, mirrored lean
      {1u << 24, 0, false, 0, 0x10},
      {1u << 27, 0, false, 0, 0x80},
      {3u << 24, 0, false, 0, 0},  // two size bits: none
  };
  for (const auto& t : kTalk) {
    const ui::window::TalkFlags f = ui::window::ConvertTalkFlags(t.word, t.frameKind, t.title);
    EXPECT_EQ(f.create, t.create) << std::hex << t.word;
    EXPECT_EQ(f.options, t.options) << std::hex << t.word;
  }
  // A function pointer in each row lets one loop cover the simpler conversions. Select and info
  // differ in 0x30000: the first keeps it, the second drops it, so 0x30027 gives 0x27.
  static const struct {
    uint32_t (*convert)(uint32_t);
    uint32_t word, flags;
  } kOthers[] = {
      {ui::window::ConvertSelectFlags, 0x3001F, 0x30017}, {ui::window::ConvertSelectFlags, 0x3003F, 0x30007},
      {ui::window::ConvertSelectFlags, 0x40000, 0},       {ui::window::ConvertInfoFlags, 0x30027, 0x27},
      {ui::window::ConvertInfoFlags, 0x3F, 0x7},          {ui::window::ConvertNumberFlags, 0xF, 0x30003},
      {ui::window::ConvertNumberFlags, 0x4, 0x10000},     {ui::window::ConvertItemFlags, 0xFF, 0x7},
      {ui::window::ConvertCraftFlags, 0xFF, 0x3},
  };
  for (const auto& t : kOthers) EXPECT_EQ(t.convert(t.word), t.flags) << std::hex << t.word;
}

TEST_F(WindowCommands, MovieGateAndEventSkip) {
  // Both conditions are needed to close the gate, so flag 4 stays set while windowFlag goes from 0
  // to 1.
  CConfigData::Get()->c.windowFlag = 0;
  SetSystemFlag(4, 1);
  EXPECT_FALSE(CanOpenScriptWindow());
  Call("message_window", {I(1), 0, 4, 0, 0, 0, Ptr("N"), Ptr("L")});
  Call("info_window", {I(2), 0, Ptr("B")});
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
  CConfigData::Get()->c.windowFlag = 1;
  EXPECT_TRUE(CanOpenScriptWindow());
  SetSystemFlag(4, 0);

  // Starting values other than 0 make both changes visible: counter 0 must rise from 5, and
  // counter 1 must drop from 9 to 0.
  SetMessageCounter(0, 5);
  SetMessageCounter(1, 9);
  SetSystemFlag(30, 1);
  Call("message_window", {I(1), 0, 4, 0, 0, 0, Ptr("N"), Ptr("LINE")});
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
  EXPECT_GE(GetMessageCounter(0), 6);  // the text's page count
  EXPECT_EQ(GetMessageCounter(1), 0);
  SetSystemFlag(30, 0);
  SetMessageCounter(0, 5);
  SetMessageCounter(1, 9);
  Call("message_window", {I(1), 3, 4, 0, 0, 0, Ptr("N"), Ptr("LINE")});
  ASSERT_NE(Window(1), nullptr);
  // Frame kind 3 with flag word 0 acts as if 0x200000 were set, which the conversion turns into
  // 0x80000.
  EXPECT_EQ(Window(1)->GetCreateFlags(), 0x80000u);
  EXPECT_EQ(GetMessageCounter(0), 6);
  EXPECT_EQ(GetMessageCounter(1), 0);
}

TEST_F(WindowCommands, IdsAndEntry) {
  // Id -1 asks for a free id here, and the highest, INT_MAX, is handed out first.
  Call("info_window", {I(-1), 0, Ptr("BODY")});
  EXPECT_EQ(Call("is_window", {I(INT_MAX)}), 1u);
  // number_window passes its id straight to Entry, and -1 stays -1. Its null rows with count 0 are
  // accepted as an empty list.
  Call("number_window", {I(-1), 0, Ptr("MSG"), 0, 0});
  EXPECT_EQ(Call("is_window", {I(-1)}), 1u);
  const WindowItemEntry items[] = {{1, 2, 0, 0}};
  EXPECT_EQ(Call("item_window", {I(7), 0, Ptr("T"), 0, 0, 0, Ptr(items), 1}), 1u);
  EXPECT_EQ(Call("item_window", {I(7), 0, Ptr("T"), 0, 0, 0, Ptr(items), 1}), 0u);  // waits for the id
  EXPECT_EQ(Call("item_window", {I(8), 0, Ptr("T"), 0, 0, 0, 0, 1}), 0u);
  // INT_MAX is held by the info window, so the next free id is one lower; index 1 of the
  // enumeration is lower by one more.
  EXPECT_EQ(Call("get_window_free_id", {}), uint64_t(INT_MAX - 1));
  EXPECT_EQ(Result(Call("enum_window_free_id", {1})), INT_MAX - 2);
  const CraftRecord craft[] = {{1, {}}};
  EXPECT_EQ(Call("craft_window", {I(9), 0, Ptr(""), Ptr(craft), 1}), 1u);
  const char* shown = Window(9)->GetString(0, GetSecondTextLanguage());
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(shown, GetTextById(10067));
  EXPECT_EQ(Call("get_window_state", {I(9)}), 0u);
  Call("reset_window", {0});
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
}

TEST_F(WindowCommands, WindowParameters) {
  Call("info_window", {I(3), 0, Ptr("BODY")});
  CWindowBase* w = Window(3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Call("get_window_param", {3, 19}), Call("get_window_param", {3, 20}));
  Call("set_window_param", {3, 1, 5});
  // A refused write keeps the old value instead of clamping, so 5 must still be there after 9 and
  // -1. That 10 is accepted afterwards shows that the valid values are not one unbroken range.
  for (int32_t refused : {9, -1}) {
    Call("set_window_param", {3, 1, I(refused)});
    EXPECT_EQ(Call("get_window_param", {3, 1}), 5u) << refused;
  }
  Call("set_window_param", {3, 1, 10});
  EXPECT_EQ(Call("get_window_param", {3, 1}), 10u);
  Call("set_window_param", {3, 23, 2});
  // Writing parameter 23 sets style value 4, but reading it returns style flag 4, so the number
  // read need not be the 2 that was written.
  EXPECT_EQ(w->GetStyle()->GetValue(4), 2);
  EXPECT_EQ(Call("get_window_param", {3, 23}), uint64_t(w->GetStyle()->GetFlag(4)));
  // Parameter 15 ignores writes; its value is taken beforehand so that the check needs no fixed
  // number.
  const uint64_t base = Call("get_window_param", {3, 15});
  Call("set_window_param", {3, 15, 77});
  EXPECT_EQ(Call("get_window_param", {3, 15}), base);
  Call("set_window_param", {3, 13, 40});
  EXPECT_EQ(Call("get_window_param", {3, 13}), 40u);
  EXPECT_EQ(Call("get_window_param", {3, 61}), 0u);
  EXPECT_EQ(Call("get_window_param", {99, 1}), 0u);
  EXPECT_EQ(Call("change_window_page", {3, 0, 0}), 0u);
  EXPECT_EQ(Call("change_window_page", {3, 1, 1}), 0u);
}

TEST_F(WindowCommands, Settings) {
  static const struct {
    int setting, value, read;
  } kCases[] = {{1, -5, 1}, {1, 99, 30}, {1, 12, 12}, {5, 7, 7}, {5, 11, 7}, {14, 250, 250}, {3, 9, 1}};
  // The rows run in order, and setting 5 depends on it: 7 is stored, then 11 is refused and 7 is
  // read back. Setting 1 clamps instead, -5 to 1 and 99 to 30.
  for (const auto& t : kCases) {
    Call("set_window_env_param", {I(t.setting), I(t.value)});
    EXPECT_EQ(Result(Call("get_window_env_param", {I(t.setting)})), t.read) << t.setting << " " << t.value;
  }
  Call("set_window_env_param", {7, 5});
  EXPECT_EQ(Call("get_window_env_param", {7}), 0u);
  EXPECT_EQ(Call("get_window_env_param", {15}), 0u);
}

TEST_F(WindowCommands, Balloons) {
  // Two calls with -1 take INT_MAX and then INT_MAX - 1. Asking for INT_MAX by number afterwards
  // fails, since a balloon in use is not replaced.
  EXPECT_EQ(Call("set_balloon_direct", {I(-1), 2, 0, 1, 2, 3, 0}), 1u);
  EXPECT_EQ(Call("set_balloon_direct", {I(-1), 2, 0, 1, 2, 3, 0}), 1u);
  EXPECT_EQ(Call("is_balloon", {I(INT_MAX)}), 1u);
  EXPECT_EQ(Call("is_balloon", {I(INT_MAX - 1)}), 1u);
  EXPECT_EQ(Call("set_balloon_direct", {I(INT_MAX), 2, 0, 1, 2, 3, 0}), 0u);  // id in use
  CEmotionalBalloon* b = GetWindowManager().GetBalloonById(INT_MAX);
  ASSERT_NE(b, nullptr);
  // The start, 90, lies behind the end, 30. Both read back as 500, so the start is held at the end
  // and the two are not swapped.
  Call("set_balloon_loop_frame", {I(INT_MAX), 90, 30});
  EXPECT_FLOAT_EQ(b->GetLoopStart(), 500.0f);
  EXPECT_FLOAT_EQ(b->GetLoopEnd(), 500.0f);
  Call("set_balloon_move", {I(INT_MAX), F(10), F(20)});
  Call("set_balloon_param", {I(INT_MAX), 4, 250});
  EXPECT_EQ(Call("get_balloon_param", {I(INT_MAX), 4}), 250u);
  Call("delete_balloon", {I(INT_MAX)});
  EXPECT_EQ(Call("is_balloon", {I(INT_MAX)}), 0u);
  SetSystemFlag(30, 1);
  // System flag 30 also keeps this command from making a balloon, even when it asks for a free id.
  EXPECT_EQ(Call("set_balloon_direct", {I(-1), 2, 0, 1, 2, 3, 0}), 0u);
  SetSystemFlag(30, 0);
  // The balloon at INT_MAX - 1 is still there and has to go with this call.
  Call("reset_balloon", {});
  EXPECT_EQ(GetWindowManager().GetBalloonCount(), 0);
}

TEST_F(WindowCommands, SelectAndNumberResults) {
  EXPECT_EQ(Result(Call("get_select", {})), -1);
  NumberRowRecord rows[2] = {{"A", 9, 0, 3, 0}, {"B", 9, 0, 4, 0}};
  NumberRowRecord out[2] = {};
  int32_t count = 0;
  EXPECT_EQ(Call("get_result_number_window", {Ptr(out), Ptr(&count)}), 0u);
  Call("number_window", {5, 0, Ptr("MSG"), Ptr(rows), 2});
  ASSERT_EQ(Call("is_window", {5}), 1u);
  // While the window is open the call returns 0 and hands out no rows; closing it through
  // reset_window makes both available.
  EXPECT_EQ(Call("get_result_number_window", {Ptr(out), Ptr(&count)}), 0u);
  Call("reset_window", {0});
  EXPECT_EQ(Call("get_result_number_window", {Ptr(out), Ptr(&count)}), 1u);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out[1].value, 4);
  EXPECT_EQ(Call("get_result_number_window", {Ptr(out), 0}), 0u);
}

// Pointers from a script stay inside the script's memory: a rows buffer
// too short for the kept rows is refused with nothing written.
TEST_F(WindowCommands, ScriptOutputsThatDoNotFitAreRefused) {
  NumberRowRecord rows[2] = {{"A", 9, 0, 3, 0}, {"B", 9, 0, 4, 0}};
  Call("number_window", {5, 0, Ptr("MSG"), Ptr(rows), 2});
  Call("reset_window", {0});
  // Two rows need 2 * 24 = 48 bytes, so long holds them exactly and short has room for one. count
  // starts at 77 to show whether a refused call wrote to it.
  CScriptCaller s("count: .word 77\nlong: .space 48\nshort: .space 24\n");
  EXPECT_EQ(s.Call("get_result_number_window", {Ptr(s.At("short")), Ptr(s.At("count"))}), 0u);
  int32_t count = 0;
  std::memcpy(&count, s.At("count"), 4);
  EXPECT_EQ(count, 77);
  // The refused call must not use up the result: the same two rows are still there for a buffer
  // that fits.
  EXPECT_EQ(s.Call("get_result_number_window", {Ptr(s.At("long")), Ptr(s.At("count"))}), 1u);
  std::memcpy(&count, s.At("count"), 4);
  EXPECT_EQ(count, 2);
  // Rows outside the script's memory open nothing.
  s.Call("number_window", {6, 0, 0, Ptr(rows), 2});
  // rows lies in the test's own memory, outside the bounds of s, so ReadNumberRows fails before a
  // window is created.
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
}

TEST_F(WindowCommands, MouthConditionsNeedATalkWindow) {
  // No window has been opened in this test, so 0x1234 has no talk window and neither condition
  // holds.
  EXPECT_FALSE(WindowMouthCondition7(7, 0x1234, 0.0f));
  EXPECT_FALSE(WindowMouthCondition8(8, 0x1234, 0.0f));
}

}  // namespace
