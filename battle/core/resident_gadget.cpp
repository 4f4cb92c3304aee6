/*
 * Looks packed effect data up by name in the character packs, and expands such data into a block
 * of the battle's effect heap that the caller then owns.
 */
#include "battle/core/resident_gadget.h"

#include <cstdint>

#include "battle/core/fsm/heap.h"
#include "engine/packed.h"
#include "gfx/model/chara_pack.h"

namespace BTL {

base::ByteView GetResidentGadget(const char* name) {
  if (name == nullptr || name[0] == 0) return {};
  const void* data = FindCharaPackMember(name);
  if (data == nullptr) return {};
  return base::ByteView(static_cast<const uint8_t*>(data), GetCharaPackMemberSize(name));
}

void* ExpandEffectData(base::ByteView packed, const char* label, size_t* size) {
  base::Result<uint64_t> n = CheckUnpackedSize(packed.data(), packed.size());
  if (!n || *n == 0 || *n > UINT32_MAX) return nullptr;
  void* block = BtlHeapAlloc(kBtlEffectHeapTag, size_t(*n), label, 16);
  if (block == nullptr) return nullptr;
  // size is written only after this succeeds, and a failed block is freed here, so null leaves the
  // caller nothing to give back.
  if (Decompress(block, size_t(*n), packed.data(), packed.size()) != 0) {
    BtlHeapFree(block);
    return nullptr;
  }
  *size = size_t(*n);
  return block;
}

}  // namespace BTL
