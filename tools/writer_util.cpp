/*
 * Reads and writes whole files in binary mode, so line ends pass unchanged; writing replaces what
 * the path held, and a file that can't be opened gives false.
 */
#include "tools/writer_util.h"

#include <fstream>
#include <iterator>

namespace tools {

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool ReadFileBytes(const std::string& path, Bytes* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace tools
