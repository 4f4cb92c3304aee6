#include "engine/crt.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<unsigned> gRandState{1};

int Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
}  // namespace

int rand() {
  int r;
  rand_fill(&r, 1);
  return r;
}

namespace {

constexpr unsigned kA = 214013u, kC = 2531011u;
// Four steps at once: n -> kA4 n + kC4 (mod 2^32).
constexpr unsigned kA2 = kA * kA, kC2 = kC * (kA + 1u);
constexpr unsigned kA4 = kA2 * kA2, kC4 = kC2 * (kA2 + 1u);

int Result(unsigned n) { return static_cast<int>((n >> 16) & 0x7FFF); }

// The count results after state n into out; returns the last state. Long
// runs take four interleaved chains, each four steps at a time, so that
// the multiplications overlap.
unsigned Fill(unsigned n, int* out, unsigned count) {
  unsigned i = 0;
  if (count >= 8) {
    unsigned m[4];
    m[0] = n * kA + kC;
    for (int k = 1; k < 4; ++k) m[k] = m[k - 1] * kA + kC;
    for (; i + 4 <= count; i += 4) {
      for (int k = 0; k < 4; ++k) out[i + k] = Result(m[k]);
      n = m[3];
      for (int k = 0; k < 4; ++k) m[k] = m[k] * kA4 + kC4;
    }
  }
  for (; i < count; ++i) {
    n = n * kA + kC;
    out[i] = Result(n);
  }
  return n;
}

}  // namespace

void rand_fill(int* out, unsigned count) {
  unsigned s = gRandState.load(std::memory_order_relaxed);
  while (!gRandState.compare_exchange_weak(s, Fill(s, out, count), std::memory_order_relaxed)) {
  }
}

void srand(unsigned seed) { gRandState.store(seed, std::memory_order_relaxed); }

int _stricmp(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    int d = Lower(*x) - Lower(*y);
    if (d != 0 || *x == 0) return d;
  }
}

int _strnicmp(const char* a, const char* b, unsigned long n) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++x, ++y) {
    int d = Lower(*x) - Lower(*y);
    if (d != 0 || *x == 0) return d;
  }
  return 0;
}

}  // namespace engine
