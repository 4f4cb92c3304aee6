// Arithmetic and random-number commands through the command table.
#include <climits>
#include <cmath>

#include "engine/crt.h"
#include "script/commands/anchors/anchors.h"
#include "script/commands/command_test_fixture.h"

namespace script::commands::test {
namespace {

using MathCommands = GeneralCommands;

TEST_F(MathCommands, RandomNumbersFollowTheOneGenerator) {
  // Each command takes the next value of the process's generator.
  engine::srand(7);
  const int r0 = engine::rand(), r1 = engine::rand(), r2 = engine::rand(), r3 = engine::rand(), r4 = engine::rand();
  const int r5 = engine::rand();
  engine::srand(7);
  EXPECT_EQ(NativeCall("rand", {0}), uint64_t(r0));  // n = 0: the raw value
  EXPECT_EQ(NativeCall("rand", {10}), uint64_t(r1 % 10));
  EXPECT_EQ(int64_t(NativeCall("rand", {uint64_t(-7)})), int64_t(r2) % -7);  // the whole slot, signed
  EXPECT_EQ(AsFloat(NativeCall("rand_f", {F(0.0f)})), float(r3));            // x = 0: the raw value as a float
  EXPECT_FLOAT_EQ(AsFloat(NativeCall("rand_f", {F(2.0f)})), float(r4) / 32767.0f * 2.0f);
  EXPECT_EQ(int32_t(NativeCall("rand_range", {uint64_t(-5), 5})), -5 + r5 % 11);
  // b - a + 1 = 0 (the whole range) gives a without dividing by zero.
  EXPECT_EQ(int32_t(NativeCall("rand_range", {uint32_t(INT_MIN), uint32_t(INT_MAX)})), INT_MIN);
  // The raw float stays within the generator's range.
  for (int i = 0; i < 200; ++i) EXPECT_LE(AsFloat(NativeCall("rand_f", {F(0.0f)})), 32767.0f);
}

TEST_F(MathCommands, IntegerAndFloatFunctions) {
  struct Case {
    const char* name;
    std::initializer_list<uint64_t> args;
    uint64_t expected;
  };
  const Case cases[] = {
      {"abs", {uint32_t(-12)}, 12},
      {"abs", {0xFFFFFFFF00000005ull}, 5},                       // the low 32 bits only
      {"abs", {uint32_t(INT_MIN)}, uint64_t(int64_t(INT_MIN))},  // wraps
      {"fabs", {F(-2.5f)}, F(2.5f)},
      {"fabs", {F(-0.0f)}, F(0.0f)},
      {"sqrtf", {F(6.25f)}, F(2.5f)},
      {"clamp_value", {F(5.0f), F(0.0f), F(10.0f)}, F(5.0f)},
      {"clamp_value", {F(-1.0f), F(0.0f), F(10.0f)}, F(0.0f)},
      {"clamp_value", {F(11.0f), F(0.0f), F(10.0f)}, F(10.0f)},
      // hi below lo: lo for values below lo, hi for all others.
      {"clamp_value", {F(-1.0f), F(10.0f), F(0.0f)}, F(10.0f)},
      {"clamp_value", {F(5.0f), F(10.0f), F(0.0f)}, F(10.0f)},
      {"clamp_value", {F(20.0f), F(10.0f), F(0.0f)}, F(0.0f)},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeCall(c.name, c.args), c.expected) << c.name;
  EXPECT_NEAR(AsFloat(NativeCall("sinf", {F(0.5f)})), std::sin(0.5f), 1e-4f);
  EXPECT_NEAR(AsFloat(NativeCall("cosf", {F(2.0f)})), std::cos(2.0f), 1e-4f);
  EXPECT_FLOAT_EQ(AsFloat(NativeCall("tanf", {F(0.3f)})), std::tan(0.3f));
  EXPECT_FLOAT_EQ(AsFloat(NativeCall("atan2f", {F(1.0f), F(-1.0f)})), std::atan2(1.0f, -1.0f));
}

TEST_F(MathCommands, RepeatValueMatchesFmod) {
  for (const anchors::RepeatCase& r : anchors::kRepeat)
    EXPECT_FLOAT_EQ(AsFloat(NativeCall("repeat_value", {F(r.v), F(r.lo), F(r.hi)})), r.expected)
        << r.v << " in " << r.lo << ".." << r.hi;
  EXPECT_EQ(AsFloat(NativeCall("repeat_value", {F(-1.0f), F(0.0f), F(10.0f)})), 9.0f);
}

}  // namespace
}  // namespace script::commands::test
