/*
 * Builds the banner pack in memory, a name string followed by three fixed-size records, and
 * compresses it whole.
 */
#include "tools/hud_data_writer.h"

#include <cstring>

#include "base/bytes.h"
#include "tools/packed_writer.h"

tools::Bytes tools::StartInfoPack(int textLanguage) {
  static const char* const kBanners[3] = {"SURPRISE", "BACKATTACK", "SIDEATTACK"};
  Bytes body;
  const char* magic = textLanguage == 0 ? "E_A023" : "E_A034";
  // The terminating zero is copied too, so the records start at byte 7 and the body is 7 + 3 * 24
  // = 79 bytes.
  body.insert(body.end(), magic, magic + std::strlen(magic) + 1);
  for (uint32_t bit = 0; bit < 3; ++bit) {
    // A record: the name in 16 bytes, the display bit, the text id.
    uint8_t record[24] = {};
    std::memcpy(record, kBanners[bit], std::strlen(kBanners[bit]));
    base::StoreU32LE(record + 16, bit);
    base::StoreU32LE(record + 20, 180001 + bit);
    body.insert(body.end(), record, record + sizeof record);
  }
  return WriteKwzcZlib(body);
}
