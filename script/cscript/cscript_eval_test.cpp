// Evaluator: operators on typed operands, conversion, masks, pointers and
// the error messages. Expected integer and float results were computed with
// numpy's fixed-width types (uint64/int64 wrap-around, unsigned division,
// float32 arithmetic).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "script/cscript/cscript.h"
#include "tools/cscript_writer.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Load gets a raw pointer into image. Members are destroyed in reverse order, so with image
// declared first the bytes outlive the script.
struct Calc {
  std::vector<uint8_t> image;
  CScript script;
  std::string out;
  // Needs at least one entry, since the index is calcCount - 1.
  const ScriptCalcEntry& Top() { return script.task(0).calc[script.task(0).calcCount - 1]; }
  int Count() { return script.task(0).calcCount; }
};

// Assembles `code` (ending with "end") over `data`, loads and runs task 0.
void Eval(Calc& r, const std::string& code, const std::string& data = "") {
  // The closing "end" is added here, so callers pass only the instructions before it.
  base::Result<tools::CScriptImage> img = tools::AssembleCScript(".data\n" + data + "\n.code\n" + code + "\nend\n");
  ASSERT_TRUE(img.ok()) << img.error().ToString();
  r.image = img->bytes;
  // No test calls Run: the script's results and messages come out of this Load, so the capture has
  // to start before it.
  CaptureStdout();
  ASSERT_TRUE(r.script.Load(r.image.data(), r.image.size(), nullptr, "eval", 1, true).ok());
  r.out = GetCapturedStdout();
}

// The float's bits land in the low 32 bits with the upper half zero, as a float entry holds them:
// 2.0f gives 0x40000000.
uint64_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(CScriptEval, BinaryOperatorsOnTypedGlobals) {
  // lt and rt are type codes and lv and rv raw bits. The expected value is compared over all 64
  // bits, so a wrong sign extension shows even where the low half is right.
  struct Case {
    const char* what;
    int lt;
    uint64_t lv;
    int rt;
    uint64_t rv;
    const char* op;
    uint64_t value;
    uint16_t kind;
  };
  // Integers are widened to 64 bits by their own signedness before the operator. So s32 -7 becomes
  // 0xFFFFFFFFFFFFFFF9, and dividing that unsigned by 2 gives 0x7FFFFFFFFFFFFFFC. Comparisons
  // yield kind 0x207, while && and || keep the left operand's kind 0x007.
  const Case cases[] = {
      {"s8 100 + 100 widens to s16", 3, 100, 3, 100, "+", 200, 0x005},
      {"s16 30000 + 30000 widens to s32", 5, 30000, 5, 30000, "+", 60000, 0x007},
      {"s8 -100 + -100", 3, 0x9C, 3, 0x9C, "+", 0xffffffffffffff38, 0x005},
      {"s8 3 - 1 stays s8", 3, 3, 3, 1, "-", 2, 0x003},
      {"u32 max * u32 max, 64-bit product", 6, 0xFFFFFFFF, 6, 0xFFFFFFFF, "*", 0xfffffffe00000001, 0x006},
      {"u64 times low 32 bits of r", 9, 0x123456789, 9, 0x100000003, "*", 0x369d0369b, 0x009},
      {"s64 max + 1 wraps", 10, 0x7FFFFFFFFFFFFFFF, 7, 1, "+", 0x8000000000000000, 0x00A},
      {"s32 -7 / 2 divides unsigned", 7, 0xFFFFFFF9, 7, 2, "/", 0x7ffffffffffffffc, 0x007},
      {"s64 -5 % 3 unsigned remainder", 10, 0xFFFFFFFFFFFFFFFB, 10, 3, "%", 0x2, 0x00A},
      {"u32 1 << 40", 6, 1, 6, 40, "<<", 0x10000000000, 0x006},
      {"u64 >> is logical", 9, 0x8000000000000000, 6, 63, ">>", 1, 0x009},
      {"float 0.1 + 0.2 in float32", 8, 0x3dcccccd, 8, 0x3e4ccccd, "+", 0x3e99999a, 0x008},
      {"float 1e30 * 1e10 overflows", 8, FloatBits(1e30f), 8, FloatBits(1e10f), "*", 0x7f800000, 0x008},
      {"float 7.0 / int 2 keeps L's kind", 8, FloatBits(7.0f), 7, 2, "/", 0x40600000, 0x008},
      {"s32 -1 == u32 0xFFFFFFFF", 7, 0xFFFFFFFF, 6, 0xFFFFFFFF, "==", 1, 0x207},
      {"s32 -2 < s32 1 is signed", 7, 0xFFFFFFFE, 7, 1, "<", 1, 0x207},
      {"u32 -2 < u32 1 is unsigned", 6, 0xFFFFFFFE, 6, 1, "<", 0, 0x207},
      {"s32 -1 <= u32 0xFFFFFFFF", 7, 0xFFFFFFFF, 6, 0xFFFFFFFF, "<=", 1, 0x207},
      {"float NaN != NaN", 8, 0x7fc00000, 8, 0x7fc00000, "!=", 1, 0x207},
      {"float NaN < 1 is 0", 8, 0x7fc00000, 8, FloatBits(1.0f), "<", 0, 0x207},
      {"&& of 2 and 5", 7, 2, 7, 5, "&&", 1, 0x007},
      {"|| of 0 and 0", 7, 0, 7, 0, "||", 0, 0x007},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calc r;
    // The left operand is pushed first and so lies below the right one. Both are stored as .quad
    // whatever their type, and a narrower load takes the low bytes: 0x9C as type 3 is -100.
    Eval(r, "global " + std::to_string(c.lt) + " 0 a\nglobal " + std::to_string(c.rt) + " 0 b\ncalc " + c.op,
         "a: .quad " + std::to_string(c.lv) + "\nb: .quad " + std::to_string(c.rv));
    // A binary operator uses up two entries and leaves one.
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Top().value, c.value);
    EXPECT_EQ(r.Top().kind, c.kind);
    EXPECT_EQ(r.out, "");
  }
}

