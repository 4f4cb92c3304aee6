/*
 * Unpacks blocks in two forms: one with a 9-byte header, stored or LZSS-packed, and one that
 * starts with "KWZC" and holds zlib or LZMA data. Decompress picks the form by the magic, reads
 * the header, checks its sizes against both buffers and hands the payload to one decoder.
 * CheckUnpackedSize is a separate step for callers that want to judge a claimed size before
 * allocating for it. The decoders report a negative code or another result constant on failure,
 * and output written before a failure stays in the destination.
 */
#include "engine/packed.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LzmaDec.h"
#include "base/bytes.h"

using namespace engine;
using namespace base;

namespace {

// The flag is volatile so that each poll reads it anew, as it may be set while unpacking runs.
// Null means the caller has no way to stop the work.
bool Aborted(const volatile uint8_t* abort) { return abort != nullptr && *abort != 0; }

// A null buffer has no room, whatever size comes with it.
size_t Room(const void* p, size_t size) { return p != nullptr ? size : 0; }

void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaFree(void*, void* address) { std::free(address); }
ISzAlloc gLzmaAlloc = {LzmaAlloc, LzmaFree};

// ---- LZSS -------------------------------------------------------------------

constexpr unsigned kWindowMask = kLzssWindowSize - 1;

// A reference may point at window positions not yet written, so this starting content is part of
// the format. Byte 0x41, for example, appears four times with zeros between from 8 * 0x41 = 520,
// and again with 0xFF between from 2048 + 7 * 0x41 = 2503. The two patterns take 3840 bytes and
// zeros fill the rest.
void FillLzssWindow(uint8_t (&w)[kLzssWindowSize]) {
  uint8_t* p = w;
  for (unsigned j = 0; j < 256; ++j) {
    const uint8_t b = static_cast<uint8_t>(j);
    for (int k = 0; k < 4; ++k) {
      *p++ = b;
      *p++ = 0;
    }
  }
  for (unsigned j = 0; j < 256; ++j) {
    const uint8_t b = static_cast<uint8_t>(j);
    *p++ = b;
    for (int k = 0; k < 3; ++k) {
      *p++ = 0xFF;
      *p++ = b;
    }
  }
  std::memset(p, 0, static_cast<size_t>(w + kLzssWindowSize - p));
}

// Both variants: a flag byte announces eight items (bit 0 first), 1 = literal,
// 0 = a two-byte window reference; variant B also has runs. Every byte that
// goes out also goes into the window at the write position.
template <bool kRuns>
int64_t LzssDecode(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize, uint8_t (&window)[kLzssWindowSize],
                   unsigned writePos) {
  // The window is refilled on each call, so nothing carries over from an earlier block and the
  // caller need not prepare it.
  FillLzssWindow(window);
  size_t in = 0;
  size_t out = 0;
  unsigned flags = 0;  // the flag byte in the low bits; bit 8 and up count what is left
  unsigned wp = writePos;
  while (in < srcSize) {
    flags >>= 1;
    // The byte is loaded with 0xFF00 above it. Seven shifts still leave bit 8 set, and the eighth
    // clears it, so a new flag byte is read after exactly eight items. Starting at 0 forces the
    // first load.
    if ((flags & 0x100) == 0) {
      flags = src[in++] | 0xFF00u;
      if (in == srcSize) break;  // a flag byte with no item after it
    }
    if (flags & 1) {
      if (out == dstSize) return kPackedOverrun;
      const uint8_t c = src[in++];
      dst[out++] = c;
      window[wp] = c;
      wp = (wp + 1) & kWindowMask;
      continue;
    }
    // The loop guarantees one remaining byte, which is enough for a literal but not for a
    // reference.
    if (srcSize - in < 2) return kPackedTruncated;
    const unsigned b0 = src[in];
    const unsigned b1 = src[in + 1];
    in += 2;
    // In variant B a low nibble of 15 means a run, so its references are at most 17 bytes long.
    // Variant A uses all values, up to 18.
    if (!kRuns || (b1 & 0x0F) != 0x0F) {
      // The position is absolute in the window, not a distance back. Bytes 0x34 0x52 mean position
      // 0x534 and a length of 2 + 3 = 5.
      const unsigned source = b0 | ((b1 >> 4) << 8);
      const size_t length = (b1 & 0x0F) + 3;
      if (length > dstSize - out) return kPackedOverrun;
      // The copy goes byte by byte because the source may run into bytes written by this same
      // reference. One that starts just behind the write position repeats the last byte, which a
      // block copy would not do.
      for (size_t k = 0; k < length; ++k) {
        const uint8_t c = window[(source + k) & kWindowMask];
        dst[out++] = c;
        window[wp] = c;
        wp = (wp + 1) & kWindowMask;
      }
      continue;
    }
    uint8_t value;
    size_t length;
    // A nonzero high nibble gives a short run of 4 to 18 bytes with b0 as the value. Zero gives a
    // long one: b0 + 19 is the length, from 19 to 274, and a third byte holds the value.
    if ((b1 >> 4) != 0) {
      value = static_cast<uint8_t>(b0);
      length = (b1 >> 4) + 3;
    } else {
      if (in == srcSize) return kPackedTruncated;
      value = src[in++];
      length = b0 + 19;
    }
    // The subtraction cannot wrap, since out never passes dstSize. Testing out + length instead
    // could overflow.
    if (length > dstSize - out) return kPackedOverrun;
    std::memset(dst + out, value, length);
    out += length;
    // Runs must go through the window too, or later references would read stale bytes and use a
    // write position that is out of step.
    for (size_t k = 0; k < length; ++k) {
      window[wp] = value;
      wp = (wp + 1) & kWindowMask;
    }
  }
  // Input that ends between items is no error here, so the count may be below dstSize. The caller
  // decides whether that is too short.
  return static_cast<int64_t>(out);
}

// The header fields of either form. `size` is +8 of a "KWZC" block (its
// total size) or +1 of the 9-byte header (the packed bytes after it).
struct Header {
  uint8_t method = 0;
  uint32_t size = 0;
  uint32_t unpacked = 0;
};

// False when `size` does not cover the whole header.
bool ReadHeader(const void* block, size_t size, Header* h) {
  // The reads are not checked one by one: the reader's final state tells whether they all fitted.
  // On false the fields must not be used.
  ByteReader r(block, Room(block, size));
  if (IsKwzcHeader(block, size)) {
    r.Skip(5, "KWZC magic");
    h->method = r.U8("KWZC method");
    r.Skip(2, "KWZC header");
    h->size = r.U32("KWZC total size");
    h->unpacked = r.U32("KWZC unpacked size");
    // Nothing is taken from these last 8 bytes, but skipping them makes a block shorter than the
    // full 24 header bytes fail.
    r.Skip(8, "KWZC header");
  } else {
    h->method = r.U8("packed method");
    h->size = r.U32("packed size");
    h->unpacked = r.U32("unpacked size");
  }
  return r.ok();
}

}  // namespace

