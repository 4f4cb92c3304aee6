// Arbitrary bytes through the chunk walker in both byte orders and through
// the KRSF container reader, on an exact-size copy so that a read past the
// bytes shows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sound/library/mixer/chunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  base::ByteView view(copy.get(), size);
  for (int mode : {0, 1}) {
    size_t walked = 0;
    sound::library::mixer::WalkChunks(view, mode, [&](const sound::library::mixer::Chunk& c) {
      // Touch the whole payload.
      for (size_t i = 0; i < c.payload.size(); ++i) walked += c.payload.data()[i];
    });
    (void)walked;
  }
  auto krsf = sound::library::mixer::ReadKrsf(view);
  if (krsf.ok()) (void)sound::library::mixer::KrsfStreamRegion(*krsf);
  if (krsf.ok() && krsf->dataInImage > 0) {
    volatile uint8_t last = copy[krsf->dataOffset + krsf->dataInImage - 1];
    (void)last;
  }
  return 0;
}
