// Test helper: one decoder opened on an image (and optional separate data
// or ring) in its own state area.
#pragma once
#include <cstring>
#include <vector>

#include "sound/library/mixer/chunk.h"
#include "sound/library/mixer/decoder.h"
#include "tools/sound_writer.h"

namespace sound::library::mixer::test {

using tools::Bytes;

constexpr int32_t kBad = static_cast<int32_t>(0x80000003u);

// One open source and what its decodes produce.
struct Source {
  DecoderState state{};
  const DecoderEntry* d = nullptr;
  DecoderInfo info;
  int32_t openResult = 0;
  int32_t status = 0;

  Bytes image;  // the source reads it while it plays

  Source(const char (&tag)[5], const Bytes& imageBytes, Bytes* data = nullptr, bool streaming = false)
      : image(imageBytes) {
    RegisterBuiltInDecoders();
    d = FindDecoder(ChunkId(tag));
    openResult = d->open(&state, image.data(), static_cast<uint32_t>(image.size()), data ? data->data() : nullptr,
                         data ? static_cast<uint32_t>(data->size()) : 0, streaming, &info);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    if (openResult == 0 && d != nullptr) d->close(&state);
  }

  // Decodes n frames; answers them (8 floats each), status in `status`.
  std::vector<float> Decode(uint32_t n, uint32_t* produced = nullptr) {
    std::vector<float> out(size_t(n) * 8, 123.0f);
    status = 0;
    uint32_t got = d->decode(&state, DecodeTarget{out.data(), n}, &status);
    if (produced) *produced = got;
    return out;
  }
  uint32_t FreeSpace() { return d->freeSpace(&state); }
  uint32_t Submit(const Bytes& bytes, uint32_t flag = 0) {
    return d->submit(&state, bytes.data(), static_cast<uint32_t>(bytes.size()), flag);
  }
};

inline std::vector<int16_t> Ramp(size_t n, int step = 1) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(i * step);
  return s;
}

}  // namespace sound::library::mixer::test
