// The text commands through the command table: the slot setters with their
// default and given formats, from native code and from a CScript whose
// pointers leave its memory.
#include "menu/framework/text_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "ui/text/text_slots.h"

namespace {

using script::commands::test::CScriptCaller;
using script::commands::test::F;
using script::commands::test::Ptr;

class TextCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    script::ClearCommands();
    menu::framework::RegisterTextCommands();
    ClearTextSlots();
  }
  void TearDown() override {
    script::ClearCommands();
    ClearTextSlots();
  }
  static uint64_t Call(const char* name, std::vector<uint64_t> args) {
    ScriptCall c;
    c.id = script::CommandId(name);
    c.argc = int32_t(args.size());
    c.args = args.data();
    return script::CallCommand(&c);
  }
};

TEST_F(TextCommands, SlotSettersFormatTheirValue) {
  for (const char* name :
       {"set_string", "set_req_value_c", "set_req_value_s", "set_req_value_d", "set_req_value_u", "set_req_value_f"})
    EXPECT_NE(nullptr, ScriptCommandTable[script::CommandId(name)]) << name;
  EXPECT_EQ(82, script::CommandId("set_string"));
  EXPECT_EQ(258, script::CommandId("set_req_value_c"));
  EXPECT_EQ(262, script::CommandId("set_req_value_f"));
  struct Case {
    const char* name;
    int32_t slot;
    uint64_t value;
    const char* format;
    const char* expected;
  };
  const char* text = "Zandu";
  const Case cases[] = {
      {"set_req_value_c", 0, 'Q', nullptr, "Q"},
      {"set_req_value_c", 1, 'Q', "[%c]", "[Q]"},
      {"set_req_value_s", 2, Ptr(text), nullptr, "Zandu"},
      {"set_req_value_s", 2, Ptr(text), "%.3s", "Zan"},
      {"set_req_value_d", 3, uint64_t(uint32_t(42)), "", "42"},
      {"set_req_value_d", 4, uint64_t(uint32_t(-7)), "%04d", "-007"},
      {"set_req_value_u", 5, 4000000000u, nullptr, "4000000000"},
      {"set_req_value_f", 6, F(2.5f), nullptr, "2.500000"},
      {"set_req_value_f", 7, F(2.5f), "%.1f", "2.5"},
      // A format of another type falls back to the setter's own.
      {"set_req_value_d", 8, 12, "%s", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.format ? c.format : "(null)"));
    EXPECT_EQ(0u, Call(c.name, {uint64_t(uint32_t(c.slot)), c.value, Ptr(c.format)}));
    EXPECT_EQ(c.expected, CopyTextSlot(c.slot));
  }
  // A slot outside 0..9 and a missing argument list change nothing.
  Call("set_req_value_d", {10, 5, 0});
  Call("set_req_value_d", {});
  EXPECT_EQ("", CopyTextSlot(9));
}

// A CScript's pointers are read through its memory only: a text outside it
// reads as none, the format then being the setter's default.
TEST_F(TextCommands, ScriptPointersOutsideItsMemoryReadAsNoText) {
  CScriptCaller caller("name: .string \"Ruby\"\nfmt: .string \"<%s>\"\n");
  const char outside[] = "Outside";
  caller.Call("set_req_value_s", {1, Ptr(caller.At("name")), Ptr(caller.At("fmt"))});
  EXPECT_EQ("<Ruby>", CopyTextSlot(1));
  caller.Call("set_req_value_s", {2, Ptr(outside), 0});
  EXPECT_EQ("", CopyTextSlot(2));
  caller.Call("set_req_value_d", {3, 9, Ptr(outside)});
  EXPECT_EQ("9", CopyTextSlot(3));
}

}  // namespace