TEST(CScriptEval, MixedIntegerAndFloatAndZeroDivide) {
  Calc r;
  // With the integer on the left, the float on the right turns the result into a float of kind
  // 0x208; a float on the left keeps its own kind, as in the table above.
  Eval(r, "const 7 7\nconst 8 2.0\ncalc /");
  EXPECT_EQ(r.Top().value, FloatBits(3.5f));
  EXPECT_EQ(r.Top().kind, 0x208);
  Calc z;
  // A zero divisor is reported and then counts as 1, so 7 / 0 leaves 7 and 9 % 0 leaves 0.
  Eval(z, "const 7 7\nconst 7 0\ncalc /\nconst 7 9\nconst 7 0\ncalc %");
  EXPECT_EQ(z.script.task(0).calc[0].value, 7u);
  EXPECT_EQ(z.script.task(0).calc[1].value, 0u);  // 9 % 1
  EXPECT_EQ(z.out, "(CScript)Error : Zero divide.\n(CScript)Error : Zero divide.\n");
}

TEST(CScriptEval, SixteenBitCompareMaskIgnoresHighBits) {
  Calc r;
  // Retyping changes the label and not the value, which stays 0x11234. With both sides 16 bits
  // wide the mask is 0xFFFF, and 0x1234 equals 0x1234.
  Eval(r, "const 7 0x11234\nretype 4 0\nconst 4 0x1234\ncalc ==");
  EXPECT_EQ(r.Top().value, 1u);
  Calc wide;
  // Without the retype the left side is still 32 bits wide, so the mask keeps bit 16 and the two
  // values differ.
  Eval(wide, "const 7 0x11234\nconst 4 0x1234\ncalc ==");
  EXPECT_EQ(wide.Top().value, 0u);
}

