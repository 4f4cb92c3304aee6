// Arithmetic and random numbers: rand, rand_f, rand_range (the process's one
// 15-bit generator), sine, cosine, tangent, square root, abs, fabs, atan2,
// repeat_value and clamp_value.
#include <cmath>
#include <cstdint>

#include "engine/crt.h"
#include "engine/math.h"
#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/commands/general_commands.h"

namespace script::commands {
namespace {

// r mod n (signed 64-bit remainder) when n is not 0, else r.
uint64_t Rand(ScriptCall* c) {
  const int64_t n = int64_t(Arg(c, 0));
  const int64_t r = engine::rand();
  return uint64_t(n != 0 ? r % n : r);
}

uint64_t RandF(ScriptCall* c) {
  const float x = FloatArg(c, 0);
  const float r = float(engine::rand());
  return FloatResult(x == 0.0f ? r : r / float(engine::kRandMax) * x);
}

// a + rand() mod (b - a + 1), the modulus unsigned 32-bit; an empty modulus
// (the whole 32-bit range) gives a.
uint64_t RandRange(ScriptCall* c) {
  const uint32_t a = uint32_t(Arg(c, 0)), b = uint32_t(Arg(c, 1));
  const uint32_t m = b - a + 1;
  if (m == 0) return IntResult(int32_t(a));
  return IntResult(int32_t(a + uint32_t(engine::rand()) % m));
}

uint64_t Sin(ScriptCall* c) { return FloatResult(FastSin(FloatArg(c, 0))); }
uint64_t Cos(ScriptCall* c) { return FloatResult(FastCos(FloatArg(c, 0))); }
uint64_t Tan(ScriptCall* c) { return FloatResult(std::tan(FloatArg(c, 0))); }
uint64_t Sqrt(ScriptCall* c) { return FloatResult(std::sqrt(FloatArg(c, 0))); }
uint64_t Atan2(ScriptCall* c) { return FloatResult(std::atan2(FloatArg(c, 0), FloatArg(c, 1))); }

// 32-bit absolute value; the most negative int stays itself.
uint64_t Abs(ScriptCall* c) {
  const uint32_t v = uint32_t(Arg(c, 0));
  return IntResult(int32_t(int32_t(v) < 0 ? 0u - v : v));
}

uint64_t Fabs(ScriptCall* c) { return uint32_t(Arg(c, 0)) & 0x7FFFFFFFu; }

uint64_t RepeatValue(ScriptCall* c) {
  const float v = FloatArg(c, 0), lo = FloatArg(c, 1), hi = FloatArg(c, 2);
  const float span = hi - lo;
  if (!(span > 0.0f)) return FloatResult(lo);
  const float r = std::fmod(v - lo, span);
  return FloatResult(r >= 0.0f ? r + lo : r + hi);
}

uint64_t ClampValue(ScriptCall* c) {
  const float v = FloatArg(c, 0), lo = FloatArg(c, 1), hi = FloatArg(c, 2);
  return FloatResult(v < lo ? lo : hi < v ? hi : v);
}

}  // namespace

void RegisterMathCommands() {
  RegisterCommand(13, Rand);
  RegisterCommand(16, RandF);
  RegisterCommand(84, Sin);
  RegisterCommand(85, Cos);
  RegisterCommand(86, Tan);
  RegisterCommand(165, Sqrt);
  RegisterCommand(166, Abs);
  RegisterCommand(167, Fabs);
  RegisterCommand(360, Atan2);
  RegisterCommand(459, RepeatValue);
  RegisterCommand(471, ClampValue);
  RegisterCommand(904, RandRange);
}

}  // namespace script::commands
