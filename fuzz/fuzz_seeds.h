// Seed corpora for the fuzz targets: each *_seeds.cpp registers a writer for
// its target; fuzz_seeds DIR writes DIR/<target>/<name> files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

using Emit = std::function<void(const std::string& name, const std::vector<uint8_t>& bytes)>;
using Writer = void (*)(const Emit& emit);

struct Register {
  Register(const char* target, Writer w);
};

}  // namespace fuzz