TEST(CScriptEval, UnaryOperators) {
  // x++ leaves the old value as result and the new one in the variable; ++x the new one.
  Calc post;
  // The second push of x reads the variable again, which shows what the operator stored apart from
  // the result it left.
  Eval(post, "global 7 0 x\ncalc post++\nglobal 7 0 x", "x: .word 41");
  EXPECT_EQ(post.script.task(0).calc[0].value, 41u);
  EXPECT_EQ(post.script.task(0).calc[1].value, 42u);
  Calc pre;
  Eval(pre, "global 7 0 x\ncalc pre--\nglobal 7 0 x", "x: .word 41");
  EXPECT_EQ(pre.script.task(0).calc[0].value, 40u);
  EXPECT_EQ(pre.script.task(0).calc[1].value, 40u);
  Calc neg;
  // Negating an s32 leaves the upper half zero, unlike the cast below, whose negative result fills
  // all 64 bits.
  Eval(neg, "const 7 5\ncalc neg");
  EXPECT_EQ(neg.Top().value, 0x00000000FFFFFFFBull);
  Calc fneg;
  Eval(fneg, "const 8 2.0\ncalc neg");
  EXPECT_EQ(fneg.Top().value, FloatBits(-2.0f));
  // ! and ~ on a float report and leave the entry as it was.
  Calc f;
  Eval(f, "const 8 2.0\ncalc !\ncalc ~");
  EXPECT_EQ(f.Top().value, FloatBits(2.0f));
  EXPECT_EQ(f.out, "(CScript)Error : (!)Not interger.\n(CScript)Error : (~)Not interger.\n");
  Calc cast;
  // The cast to an integer cuts toward zero, so -3.75 becomes -3 and not -4; 0xc0400000 is -3.0 as
  // a float.
  Eval(cast, "const 8 -3.75\ncalc cast 7\nconst 7 -3\ncalc cast 8");
  EXPECT_EQ(cast.script.task(0).calc[0].value, 0xFFFFFFFFFFFFFFFDull);
  EXPECT_EQ(cast.script.task(0).calc[0].kind, 0x207);
  EXPECT_EQ(cast.script.task(0).calc[1].value, 0xc0400000u);
}

// Operators that need an integer left operand report with their own text
// when it is a float.
TEST(CScriptEval, NotIntegerMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"post++", "( ++)"}, {"post--", "( --)"}, {"pre++", "(++ )"}, {"pre--", "(-- )"}, {"%=", "(!)"},
      {"&=", "(!)"},       {"<<=", "(!)"},      {"&&", "(&)"},      {"||", "(&)"},      {"%", "(%)"},
      {"&", "(&)"},        {"|", "(|)"},        {"^", "(^)"},       {"<<", "(<<)"},     {">>", "(>>)"},
  };
  for (const auto& [op, text] : cases) {
    SCOPED_TRACE(op);
    Calc r;
    // The ++ and -- forms take the float alone. The other operators need a right operand too,
    // pushed after it so that the float stays on the left.
    const bool unary =
        std::string(op).find("++") != std::string::npos || std::string(op).find("--") != std::string::npos;
    Eval(r, std::string("global 8 0 f\n") + (unary ? "" : "const 7 1\n") + "calc " + op, "f: .float 2.5");
    EXPECT_EQ(r.out, std::string("(CScript)Error : ") + text + "Not interger.\n");
    // A refused binary operator still removes its right operand; the untouched float is then on
    // top.
    EXPECT_EQ(r.Top().value, FloatBits(2.5f));
  }
  // The number in brackets is the kind word of the entry that was refused. f is defined for all of
  // these, even where the code does not use it.
  const std::pair<const char*, const char*> pointerCases[] = {
      {"global 7 0 f\ncalc deref", "(CScript)Error : * [0007]\n"},
      {"global 7 0 f\ncalc -> 7 0", "(CScript)Error : -> [0007]\n"},
      {"global 0x47 0 f\ncalc addr", "(CScript)Error : Not supported.(Pointer x Pointer x Pointer)\n"},
      {"global 1 0 f\nconst 7 1\ncalc =", "(CScript)Error : SetAccVar() VOID\n"},
      {"debug", "(CScript)Debug Code\n"},
  };
  for (const auto& [code, text] : pointerCases) {
    SCOPED_TRACE(code);
    Calc r;
    Eval(r, code, "f: .quad 0");
    EXPECT_EQ(r.out, text);
  }
}

TEST(CScriptEval, ConditionalTakesSecondOrThirdEntry) {
  Calc r;
  // The condition is the deepest of the three entries: 0 picks the third (22) and 1 the second
  // (33). The chosen entry keeps its own kind, and three entries become one, so two rounds leave
  // two.
  Eval(r, "const 7 0\nconst 7 11\nconst 6 22\ncalc ?:\nconst 7 1\nconst 7 33\nconst 6 44\ncalc ?:");
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.script.task(0).calc[0].value, 22u);
  EXPECT_EQ(r.script.task(0).calc[0].kind, 0x206);
  EXPECT_EQ(r.script.task(0).calc[1].value, 33u);
  EXPECT_EQ(r.script.task(0).calc[1].kind, 0x207);
}

