// An effect pack taken from the character packs, unpacked for creation.
#include "field/object/chara_pack_effect.h"

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "field/object/effect_objects.h"
#include "gfx/model/chara_pack.h"

namespace {

// Unpacks packed data into a block aligned to 256 and hands it to `use`,
// then frees it; false (with the reason in the debug output) when it does
// not unpack.
template <typename Use>
bool WithUnpackedData(const char* name, const void* data, size_t size, Use&& use) {
  const base::Result<uint64_t> unpacked = CheckUnpackedSize(data, size);
  if (!unpacked) {
    DebugPrintf("effect %s: %s\n", name, unpacked.error().ToString().c_str());
    return false;
  }
  void* block = MemAlloc(*unpacked ? *unpacked : 16, 256);
  if (block == nullptr) return false;
  bool made = false;
  if (Decompress(block, size_t(*unpacked), data, size) != 0)
    DebugPrintf("effect %s: the member does not unpack\n", name);
  else
    made = use(block, size_t(*unpacked));
  MemFree(block);
  return made;
}

// The same for the character pack member of the name.
template <typename Use>
bool WithUnpackedMember(const char* name, Use&& use) {
  const void* member = name ? FindCharaPackMember(name) : nullptr;
  if (member == nullptr) {
    DebugPrintf("effect %s: no character pack member of that name\n", name ? name : "");
    return false;
  }
  return WithUnpackedData(name, member, GetCharaPackMemberSize(name), use);
}

}  // namespace

bool CreateEffectFromCharaPackMember(uint64_t* out, const char* name, const EffectArg* arg) {
  *out = 0;
  const bool made = WithUnpackedMember(
      name, [&](const void* image, size_t size) { return CreateEffectFromData(out, image, size, arg, 0); });
  // A pack that does not load leaves no empty effect behind.
  if (!made) EffectObjectRelease(out, true);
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

bool CreateEffectFromPackedData(uint64_t* out, const char* name, const void* data, size_t size, const EffectArg* arg) {
  *out = 0;
  const bool made = data && WithUnpackedData(name ? name : "", data, size, [&](const void* image, size_t bytes) {
                      return CreateEffectFromData(out, image, bytes, arg, 0);
                    });
  if (!made) EffectObjectRelease(out, true);
  if (!made) *out = 0;
  return made;
}

bool LoadPackedDataInto(uint64_t effect, const char* name, const void* data, size_t size) {
  if (!EffectObjectIsActive(effect) || data == nullptr) return false;
  return WithUnpackedData(name ? name : "", data, size, [&](const void* image, size_t bytes) {
    EffectObjectLoadData(effect, image, bytes);
    return true;
  });
}
