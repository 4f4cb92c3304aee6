// The save file's check word over its information record and image.
#include "game/save/save_check_word.h"

#include <algorithm>

#include <zlib.h>

#include "base/bytes.h"

namespace game::save {

uint32_t SaveFileCheckWord(const uint8_t* file, size_t size) {
  if (file == nullptr || size < kSaveHeaderSize) return 1;
  const uint64_t end = std::min<uint64_t>(size, uint64_t(kSaveHeadSize) + base::LoadU32LE(file + 12));
  uLong crc = crc32(0L, Z_NULL, 0);
  for (uint64_t at = kSaveHeaderSize; at < end;) {
    const uInt n = uInt(std::min<uint64_t>(end - at, 1u << 30));
    crc = crc32(crc, file + at, n);
    at += n;
  }
  const uint32_t word = uint32_t(crc);
  return word ? word : 1;
}

}  // namespace game::save
