// The libraries called directly on the stream of a "KWZC" block, the
// baselines the unpacking benchmarks time ours against: zlib's uncompress
// of the whole stream, and LzmaDecode per 64 KB block (a stored block has a
// packed size of 0). `dst` is sized to the unpacked size; true when the
// library filled it exactly.
#pragma once
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LzmaDec.h"
#include "base/bytes.h"
#include "engine/packed.h"
#include "tools/packed_writer.h"

namespace bench {

inline void* RawAlloc(void*, size_t size) { return std::malloc(size); }
inline void RawFree(void*, void* address) { std::free(address); }
inline ISzAlloc gRawAlloc = {RawAlloc, RawFree};

inline bool RawZlib(const tools::Bytes& block, tools::Bytes& dst) {
  uLongf len = static_cast<uLongf>(dst.size());
  return uncompress(dst.data(), &len, block.data() + engine::kKwzcHeaderSize,
                    static_cast<uLong>(block.size() - engine::kKwzcHeaderSize)) == Z_OK &&
         len == dst.size();
}

inline bool RawLzma(const tools::Bytes& block, tools::Bytes& dst) {
  const uint8_t* props = block.data() + engine::kKwzcHeaderSize;
  const size_t blocks = (dst.size() + engine::kLzmaBlockSize - 1) / engine::kLzmaBlockSize;
  const uint8_t* table = props + engine::kLzmaPropsSize;
  const uint8_t* in = table + blocks * 2;
  for (size_t i = 0; i < blocks; ++i) {
    const size_t out = std::min(engine::kLzmaBlockSize, dst.size() - i * engine::kLzmaBlockSize);
    const size_t packed = base::LoadU16LE(table + i * 2);
    uint8_t* o = dst.data() + i * engine::kLzmaBlockSize;
    if (packed == 0) {
      std::memcpy(o, in, out);
      in += out;
      continue;
    }
    SizeT outLen = out, inLen = packed;
    ELzmaStatus status;
    if (LzmaDecode(o, &outLen, in, &inLen, props, engine::kLzmaPropsSize, LZMA_FINISH_ANY, &status, &gRawAlloc) !=
            SZ_OK ||
        outLen != out)
      return false;
    in += packed;
  }
  return true;
}

}  // namespace bench
