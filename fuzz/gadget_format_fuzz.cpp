// Arbitrary bytes as a printf_ format with 16 values (the first 128 bytes)
// and a destination size (one byte): the output stays inside the
// destination, ends with its terminator, and is never longer than 4095.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "field/object/gadget_format.h"
#include "fuzz/fuzz_check.h"

namespace {
const char kText[] = "text";
const char* Text(void*, uint64_t address, size_t* len) {
  if (address % 3 != 0) return nullptr;
  *len = sizeof kText - 1;
  return kText;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 129) return 0;
  uint64_t values[kFormatMaxValues];
  std::memcpy(values, data, sizeof values);
  // The commands give at most their 4096-byte buffer.
  const size_t room = std::min(size_t(data[128]) * 17 + 1, kFormatBufferSize);
  std::vector<char> out(room + 16, '\x55');
  script::cscript::FormatSink sink;
  sink.out = out.data();
  sink.room = room;
  const char* format = reinterpret_cast<const char*>(data + 129);
  const size_t n = FormatGadgetText(&sink, format, size - 129, values, kFormatMaxValues, Text, nullptr);
  CHECK(n < room && n < kFormatBufferSize);
  CHECK(out[n] == '\0');
  for (size_t i = room; i < out.size(); ++i) CHECK(out[i] == '\x55');
  return 0;
}
