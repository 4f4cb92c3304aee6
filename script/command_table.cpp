// The command table and the command names by id.
#include "script/command_table.h"

#include <cstring>

ScriptCommand ScriptCommandTable[script::kCommandCount] = {};

namespace script {
namespace {

// A command's id is its position in this list, so reordering the entries renumbers the commands.
const char* const kNames[kCommandCount] = {
#include "script/command_names.inc"
};

}  // namespace

const char* CommandName(int id) { return (id >= 0 && id < kCommandCount) ? kNames[id] : nullptr; }

// Compares exactly, case included, and returns the first match; -1 means null or unknown.
int CommandId(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kCommandCount; ++i)
    if (kNames[i] != nullptr && std::strcmp(kNames[i], name) == 0) return i;
  return -1;
}

bool RegisterCommand(int id, ScriptCommand command) {
  // Rejects ids out of range or without a name before the table is indexed.
  if (CommandName(id) == nullptr) return false;
  ScriptCommandTable[id] = command;
  return true;
}

void ClearCommands() {
  for (ScriptCommand& c : ScriptCommandTable) c = nullptr;
}

}  // namespace script
