// Reading a call's arguments: an integer is the low 32 bits of its slot, a
// float the low four bytes read as a float; a missing argument reads 0.
#pragma once
#include <cstdint>
#include <cstring>

#include "script/script_call.h"

namespace script::game_commands {

inline int32_t IntArg(const ScriptCall* call, int i) {
  return (i < call->argc && call->args) ? int32_t(uint32_t(call->args[i])) : 0;
}
inline uint64_t SlotArg(const ScriptCall* call, int i) { return (i < call->argc && call->args) ? call->args[i] : 0; }
inline float FloatArg(const ScriptCall* call, int i) {
  const uint32_t bits = uint32_t(SlotArg(call, i));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline uint64_t FloatResult(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace script::game_commands
