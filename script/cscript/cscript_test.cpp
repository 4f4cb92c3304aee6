// Loading and running CScript images: the header and its byte order, the
// task table, waits, interrupts, threads, native calls, the script printf
// and sprintf, and what happens to malformed images and runaway scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"

namespace {

using namespace script::cscript;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A failed assembly is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value. The caller then gets an empty image rather than the bytes of a failed result.
std::vector<uint8_t> Assemble(const std::string& text) {
  base::Result<tools::CScriptImage> img = tools::AssembleCScript(text);
  EXPECT_TRUE(img.ok()) << img.error().ToString();
  return img.ok() ? img->bytes : std::vector<uint8_t>{};
}

// What the test host saw of each call.
struct Mark {
  uint32_t id;
  int task;
  int tick;
  // The full count passed by the interpreter, which may be larger than the four values kept in
  // args.
  int argc;
  uint64_t args[4];
  // Stack pointer of the calling task during the call, so a test can tell whether the arguments
  // still lie on the stack.
  uint64_t sp;
};
std::vector<Mark> gMarks;
int gTick = 0;
// Memory outside any script image. A script learns its address from native call 9, and tests
// register it as a block.
char gBuffer[8];

// Call 9 hands out the address of gBuffer and leaves no mark. Any other id is recorded and
// answered with 100 + id, so call 7 returns 107 and a test can recognise the result on the
// calculate buffer.
uint64_t TestHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* s) {
  if (id == 9) return reinterpret_cast<uintptr_t>(gBuffer);
  Mark m{id, s->current(), gTick, argc, {}, s->task(s->current()).sp};
  // Both bounds are needed: argc can be 64 while args has room for four. Slots not filled stay
  // zero from the initialiser.
  for (int i = 0; i < argc && i < 4; ++i) m.args[i] = args[i];
  gMarks.push_back(m);
  return 100 + id;
}

// Runs ticks 1..n, counting them in gTick.
int Ticks(CScript& s, int n) {
  // Stops early once Run returns nonzero and passes that value on, so Ticks(s, 5) may run fewer
  // than five ticks. gTick is raised before Run, which makes the first tick 1, and it carries on
  // from its old value when a test calls Ticks again.
  int r = 0;
  for (int i = 0; i < n && r == 0; ++i) {
    ++gTick;
    r = s.Run();
  }
  return r;
}

// Holds the script together with the image it was loaded from. Members are destroyed in reverse
// order, so s goes before the bytes in image.
struct ScriptTest : testing::Test {
  void SetUp() override {
    // The marks and the tick counter are globals, so without this reset a test would see what an
    // earlier one in the same process left behind.
    gMarks.clear();
    gTick = 0;
  }
  // Assembles, keeps the label table in img for later lookups, and binds s to the bytes in image
  // with TestHost as the native handler. An ASSERT that fails here only leaves this helper; the
  // calling test goes on.
  void Load(const std::string& text, int tasks = 8) {
    base::Result<tools::CScriptImage> a = tools::AssembleCScript(text);
    ASSERT_TRUE(a.ok()) << a.error().ToString();
    img = *a;
    // Load gets a separate copy held by the fixture, because it may rewrite header bytes in place
    // and the buffer has to outlive this function.
    image = img.bytes;
    ASSERT_TRUE(s.Load(image.data(), image.size(), TestHost, "test", tasks, false).ok());
  }
  tools::CScriptImage img;
  std::vector<uint8_t> image;
  CScript s;
  // Address of a data label inside the loaded image. It reads the script's live data, so it is
  // meaningful only while s is bound to the program that img describes.
  char* Text(const char* label) { return reinterpret_cast<char*>(s.data() + img.Data(label)); }
};

// ---- loading --------------------------------------------------------------

