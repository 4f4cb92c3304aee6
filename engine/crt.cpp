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

void rand_fill(int* out, unsigned count) {
  unsigned s = gRandState.load(std::memory_order_relaxed);
  unsigned n;
  do {
    n = s;
    for (unsigned i = 0; i < count; ++i) {
      n = n * 214013u + 2531011u;
      out[i] = static_cast<int>((n >> 16) & 0x7FFF);
    }
  } while (!gRandState.compare_exchange_weak(s, n, std::memory_order_relaxed));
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
