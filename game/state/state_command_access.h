// Shared pieces of the game state's commands: the table entry, short names
// for the commands' shared argument and result readers (text results
// included), and the command tables of each group.
#pragma once
#include <cstdint>

#include "script/commands/command_access.h"
#include "script/script_call.h"

namespace game::state::commands {

struct Entry {
  const char* name;
  ScriptCommand command;
};

inline int32_t A(const ScriptCall* c, int k) { return script::commands::IntArg(c, k); }
inline uint64_t R(int32_t v) { return script::commands::IntResult(v); }
inline uint64_t B(bool v) { return v ? 1 : 0; }
// a + b without overflow, clamped to the 32-bit range.
inline int32_t SumClamped(int32_t a, int32_t b) {
  const int64_t s = int64_t(a) + b;
  return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : int32_t(s);
}

using script::commands::TextResult;

// The command tables of each group.
const Entry* PartyItemCommands(int* count);
const Entry* MemberBookCommands(int* count);

}  // namespace game::state::commands
