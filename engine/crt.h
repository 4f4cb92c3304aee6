// C run-time behaviour the game relies on, independent of the host's libc.
#pragma once

namespace engine {

// The classic 15-bit generator: state = state * 214013 + 2531011,
// result (state >> 16) & 0x7FFF; the state starts as if seeded with 1.
// One state per process, as in the C run-time.
constexpr int kRandMax = 0x7FFF;
int rand();
// The next count results of rand() into out, taken in one go: no other
// thread's draw falls between them.
void rand_fill(int* out, unsigned count);
void srand(unsigned seed);

// Case-insensitive compare of ASCII letters (<0, 0, >0 like strcmp).
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, unsigned long n);

}  // namespace engine
