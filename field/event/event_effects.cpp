// Effects from character pack members.
#include "field/event/event_effects.h"

#include "engine/memory.h"
#include "engine/packed.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_pack.h"

bool CreateEffectFromPackMember(uint64_t* out, const char* member, const EffectArg& arg) {
  *out = 0;
  const void* packed = FindCharaPackMember(member);
  if (packed == nullptr) return false;
  const uint32_t packedSize = GetCharaPackMemberSize(member);
  const base::Result<uint64_t> size = CheckUnpackedSize(packed, packedSize);
  if (!size.ok() || *size == 0) return false;
  void* block = MemAlloc(*size, 256);
  if (block == nullptr) return false;
  const bool made = Decompress(block, size_t(*size), packed, packedSize) == engine::kPackedOk &&
                    CreateEffectFromData(out, block, size_t(*size), &arg, 0);
  MemFree(block);
  if (!made) *out = 0;
  return made;
}
