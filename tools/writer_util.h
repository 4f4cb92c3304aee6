// Small helpers shared by the format writers.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools {

using Bytes = std::vector<uint8_t>;

// Writes bytes to a file; false on failure.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// Reads a whole file; false on failure.
bool ReadFileBytes(const std::string& path, Bytes* out);

// A string area that keeps each distinct text once, zero-terminated, and
// starts with an empty text, so that offset 0 means no name.
struct StringPool {
  Bytes bytes{0};
  std::map<std::string, uint32_t> at;
  // The text's offset; 0 for the empty text.
  uint32_t Add(const std::string& s) {
    if (s.empty()) return 0;
    auto it = at.find(s);
    if (it != at.end()) return it->second;
    const uint32_t offset = uint32_t(bytes.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    at.emplace(s, offset);
    return offset;
  }
};

}  // namespace tools
