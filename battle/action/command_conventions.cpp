// The battle commands' gate, unit arguments and script-memory cells.
#include "battle/action/command_conventions.h"

#include <cstring>

#include "base/bytes.h"
#include "battle/unit/unit_chara.h"
#include "battle/unit/unit_registry.h"
#include "engine/sysflag.h"
#include "script/commands/command_access.h"

namespace BTL {
namespace {

using script::commands::InImage;
using script::commands::Readable;
using script::commands::Writable;

// The whole of `count` fields of `width` bytes from `address`, or null (the
// product cannot wrap).
const uint8_t* ReadableBlock(const ScriptCall* c, uint64_t address, size_t count, size_t width) {
  // The division tests the size without forming a product that could wrap, and needs a width above
  // zero. An empty block is refused too, so reading or writing zero fields answers false.
  if (count == 0 || count > SIZE_MAX / width) return nullptr;
  return Readable(c, address, uint64_t(count * width));
}
uint8_t* WritableBlock(const ScriptCall* c, uint64_t address, size_t count, size_t width) {
  if (count == 0 || count > SIZE_MAX / width) return nullptr;
  return Writable(c, address, uint64_t(count * width));
}

}  // namespace

bool BattleRunning() { return GetSystemFlag(kFlagBattle); }

CBtlUnitChara* UnitArg(const ScriptCall* c, int k) { return GetUnitCharaById(script::commands::IntArg(c, k)); }

int32_t UnitIdArg(const ScriptCall* c, int k) {
  const CBtlUnitChara* u = UnitArg(c, k);
  return u ? u->GetUnitId() : 0;
}

// With slot 5 and frame 1000, a low half of 5 is left alone, while a low half of 1000 is at least
// 512 and the exchange brings 5 back down.
uint64_t NormaliseEffectHandle(uint64_t h) { return uint32_t(h) >= 512 ? (h << 32) | (h >> 32) : h; }

bool ReadHandleCell(const ScriptCall* c, uint64_t address, uint64_t* out) {
  const uint8_t* p = Readable(c, address, 8);
  if (p == nullptr) return false;
  // The byte order follows from where the cell lies, not from the kind of caller.
  if (InImage(c, address))
    *out = base::LoadU64BE(p);
  else
    std::memcpy(out, p, 8);
  return true;
}

bool WriteHandleCell(const ScriptCall* c, uint64_t address, uint64_t value) {
  uint8_t* p = Writable(c, address, 8);
  if (p == nullptr) return false;
  if (InImage(c, address))
    base::StoreU64BE(p, value);
  else
    std::memcpy(p, &value, 8);
  return true;
}

bool HandleCellArg(const ScriptCall* c, int k, uint64_t* address, uint64_t* handle) {
  *address = script::commands::PointerArg(c, k);
  // The address is stored even when the read fails, so the return value must be checked before the
  // handle is used.
  return ReadHandleCell(c, *address, handle);
}

bool ReadHalfWords(const ScriptCall* c, uint64_t address, uint16_t* out, size_t count) {
  // The whole block is checked before the first field is copied, so a refusal leaves the output
  // untouched.
  const uint8_t* p = ReadableBlock(c, address, count, 2);
  if (p == nullptr) return false;
  const bool image = InImage(c, address);
  for (size_t i = 0; i < count; ++i)
    if (image)
      out[i] = base::LoadU16BE(p + i * 2);
    else
      std::memcpy(out + i, p + i * 2, 2);
  return true;
}

bool WriteHalfWords(const ScriptCall* c, uint64_t address, const uint16_t* in, size_t count) {
  uint8_t* p = WritableBlock(c, address, count, 2);
  // Refusing here, ahead of the loop, means a block that does not fit is not written in part.
  if (p == nullptr) return false;
  const bool image = InImage(c, address);
  for (size_t i = 0; i < count; ++i)
    if (image)
      base::StoreU16BE(p + i * 2, in[i]);
    else
      std::memcpy(p + i * 2, in + i, 2);
  return true;
}

}  // namespace BTL
