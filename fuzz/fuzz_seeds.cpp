/*
 * Writes the seed corpora to disk: Register objects add a writer per target during static
 * initialisation, then main runs each writer with a callback that saves every emitted seed as
 * DIR/target/name.
 */
#include "fuzz/fuzz_seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fuzz {
namespace {
// Built on first use, because Register objects in other source files may be constructed before
// this file's own statics.
std::vector<std::pair<const char*, Writer>>& Registry() {
  static std::vector<std::pair<const char*, Writer>> r;
  return r;
}
}  // namespace

Register::Register(const char* target, Writer w) { Registry().emplace_back(target, w); }

}  // namespace fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  for (auto& [target, writer] : fuzz::Registry()) {
    fs::path dir = fs::path(argv[1]) / target;
    fs::create_directories(dir);
    // A second seed with the same name under one target replaces the first.
    writer([&](const std::string& name, const std::vector<uint8_t>& bytes) {
      std::ofstream f(dir / name, std::ios::binary);
      f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
  }
  return 0;
}
