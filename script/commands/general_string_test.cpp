// String commands on script memory: results against Python's bytes
// operations, missing operands, and stores that would leave the memory the
// calling script knows.
#include <cstring>
#include <string>

#include "script/commands/anchors/anchors.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_handles.h"

namespace script::commands::test {
namespace {

constexpr uint64_t kMissing = 0x7FFFFFFFFFFFFFFFull;

using StringCommands = GeneralCommands;

void Put(uint8_t* at, const char* text) { std::memcpy(at, text, std::strlen(text) + 1); }
std::string Get(const uint8_t* at) { return reinterpret_cast<const char*>(at); }

TEST_F(StringCommands, ReplaceMatchesPython) {
  CScriptCaller s("text: .space 64\nfind: .space 16\nwith: .space 16\n");
  for (const anchors::ReplaceCase& r : anchors::kReplace) {
    Put(s.At("text"), r.text);
    Put(s.At("find"), r.find);
    Put(s.At("with"), r.with);
    const uint64_t result = s.Call(
        "strrep", {Ptr(s.At("text")), Ptr(s.At("find")), Ptr(s.At("with")), uint64_t(r.max), uint64_t(r.backwards)});
    EXPECT_EQ(result, Ptr(s.At("text")));
    EXPECT_EQ(Get(s.At("text")), r.expected) << r.text << " / " << r.find << " / " << r.with;
  }
  // An empty find or a missing operand leaves the text; a missing text gives null.
  Put(s.At("text"), "abc");
  Put(s.At("find"), "");
  EXPECT_EQ(s.Call("strrep", {Ptr(s.At("text")), Ptr(s.At("find")), Ptr(s.At("with")), 0, 0}), Ptr(s.At("text")));
  EXPECT_EQ(s.Call("strrep", {Ptr(s.At("text")), 0, Ptr(s.At("with")), 0, 0}), Ptr(s.At("text")));
  EXPECT_EQ(Get(s.At("text")), "abc");
  EXPECT_EQ(s.Call("strrep", {0, Ptr(s.At("find")), Ptr(s.At("with")), 0, 0}), 0u);
}

TEST_F(StringCommands, ComparesAndSearchesMatchPython) {
  CScriptCaller s("a: .space 16\nb: .space 16\n");
  for (const anchors::CompareCase& c : anchors::kCompare) {
    Put(s.At("a"), c.a);
    Put(s.At("b"), c.b);
    EXPECT_EQ(int64_t(s.Call("strcmp", {Ptr(s.At("a")), Ptr(s.At("b"))})), c.sign) << c.a << " " << c.b;
    EXPECT_EQ(int64_t(s.Call("strncmp", {Ptr(s.At("a")), Ptr(s.At("b")), 16})), c.sign) << c.a << " " << c.b;
  }
  for (const anchors::FindCase& f : anchors::kFind) {
    Put(s.At("a"), f.text);
    Put(s.At("b"), f.pattern);
    const uint64_t at = s.Call("strstr", {Ptr(s.At("a")), Ptr(s.At("b"))});
    EXPECT_EQ(at, f.at < 0 ? 0 : Ptr(s.At("a")) + uint64_t(f.at)) << f.text << " " << f.pattern;
  }
  Put(s.At("a"), "Hello");
  Put(s.At("b"), "hELP");
  EXPECT_EQ(s.Call("stricmp", {Ptr(s.At("a")), Ptr(s.At("b"))}) != 0, true);
  EXPECT_EQ(s.Call("strnicmp", {Ptr(s.At("a")), Ptr(s.At("b")), 3}), 0u);
  EXPECT_EQ(s.Call("strncmp", {Ptr(s.At("a")), Ptr(s.At("b")), 0}), 0u);
  EXPECT_EQ(s.Call("strlen", {Ptr(s.At("a"))}), 5u);
  // Missing operands.
  for (const char* name : {"strcmp", "strncmp", "stricmp", "strnicmp"}) {
    EXPECT_EQ(s.Call(name, {Ptr(s.At("a")), 0, 3}), kMissing) << name;
    EXPECT_EQ(s.Call(name, {0, Ptr(s.At("a")), 3}), kMissing) << name;
  }
  EXPECT_EQ(s.Call("strstr", {Ptr(s.At("a")), 0}), 0u);
  EXPECT_EQ(s.Call("strstr", {0, Ptr(s.At("a"))}), 0u);
  EXPECT_EQ(s.Call("strlen", {0}), 0u);
}

TEST_F(StringCommands, CopiesAndAppends) {
  CScriptCaller s("dst: .space 16\nsrc: .string \"abc\"\n");
  s.Call("strcpy", {Ptr(s.At("dst")), Ptr(s.At("src"))});
  EXPECT_EQ(Get(s.At("dst")), "abc");
  s.Call("strcat", {Ptr(s.At("dst")), Ptr(s.At("src"))});
  EXPECT_EQ(Get(s.At("dst")), "abcabc");
  s.Call("strncat", {Ptr(s.At("dst")), Ptr(s.At("src")), 2});
  EXPECT_EQ(Get(s.At("dst")), "abcabcab");
  // strncpy pads with zero bytes up to n, and stops at n without a terminator.
  std::memset(s.At("dst"), 'x', 16);
  s.Call("strncpy", {Ptr(s.At("dst")), Ptr(s.At("src")), 6});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.At("dst")), 7), std::string("abc\0\0\0x", 7));
  s.Call("strncpy", {Ptr(s.At("dst")), Ptr(s.At("src")), 2});  // no terminator within n
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.At("dst")), 4), std::string("abc\0", 4));
  // Missing operands do nothing.
  s.Call("strcpy", {0, Ptr(s.At("src"))});
  s.Call("strcat", {Ptr(s.At("dst")), 0});
}

