// Arbitrary bytes as a pack of registry models: registered, every model's
// entries read through the registry, then unregistered.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/task.h"
#include "gfx/model/chara_model_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    TaskSystemInit();
    InitCharaModelRegistry();
    return true;
  }();
  (void)ready;
  std::vector<uint8_t> bytes(data, data + size);
  CharaModelPackHandle h = 0;
  if (!RegisterCharaModelPack(&h, bytes.data(), bytes.size())) return 0;
  for (const char* name : {"CHR_A", "CHR_B", "M0"}) {
    const RegisteredModel* m = FindRegisteredModel(name);
    volatile uint8_t sum = 0;
    for (int k = 0; m && k < 10; ++k)
      for (uint32_t i = 0; i < m->sizes[k]; ++i) sum = uint8_t(sum + m->data[k][i]);
  }
  UnregisterCharaModelPack(&h);
  return 0;
}
