// Writers of packed blocks: the "KWZC" container with a zlib stream (method 2)
// or LZMA in 64 KB blocks (method 4), and 9-byte-header blocks.
#pragma once
#include <cstdint>

#include "tools/writer_util.h"

namespace tools {

// "KWZC" method 2: one zlib stream (compress2 at `level`). Empty on failure.
Bytes WriteKwzcZlib(const Bytes& data, int level = 9);

// "KWZC" method 4: 5 LZMA property bytes, the u16 table of packed block sizes,
// then each 64 KB block as its own LZMA stream without end marker (LzmaEnc at
// `level`). A block that does not pack below 65536 bytes is stored (table
// entry 0). Empty on failure.
Bytes WriteKwzcLzma(const Bytes& data, int level = 5);

// A 9-byte-header block: method, packed size, unpacked size, then `packed`
// as it is (hand-made LZSS data, or anything a test wants to try).
Bytes WritePackedBlock(uint8_t method, const Bytes& packed, uint32_t unpackedSize);

// A 9-byte-header block of method 0 (stored).
Bytes WritePackedStored(const Bytes& data);

}  // namespace tools
