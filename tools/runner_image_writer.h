// Images for the battle script runners: a packed image as the runners'
// loader hands it out ("KWZC" zlib or LZMA around a CScript or DREMA image),
// an arts image with its DREMA program 9 bytes in, and the path of a loose
// override file of the event runner.
#pragma once
#include <string>

#include "tools/writer_util.h"

namespace tools {

enum class RunnerPacking { Zlib, Lzma };

// The image packed as the runners' loader gives it; empty on failure.
Bytes WriteRunnerImage(const Bytes& image, RunnerPacking packing = RunnerPacking::Zlib);

// An arts image: a 9-byte lead (`lead`, zero-filled or cut to 9 bytes) and
// the DREMA program after it.
Bytes WriteArtsImage(const Bytes& drema, const Bytes& lead = {});

// "ReplaceScripts/<name>.so", below the game's data folder.
std::string ReplaceScriptPath(const std::string& name);

}  // namespace tools
