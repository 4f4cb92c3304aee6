// The machine's decoded blocks against its general path: the same programs
// run both ways from the same state must leave the same results, registers,
// operand area, stack and image bytes; a store into decoded code is seen; a
// step budget stops both after the same instruction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/drema/drema_decode.h"
#include "script/drema/drema_handles.h"
#include "script/drema/drema_machine.h"
#include "tools/drema_writer.h"

namespace {

using script::drema::SetDecodedRuns;

uint64_t Host(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext*) {
  uint64_t first = 0;
  if (count > 0) std::memcpy(&first, cells, 8);
  *status = id == 15 ? 1 : 0;  // 15 suspends
  return first * 2 + id;
}

struct Outcome {
  std::vector<uint32_t> results;
  std::vector<uint8_t> image;
  std::vector<uint8_t> stack;
  DremaContext context;
};

// Runs `text` to its end (resuming after suspensions) or for `budget`
// instructions, decoded or not, on the same buffers.
Outcome RunOnce(const std::vector<uint8_t>& original, std::vector<uint8_t>& image, std::vector<uint8_t>& stack,
                bool decoded, uint64_t budget, bool codeIsNative = false, DremaHost host = Host) {
  script::drema::ResetHandles();
  script::drema::ClearNativeBlocks();
  SetDecodedRuns(decoded);
  std::memcpy(image.data(), original.data(), original.size());
  std::memset(stack.data(), 0, stack.size());
  Outcome o;
  std::memset(&o.context, 0, sizeof o.context);
  o.results.push_back(
      DremaBind(&o.context, image.data(), image.size(), true, 0, stack.data(), uint32_t(stack.size()), host));
  if (codeIsNative) script::drema::AddNativeBlock(o.context.codeBase, o.context.codeSize);
  for (int round = 0; round < 20 && o.results.back() <= kDremaStopped; ++round) {
    const uint32_t r = script::drema::DremaRunSteps(&o.context, &budget);
    o.results.push_back(r);
    if (r != kDremaStopped || budget == 0) break;
  }
  o.image = image;
  o.stack = stack;
  SetDecodedRuns(true);
  script::drema::ClearNativeBlocks();
  return o;
}

void ExpectSame(const std::string& text, uint64_t budget, bool codeIsNative = false, DremaHost host = Host,
                void (*reset)() = nullptr) {
  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  ASSERT_TRUE(img.ok()) << img.error().ToString();
  std::vector<uint8_t> image(img->bytes.size()), stack(512);
  if (reset) reset();
  const Outcome general = RunOnce(img->bytes, image, stack, false, budget, codeIsNative, host);
  if (reset) reset();
  const Outcome decoded = RunOnce(img->bytes, image, stack, true, budget, codeIsNative, host);
  EXPECT_EQ(general.results, decoded.results) << text;
  EXPECT_EQ(general.image, decoded.image) << text;
  EXPECT_EQ(general.stack, decoded.stack) << text;
  EXPECT_EQ(std::memcmp(&general.context, &decoded.context, sizeof general.context), 0) << text;
}

// The benchmark's loop: loads and stores through handles into big-endian
// data, integer arithmetic, compares, branches and a native call.
const char* const kLoop = R"(
.entry 0 main
main:
  push 0
  pop 1
top:
  pushreg 1
  pushaddr 1 0
  load 12
  op 22 0 0
  bz done
  pushaddr 1 4
  pushaddr 1 4
  load 12
  pushreg 1
  push 3
  op 2 0 0
  op 0 0 0
  push 0xFFFFFF
  op 5 0 0
  op 23 12 0
  adjust 8
  pushreg 1
  push 7
  op 5 0 0
  bnz skip
  pushaddr 1 4
  push 13
  pushreg 1
  native 1
  adjust 16
  pushreg 0
  op 25 12 0
  adjust 8
skip:
  pushreg 1
  push 1
  op 0 0 0
  pop 1
  jmp top
done:
  ret
.data
n: .be32 300
sum: .be32 0
)";

TEST(DremaDecoded, SameAsTheGeneralPath) {
  for (const char* order : {"", ".big\n"}) {
    ExpectSame(std::string(order) + kLoop, 1'000'000);
    // Budgets ending inside blocks and fused instructions.
    for (uint64_t budget : {1, 2, 3, 7, 26, 27, 28, 100, 1001}) ExpectSame(std::string(order) + kLoop, budget);
  }
  // A handle-looking value, a zero divisor, a suspending native call and a
  // stack overflow: each leaves the decoded path at the instruction.
  ExpectSame(
      ".entry 0 main\nmain: push 0x80808083\npush 1\nop 0 0 0\npush 7\npush 0\nop 3 0 0\n"
      "push 15\npush 2\nnative 1\nadjust 24\nret\n",
      1000);
  ExpectSame(".entry 0 main\nmain:\ntop: push 1\npushreg 1\npush 2\nop 0 0 0\npop 1\njmp top\n", 1000);
}

