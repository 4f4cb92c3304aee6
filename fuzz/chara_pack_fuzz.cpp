// Arbitrary bytes as a character pack: the first byte picks packed or plain
// and copied members; the rest is registered at once, its members looked up
// by the names it registered, and unregistered.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/task.h"
#include "gfx/model/chara_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    TaskSystemInit();
    InitCharaModelRegistry();
    InitMotionLibraryPool();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<uint8_t> base(64, 0);
  CharaPack pack(bytes.data(), bytes.size(), (mode & 1) != 0, (mode & 2) != 0);
  if (mode & 4) pack.SetData(bytes.data(), bytes.size(), (mode & 1) != 0, (mode & 2) != 0, {base.data(), base.size()});
  pack.Register(true);
  for (const char* name : {"SWORD", "SHIELD", "GLOW", "E0"}) {
    const uint8_t* member = static_cast<const uint8_t*>(FindCharaPackMember(name));
    const uint32_t n = GetCharaPackMemberSize(name);
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; member && i < n; ++i) sum = uint8_t(sum + member[i]);
    (void)GetCharaPackBaseValue(name);
  }
  pack.Unregister();
  return 0;
}
