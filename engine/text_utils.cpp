// Small path, bit and option-text utilities.
#include "engine/text_utils.h"

#include <cctype>
#include <cstring>

const char* GetPathPart(const char* path, int caseMode) {
  static char buffer[1024];
  buffer[0] = '\0';
  if (!path) return buffer;
  const char* start = path;
  // Both separators count, whichever comes last. The dot is searched only in the copied tail, so a
  // dot in a directory name cuts nothing.
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') start = p + 1;
  std::size_t n = std::strlen(start);
  // Names longer than 1023 characters are cut to leave room for the terminator.
  if (n >= sizeof buffer) n = sizeof buffer - 1;
  std::memcpy(buffer, start, n);
  buffer[n] = '\0';
  if (char* dot = std::strrchr(buffer, '.')) *dot = '\0';
  for (char* p = buffer; *p; ++p) {
    // toupper and tolower are undefined for negative values, which a plain char above 127 may be.
    unsigned char c = static_cast<unsigned char>(*p);
    if (caseMode == 1) *p = static_cast<char>(std::toupper(c));
    if (caseMode == 2) *p = static_cast<char>(std::tolower(c));
  }
  return buffer;
}

// n counts from 0: in 10 (binary 1010), n = 0 gives bit 1 from below and bit 3 from the top.
int FindNthSetBit(uint64_t bits, int n, bool fromTop) {
  if (n < 0) return -1;
  int seen = 0;
  for (int i = 0; i < 64; ++i) {
    int bit = fromTop ? 63 - i : i;
    if ((bits >> bit) & 1u) {
      if (seen == n) return bit;
      ++seen;
    }
  }
  return -1;
}

const char* FindOption(const char* text, const char* name) {
  static char value[256];
  if (!text || !name || !*name) return nullptr;
  std::size_t len = std::strlen(name);
  auto isSep = [](char c) { return c == '\t' || c == ' ' || c == ','; };
  // A hit inside a longer word must not end the search: in "speedy=2 speed=3" the first is refused
  // for its 'y', the second yields "3".
  for (const char* p = std::strstr(text, name); p; p = std::strstr(p + 1, name)) {
    if (p != text && !isSep(p[-1])) continue;
    char after = p[len];
    if (after != '\0' && after != '=' && !isSep(after)) continue;
    if (after != '=') {
      value[0] = '\0';
      return value;
    }
    const char* v = p + len + 1;
    std::size_t n = 0;
    while (v[n] && !isSep(v[n])) {
      if (n >= 255) return nullptr;  // longer than the value buffer holds
      value[n] = v[n];
      ++n;
    }
    value[n] = '\0';
    return value;
  }
  return nullptr;
}
