// Unpacking "KWZC" blocks (zlib and LZMA) of 8 MiB of moderately
// compressible data, against the libraries called directly on the same
// streams: zlib's uncompress, and LzmaDecode per 64 KB block. The *_VsRaw
// benchmarks time both in every iteration and report ours / raw throughput
// as the counter "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "bench/raw_unpack.h"
#include "engine/packed.h"
#include "tools/packed_writer.h"

namespace {

using tools::Bytes;

constexpr size_t kSize = size_t{8} << 20;

Bytes MakeData() {
  static const char* const kWords[] = {"sword ",     "shield ",     "potion ",      "the ",
                                       "of ",        "gald ",       "arte ",        "\n",
                                       "apple gel ", "orange gel ", "life bottle ", "holy bottle "};
  std::mt19937 rng(42);
  Bytes out;
  out.reserve(kSize);
  while (out.size() < kSize) {
    if (rng() % 8 == 0) {
      out.push_back(static_cast<uint8_t>(rng()));
      continue;
    }
    for (const char* w = kWords[rng() % 12]; *w && out.size() < kSize; ++w) out.push_back(static_cast<uint8_t>(*w));
  }
  return out;
}

struct Fixture {
  Bytes data = MakeData();
  Bytes zlib = tools::WriteKwzcZlib(data, 6);
  Bytes lzma = tools::WriteKwzcLzma(data);
  Bytes dst = Bytes(kSize);
};

Fixture& F() {
  static Fixture f;
  return f;
}

using bench::RawLzma;
using bench::RawZlib;

bool Ours(const Bytes& block, Bytes& dst) {
  return Decompress(dst.data(), dst.size(), block.data(), block.size()) == 0;
}

template <bool (*Fn)(const Bytes&, Bytes&)>
void Run(benchmark::State& state, const Bytes& block) {
  Fixture& f = F();
  for (auto _ : state) {
    if (!Fn(block, f.dst)) state.SkipWithError("unpacking failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_KwzcZlib(benchmark::State& s) { Run<Ours>(s, F().zlib); }
void BM_RawZlibUncompress(benchmark::State& s) { Run<RawZlib>(s, F().zlib); }
void BM_KwzcLzma(benchmark::State& s) { Run<Ours>(s, F().lzma); }
void BM_RawLzmaDecode(benchmark::State& s) { Run<RawLzma>(s, F().lzma); }

// Both forms in each iteration, alternating, so that both see the same
// machine state; the counter is our throughput over the library's.
template <bool (*Raw)(const Bytes&, Bytes&)>
void VsRaw(benchmark::State& state, const Bytes& block) {
  Fixture& f = F();
  using Clock = std::chrono::steady_clock;
  double ours = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!Ours(block, f.dst)) state.SkipWithError("unpacking failed");
    const auto t1 = Clock::now();
    if (!Raw(block, f.dst)) state.SkipWithError("library unpacking failed");
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
  }
  const double mb = static_cast<double>(kSize) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["ours_MBps"] = mb / ours;
  state.counters["raw_MBps"] = mb / raw;
  state.counters["ratio"] = raw / ours;
}

void BM_ZlibVsRaw(benchmark::State& s) { VsRaw<RawZlib>(s, F().zlib); }
void BM_LzmaVsRaw(benchmark::State& s) { VsRaw<RawLzma>(s, F().lzma); }

BENCHMARK(BM_KwzcZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KwzcLzma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLzmaDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibVsRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LzmaVsRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