TEST_F(ScriptTest, BigEndianHeaderIsReversedOnceAndProbeZeroSwaps) {
  // The label go lies at 4 because the end before it takes one four-byte word; that is the pc
  // expected below.
  image = Assemble(".big\n.entry go\nnop: end\ngo: end\n.data\n.space 0x1000\n");
  ASSERT_EQ(base::LoadU32BE(&image[0x18]), 0x1000u);
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, "big", 1, false).ok());
  EXPECT_EQ(base::LoadU32LE(&image[0x18]), 0x1000u);
  EXPECT_EQ(s.task(0).pc, 4u);
  EXPECT_EQ(s.dataSize(), 0x1000u);
  const std::vector<uint8_t> once = image;
  // The second load sees a header already in little-endian order and must leave it alone.
  // Reversing it again would turn the data size 0x1000 into 0x00100000.
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, "big", 1, false).ok());
  EXPECT_EQ(image, once);
  EXPECT_EQ(s.task(0).pc, 4u);

  // A probe of 0 reads the same both ways round: the header swaps.
  std::vector<uint8_t> zero = Assemble("end\n.data\n.space 16\n");
  base::StoreU32LE(&zero[0x18], 0);
  // The header words are stored big-endian by hand, so they make sense only after a swap. Read
  // unswapped, this code offset of 0x20 would be 0x20000000, far past the end of the image.
  base::StoreU32BE(&zero[0x04], 0x20);
  base::StoreU32BE(&zero[0x0C], base::LoadU32LE(&zero[0x0C]));
  // All bits set reads the same in either byte order, so this word survives the swap unchanged.
  base::StoreU32BE(&zero[0x10], 0xFFFFFFFF);
  ASSERT_TRUE(s.Load(zero.data(), zero.size(), nullptr, nullptr, 1, false).ok());
  EXPECT_EQ(base::LoadU32LE(&zero[0x04]), 0x20u);
}

TEST_F(ScriptTest, TaskTableIsBuiltKeptAndRebuilt) {
  image = Assemble("end\n");
  // A task count of 0 selects the default table of 128 tasks.
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, "a", 0, false).ok());
  EXPECT_EQ(s.taskCount(), 128);
  EXPECT_EQ(s.task(127).stackSize, 4096u);
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, "a", 4, false).ok());
  ASSERT_EQ(s.taskCount(), 4);
  // The address is remembered to show that a load with the same task count reuses the stacks
  // instead of allocating new ones.
  const uint8_t* stack = s.task(3).stack.get();
  // The task is made dirty on purpose: the next load has to clear flags and calcCount even though
  // it keeps the table.
  s.task(3).flags = kTaskActive;
  s.task(3).calcCount = 5;
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, "a", 4, false).ok());
  EXPECT_EQ(s.task(3).stack.get(), stack);
  EXPECT_EQ(s.task(3).flags, 0);
  EXPECT_EQ(s.task(3).calcCount, 0);
  // Stacks grow downwards, so an empty one has sp equal to its size.
  EXPECT_EQ(s.task(3).sp, 4096u);
  // After a load task 0 is active at the entry, the rest free, current 0.
  EXPECT_EQ(s.task(0).flags, kTaskActive);
  EXPECT_EQ(s.current(), 0);
  s.Release();
  EXPECT_EQ(s.taskCount(), 0);
  // Release dropped the table, so Rebind has to build it again, and it does so with the default
  // count rather than the last one used.
  ASSERT_TRUE(s.Rebind(image.data(), image.size(), false, nullptr).ok());
  EXPECT_EQ(s.taskCount(), 128);
}

TEST_F(ScriptTest, NameIsKeptWhenNullAndCutAt128) {
  image = Assemble("end\n");
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, "first", 1, false).ok());
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, nullptr, 1, false).ok());
  EXPECT_STREQ(s.name(), "first");
  // Longer than the limit: of 200 characters the first 128 are kept.
  const std::string longName(200, 'n');
  ASSERT_TRUE(s.Load(image.data(), image.size(), nullptr, longName.c_str(), 1, false).ok());
  EXPECT_EQ(std::string(s.name()), longName.substr(0, 128));
}

