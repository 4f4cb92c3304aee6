// Arbitrary bytes as "common/chr.dat": loaded, then rows resolved (strict
// and lenient) and their texts read, by fixed names and a name from the
// input's last bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/model/chara_model_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!LoadChrTableFromMemory(data, size).ok()) return 0;
  const std::string tail(reinterpret_cast<const char*>(data) + (size > 8 ? size - 8 : 0), size > 8 ? 8 : size);
  auto desc = std::make_unique<CharaModelDesc>();
  for (const char* name : {"PC", "NPC", tail.c_str()}) {
    for (bool strict : {false, true}) ResolveCharaModel(desc.get(), name, strict);
    ChrRowTexts texts;
    if (GetCharaModelRow(&texts, name)) {
      volatile size_t n = 0;
      for (const char* t : {texts.name, texts.skeleton, texts.motionSet, texts.lookAt, texts.further})
        if (t) n = n + std::string(t).size();
    }
  }
  return 0;
}
