// Save files for tests, seeds and the demo data.
#include "tools/save_file_writer.h"

#include <cstring>

#include "base/bytes.h"
#include "tools/packed_writer.h"

namespace tools {

Bytes WriteSaveFile(const SaveFileFields& f) {
  const Bytes image = f.packed ? WriteKwzcZlib(f.image) : f.image;
  Bytes out(552, 0);
  base::StoreU32LE(&out[0], f.version);
  base::StoreU32LE(&out[8], f.infoSize);
  base::StoreU32LE(&out[12], f.imageSize ? *f.imageSize : uint32_t(image.size()));
  uint8_t* info = &out[16];
  base::StoreU32LE(info, 100);
  base::StoreU32LE(info + 4, f.playTime);
  base::StoreU64LE(info + 8, uint64_t(f.timeStamp));
  base::StoreU32LE(info + 16, uint32_t(f.money));
  std::memcpy(info + 24, f.place.data(), f.place.size() < 63 ? f.place.size() : 63);
  for (int i = 0; i < 4; ++i) {
    base::StoreU32LE(info + 308 + 56 * i + 12, 1);
    base::StoreU32LE(info + 308 + 56 * i + 20, 1);
  }
  base::StoreU32LE(info + 532, uint32_t(f.cleared));
  out.insert(out.end(), image.begin(), image.end());
  if (f.cutTo && *f.cutTo < out.size()) out.resize(*f.cutTo);
  return out;
}

}  // namespace tools
