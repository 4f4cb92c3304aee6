// Battle script runner images.
#include "tools/runner_image_writer.h"

#include <cstddef>

#include "tools/packed_writer.h"

namespace tools {

// Packs runner images with the KWZC writers, puts a lead before arts programs and builds override
// paths.
Bytes WriteRunnerImage(const Bytes& image, RunnerPacking packing) {
  return packing == RunnerPacking::Zlib ? WriteKwzcZlib(image) : WriteKwzcLzma(image);
}

Bytes WriteArtsImage(const Bytes& drema, const Bytes& lead) {
  // The program starts at byte 9 whatever the lead's length; missing lead bytes stay 0.
  Bytes out(9, 0);
  for (size_t i = 0; i < lead.size() && i < 9; ++i) out[i] = lead[i];
  out.insert(out.end(), drema.begin(), drema.end());
  return out;
}

std::string ReplaceScriptPath(const std::string& name) { return "ReplaceScripts/" + name + ".so"; }

}  // namespace tools
