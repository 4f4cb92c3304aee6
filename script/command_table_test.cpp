// The command table: names by id, the empty ids, registration, shared
// handlers, the error word and the host kinds of the CScript hosts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/command_table.h"
#include "script/cscript/cscript.h"
#include "script/script_hosts.h"
#include "script/script_memory.h"
#include "tools/cscript_writer.h"

namespace {

// Checks that the 43 listed ids have no name and that each other id's name leads back to the same
// id, so the two lookups agree over the whole table.
TEST(CommandTable, NamesByIdAndTheEmptyIds) {
  const std::set<int> empty = {0,   22,  54,  90,  91,  92,  93,  94,  95,  134, 183, 238, 240, 241, 242,
                               264, 287, 288, 289, 295, 296, 318, 321, 322, 327, 353, 354, 358, 359, 363,
                               367, 413, 420, 430, 444, 461, 462, 463, 476, 522, 537, 561, 675};
  std::set<std::string> names;
  for (int id = 0; id < script::kCommandCount; ++id) {
    const char* name = script::CommandName(id);
    // Compares both ways: a name on a listed id fails, and so does a missing name on an unlisted
    // one.
    EXPECT_EQ(name == nullptr, empty.count(id) == 1) << id;
    if (name) {
      names.insert(name);
      EXPECT_EQ(script::CommandId(name), id);
    }
  }
  // The set drops duplicates, so 932 distinct names for 975 - 43 ids show that no two ids share a
  // name.
  EXPECT_EQ(names.size(), 932u);
  EXPECT_STREQ(script::CommandName(1), "print_debug");
  EXPECT_STREQ(script::CommandName(202), "get_motion_define_param");
  EXPECT_STREQ(script::CommandName(218), "get_last_error");
  EXPECT_STREQ(script::CommandName(974), "set_logo_step");
  EXPECT_EQ(script::CommandName(975), nullptr);
  EXPECT_EQ(script::CommandName(-1), nullptr);
  // Id 22 is in the empty set and 975 is one past the last id, so both are refused although the
  // function itself is valid.
  EXPECT_FALSE(script::RegisterCommand(22, [](ScriptCall*) -> uint64_t { return 1; }));
  EXPECT_FALSE(script::RegisterCommand(975, [](ScriptCall*) -> uint64_t { return 1; }));
}

struct Seen {
  int id = -1;
  int kind = -1;
  CScript* script = nullptr;
  bool dremaNull = false;
  // 99 differs from the 0 the test expects, so a record that was never filled in cannot pass.
  uint32_t errorAtStart = 99;
};
// Not reset between calls. The ids run 9, 10, 11 and then 9 again, so a record left from the
// previous call shows up as a wrong id.
Seen gSeen;

uint64_t Recorder(ScriptCall* call) {
  // The error word must be read here, before the next statement overwrites it, to show what the
  // host left for the command.
  gSeen = Seen{call->id, call->hostKind, call->script, call->drema == nullptr, script::ScriptErrorWord()};
  script::ScriptErrorWord() = 7;  // a failing command sets it
  return static_cast<uint64_t>(call->id) * 10;
}

TEST(CommandTable, HostsPassTheirKindAndClearTheErrorWord) {
  script::ClearCommands();
  // One function for ids 9, 10 and 11 tells them apart by the id.
  for (int id : {9, 10, 11}) ASSERT_TRUE(script::RegisterCommand(id, Recorder));
  CScript s;
  struct Case {
    ScriptHostFunction host;
    int kind;
  };
  const Case cases[] = {{AIScriptNativeHost, 3},
                        {ArtsScriptNativeHost, 2},
                        {EventScriptNativeHost, 4},
                        {SkitScriptNativeHost, 0},
                        {FieldScriptNativeHost, 0}};
  for (const Case& c : cases) {
    for (uint32_t id : {9u, 10u, 11u}) {
      // The 5 stands for an error left by an earlier command. The host must clear it before the
      // call (Recorder sees 0) but not after it, so the 7 that Recorder sets is still there below.
      script::ScriptErrorWord() = 5;
      EXPECT_EQ(c.host(id, 0, nullptr, &s), id * 10);
      EXPECT_EQ(gSeen.id, static_cast<int>(id));
      EXPECT_EQ(gSeen.kind, c.kind);
      EXPECT_EQ(gSeen.script, &s);
      EXPECT_TRUE(gSeen.dremaNull);
      EXPECT_EQ(gSeen.errorAtStart, 0u);
      EXPECT_EQ(script::ScriptErrorWord(), 7u);
    }
  }
  // Ids out of range, empty ids and ids nothing registered for return 0.
  for (uint32_t id : {0u, 22u, 12u, 975u, 0xFFFBu}) EXPECT_EQ(AIScriptNativeHost(id, 0, nullptr, &s), 0u);
  // The table is global, so Recorder would otherwise stay registered for the tests that run later.
  script::ClearCommands();
}

TEST(CommandTable, ScriptCallsReachTheTableWithTheirArguments) {
  script::ClearCommands();
  // Returns 0 for any other argument count, so a wrong count cannot produce the expected 42.
  ASSERT_TRUE(script::RegisterCommand(
      13, [](ScriptCall* c) -> uint64_t { return c->argc == 2 ? c->args[0] - c->args[1] : 0; }));
  // Pushes 50 and then 8, so args[0] is the value pushed first and the command returns 50 - 8 =
  // 42. The drop of 16 bytes removes the two 8-byte arguments.
  base::Result<tools::CScriptImage> img =
      tools::AssembleCScript("const 7 50\ncalc pop\npush\nconst 7 8\ncalc pop\npush\nnative 2 rand\ndrop 16\nend\n");
  ASSERT_TRUE(img.ok());
  std::vector<uint8_t> bytes = img->bytes;
  CScript s;
  ASSERT_TRUE(s.Load(bytes.data(), bytes.size(), SkitScriptNativeHost, "chat", 8, true).ok());
  // No separate run call is made: the script has already run when Load returns, and the command's
  // result is in the first calc register.
  EXPECT_EQ(s.task(0).calc[0].value, 42u);
  script::ClearCommands();
}

TEST(CommandTable, MemoryAccessorsKeepToTheScriptsMemory) {
  base::Result<tools::CScriptImage> img = tools::AssembleCScript("end\n.data\nv: .float 1.5\n.float 2 3\n");
  ASSERT_TRUE(img.ok());
  std::vector<uint8_t> bytes = img->bytes;
  CScript s;
  ASSERT_TRUE(s.Load(bytes.data(), bytes.size(), nullptr, "m", 1, false).ok());
  float v[3] = {};
  ScriptReadVec3(&s, v, s.data());
  EXPECT_EQ(v[0], 1.5f);
  EXPECT_EQ(v[2], 3.0f);
  const float outside[3] = {9, 9, 9};
  // Capture must begin before the first refused access, since the error line goes to standard
  // output.
  testing::internal::CaptureStdout();
  ScriptReadVec3(&s, v, outside);
  // A refused read zeroes the destination instead of leaving the earlier 1.5 in it.
  EXPECT_EQ(v[0], 0.0f);
  // The local v is not script memory, so it is refused as a destination. The next copy succeeds
  // from the same outside source, so only the destination has to belong to the script.
  EXPECT_EQ(ScriptCopyVec3(&s, v, outside), nullptr);
  EXPECT_EQ(ScriptCopyVec3(&s, s.data(), outside), s.data());
  EXPECT_EQ(ScriptReadFloat(&s, s.data()), 9.0f);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("(CScript)Error : Bad address"), std::string::npos);
  // Without a CScript (a DREMA call) they are plain copies.
  ScriptReadVec3(nullptr, v, outside);
  EXPECT_EQ(v[1], 9.0f);
  EXPECT_FALSE(ScriptCheckStub());
  EXPECT_FALSE(CScript::IsScriptAddress(&s, s.data()));
}

}  // namespace
