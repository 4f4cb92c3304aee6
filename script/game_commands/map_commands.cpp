// Map commands: replace_mapdef asks the live maps to replace a definition
// entry, get_map_layer_param reads a map part's flag and parameters.
#include <cstring>

#include "script/command_table.h"
#include "script/commands/command_access.h"
#include "script/game_commands/game_commands.h"

namespace script::game_commands {
namespace {

using script::commands::FloatArg;
using script::commands::FloatResult;
using script::commands::IntArg;
using script::commands::TextArg;

// The size of the map arrays in both commands and the capacity passed to the liveMaps hook; the
// two must agree.
constexpr int32_t kMostMaps = 64;

// Fills the front of maps and returns how many there are. Without the hook it returns 0 and leaves
// the array unset, so only the first n entries may be read.
int32_t LiveMaps(uint64_t* maps) {
  const GameCommandHooks& h = GetGameCommandHooks();
  return h.liveMaps ? h.liveMaps(maps, kMostMaps) : 0;
}

uint64_t ReplaceMapDef(ScriptCall* call) {
  const char* name = TextArg(call, 0);
  if (name == nullptr) return 0;
  const char* replacement = TextArg(call, 1);
  const GameCommandHooks& h = GetGameCommandHooks();
  uint64_t maps[kMostMaps];
  const int32_t n = LiveMaps(maps);
  bool any = false;
  // Every live map is asked, even after one has accepted. Without the hook the loop does not run
  // and the result is 0.
  for (int32_t i = 0; i < n && h.mapReplaceDefinition; ++i)
    if (h.mapReplaceDefinition(maps[i], name, replacement)) any = true;
  return any ? 1 : 0;
}

// The parameter index of selectors 2-16 (-1: not a parameter selector).
int32_t ParameterOf(int32_t selector) {
  switch (selector) {
    case 2: return 0;
    case 3: return 3;
    case 4: return 4;
    case 5: return 1;
    case 6: return 2;
    case 7:
    case 8: return 11;
    // Selectors 9-16 become indices 12-19.
    default: return selector >= 9 && selector <= 16 ? selector + 3 : -1;
  }
}

// Maps and their parts are searched in order and the first part with the name answers.
uint64_t GetMapLayerParam(ScriptCall* call) {
  const char* name = TextArg(call, 0);
  const int32_t selector = IntArg(call, 1);
  const GameCommandHooks& h = GetGameCommandHooks();
  // Together with the early return for selector 1 this keeps -1 from ParameterOf away from the
  // hook.
  if (name == nullptr || selector < 1 || selector > 16 || !h.mapPartCount || !h.mapPartName) return 0;
  uint64_t maps[kMostMaps];
  const int32_t n = LiveMaps(maps);
  for (int32_t m = 0; m < n; ++m) {
    const int32_t parts = h.mapPartCount(maps[m]);
    for (int32_t i = 0; i < parts; ++i) {
      const char* part = h.mapPartName(maps[m], i);
      if (part == nullptr || std::strcmp(part, name) != 0) continue;
      if (selector == 1) return FloatResult(h.mapPartFlag && h.mapPartFlag(maps[m], i) ? 1.0f : 0.0f);
      const float value = h.mapPartParam ? h.mapPartParam(maps[m], i, ParameterOf(selector)) : 0.0f;
      // Reversed: a parameter above zero reads as 0, zero or less as 1.
      if (selector == 6) return FloatResult(value > 0.0f ? 0.0f : 1.0f);
      return FloatResult(value);
    }
  }
  return 0;
}

}  // namespace

void RegisterMapCommands() {
  RegisterCommand(329, ReplaceMapDef);
  RegisterCommand(186, GetMapLayerParam);
}

}  // namespace script::game_commands
