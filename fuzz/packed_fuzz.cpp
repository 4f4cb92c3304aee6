// Arbitrary bytes as a packed block: the size queries, then unpacking into a
// destination of the claimed unpacked size (capped), and the LZSS decoders on
// the raw bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/packed.h"

namespace {
constexpr int64_t kMaxRoom = int64_t{16} << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)IsKwzcHeader(data, size);
  (void)GetCompressedSize(data, size);
  const int64_t unpacked = GetDecompressedSize(data, size);
  // A block whose claim passes the check is one a loader allocates for: the
  // check must never pass a claim past its limit.
  base::Result<uint64_t> checked = CheckUnpackedSize(data, size);
  if (checked.ok() && (*checked > engine::kMaxUnpackedSize || int64_t(*checked) != unpacked)) std::abort();
  if (unpacked >= 0) {
    // A claim past the cap gets no room at all: the refusal is the same and
    // no large buffer is made for it.
    const size_t room = static_cast<size_t>(unpacked <= kMaxRoom ? unpacked : 0);
    std::unique_ptr<uint8_t[]> dst(new uint8_t[room]);
    const int r = Decompress(dst.get(), room, data, size);
    if (r > engine::kPackedOk || r < engine::kPackedNoMemory) std::abort();
  }

  uint8_t window[engine::kLzssWindowSize];
  uint8_t out[4096];
  for (int variant = 0; variant < 2; ++variant) {
    const int64_t n = variant == 0 ? LzssDecodeType1(out, sizeof out, data, size, window)
                                   : LzssDecodeType3(out, sizeof out, data, size, window);
    if (n > int64_t{sizeof out}) std::abort();
  }
  return 0;
}