const char* engine::PackedResultText(int result) {
  switch (result) {
    case kPackedOk: return "unpacked";
    case kPackedUnknownMethod: return "unknown packing method";
    case kPackedTruncated: return "packed data cut short";
    case kPackedDestTooSmall: return "unpacked size larger than the room";
    case kPackedCorrupt: return "packed data corrupt";
    case kPackedOverrun: return "packed data makes more than its unpacked size";
    case kPackedShort: return "packed data makes less than its unpacked size";
    case kPackedAborted: return "unpacking stopped";
    case kPackedNoMemory: return "no memory to unpack";
    default: return "unpacking failed";
  }
}

// The length is tested first, so the comparison never reads past a short block, and a null block
// counts as empty.
bool IsKwzcHeader(const void* block, size_t size) {
  return Room(block, size) >= 4 && std::memcmp(block, "KWZC", 4) == 0;
}

// The 64-bit result holds any 32-bit size as well as the negative error code. The size is what the
// header claims, with no check against the data.
int64_t GetDecompressedSize(const void* block, size_t size) {
  Header h;
  return ReadHeader(block, size, &h) ? int64_t{h.unpacked} : kPackedTruncated;
}

// The two forms count differently: a "KWZC" size includes its header, while the other form gives
// just the bytes after it.
int64_t GetCompressedSize(const void* block, size_t size) {
  Header h;
  return ReadHeader(block, size, &h) ? int64_t{h.size} : kPackedTruncated;
}

