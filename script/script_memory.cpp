// Script memory accessors.
#include "script/script_memory.h"

#include <cstdint>
#include <cstring>

#include "script/cscript/cscript.h"

namespace {

// Gate for the script side of both copy directions. Only whether Writable or Access gives null
// matters here; the copy itself uses the caller's pointer. A refusal is reported with the address.
bool Allowed(CScript* script, const void* p, size_t len, bool store) {
  if (script == nullptr) return true;
  const uint64_t address = reinterpret_cast<uintptr_t>(p);
  if ((store ? script->Writable(address, len) : script->Access(address, len)) != nullptr) return true;
  script::cscript::Report("(CScript)Error : Bad address (%016llx).", static_cast<unsigned long long>(address));
  return false;
}

// The zero fill on refusal means dst is written either way, so callers need no result to test.
// memmove allows both sides to overlap.
void ReadFrom(CScript* script, void* dst, const void* src, size_t len) {
  if (Allowed(script, src, len, false))
    std::memmove(dst, src, len);
  else
    std::memset(dst, 0, len);
}

void* WriteTo(CScript* script, void* dst, const void* src, size_t len) {
  // Checked over the whole length before the first byte moves, so a refused write leaves no
  // partial value.
  if (!Allowed(script, dst, len, true)) return nullptr;
  std::memmove(dst, src, len);
  return dst;
}

}  // namespace

void ScriptReadVec3(CScript* script, void* dst, const void* src) { ReadFrom(script, dst, src, 12); }
void* ScriptCopyVec3(CScript* script, void* dst, const void* src) { return WriteTo(script, dst, src, 12); }
void ScriptReadMatrix(CScript* script, void* dst, const void* src) { ReadFrom(script, dst, src, 64); }
void* ScriptCopyMatrix(CScript* script, void* dst, const void* src) { return WriteTo(script, dst, src, 64); }
// Drops the result of WriteTo, so a refusal shows only in the report.
void ScriptWriteFloat(CScript* script, void* dst, float value) { WriteTo(script, dst, &value, 4); }

float ScriptReadFloat(CScript* script, const void* src) {
  float f = 0.0f;
  ReadFrom(script, &f, src, 4);
  return f;
}

bool ScriptCheckStub() { return false; }