TEST(CScriptEval, PointersSubscriptsAndMembers) {
  // pad keeps arr away from offset 0: a global pointer whose stored value is 0 stays null when
  // pushed and is not turned into an address in the data area.
  const std::string data = "pad: .word 0\narr: .word 10 20 30\nptr: .ptr arr\nrec: .word 5 6\n";
  // p[2] through a data-relative pointer with element size 4.
  Calc r;
  Eval(r, "global 0x87 4 ptr\nconst 7 2\ncalc []", data);
  EXPECT_EQ(r.Top().value, 30u);
  EXPECT_EQ(r.Top().kind, 0x007);
  // Element size 0 still reads the first element and reports.
  Calc z;
  // The index is scaled by the element size, so 2 * 0 lands on the first element, 10.
  Eval(z, "global 0x87 0 ptr\nconst 7 2\ncalc []", data);
  EXPECT_EQ(z.Top().value, 10u);
  EXPECT_EQ(z.out, "(CScript)Error : [] Size = 0\n");
  // Member access at byte 4 of a record, then through the address-of operator.
  Calc m;
  Eval(m, "global 7 0 rec\ncalc . 7 0x00040004\nglobal 7 0 rec\ncalc addr\ncalc deref", data);
  EXPECT_EQ(m.script.task(0).calc[0].value, 6u);
  EXPECT_EQ(m.script.task(0).calc[1].value, 5u);
  // Subscript of a non-pointer reports its kind word.
  Calc bad;
  Eval(bad, "const 7 1\nconst 7 2\ncalc []");
  EXPECT_EQ(bad.out, "(CScript)Error : [0207]\n");
}

TEST(CScriptEval, BadAddressesReadZeroAndWriteNothing) {
  Calc r;
  // A pointer to offset 0x100000 past the data: loads read 0, the store is refused.
  Eval(r, "const 0x87 0x100000\nretype 0x87 4\nconst 7 0\ncalc []\nconst 7 99\ncalc =\nglobal 7 0 x", "x: .word 1");
  EXPECT_EQ(r.script.task(0).calc[0].value, 99u);  // the entry holds the value, memory does not
  // Pushing x again shows that the refused store did not land in the data area.
  EXPECT_EQ(r.script.task(0).calc[1].value, 1u);
  // The message contains the address, which differs from run to run, so only its start is looked
  // for.
  EXPECT_NE(r.out.find("(CScript)Error : Bad address"), std::string::npos);
}

TEST(CScriptEval, TooFewOperandsReportAndChangeNothing) {
  Calc r;
  // The number in each message is the pc after the instruction. The constant takes 8 bytes with
  // its operand word, so + reports 12 and ?: reports 16; the first pop succeeds at 20, and the
  // second finds the buffer empty at 24.
  Eval(r, "const 7 4\ncalc +\ncalc ?:\ncalc pop\ncalc pop");
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.out,
            "(CScript)Error : Calculate Pointer(12)\n(CScript)Error : Calculate Pointer(16)\n"
            "(CScript)Error : Calculate Pointer(24)\n");
}

TEST(CScriptEval, ConvertAndCompareMask) {
  EXPECT_EQ(ScriptConvertValue(7, 3, 0xFF), 0xFFFFFFFFFFFFFFFFull);  // s8 -1 to s32
  // The source type decides the extension: a negative s32 fills the upper half even when the
  // target is unsigned.
  EXPECT_EQ(ScriptConvertValue(6, 7, 0xFFFFFFFF), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(ScriptConvertValue(7, 8, FloatBits(-3.75f)), 0xFFFFFFFFFFFFFFFDull);
  EXPECT_EQ(ScriptConvertValue(7, 8, FloatBits(3e9f)), 0xFFFFFFFF80000000ull);  // out of range
  EXPECT_EQ(ScriptConvertValue(8, 7, 0xFFFFFFFD), 0xc0400000u);
  // Taken as unsigned, the source is 2^64 - 3, which rounds to 2^64 in a float; a signed reading
  // would give -3.0.
  EXPECT_EQ(ScriptConvertValue(8, 9, 0xFFFFFFFFFFFFFFFDull), 0x5f800000u);  // unsigned 64-bit source
  // The mask is as wide as the wider operand, while pointers and floats compare all 64 bits.
  EXPECT_EQ(ScriptCompareMask(7, 2), 0xFFFFFFFFu);
  EXPECT_EQ(ScriptCompareMask(4, 2), 0xFFFFu);
  EXPECT_EQ(ScriptCompareMask(2, 3), 0xFFu);
  EXPECT_EQ(ScriptCompareMask(0x87, 2), ~0ull);
  EXPECT_EQ(ScriptCompareMask(8, 8), ~0ull);
}

}  // namespace