TEST_F(ScriptTest, MalformedHeaderIsRefusedAndBindsNothing) {
  // The entry is deliberately not 0. A refused load that still reset the task would show up as a
  // pc other than 4.
  Load(".entry go\nend\ngo: end\n");
  const uint8_t* code = s.code();
  struct Case {
    const char* what;
    // Index of the header word to overwrite; its byte offset is four times that, so word 6 is the
    // data size at 0x18.
    int word;
    uint32_t value;
  };
  const Case cases[] = {
      {"code offset past the end", 1, 0x100000},         {"entry past the code", 2, 0x1000},
      {"data offset past the end", 3, 0xFFFFFFF0},       {"interrupt entry past the code", 4, 0x7FFFFFF0},
      {"data size larger than the data area", 6, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a valid image with 8 bytes of code and 16 of data and damages one
    // word, so the refusal can only come from that word. A data size of 0x100, for example,
    // exceeds the 16 bytes present.
    std::vector<uint8_t> bad = Assemble("end\nend\n.data\n.word 1 2 3 4\n");
    base::StoreU32LE(&bad[c.word * 4], c.value);
    const std::vector<uint8_t> before = bad;
    base::Status st = s.Load(bad.data(), bad.size(), TestHost, "bad", 8, false);
    EXPECT_FALSE(st.ok());
    // A refused load must leave the caller's bytes as they were and keep the script bound to the
    // earlier image, with its code pointer and pc intact.
    EXPECT_EQ(bad, before);
    EXPECT_EQ(s.code(), code);
    EXPECT_EQ(s.task(0).pc, 4u);
  }
  // One byte short of the 0x20 bytes that precede the code.
  std::vector<uint8_t> tiny(31, 0);
  EXPECT_FALSE(s.Load(tiny.data(), tiny.size(), nullptr, "tiny", 8, false).ok());
}

// ---- running --------------------------------------------------------------

// Waits: n ticks resume in tick T + n, 0 goes on at once, a negative wait
// never stops the task and leaves its flag.
TEST_F(ScriptTest, WaitTicks) {
  Load(R"(
    native 0 1
    calc pop
    const 7 2
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    native 0 1
    calc pop
    const 7 0
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    native 0 1
    calc pop
    const 7 -1
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    native 0 1
    end
  )");
  // Run returns 1 once task 0 has ended, which happens in tick 3, so the loop stops before its
  // five ticks are used up.
  EXPECT_EQ(Ticks(s, 5), 1);
  ASSERT_EQ(gMarks.size(), 4u);
  EXPECT_EQ(gMarks[0].tick, 1);
  // The wait of 2 began in tick 1, so the task resumes in 1 + 2 = 3. The waits of 0 and -1 then
  // pass without a break, which puts the last three marks in the same tick.
  EXPECT_EQ(gMarks[1].tick, 3);
  EXPECT_EQ(gMarks[2].tick, 3);
  EXPECT_EQ(gMarks[3].tick, 3);
  EXPECT_NE(s.task(0).flags & kTaskWaitTicks, 0);
}

TEST_F(ScriptTest, WaitObjectHoldsUntilTheWordIsZero) {
  Load(R"(
    const 0x89 flag
    calc pop
    push
    native 1 waitobj
    drop 8
    native 0 1
    end
  .data
  flag: .quad 1
  )");
  Ticks(s, 2);
  EXPECT_TRUE(gMarks.empty());
  // Clears the whole quad at offset 0 of the data, which is the flag label. The task polls this
  // memory, so nothing else has to wake it.
  std::memset(s.data(), 0, 8);
  EXPECT_EQ(Ticks(s, 1), 1);
  EXPECT_EQ(gMarks.size(), 1u);
}

TEST_F(ScriptTest, NativeCallPassesArgumentsInOrderAndLeavesThemOnTheStack) {
  Load(R"(
    const 7 11
    calc pop
    push
    const 7 22
    calc pop
    push
    native 2 7
    drop 16
    end
  )");
  EXPECT_EQ(s.Run(), 1);
  ASSERT_EQ(gMarks.size(), 1u);
  EXPECT_EQ(gMarks[0].argc, 2);
  EXPECT_EQ(gMarks[0].args[0], 11u);
  EXPECT_EQ(gMarks[0].args[1], 22u);
  // Two eight-byte slots are still in use during the call; it is the script's own drop 16 that
  // removes them afterwards.
  EXPECT_EQ(gMarks[0].sp, 4096u - 16);
  // The script does not pop the result, so it is still the top entry after the task has ended.
  const ScriptCalcEntry& r = s.task(0).calc[s.task(0).calcCount - 1];
  EXPECT_EQ(r.value, 107u);
  EXPECT_EQ(r.kind, 0x207);
  EXPECT_EQ(r.size, 8);
}

TEST_F(ScriptTest, NativeCallPassesAtMost64Slots) {
  std::string code;
  // Pushes the values 1 to 70, six more than a call passes. The 560 bytes fit the 4096-byte stack,
  // so only the argument limit is at work.
  for (int i = 0; i < 70; ++i) code += "const 7 " + std::to_string(i + 1) + "\ncalc pop\npush\n";
  Load(code + "native 70 7\nend\n");
  s.Run();
  ASSERT_EQ(gMarks.size(), 1u);
  EXPECT_EQ(gMarks[0].argc, 64);
  // The first 64 values pushed are the ones passed. Were it the last 64, this would be 7.
  EXPECT_EQ(gMarks[0].args[0], 1u);
  EXPECT_EQ(gMarks[0].args[3], 4u);
}

TEST_F(ScriptTest, ConstantsAndProcedureReturn) {
  // The first three constants are never popped and stay below the procedure's result, so calc ends
  // with four entries. The call doubles 5 to 10, and the caller's drop 8 brings sp back to 4096.
  Load(R"(
    const 7 0xFFFFFFFE
    const 6 0xFFFFFFFE
    const 3 0xFF
    const 7 5
    calc pop
    push
    call twice
    drop 8
    end
  twice:
    local 7 0 -16      ; the argument above the saved pc and fp
    const 7 2
    calc *
    calc pop
    ret 7 4
  )");
  EXPECT_EQ(s.Run(), 1);
  const ScriptTask& t = s.task(0);
  ASSERT_EQ(t.calcCount, 4);
  // Kind 7 extends its 32 bits with the sign and kind 6 with zeros, so the same operand gives -2
  // and 4294967294. Kind 3 takes 0xFF as a signed byte, giving -1.
  EXPECT_EQ(t.calc[0].value, 0xFFFFFFFFFFFFFFFEull);
  EXPECT_EQ(t.calc[1].value, 4294967294ull);
  EXPECT_EQ(t.calc[2].value, ~0ull);
  EXPECT_EQ(t.calc[3].value, 10u);
  EXPECT_EQ(t.calc[3].kind, 0x207);
  EXPECT_EQ(t.sp, 4096u);
}

TEST_F(ScriptTest, InterruptHoldsTaskZeroAndIsIgnoredWithoutEntry) {
  Load(R"(
  .interrupt irq
  loop:
    native 0 1
    calc pop
    const 7 1
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    br loop
  irq:
    native 0 2
    calc pop
    const 7 1
    calc pop
    push
    native 1 wait
    drop 8
    calc pop
    end
  )");
  Ticks(s, 1);
  // The two arguments are laid out at the top of the stack of task 1 in array order, 5 at 4080 and
  // 6 at 4088. Below them come their count and then a pointer to the first, so the handler can
  // walk them as an array.
  const uint64_t args[2] = {5, 6};
  s.Interrupt(2, args);
  EXPECT_TRUE(s.HasInterrupt());
  const ScriptTask& t = s.task(1);
  EXPECT_EQ(base::LoadU64LE(t.stack.get() + 4088), 6u);
  EXPECT_EQ(base::LoadU64LE(t.stack.get() + 4080), 5u);
  EXPECT_EQ(base::LoadU64LE(t.stack.get() + 4072), 2u);
  EXPECT_EQ(base::LoadU64LE(t.stack.get() + 4064), reinterpret_cast<uintptr_t>(t.stack.get() + 4080));
  EXPECT_EQ(t.fp, 4096u - 48);
  gMarks.clear();
  // Covers ticks 2 to 4. Task 0 would be due in tick 2, but the interrupt runs then, waits one
  // tick and ends in tick 3, so task 0 is not heard from until tick 4.
  Ticks(s, 3);
  ASSERT_EQ(gMarks.size(), 2u);
  EXPECT_EQ(gMarks[0].task, 1);  // tick 2: the interrupt only
  EXPECT_EQ(gMarks[0].id, 2u);
  EXPECT_EQ(gMarks[1].task, 0);  // tick 4: task 0 again
  EXPECT_EQ(gMarks[1].tick, 4);
  EXPECT_FALSE(s.HasInterrupt());

  // A program without an interrupt entry: the request must not start task 1 or leave an interrupt
  // pending.
  CScript plain;
  std::vector<uint8_t> img = Assemble("end\n");
  ASSERT_TRUE(plain.Load(img.data(), img.size(), nullptr, "p", 4, false).ok());
  plain.Interrupt(2, args);
  EXPECT_EQ(plain.task(1).flags, 0);
  EXPECT_FALSE(plain.HasInterrupt());
}

// Tasks 1, 2 and 4 keep waiting; task 3 starts a thread, which gets task 5
// and runs in the same tick.
TEST_F(ScriptTest, ThreadStartedAboveRunsThisTickBelowNextTick) {
  // A new thread takes the lowest free task, and a tick visits tasks in rising order. With 1 to 4
  // occupied the child gets 5, which the current tick has yet to reach.
  Load(R"(
    thread 0 idle
    thread 0 idle
    thread 0 starter
    thread 0 idle
  wait:
    const 7 100
    calc pop
    push
    native 1 wait
    br wait
  idle:
    br wait
  starter:
    native 0 3
    calc pop
    const 7 7
    calc pop
    push
    const 7 8
    calc pop
    push
    thread 2 child
    br wait
  child:
    native 0 5
    end
  )");
  Ticks(s, 1);
  ASSERT_EQ(gMarks.size(), 2u);
  EXPECT_EQ(gMarks[0].task, 3);
  EXPECT_EQ(gMarks[1].task, 5);
  EXPECT_EQ(gMarks[1].tick, 1);
  const ScriptTask& child = s.task(5);
  // Thread arguments keep the order of their pushes down the stack, so the first one, 7, is at the
  // top address. This is the reverse of the interrupt layout, where the first argument has the
  // lower address.
  EXPECT_EQ(base::LoadU64LE(child.stack.get() + 4088), 7u);
  EXPECT_EQ(base::LoadU64LE(child.stack.get() + 4080), 8u);
  EXPECT_EQ(base::LoadU64LE(child.stack.get() + 4072), kThreadReturnMarker);
  EXPECT_EQ(base::LoadU64LE(child.stack.get() + 4064), kThreadFrameMarker);
  EXPECT_EQ(child.flags, 0);  // ended
  // The thread instruction leaves the number of the new task on the starter's calculate buffer,
  // where the script never pops it.
  EXPECT_EQ(s.task(3).calc[0].value, 5u);
  EXPECT_EQ(s.task(3).calc[0].kind, 0x206);

  // The same with task 1 free: the thread gets task 1 and runs next tick.
  gMarks.clear();
  gTick = 0;
  // Here quick ends before task 3 starts the child, so task 1 is free again. The tick has already
  // passed it, and the child first runs in tick 2.
  Load(R"(
    thread 0 quick
    thread 0 idle
    thread 0 starter
  wait:
    const 7 100
    calc pop
    push
    native 1 wait
    br wait
  quick:
    end
  idle:
    br wait
  starter:
    native 0 3
    thread 0 child
    br wait
  child:
    native 0 5
    end
  )");
  Ticks(s, 2);
  ASSERT_EQ(gMarks.size(), 2u);
  EXPECT_EQ(gMarks[1].task, 1);
  EXPECT_EQ(gMarks[1].tick, 2);
}

TEST_F(ScriptTest, PrintfPrintsConversionsOnlyAndSprintfTheText) {
  Load(R"(
    const 0x82 fmt
    calc pop
    push
    const 7 42
    calc pop
    push
    native 2 printf
    drop 16
    const 0x82 buf
    calc pop
    push
    const 0x82 fmt
    calc pop
    push
    const 7 42
    calc pop
    push
    native 3 sprintf
    drop 24
    const 0x82 pct
    calc pop
    push
    const 7 1
    calc pop
    push
    native 2 printf
    const 0x82 buf2
    calc pop
    push
    const 0x82 pct
    calc pop
    push
    native 2 sprintf
    const 0x82 err
    calc pop
    push
    native 1 printf
    const 0x82 buf3
    calc pop
    push
    const 0x82 err
    calc pop
    push
    native 2 sprintf
    end
  .data
  fmt: .string "before %d after"
  pct: .string "x%%y%d"
  err: .string "<%q>"
  buf: .space 32
  buf2: .space 32
  buf3: .space 32
  )");
  CaptureStdout();
  s.Run();
  // The first printf gives 42 without the text around it. The second gives nothing, as the format
  // ends at its double percent sign, and the unknown conversion gives [Err].
  EXPECT_EQ(GetCapturedStdout(), "42[Err]");
  EXPECT_STREQ(Text("buf"), "before 42 after");
  // The double percent sign is written as one and ends the output, so neither the y nor the
  // conversion after it appears.
  EXPECT_STREQ(Text("buf2"), "x%");
  EXPECT_STREQ(Text("buf3"), "<[Err]>");
}

// Each conversion prints what the C library prints for the same conversion
// and slot value.
TEST_F(ScriptTest, FormatConversionsMatchTheCLibrary) {
  // Gives the bit pattern of a float in the low half of a slot, the form in which the
  // floating-point conversions take their value.
  auto f = [](float x) {
    uint32_t u;
    std::memcpy(&u, &x, 4);
    return uint64_t(u);
  };
  char expect[64];
  struct Case {
    const char* conv;
    uint64_t slot;
    int kind;  // 0 int, 1 unsigned, 2 double
  };
  const Case cases[] = {
      {"%5d", 0xFFFFFFD6, 0},        {"%-6i", 0x1FFFFFFFF, 0}, {"%o", 8, 1},
      {"%u", 0xFFFFFFFFFFFFFFFF, 1}, {"%-8x", 0xBEEF, 1},      {"%X", 0xabc, 1},
      {"%08.3f", f(3.14159f), 2},    {"%e", f(1234.5f), 2},    {"%.2e", f(-0.5f), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conv);
    // The casts keep the low 32 bits, as the script formatter must: 0x1FFFFFFFF prints as -1 and
    // 0xFFFFFFD6 as -42.
    if (c.kind == 0) std::snprintf(expect, sizeof expect, c.conv, static_cast<int>(c.slot));
    if (c.kind == 1) std::snprintf(expect, sizeof expect, c.conv, static_cast<unsigned>(c.slot));
    if (c.kind == 2) {
      uint32_t u = static_cast<uint32_t>(c.slot);
      float x;
      std::memcpy(&x, &u, 4);
      std::snprintf(expect, sizeof expect, c.conv, static_cast<double>(x));
    }
    std::string conv = c.conv;
    // A small program is built for each case, with the slot value in a .quad that can hold all 64
    // bits. It sends the same format and value through printf and then sprintf; with no text
    // around the conversion both must give the same result.
    Load(".data\nfmt: .string \"" + conv + "\"\nout: .space 64\n.code\n" +
         "const 0x82 fmt\ncalc pop\npush\nglobal 9 0 v\ncalc pop\npush\nnative 2 printf\n"
         "const 0x82 out\ncalc pop\npush\nconst 0x82 fmt\ncalc pop\npush\nglobal 9 0 v\ncalc pop\npush\nnative 3 "
         "sprintf\nend\n"
         ".data\nv: .quad " +
         std::to_string(c.slot) + "\n");
    CaptureStdout();
    s.Run();
    EXPECT_EQ(GetCapturedStdout(), expect);
    EXPECT_STREQ(Text("out"), expect);
  }
}

TEST_F(ScriptTest, SprintfStopsAtTheEndOfItsBlockAndWidthsAreCut) {
  Load(R"(
    native 0 9          ; the registered 8-byte buffer
    calc pop
    push
    const 0x82 fmt
    calc pop
    push
    native 2 sprintf
    const 0x82 out
    calc pop
    push
    const 0x82 wide
    calc pop
    push
    const 7 1
    calc pop
    push
    native 3 sprintf
    end
  .data
  fmt: .string "0123456789"
  wide: .string "%999d"
  out: .space 300
  )");
  // The buffer lies outside the image, so it has to be registered before the script runs; its
  // registered size is what bounds the sprintf.
  ASSERT_TRUE(s.RegisterBlock(gBuffer, sizeof gBuffer));
  s.Run();
  // Seven characters and the terminator fill the eight bytes. Both strings are built with an
  // explicit length so that the terminator is compared too.
  EXPECT_EQ(std::string(gBuffer, 8), std::string("0123456\0", 8));
  const char* out = Text("out");
  // The block has 300 bytes, so the length of 255 comes from the limit on the width and not from
  // the end of the block.
  EXPECT_EQ(std::strlen(out), 255u);
}

// A read-only block is readable and never handed out for a store; registering
// it again as writable makes it writable.
TEST_F(ScriptTest, ReadOnlyBlocksRefuseStores) {
  Load("end\n");
  static const char kName[16] = "mysd34";
  const uint64_t at = reinterpret_cast<uintptr_t>(kName);
  ASSERT_TRUE(s.RegisterReadOnlyBlock(kName, sizeof kName));
  EXPECT_NE(s.Access(at + 2, 4), nullptr);
  EXPECT_EQ(s.Writable(at + 2, 4), nullptr);
  // Four bytes from offset 14 would end at 18, beyond the 16 registered; a range that starts
  // inside a block but runs out of it is refused as a whole.
  EXPECT_EQ(s.Access(at + 14, 4), nullptr);  // past its end
  ASSERT_TRUE(s.RegisterBlock(gBuffer, sizeof gBuffer));
  EXPECT_NE(s.Writable(reinterpret_cast<uintptr_t>(gBuffer), 4), nullptr);
  s.UnregisterBlock(const_cast<char*>(kName));
  EXPECT_EQ(s.Access(at, 1), nullptr);
}

TEST_F(ScriptTest, ProgramCounterOutsideCodeEndsTheTask) {
  Load("jmp 0x10000\n");
  CaptureStdout();
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(GetCapturedStdout(), "(CScript)Error : Program counter outside the code area (65536).\n");
  EXPECT_EQ(s.LastFault(), FaultKind::CodeBounds);

  // A thread that returns pops its marker as pc and ends with the same message.
  Load("thread 0 t\ncalc pop\nconst 7 5\ncalc pop\npush\nnative 1 wait\nend\nt: ret 7 4\n");
  CaptureStdout();
  s.Run();
  EXPECT_NE(GetCapturedStdout().find("outside the code area"), std::string::npos);
  EXPECT_EQ(s.task(1).flags, 0);
}

TEST_F(ScriptTest, RunawayScriptIsEndedAtTheStepLimit) {
  Load("loop: br loop\n");
  s.SetStepLimit(1000);
  CaptureStdout();
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(GetCapturedStdout(), "(CScript)Error : Step limit reached (0).\n");
  EXPECT_EQ(s.LastFault(), FaultKind::StepLimit);

  // Every instruction counts, the simple ones run back to back included: four
  // per pass here, so the limit stops the loop at an exact pass and place.
  struct Case {
    uint64_t limit;
    int32_t count;
    const char* message;
  };
  // At 1000 steps exactly 250 passes are done and the stop is at 0. At 1002 the global and the
  // increment of the next pass have run too, so n is 251 and the stop is at 12, after 8 + 4 bytes
  // of code.
  for (const Case& c : {Case{1000, 250, "(CScript)Error : Step limit reached (0).\n"},
                        Case{1002, 251, "(CScript)Error : Step limit reached (12).\n"}}) {
    Load("top: global 7 0 n\ncalc pre++\ncalc pop\nbr top\n.data\nn: .word 0\n");
    s.SetStepLimit(c.limit);
    CaptureStdout();
    EXPECT_EQ(s.Run(), 1);
    EXPECT_EQ(GetCapturedStdout(), c.message);
    int32_t n;
    std::memcpy(&n, Text("n"), 4);
    EXPECT_EQ(n, c.count) << c.limit;
  }
}

// The interpreter keeps a decoded form of code it has run; a store that
// changes that code (here through a block registered over the code area)
// must be seen the next time the code runs.
TEST_F(ScriptTest, StoreIntoRunCodeIsSeenByItsNextRun) {
  // The first pass adds 1, sets done and patches the constant; the second adds 5 and leaves the
  // loop. The result is 1 + 5 = 6, while a stale decoded constant would give 2.
  Load(R"(
    top:
      global 7 0 n        ; n += 1, the constant patched to 5 by the first pass
      const 7 1
      calc +=
      calc pop
      global 7 0 done
      calc pop
      brnz out
      global 7 0 done
      const 7 1
      calc =
      calc pop
      global 0x87 4 p     ; *p = 5
      const 7 0
      calc []
      const 7 5
      calc =
      calc pop
      br top
    out:
      end
    .data
    n: .word 0
    done: .word 0
    p: .quad 0
  )");
  // The script's store is only let through to memory that is writable for it, so the code area is
  // registered as a block.
  ASSERT_TRUE(s.RegisterBlock(s.code(), s.codeSize()));
  // The operand lies 12 bytes after top: 8 for the global instruction and 4 for the first word of
  // the const. The address is known only after loading, hence the copy into p before the run.
  const uint64_t operand = reinterpret_cast<uintptr_t>(s.code() + img.Code("top") + 12);
  std::memcpy(Text("p"), &operand, 8);
  EXPECT_EQ(s.Run(), 1);
  int32_t n;
  std::memcpy(&n, Text("n"), 4);
  EXPECT_EQ(n, 6);
}

// A code area too large for the decoded form runs on the general path alone,
// step for step as a small one does.
TEST_F(ScriptTest, CodePastTheDecodeLimitRunsTheSame) {
  // A pad of 0 is the control run; both sizes must give the same message and count.
  for (const uint32_t pad : {0u, 0x500000u}) {
    Load("top: global 7 0 n\ncalc pre++\ncalc pop\nbr top\n.data\nn: .word 0\n");
    // Grow the code area: zeros between the code and the data.
    uint32_t dataOffset;
    std::memcpy(&dataOffset, image.data() + 0x0C, 4);
    // The data moves up by pad bytes, so the data offset in the header must move with it or the
    // data labels would point into the zeros.
    image.insert(image.begin() + dataOffset, pad, uint8_t(0));
    dataOffset += pad;
    std::memcpy(image.data() + 0x0C, &dataOffset, 4);
    // The insert may have moved the buffer, and the sizes have changed, so the script has to be
    // bound again before it is used.
    ASSERT_TRUE(s.Load(image.data(), image.size(), TestHost, "test", 8, false).ok());
    // The code area reaches up to the data offset, so the inserted zeros count as code.
    EXPECT_GT(s.codeSize(), uint64_t(pad));
    s.SetStepLimit(1002);
    CaptureStdout();
    EXPECT_EQ(s.Run(), 1);
    EXPECT_EQ(GetCapturedStdout(), "(CScript)Error : Step limit reached (12).\n") << pad;
    int32_t n;
    std::memcpy(&n, Text("n"), 4);
    EXPECT_EQ(n, 251) << pad;
  }
}

TEST_F(ScriptTest, StackAndBufferLimitsReportWithoutLeavingTheirMemory) {
  std::string pushes;
  // Without a calc pop each const stays on the calculate buffer while each push takes 8 bytes of
  // stack. Both hold 512 entries, so the 513th round overflows both.
  for (int i = 0; i < 513; ++i) pushes += "const 7 1\npush\n";
  Load(pushes + "reserve 5000\ndrop 9000\n" + std::string("calc pop\n") + "end\n");
  CaptureStdout();
  s.Run();
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("(CScript)Error : Calculate buffer overflow."), std::string::npos);
  EXPECT_NE(out.find("(CScript)Error : Stack overflow."), std::string::npos);
  EXPECT_NE(out.find("(CScript)Error : Stack underflow."), std::string::npos);
  // These errors do not end the task: the later calc pop still runs and takes the 512 entries down
  // to 511.
  EXPECT_EQ(s.task(0).calcCount, 511);
  // The 512 pushes used up all 4096 bytes. The refused push, reserve and drop leave sp where it
  // was.
  EXPECT_EQ(s.task(0).sp, 0u);
}

