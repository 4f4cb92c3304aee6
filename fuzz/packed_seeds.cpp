/*
 * Builds packed blocks from two kinds of content: repetitive text that compresses well and noise
 * that hardly does. Writers wrap that content for the zlib, LZMA and stored cases, while the two
 * LZSS streams are spelled out byte by byte.
 */
#include <cstddef>
#include <random>

#include "fuzz/fuzz_seeds.h"
#include "tools/packed_writer.h"

namespace {

tools::Bytes Text(size_t n) {
  static const char kWords[] = "the sword of the gald arte potion shield ";
  tools::Bytes out(n);
  // Steps 7 characters at a time and slips one more every 13 bytes; the - 1 keeps the terminating
  // zero out.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(kWords[(i * 7 + i / 13) % (sizeof kWords - 1)]);
  return out;
}

tools::Bytes Noise(size_t n) {
  // The fixed seed yields the same noise on each run, so the emitted files stay reproducible.
  std::mt19937 rng(1);
  tools::Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

fuzz::Register r("packed_fuzz", [](const fuzz::Emit& emit) {
  emit("zlib_small", tools::WriteKwzcZlib(Text(300)));
  emit("zlib_two_steps", tools::WriteKwzcZlib(Noise(20000)));
  emit("zlib_empty", tools::WriteKwzcZlib({}));
  // One byte more than 65536, so the data spills over into a second block.
  emit("lzma_two_blocks", tools::WriteKwzcLzma(Text(65537)));
  emit("lzma_stored_block", tools::WriteKwzcLzma(Noise(65536 + 5)));
  emit("lzma_small", tools::WriteKwzcLzma(Text(500)));
  emit("stored", tools::WritePackedStored(Text(64)));
  emit("lzss_a",
       tools::WritePackedBlock(1, {0x9A, 0xEE, 0xF0, 'a', 0xEE, 0xFF, 'b', 'c', 0x00, 0x80, 0x08, 0x01, 'f'}, 32));
  emit("lzss_b", tools::WritePackedBlock(
                     3, {0x3C, 0x41, 0x2F, 0x05, 0x0F, 0x20, 'q', 'r', 's', 't', 0x00, 0x80, 0x05, 0x0F, 0x20}, 60));
});

}  // namespace
