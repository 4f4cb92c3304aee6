// Small helpers shared by the format writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

using Bytes = std::vector<uint8_t>;

// Writes bytes to a file; false on failure.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// Reads a whole file; false on failure.
bool ReadFileBytes(const std::string& path, Bytes* out);

}  // namespace tools
