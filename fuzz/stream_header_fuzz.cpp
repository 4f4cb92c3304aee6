// Arbitrary bytes as the head of a stream (a bank entry's stream sound
// header or a whole sound file): identified through every reader, and the
// decoder header built from what was accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/library/stream_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> head(data, data + size);
  WoStreamFormat f;
  if (woStreamIdentify(base::ByteView(head.data(), head.size()), &f) != 0) return 0;
  uint8_t header[1024];
  (void)woStreamDecoderHeader(f, base::ByteView(head.data(), head.size()), header, sizeof header);
  uint32_t count = 0, area = 0, at = 0;
  (void)woStreamBankEntry(base::ByteView(head.data(), head.size()), 1, &count, &area, &at);
  return 0;
}