// Native calls run inside straight runs of simple instructions: a command
// that stops the script is obeyed before the next instruction, and the step
// limit counts the call, the argument push and the drop like any other.
int gCalls = 0;
// Only call 5 counts, and the third one asks for a stop from inside the call, while the
// interpreter is in the middle of a run of instructions.
uint64_t StoppingHost(uint32_t id, int32_t, const uint64_t*, CScript* s) {
  if (id == 5 && ++gCalls == 3) s->RequestStop();
  return 0;
}

TEST_F(ScriptTest, NativeCallsInsideRunsStopAndCountSteps) {
  // Eleven instructions a pass; the call lies at 40, the drop at 48.
  const char* const kLoop = R"(
    loop:
      global 7 0 n
      const 7 1
      calc +=
      calc pop
      const 7 0
      calc pop
      push
      native 1 5
      drop 8
      calc pop
      br loop
    .data
    n: .word 0
  )";
  struct Case {
    uint64_t limit;  // 0: none, the third call stops the script
    int32_t n;
    int calls;
    const char* message;
  };
  // Two passes take 22 steps and seven more reach the call, so limit 29 stops at 40 with n at 3
  // but two calls made. Limit 30 allows the third call, whose stop ends the script before the
  // limit is reported. Limit 18 is 11 + 7, one pass earlier.
  for (const Case& c : {Case{0, 3, 3, ""}, Case{29, 3, 2, "(CScript)Error : Step limit reached (40).\n"},
                        Case{30, 3, 3, ""}, Case{18, 2, 1, "(CScript)Error : Step limit reached (40).\n"}}) {
    Load(kLoop);
    // The fixture always binds TestHost, so the image is loaded again with the host that requests
    // the stop.
    ASSERT_TRUE(s.Load(image.data(), image.size(), StoppingHost, "test", 8, false).ok());
    // The counter is global and has to restart for each case, or the stop would come at the wrong
    // call.
    gCalls = 0;
    s.SetStepLimit(c.limit);
    CaptureStdout();
    EXPECT_EQ(s.Run(), 1) << c.limit;
    EXPECT_EQ(GetCapturedStdout(), c.message) << c.limit;
    int32_t n;
    std::memcpy(&n, Text("n"), 4);
    EXPECT_EQ(n, c.n) << c.limit;
    EXPECT_EQ(gCalls, c.calls) << c.limit;
    EXPECT_EQ(s.task(0).sp, 4096u - 8) << c.limit;  // the last argument pushed, not yet dropped
  }
}

TEST_F(ScriptTest, StopEndsReachedTasksAndIsClearedAfterTheTick) {
  Load("loop: const 7 1\ncalc pop\npush\nnative 1 wait\ndrop 8\ncalc pop\nbr loop\n");
  Ticks(s, 1);
  // Requested between ticks while task 0 is waiting. The next Run ends the task and clears the
  // request, so it does not carry over into later runs.
  s.RequestStop();
  EXPECT_EQ(s.Run(), 1);
  EXPECT_FALSE(s.StopRequested());
}

}  // namespace