TEST_F(StringCommands, StoresStayInsideScriptMemory) {
  // The data area (20 bytes) ends right after `tail`: 4 bytes of room.
  CScriptCaller s("long: .string \"0123456789A\"\nshort: .string \"ab\"\n.byte 0\ntail: .byte 0x41 0x42 0x43 0\n");
  const std::string before(reinterpret_cast<char*>(s.At("long")), 16);
  uint8_t outside[16] = "native";
  // Too long for the room left: refused, nothing written.
  s.Call("strcpy", {Ptr(s.At("tail")), Ptr(s.At("long"))});
  s.Call("strcat", {Ptr(s.At("short")), Ptr(s.At("long"))});
  s.Call("strncpy", {Ptr(s.At("tail")), Ptr(s.At("short")), 8});
  Put(s.At("tail"), "AbC");
  s.Call("strrep", {Ptr(s.At("tail")), Ptr(s.At("short") + 1), Ptr(s.At("long")), 0, 0});
  EXPECT_EQ(Get(s.At("tail")), "AbC");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.At("long")), 16), before);
  // Native memory the script does not know: neither read nor written.
  s.Call("strcpy", {Ptr(outside), Ptr(s.At("short"))});
  EXPECT_STREQ(reinterpret_cast<char*>(outside), "native");
  s.Call("strcpy", {Ptr(s.At("tail")), Ptr(outside)});
  EXPECT_EQ(Get(s.At("tail")), "AbC");
  EXPECT_EQ(s.Call("strlen", {Ptr(outside)}), 0u);
  EXPECT_EQ(s.Call("strcmp", {Ptr(outside), Ptr(s.At("short"))}), kMissing);
  // A text without a terminator before the end of the memory is no text; an
  // n-bounded compare needs only its n bytes.
  std::memset(s.At("tail"), 'x', 4);
  EXPECT_EQ(s.Call("strlen", {Ptr(s.At("tail"))}), 0u);
  EXPECT_EQ(s.Call("strncmp", {Ptr(s.At("tail")), Ptr(s.At("tail")), 4}), 0u);
  EXPECT_EQ(s.Call("strncmp", {Ptr(s.At("tail")), Ptr(s.At("tail")), 5}), kMissing);
  // A fitting replacement is written.
  Put(s.At("tail"), "aba");
  Put(s.At("short"), "a");
  Put(s.At("long"), "c");
  s.Call("strrep", {Ptr(s.At("tail")), Ptr(s.At("short")), Ptr(s.At("long")), 0, 0});
  EXPECT_EQ(Get(s.At("tail")), "cbc");
}

TEST_F(StringCommands, DremaHandlesAndImageText) {
  DremaCaller d("dst: .space 16\nsrc: .string \"hi\"\n");
  const uint32_t handle = DremaRegisterPtr(Ptr(d.At("dst")));
  d.Call("strcpy", {handle, Ptr(d.At("src"))});
  EXPECT_EQ(Get(d.At("dst")), "hi");
  EXPECT_EQ(d.Call("strlen", {handle}), 2u);
  // get_string_count takes no handles and asks the text system.
  SetGeneralCommandHooks({[](const char* t) { return int32_t(std::strlen(t) * 10); }, nullptr});
  EXPECT_EQ(d.Call("get_string_count", {Ptr(d.At("dst"))}), 20u);
  EXPECT_EQ(d.Call("get_string_count", {handle}), 0u);
  EXPECT_EQ(d.Call("get_string_count", {0}), 0u);
  // Outside the instance's memory: refused.
  char native[8] = "abc";
  d.Call("strcpy", {Ptr(native), Ptr(d.At("src"))});
  EXPECT_STREQ(native, "abc");
}

}  // namespace
}  // namespace script::commands::test