// Bounds the claimed size by what the bytes at hand could produce, so that a tiny block cannot ask
// for a huge allocation. It decodes nothing, so a block that passes can still fail to unpack. The
// offsets 12 and 5 in the errors are where the unpacked size stands in each header.
base::Result<uint64_t> CheckUnpackedSize(const void* block, size_t size) {
  Header h;
  if (!ReadHeader(block, size, &h)) return base::Error::At("packed header cut short", Room(block, size));
  const bool kwzc = IsKwzcHeader(block, size);
  if (h.unpacked > kMaxUnpackedSize) return base::Error::At("unpacked size beyond the limit", kwzc ? 12 : 5);
  // The packed bytes the block holds, and the most each method can make of
  // them.
  uint64_t packed;
  uint64_t most;
  if (kwzc) {
    // The smaller of the claimed and the actual size counts, so a false total cannot raise the
    // limit. A total below the header size gives 0 and avoids a wrap in the subtraction.
    packed = h.size > kKwzcHeaderSize ? std::min<uint64_t>(h.size, size) - kKwzcHeaderSize : 0;
    if (h.method == kKwzcMethodZlib) {
      most = packed * kZlibMostRatio;
    } else if (h.method == kKwzcMethodLzma) {
      // Every 64 KB block has a 2-byte table entry after the properties.
      most = packed > kLzmaPropsSize ? (packed - kLzmaPropsSize) / 2 * kLzmaBlockSize : 0;
    } else {
      return base::Error::At("unknown KWZC method", 5);
    }
  } else {
    packed = std::min<uint64_t>(h.size, size - kPackedHeaderSize);
    if (h.method == kPackedMethodStored)
      most = kMaxUnpackedSize;  // copies what it holds and leaves the rest
    else if (h.method == kPackedMethodLzssA || h.method == kPackedMethodLzssB)
      most = packed * kLzssMostRatio;
    else
      return base::Error::At("unknown packed method", 0);
  }
  if (h.unpacked > most) return base::Error::At("unpacked size larger than the packed bytes can make", kwzc ? 12 : 5);
  return uint64_t{h.unpacked};
}

// The checks run in a fixed order: method, then input size, then room in the destination. The
// first that fails decides the result, and nothing is written before all three pass. The abort
// flag is passed on for "KWZC" blocks and is not polled for the other form.
int Decompress(void* dst, size_t dstCapacity, const void* src, size_t srcSize, const volatile uint8_t* abort) {
  if (IsKwzcHeader(src, srcSize)) return KwzcDecompress(dst, dstCapacity, src, srcSize, abort);
  Header h;
  if (!ReadHeader(src, srcSize, &h)) return kPackedTruncated;
  if (h.method != kPackedMethodStored && h.method != kPackedMethodLzssA && h.method != kPackedMethodLzssB)
    return kPackedUnknownMethod;
  if (h.size > srcSize - kPackedHeaderSize) return kPackedTruncated;
  // A null destination has no room, so it passes just for a block that unpacks to nothing.
  if (h.unpacked > Room(dst, dstCapacity)) return kPackedDestTooSmall;

  uint8_t* out = static_cast<uint8_t*>(dst);
  const uint8_t* packed = static_cast<const uint8_t*>(src) + kPackedHeaderSize;
  if (h.method == kPackedMethodStored) {
    // Exactly the packed bytes are copied; a block may claim more unpacked
    // bytes than it holds (the rest of the destination stays as it was).
    if (h.size > h.unpacked) return kPackedOverrun;
    // For an empty block the destination may be null, which memcpy must not be given even with a
    // length of 0.
    if (h.size != 0) std::memcpy(out, packed, h.size);
    return kPackedOk;
  }
  uint8_t window[kLzssWindowSize];
  // The decoder is limited to the header's unpacked size, not to the full capacity, so excess data
  // is reported as an overrun even when the buffer has space for it.
  const int64_t n = h.method == kPackedMethodLzssA ? LzssDecodeType1(out, h.unpacked, packed, h.size, window)
                                                   : LzssDecodeType3(out, h.unpacked, packed, h.size, window);
  if (n < 0) return static_cast<int>(n);
  return n == int64_t{h.unpacked} ? kPackedOk : kPackedShort;
}

