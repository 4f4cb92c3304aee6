#include "tools/hud_data_writer.h"

#include <cstring>

#include "tools/packed_writer.h"

tools::Bytes tools::StartInfoPack(int textLanguage) {
  static const char* const kBanners[3] = {"SURPRISE", "BACKATTACK", "SIDEATTACK"};
  Bytes body;
  const char* magic = textLanguage == 0 ? "E_A023" : "E_A034";
  body.insert(body.end(), magic, magic + std::strlen(magic) + 1);
  for (uint32_t bit = 0; bit < 3; ++bit) {
    Bytes name(16, 0);
    std::memcpy(name.data(), kBanners[bit], std::strlen(kBanners[bit]));
    body.insert(body.end(), name.begin(), name.end());
    const uint32_t words[2] = {bit, 180001 + bit};
    for (uint32_t w : words)
      for (int k = 0; k < 4; ++k) body.push_back(uint8_t(w >> (8 * k)));
  }
  return WriteKwzcZlib(body);
}
