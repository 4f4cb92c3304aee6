// Packed data blocks: the "KWZC" container (zlib or LZMA in 64 KB blocks) and
// the 9-byte header (stored or one of two LZSS variants).
//
// Every call takes the number of packed bytes available and, where it writes,
// the room in the destination; nothing is read or written outside those
// ranges, whatever the block holds. Results: 0 (or a size, for the size
// queries and the LZSS decoders) on success, one of the negative codes below
// on failure.
//
// All calls are re-entrant: each has its own window, zlib stream or LZMA
// decoder.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

namespace engine {

// ---- results --------------------------------------------------------------

constexpr int kPackedOk = 0;
// A 9-byte header whose method is not 0, 1 or 3, a "KWZC" method other than
// 2 and 4 (also: KwzcDecompress given a block without the "KWZC" magic). The
// destination is not written.
constexpr int kPackedUnknownMethod = -1;
// The header, a block table or the packed data reaches past the bytes given:
// a cut block, a size field larger than the block, a table whose entries add
// up to more than the data, an LZSS item or LZMA stream cut short.
constexpr int kPackedTruncated = -2;
// The unpacked size is larger than the destination. Nothing is written.
constexpr int kPackedDestTooSmall = -3;
// The packed data is not valid: a zlib data error, an LZMA data error or bad
// LZMA properties, a "KWZC" total size smaller than its header.
constexpr int kPackedCorrupt = -4;
// The stream would produce more bytes than the unpacked size.
constexpr int kPackedOverrun = -5;
// The stream ends before the unpacked size has been produced.
constexpr int kPackedShort = -6;
// The abort flag was set; the destination is only partly written.
constexpr int kPackedAborted = -7;
// The zlib stream or the LZMA decoder could not be allocated.
constexpr int kPackedNoMemory = -8;

// What a result above means, for the log.
const char* PackedResultText(int result);

// ---- layout ---------------------------------------------------------------

constexpr size_t kKwzcHeaderSize = 24;
constexpr size_t kPackedHeaderSize = 9;  // the 9-byte header
constexpr uint8_t kKwzcMethodZlib = 2;
constexpr uint8_t kKwzcMethodLzma = 4;
constexpr uint8_t kPackedMethodStored = 0;
constexpr uint8_t kPackedMethodLzssA = 1;
constexpr uint8_t kPackedMethodLzssB = 3;
constexpr size_t kLzmaPropsSize = 5;
constexpr size_t kLzmaBlockSize = 65536;
constexpr size_t kZlibInputStep = 16384;
constexpr size_t kLzssWindowSize = 4096;

// The most a block may claim to unpack to, and the largest expansions of the
// methods: zlib's deflate makes at most 1032 bytes of one; the longest LZSS
// item (a variant B run) makes 274 bytes of three.
constexpr uint64_t kMaxUnpackedSize = uint64_t{1} << 30;
constexpr uint64_t kZlibMostRatio = 1032;
constexpr uint64_t kLzssMostRatio = 274 / 3 + 1;

}  // namespace engine

// True when the block holds at least four bytes and they are "KWZC".
bool IsKwzcHeader(const void* block, size_t size);

// The unpacked size: +12 of a "KWZC" block, else +5 of the 9-byte header.
// kPackedTruncated when `size` does not cover the whole header (24 or 9
// bytes). The 9-byte method is not checked here.
int64_t GetDecompressedSize(const void* block, size_t size);

// The packed size: +8 of a "KWZC" block (header included), else +1 of the
// 9-byte header (header excluded). kPackedTruncated as above.
int64_t GetCompressedSize(const void* block, size_t size);

// The unpacked size when the block can plausibly make it: a known method, at
// most kMaxUnpackedSize, and no more than the packed bytes present can expand
// to. Loaders call it before they allocate the unpacked size; the error says
// why and at which header offset.
base::Result<uint64_t> CheckUnpackedSize(const void* block, size_t size);

// Unpacks the block of `srcSize` bytes into `dst`, which has room for
// `dstCapacity` bytes; exactly the unpacked size is written on success.
// "KWZC" goes to KwzcDecompress. The 9-byte methods: 0 copies exactly the
// packed bytes (not more than the unpacked size), 1 and 3 decode LZSS,
// which must produce exactly the unpacked size; they ignore `abort`.
// `abort`, when given, is a byte another thread may set to stop a "KWZC"
// unpacking early.
int Decompress(void* dst, size_t dstCapacity, const void* src, size_t srcSize, const volatile uint8_t* abort = nullptr);

// Unpacks a "KWZC" block: method 2 by ZlibDecompressChunked, method 4 by
// LzmaDecompressChunked, over the packed bytes of the block's total size.
// Any other method leaves the destination unwritten and returns
// kPackedUnknownMethod.
int KwzcDecompress(void* dst, size_t dstCapacity, const void* block, size_t size, const volatile uint8_t* abort);

// Inflates one zlib stream (15 window bits, with header) of `srcSize` bytes
// into exactly `unpackedSize` bytes, feeding the input in 16 KB steps and
// testing `abort` before each step. The stream must end exactly at the
// unpacked size (kPackedShort, kPackedOverrun, kPackedTruncated otherwise).
int ZlibDecompressChunked(void* dst, size_t unpackedSize, const void* src, size_t srcSize,
                          const volatile uint8_t* abort);

// Unpacks LZMA data in 64 KB blocks: 5 property bytes, a table of u16 packed
// block sizes (0 = stored), then the blocks, each its own LZMA stream decoded
// straight into its 64 KB of the destination. `abort` is tested before each
// block. The table is checked against `srcSize` before anything is written.
int LzmaDecompressChunked(void* dst, size_t unpackedSize, const void* src, size_t srcSize,
                          const volatile uint8_t* abort);

// LZSS decoders over `srcSize` packed bytes (no header) with a 4 KB window
// that they fill themselves. Variant A (method 1) starts writing the window
// at 0xFEE, variant B (method 3, with runs) at 0xFEF. Result: the number of
// bytes written to `dst`, kPackedOverrun when the stream would write more
// than `dstSize`, or kPackedTruncated when an item is cut by the packed end.
int64_t LzssDecodeType1(void* dst, size_t dstSize, const void* src, size_t srcSize,
                        uint8_t (&window)[engine::kLzssWindowSize]);
int64_t LzssDecodeType3(void* dst, size_t dstSize, const void* src, size_t srcSize,
                        uint8_t (&window)[engine::kLzssWindowSize]);