int KwzcDecompress(void* dst, size_t dstCapacity, const void* block, size_t size, const volatile uint8_t* abort) {
  if (!IsKwzcHeader(block, size)) return kPackedUnknownMethod;
  Header h;
  if (!ReadHeader(block, size, &h)) return kPackedTruncated;
  if (h.method != kKwzcMethodZlib && h.method != kKwzcMethodLzma) return kPackedUnknownMethod;
  // This must come before the subtraction below, which would wrap around for a total smaller than
  // the header.
  if (h.size < kKwzcHeaderSize) return kPackedCorrupt;
  if (h.size > size) return kPackedTruncated;
  if (h.unpacked > Room(dst, dstCapacity)) return kPackedDestTooSmall;
  const uint8_t* packed = static_cast<const uint8_t*>(block) + kKwzcHeaderSize;
  const size_t packedSize = h.size - kKwzcHeaderSize;
  if (h.method == kKwzcMethodZlib) return ZlibDecompressChunked(dst, h.unpacked, packed, packedSize, abort);
  return LzmaDecompressChunked(dst, h.unpacked, packed, packedSize, abort);
}

// Feeds the input in steps of at most kZlibInputStep so that the abort flag is polled between
// them. The stream must end and must have produced exactly unpackedSize bytes. Input after the end
// of the stream is ignored.
int ZlibDecompressChunked(void* dst, size_t unpackedSize, const void* src, size_t srcSize,
                          const volatile uint8_t* abort) {
  srcSize = Room(src, srcSize);
  // The first test rejects a null destination for a nonzero size. The second is there because zlib
  // counts the output room in 32 bits.
  if (unpackedSize > Room(dst, unpackedSize) || unpackedSize > UINT32_MAX) return kPackedDestTooSmall;
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit2(&zs, 15) != Z_OK) return kPackedNoMemory;
  uint8_t none = 0;  // zlib wants an output pointer even when there is no room
  zs.next_out = unpackedSize != 0 ? static_cast<Bytef*>(dst) : &none;
  zs.avail_out = static_cast<uInt>(unpackedSize);

  const uint8_t* in = static_cast<const uint8_t*>(src);
  size_t pos = 0;
  int result = kPackedTruncated;  // what it is when the input runs out first
  bool done = false;
  while (!done) {
    if (Aborted(abort)) {
      result = kPackedAborted;
      break;
    }
    if (pos == srcSize) break;
    const size_t step = std::min(kZlibInputStep, srcSize - pos);
    // The cast is needed because next_in is not a pointer to const by default; inflate only reads
    // from it.
    zs.next_in = const_cast<Bytef*>(in + pos);
    zs.avail_in = static_cast<uInt>(step);
    pos += step;
    // A full output buffer is not yet an error, as the stream's end marker and checksum still have
    // to be read and need no room. If inflate can make no progress with input left, it returns
    // Z_BUF_ERROR.
    while (zs.avail_in > 0) {
      const int r = inflate(&zs, Z_NO_FLUSH);
      if (r == Z_OK) continue;
      done = true;
      if (r == Z_STREAM_END)
        result = zs.total_out == unpackedSize ? kPackedOk : kPackedShort;
      else if (r == Z_BUF_ERROR)  // no room left and input still to take
        result = kPackedOverrun;
      else if (r == Z_MEM_ERROR)
        result = kPackedNoMemory;
      else
        result = kPackedCorrupt;
      break;
    }
  }
  inflateEnd(&zs);
  return result;
}

