// The record every native command receives, and the host kinds that say
// which script engine called.
#pragma once
#include <cstdint>

class CScript;
struct DremaInstance;

struct ScriptCall {
  int32_t id = 0;
  int32_t argc = 0;
  const uint64_t* args = nullptr;  // argc 8-byte slots, argument 0 first (the host's copy)
  int32_t hostKind = 0;
  CScript* script = nullptr;       // the calling CScript, or null
  DremaInstance* drema = nullptr;  // the calling DREMA instance, or null
};

using ScriptCommand = uint64_t (*)(ScriptCall* call);

namespace script {

// Host kinds.
constexpr int32_t kHostFieldMain = 0;  // the field scenario's main context; skits
constexpr int32_t kHostEffect = 1;     // effect objects and gadgets
constexpr int32_t kHostArts = 2;       // battle arts scripts
constexpr int32_t kHostAI = 3;         // battle AI scripts
constexpr int32_t kHostEvent = 4;      // battle event scripts; the field's event context
constexpr int32_t kHostDremaTask = 5;  // the DREMA runtime's own task

}  // namespace script
