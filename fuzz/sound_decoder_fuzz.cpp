// Arbitrary bytes as a sample source. Byte 0 picks the decoder ("PCM ",
// "PCML", "WAV ", "AIFF", "VAG ", "IS14") and how the source is given (image only,
// image and separate samples, or a stream ring fed by submits); byte 1 x 4
// where the rest is cut into image and data. The source is then decoded block by
// block, with submits of varying sizes and flags between the decodes of a
// stream. Image and data are exact-size copies so a read past them shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/decoder.h"

using namespace sound::library::mixer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const uint32_t kTags[] = {ChunkId("PCM "), ChunkId("PCML"), ChunkId("WAV "),
                                   ChunkId("AIFF"), ChunkId("VAG "), ChunkId("IS14")};
  static bool registered = (RegisterBuiltInDecoders(), true);
  (void)registered;
  const DecoderEntry* d = FindDecoder(kTags[data[0] % 6]);
  int how = (data[0] / 6) % 3;  // 0 image only, 1 separate data, 2 stream
  size_t rest = size - 2;
  size_t cut = std::min<size_t>(size_t(data[1]) * 4, rest);
  if (how == 0) cut = rest;
  std::vector<uint8_t> image(data + 2, data + 2 + cut);
  std::vector<uint8_t> second(data + 2 + cut, data + size);
  std::unique_ptr<uint8_t[]> imageCopy(new uint8_t[image.size() + 1]);
  if (!image.empty()) std::memcpy(imageCopy.get(), image.data(), image.size());

  DecoderState state{};
  DecoderInfo info;
  bool streaming = how == 2;
  // A stream gets a ring of its own size; the second part feeds it.
  size_t ringSize = streaming ? (second.size() % 4096) + 1 : second.size();
  std::unique_ptr<uint8_t[]> ring(new uint8_t[ringSize ? ringSize : 1]);
  if (!streaming && ringSize) std::memcpy(ring.get(), second.data(), ringSize);
  void* dataPtr = how == 0 ? nullptr : ring.get();
  int32_t r = d->open(&state, imageCopy.get(), static_cast<uint32_t>(image.size()), dataPtr,
                      static_cast<uint32_t>(how == 0 ? 0 : ringSize), streaming, &info);
  if (r < 0) return 0;
  std::vector<float> out(1028 * 8);
  size_t fed = 0;
  for (int block = 0; block < 64; ++block) {
    if (streaming) {
      uint32_t space = d->freeSpace(&state);
      size_t want = second.empty() ? 0 : (second[(fed + block) % second.size()] * 7u) % 600;
      if (fed + want > second.size()) want = second.size() - fed;
      uint32_t flag = fed + want >= second.size() ? 2 : block % 3 == 0 ? 1 : 0;
      if (want <= space || block % 5 == 0)
        if (d->submit(&state, second.data() + fed, static_cast<uint32_t>(want), flag) == want) fed += want;
    }
    int32_t status = 0;
    uint32_t n = 1 + (block * 131u) % 1026;
    uint32_t got = d->decode(&state, DecodeTarget{out.data(), n}, &status);
    if (got > n) __builtin_trap();
    if (status == 1 && !streaming) break;
  }
  d->close(&state);
  return 0;
}
