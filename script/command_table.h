// The native command table: 975 ids, each with the command function its
// owner registers at start-up (null until then, or for ever for the 43 ids
// that have no command), and the name scripts know it by.
#pragma once
#include <cstdint>

#include "script/script_call.h"

namespace script {

constexpr int kCommandCount = 975;

// The command's name, or null for an id without a command or out of range.
const char* CommandName(int id);
// The id of a named command, or -1.
int CommandId(const char* name);

// Installs a command function for an id that has a name; false for an empty
// or out-of-range id. One function may serve several ids and tell them apart
// by the call's id.
bool RegisterCommand(int id, ScriptCommand command);
// Clears every registration (the table as built).
void ClearCommands();

}  // namespace script

// The table itself: one function per id, null where none is registered.
extern ScriptCommand ScriptCommandTable[script::kCommandCount];

namespace script {

// Calls the entry for call->id; 0 for an id out of range or without a
// registered command.
inline uint64_t CallCommand(ScriptCall* call) {
  if (call == nullptr || call->id < 0 || call->id >= kCommandCount) return 0;
  ScriptCommand command = ScriptCommandTable[call->id];
  return command != nullptr ? command(call) : 0;
}

// A native call of a command with arguments of the caller's own (trusted
// memory, no interpreter).
inline uint64_t RunCommand(int32_t id, const uint64_t* args, int32_t argc) {
  ScriptCall call;
  call.id = id;
  call.argc = argc;
  call.args = args;
  return CallCommand(&call);
}

}  // namespace script
