/*
 * Checks the parser on fixed texts, including a label that is not at the start of its line, and
 * then the live figures for plausibility.
 */
#include "platform/win32/heap.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryStatus, AvailableMemoryIsReadFromTheSystemsFigure) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t bytes;
  };
  const Case cases[] = {
      {"MemTotal:       24000000 kB\nMemFree:          100000 kB\nMemAvailable:   20000000 kB\n", true,
       20000000ull * 1024},
      {"MemAvailable: 0 kB\n", true, 0},
      {"MemTotal: 5 kB\nMemFree: 4 kB\n", false, 0},
      {"XMemAvailable: 7 kB\n", false, 0},
      {"MemAvailable: lots\n", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at 1 so that the "0 kB" row passes only if the parser really stores 0.
    uint64_t bytes = 1;
    EXPECT_EQ(platform::win32::ParseMemAvailable(c.text, &bytes), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(bytes, c.bytes) << c.text;
  }
  const platform::win32::MemoryStatus s = platform::win32::GetMemoryStatus();
  EXPECT_GT(s.availPhys, 0u);
  EXPECT_LE(s.availPhys, s.totalPhys);
}

}  // namespace
