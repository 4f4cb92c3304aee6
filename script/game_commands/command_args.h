// Reading a call's arguments: an integer is the low 32 bits of its slot, a
// float the low four bytes read as a float; a missing argument reads 0.
#pragma once
#include <cstdint>
#include <cstring>

#include "script/cscript/cscript.h"
#include "script/drema/drema_handles.h"
#include "script/script_call.h"

namespace script::game_commands {

inline int32_t IntArg(const ScriptCall* call, int i) {
  return (i < call->argc && call->args) ? int32_t(uint32_t(call->args[i])) : 0;
}
inline uint64_t SlotArg(const ScriptCall* call, int i) { return (i < call->argc && call->args) ? call->args[i] : 0; }
// A pointer argument: the whole slot; from a DREMA caller a script handle
// stands for the native address it was made for.
inline void* PointerArg(const ScriptCall* call, int i) {
  const uint64_t v = SlotArg(call, i);
  if (call->drema != nullptr && script::drema::IsHandle(uint32_t(v)))
    return reinterpret_cast<void*>(script::drema::HandleAddress(uint32_t(v)));
  return reinterpret_cast<void*>(v);
}

inline float FloatArg(const ScriptCall* call, int i) {
  const uint32_t bits = uint32_t(SlotArg(call, i));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
// A zero-terminated string argument; for a CScript caller it must end
// inside memory that script may touch (else null, with an error line).
inline const char* StringArg(const ScriptCall* call, int i) {
  const uint64_t address = reinterpret_cast<uintptr_t>(PointerArg(call, i));
  if (address == 0) return nullptr;
  if (call->script == nullptr) return reinterpret_cast<const char*>(address);
  uint64_t room = 0;
  const uint8_t* p = call->script->Room(address, &room);
  if (p == nullptr || std::memchr(p, 0, room) == nullptr) {
    cscript::Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(address));
    return nullptr;
  }
  return reinterpret_cast<const char*>(p);
}

inline uint64_t FloatResult(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

}  // namespace script::game_commands
