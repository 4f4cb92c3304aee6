/*
 * Drives the skit commands as a script would, by id through the command table, with every argument
 * packed into a 64-bit word. The commands are registered first, then a list of two records is
 * loaded. The calls after that form one sequence that shares state: a later check relies on the
 * seen flags and settings left by earlier calls, so their order matters.
 */
#include "field/skit/skit_commands.h"

#include <gtest/gtest.h>

#include "field/skit/skit_test_util.h"
#include "script/command_table.h"

namespace {

// The vector is taken by value and lives until the call returns, since ScriptCall holds just a
// pointer to its words.
uint64_t Call(int id, std::vector<uint64_t> args) {
  ScriptCall c;
  c.id = id;
  c.argc = int32_t(args.size());
  c.args = args.data();
  return script::CallCommand(&c);
}
uint64_t Text(const char* s) { return uint64_t(reinterpret_cast<uintptr_t>(s)); }

TEST(SkitCommands, TheTenIdsAndTheirSelectors) {
  SkitGuard g;
  RegisterChatCommands();
  struct Name {
    int id;
    const char* name;
  };
  for (Name n :
       {Name{337, "chat"}, Name{338, "get_chat_flag"}, Name{339, "set_chat_flag"}, Name{371, "get_chat_title"},
        Name{526, "get_chat_info"}, Name{649, "get_chat_env"}, Name{650, "set_chat_env"}, Name{760, "enum_dl_chat"},
        Name{761, "get_chat_flag_by_unique"}, Name{762, "set_chat_flag_by_unique"}}) {
    EXPECT_STREQ(script::CommandName(n.id), n.name);
    EXPECT_NE(ScriptCommandTable[n.id], nullptr) << n.name;
  }
  tools::SkitListDesc d;
  d.records = {SkitRecord("VC001", 4, 3, 9), SkitRecord("VC002", 5)};
  d.records[0].subNumber = 2;
  d.records[0].partyMask = 6;
  d.records[0].flags = 0x10;
  d.records[0].firstProgress = 10;
  d.records[0].lastProgress = 20;
  ASSERT_TRUE(g.Load(d));
  // Indexed by selector. The first and last entries, 0 and 11, lie outside the handled range of 1
  // to 10 and answer 0.
  const uint64_t want[] = {0, 4, 3, 9, 2, 6, 0x10, 10, 20, 1, 0, 0};
  for (int s = 0; s < 12; ++s) EXPECT_EQ(Call(526, {Text("VC001"), uint64_t(s)}), want[s]) << s;
  EXPECT_EQ(int64_t(Call(526, {Text("NOPE"), 1})), -1);
  EXPECT_EQ(Call(338, {Text("VC001")}), 0u);
  Call(339, {Text("VC001"), 1});
  EXPECT_EQ(Call(338, {Text("VC001")}), 1u);
  EXPECT_EQ(Call(761, {4}), 1u);
  Call(762, {5, 1});
  EXPECT_EQ(Call(338, {Text("VC002")}), 1u);
  // Both records have been marked seen by now, one by label and one by number, so completion is
  // 100.
  EXPECT_EQ(Call(649, {4}), 100u);
  EXPECT_EQ(Call(649, {11}), 2u);
  Call(339, {~uint64_t(0), 0});  // -1: every flag
  EXPECT_EQ(Call(761, {4}), 0u);
  EXPECT_EQ(Call(761, {5}), 0u);
  Call(762, {1024, 1});  // outside: ignored
  EXPECT_EQ(Call(761, {1024}), 0u);
  Call(650, {3, 77});
  EXPECT_EQ(Call(649, {3}), 77u);
  EXPECT_EQ(Call(649, {13}), 0u);
  EXPECT_EQ(Call(760, {0}), 0u);
  EXPECT_EQ(Call(337, {Text("DLUPDATE"), 0}), 1u);
  EXPECT_EQ(Call(337, {Text("NOPE"), 0}), 0u);
  EXPECT_EQ(Call(371, {Text("NOPE")}), 0u);
  // The command table is shared by the whole process, so the entries are taken out again at the
  // end.
  script::ClearCommands();
}

}  // namespace
