/*
 * Builds two kinds of packed block in memory. The KWZC writers start from a header that lacks its
 * total size, append the packed data, and fill that size in last, once the buffer has stopped
 * growing; they return an empty buffer when the packer fails. The other kind puts a 9-byte header
 * before bytes the caller has already packed, or before plain data for the stored form.
 */
#include "tools/packed_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LzmaEnc.h"
#include "base/bytes.h"
#include "engine/packed.h"

namespace tools {
namespace {

void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaFree(void*, void* address) { std::free(address); }
ISzAlloc gAlloc = {LzmaAlloc, LzmaFree};

// The 24-byte header; the words at +16 and +20 are left 0.
Bytes KwzcHeader(uint8_t method, uint32_t unpacked) {
  Bytes out(engine::kKwzcHeaderSize, 0);
  std::memcpy(out.data(), "KWZC", 4);
  out[5] = method;
  base::StoreU32LE(out.data() + 12, unpacked);
  return out;
}

// Stores the whole buffer's length, header included, so it must run after the last append or
// resize.
void FinishKwzc(Bytes* out) { base::StoreU32LE(out->data() + 8, static_cast<uint32_t>(out->size())); }

CLzmaEncProps LzmaProps(int level) {
  CLzmaEncProps p;
  LzmaEncProps_Init(&p);
  p.level = level;
  p.dictSize = static_cast<UInt32>(engine::kLzmaBlockSize);  // each block stands alone
  p.writeEndMark = 0;
  return p;
}

}  // namespace

Bytes WriteKwzcZlib(const Bytes& data, int level) {
  Bytes out = KwzcHeader(engine::kKwzcMethodZlib, static_cast<uint32_t>(data.size()));
  // Reserves the worst case first; compress2 then lowers len to the real size, and the second
  // resize trims the rest.
  uLongf len = compressBound(static_cast<uLong>(data.size()));
  out.resize(engine::kKwzcHeaderSize + len);
  if (compress2(out.data() + engine::kKwzcHeaderSize, &len, data.data(), static_cast<uLong>(data.size()), level) !=
      Z_OK)
    return {};
  out.resize(engine::kKwzcHeaderSize + len);
  FinishKwzc(&out);
  return out;
}

Bytes WriteKwzcLzma(const Bytes& data, int level) {
  const CLzmaEncProps props = LzmaProps(level);
  uint8_t propBytes[LZMA_PROPS_SIZE];
  SizeT propSize = LZMA_PROPS_SIZE;
  CLzmaEncHandle enc = LzmaEnc_Create(&gAlloc);
  if (enc == nullptr) return {};
  // The properties go into the file once, ahead of the blocks, so a short-lived encoder yields
  // them before any block is packed.
  const bool propsOk = LzmaEnc_SetProps(enc, &props) == SZ_OK &&
                       LzmaEnc_WriteProperties(enc, propBytes, &propSize) == SZ_OK && propSize == LZMA_PROPS_SIZE;
  LzmaEnc_Destroy(enc, &gAlloc, &gAlloc);
  if (!propsOk) return {};

  Bytes out = KwzcHeader(engine::kKwzcMethodLzma, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), propBytes, propBytes + LZMA_PROPS_SIZE);
  // Rounds up: 65537 bytes give 2 blocks, so the table takes 4 bytes at 29 and the first block
  // starts at 33. Empty input gives no table and no blocks.
  const size_t blocks = (data.size() + engine::kLzmaBlockSize - 1) / engine::kLzmaBlockSize;
  const size_t tablePos = out.size();
  out.resize(tablePos + blocks * 2, 0);

  Bytes packed(engine::kLzmaBlockSize);
  for (size_t i = 0; i < blocks; ++i) {
    const uint8_t* src = data.data() + i * engine::kLzmaBlockSize;
    const size_t n = std::min(engine::kLzmaBlockSize, data.size() - i * engine::kLzmaBlockSize);
    SizeT len = engine::kLzmaBlockSize - 1;  // a table entry holds at most 65535
    uint8_t blockProps[LZMA_PROPS_SIZE];
    SizeT blockPropSize = LZMA_PROPS_SIZE;
    const SRes r =
        LzmaEncode(packed.data(), &len, src, n, &props, blockProps, &blockPropSize, 0, nullptr, &gAlloc, &gAlloc);
    // One property set serves all blocks, so a block encoded with different ones could not be
    // unpacked from this file.
    if (r == SZ_OK && std::memcmp(blockProps, propBytes, LZMA_PROPS_SIZE) != 0) return {};
    if (r == SZ_OK) {
      // The address is taken anew from out each time, since the inserts can move the buffer.
      base::StoreU16LE(out.data() + tablePos + i * 2, static_cast<uint16_t>(len));
      out.insert(out.end(), packed.data(), packed.data() + len);
    } else if (r == SZ_ERROR_OUTPUT_EOF) {
      out.insert(out.end(), src, src + n);  // stored: table entry stays 0
    } else {
      return {};
    }
  }
  FinishKwzc(&out);
  return out;
}

Bytes WritePackedBlock(uint8_t method, const Bytes& packed, uint32_t unpackedSize) {
  Bytes out(engine::kPackedHeaderSize + packed.size());
  out[0] = method;
  base::StoreU32LE(out.data() + 1, static_cast<uint32_t>(packed.size()));
  base::StoreU32LE(out.data() + 5, unpackedSize);
  if (!packed.empty()) std::memcpy(out.data() + engine::kPackedHeaderSize, packed.data(), packed.size());
  return out;
}

Bytes WritePackedStored(const Bytes& data) {
  return WritePackedBlock(engine::kPackedMethodStored, data, static_cast<uint32_t>(data.size()));
}

}  // namespace tools