// What a command may do to the run, by command id: 21 stops it (a wait),
// 22 asks for the call again every other time, 23 ends it (the instance
// released), 24 fails, 25 drops the decoded form (an image bound again);
// other ids return the cells' weighted sum. Every call is logged with the
// cells in the order the host sees them.
std::vector<uint64_t> gCalls;
uint64_t StatusHost(uint32_t id, int32_t count, uint64_t* cells, int32_t* status, DremaContext* c) {
  uint64_t sum = id;
  for (int32_t i = 0; i < count; ++i) {
    uint64_t v;
    std::memcpy(&v, cells + i, 8);
    sum = sum * 31 + v;
  }
  gCalls.push_back(sum);
  switch (id) {
    case 21: *status = 1; break;
    case 22: *status = gCalls.size() % 2 == 1 ? 2 : 0; break;
    case 23: *status = 3; break;
    case 24: *status = 4; break;
    case 25: script::drema::DropDecoded(c->image); break;
    default: break;
  }
  return sum;
}

TEST(DremaDecoded, NativeCallsObeyTheirCommandAndCountEachStep) {
  // Calls of 0 to 3 cells in a loop; the result of each is added to r3
  // right after it, so a stop that came late would show in r3.
  const auto program = [](int id) {
    std::string calls;
    for (int cells = 0; cells <= 3; ++cells) {
      calls += "  push " + std::to_string(cells == 2 ? id : 13) + "\n";
      for (int k = 0; k < cells; ++k) calls += "  pushreg 1\n  push " + std::to_string(k + 5) + "\n  op 2 0 0\n";
      calls += "  native " + std::to_string(cells) + "\n  adjust " + std::to_string(8 * (cells + 1)) +
               "\n  pushreg 0\n  pushreg 3\n  op 0 0 0\n  pop 3\n";
    }
    return ".entry 0 main\nmain:\n  push 0\n  pop 1\ntop:\n" + calls +
           "  pushreg 1\n  push 1\n  op 0 0 0\n  pop 1\n  pushreg 1\n  push 4\n  op 22 0 0\n  bnz top\n  ret\n";
  };
  const auto reset = [] { gCalls.clear(); };
  for (int id : {13, 21, 22, 23, 24, 25}) {
    SCOPED_TRACE(id);
    const std::string text = program(id);
    // Every budget up to past the end: each stops both ways after the
    // same instruction.
    for (uint64_t budget = 1; budget <= 140; ++budget) ExpectSame(text, budget, false, StatusHost, reset);
    ExpectSame(text, 1'000'000, false, StatusHost, reset);
  }
  // A stop is obeyed before the next instruction: r3 holds the results of
  // the two calls before it only, and the run goes on after the call.
  base::Result<tools::DremaImage> img = tools::AssembleDrema(program(21));
  ASSERT_TRUE(img.ok());
  std::vector<uint8_t> image = img->bytes, stack(512);
  DremaContext c{};
  ASSERT_EQ(DremaBind(&c, image.data(), image.size(), true, 0, stack.data(), uint32_t(stack.size()), StatusHost), 0u);
  reset();
  uint64_t budget = 1'000'000;
  EXPECT_EQ(script::drema::DremaRunSteps(&c, &budget), kDremaStopped);
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(c.r[3], gCalls[0] + gCalls[1]);
  EXPECT_EQ(c.r[0], gCalls[2]);
  EXPECT_EQ(c.pc[0] & 15, 10);  // the adjust after the call
  EXPECT_EQ(script::drema::DremaRunSteps(&c, &budget), kDremaStopped);
  ASSERT_EQ(gCalls.size(), 7u);  // the last call of round 1, three of round 2
  EXPECT_EQ(c.r[3], gCalls[0] + gCalls[1] + gCalls[2] + gCalls[3] + gCalls[4] + gCalls[5]);
}

TEST(DremaDecoded, StoreIntoCodeIsSeen) {
  // Each round stores 10 + its count into the immediate of the push at the
  // loop's head, through a handle of a code address that an owner opened to
  // scripts; the third round enters the block decoded in the second and must
  // see the second round's store.
  const std::string head = ".entry 0 main\nmain: push 0\npop 1\ntop:\ntarget: push 5\npop 2\npushaddr 0 ";
  const std::string tail =
      "\npushreg 1\npush 10\nop 0 0 0\nop 23 5 0\nadjust 8\npushreg 1\npush 1\nop 0 0 0\npop 1\npushreg 1\npush 3\n"
      "op 22 0 0\n"
      "bnz top\nret\n";
  base::Result<tools::DremaImage> probe = tools::AssembleDrema(head + "100" + tail);
  ASSERT_TRUE(probe.ok());
  const std::string text = head + std::to_string(probe->Code("target") + 1) + tail;
  ExpectSame(text, 1000, true);

  base::Result<tools::DremaImage> img = tools::AssembleDrema(text);
  ASSERT_TRUE(img.ok());
  std::vector<uint8_t> image(img->bytes.size()), stack(512);
  const Outcome o = RunOnce(img->bytes, image, stack, true, 1000, true);
  EXPECT_EQ(o.results.back(), 0u);
  EXPECT_EQ(o.context.r[2], 11u);
}

}  // namespace