// The data is laid out as properties, a table with one 16-bit packed size per block, and then the
// blocks. Each block unpacks to kLzmaBlockSize bytes except the last, which may be shorter, and
// the abort flag is polled before each.
int LzmaDecompressChunked(void* dst, size_t unpackedSize, const void* src, size_t srcSize,
                          const volatile uint8_t* abort) {
  if (unpackedSize > Room(dst, unpackedSize)) return kPackedDestTooSmall;
  ByteReader r(src, Room(src, srcSize));
  const uint8_t* props = r.Take(kLzmaPropsSize, "LZMA properties");
  const size_t blocks = unpackedSize / kLzmaBlockSize + (unpackedSize % kLzmaBlockSize != 0);
  const uint8_t* table = nullptr;
  // Comparing with remaining() / 2 keeps blocks * 2 from overflowing for a huge unpackedSize. A
  // missing properties field leaves the table null as well, so one test covers both.
  if (props != nullptr && blocks <= r.remaining() / 2) table = r.Take(blocks * 2, "LZMA block table");
  if (table == nullptr) return kPackedTruncated;

  // The table must fit the data before anything is written.
  const size_t dataStart = r.pos();
  size_t need = 0;
  for (size_t i = 0; i < blocks; ++i) {
    // For 100000 bytes and 64 KB blocks, the first block gives 65536 bytes and the second 34464.
    const size_t out = std::min(kLzmaBlockSize, unpackedSize - i * kLzmaBlockSize);
    const uint16_t packed = LoadU16LE(table + i * 2);
    // An entry of 0 marks a block stored as it is, which takes as many input bytes as it produces.
    // This total lets the loop below advance through the input without further bounds checks.
    need += packed != 0 ? packed : out;
  }
  if (need > r.remaining()) return kPackedTruncated;

  CLzmaDec dec;
  LzmaDec_Construct(&dec);
  // The probability tables are allocated once and reused for all blocks, as the properties are
  // common to them. LzmaDec_Init resets the decoder state for each one.
  const SRes sr = LzmaDec_AllocateProbs(&dec, props, kLzmaPropsSize, &gLzmaAlloc);
  if (sr == SZ_ERROR_MEM) return kPackedNoMemory;
  if (sr != SZ_OK) return kPackedCorrupt;

  const uint8_t* in = static_cast<const uint8_t*>(src) + dataStart;
  uint8_t* outBase = static_cast<uint8_t*>(dst);
  int result = kPackedOk;
  for (size_t i = 0; i < blocks; ++i) {
    if (Aborted(abort)) {
      result = kPackedAborted;
      break;
    }
    const size_t out = std::min(kLzmaBlockSize, unpackedSize - i * kLzmaBlockSize);
    const size_t packed = LoadU16LE(table + i * 2);
    uint8_t* block = outBase + i * kLzmaBlockSize;
    if (packed == 0) {
      std::memcpy(block, in, out);
      in += out;
      continue;
    }
    // Each block is its own stream, decoded straight into its part of the
    // destination; the destination part serves as the decoder's dictionary.
    dec.dic = block;
    dec.dicBufSize = out;
    LzmaDec_Init(&dec);
    size_t inPos = 0;
    while (dec.dicPos < out) {
      // inLen goes in as the bytes available and comes back as the bytes consumed, so inPos has to
      // be advanced before any status is looked at.
      SizeT inLen = packed - inPos;
      const SizeT before = dec.dicPos;
      ELzmaStatus status;
      const SRes res = LzmaDec_DecodeToDic(&dec, out, in + inPos, &inLen, LZMA_FINISH_ANY, &status);
      inPos += inLen;
      if (res != SZ_OK) {
        result = kPackedCorrupt;
        break;
      }
      if (status == LZMA_STATUS_NEEDS_MORE_INPUT) {
        result = kPackedTruncated;
        break;
      }
      // An end mark before the block is full means too little data. A call that neither consumes
      // nor produces anything is treated the same way, as the loop would otherwise never end.
      if (dec.dicPos < out && (status == LZMA_STATUS_FINISHED_WITH_MARK || (inLen == 0 && dec.dicPos == before))) {
        result = kPackedShort;
        break;
      }
    }
    // Failures leave through this break and not by a return, so that the probability tables are
    // freed below.
    if (result != kPackedOk) break;
    in += packed;
  }
  dec.dic = nullptr;  // the destination is not the decoder's to free
  LzmaDec_FreeProbs(&dec, &gLzmaAlloc);
  return result;
}

// Variants A and B start writing at different window positions. References are absolute, so a
// start that is off by one would make them pick the wrong bytes of earlier output.
int64_t LzssDecodeType1(void* dst, size_t dstSize, const void* src, size_t srcSize,
                        uint8_t (&window)[kLzssWindowSize]) {
  return LzssDecode<false>(static_cast<uint8_t*>(dst), Room(dst, dstSize), static_cast<const uint8_t*>(src),
                           Room(src, srcSize), window, 0xFEE);
}

int64_t LzssDecodeType3(void* dst, size_t dstSize, const void* src, size_t srcSize,
                        uint8_t (&window)[kLzssWindowSize]) {
  return LzssDecode<true>(static_cast<uint8_t*>(dst), Room(dst, dstSize), static_cast<const uint8_t*>(src),
                          Room(src, srcSize), window, 0xFEF);
}
