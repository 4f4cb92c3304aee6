// An effect pack taken from the character packs, unpacked for creation.
#include "field/object/chara_pack_effect.h"

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_pack.h"

namespace {

// Unpacks the member into a block aligned to 256 and hands it to `use`,
// then frees it; false (with the reason in the debug output) when no member
// has the name or it does not unpack.
template <typename Use>
bool WithUnpackedMember(const char* name, Use&& use) {
  const void* member = name ? FindCharaPackMember(name) : nullptr;
  if (member == nullptr) {
    DebugPrintf("effect %s: no character pack member of that name\n", name ? name : "");
    return false;
  }
  const size_t size = GetCharaPackMemberSize(name);
  const base::Result<uint64_t> unpacked = CheckUnpackedSize(member, size);
  if (!unpacked) {
    DebugPrintf("effect %s: %s\n", name, unpacked.error().ToString().c_str());
    return false;
  }
  void* block = MemAlloc(*unpacked ? *unpacked : 16, 256);
  if (block == nullptr) return false;
  bool made = false;
  if (Decompress(block, size_t(*unpacked), member, size) != 0)
    DebugPrintf("effect %s: the member does not unpack\n", name);
  else
    made = use(block, size_t(*unpacked));
  MemFree(block);
  return made;
}

}  // namespace

bool CreateEffectFromCharaPackMember(uint64_t* out, const char* name, const EffectArg* arg) {
  *out = 0;
  const bool made = WithUnpackedMember(
      name, [&](const void* image, size_t size) { return CreateEffectFromData(out, image, size, arg, 0); });
  if (!made) *out = 0;
  return made;
}

bool LoadCharaPackMemberInto(uint64_t effect, const char* name) {
  if (!EffectObjectIsActive(effect) || name == nullptr || FindCharaPackMember(name) == nullptr) return false;
  return WithUnpackedMember(name, [&](const void* image, size_t size) {
    EffectObjectLoadData(effect, image, size);
    return true;
  });
}
