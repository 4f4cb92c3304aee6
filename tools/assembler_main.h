// The command line shared by the text assemblers (cscriptasm, dremaasm):
// NAME IN OUT (or NAME --help) reads the text IN, assembles it, and writes the image OUT
// beside the target first, then renames it over the target.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"

namespace tools {

using AssembleFn = std::function<base::Result<std::vector<uint8_t>>(const std::string& text)>;

// Returns the process exit code: 0, 1 on a failure (said on stderr), 2 on a
// wrong command line.
int RunAssembler(const char* name, int argc, char** argv, const AssembleFn& assemble);

}  // namespace tools
