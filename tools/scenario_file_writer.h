// Writer of scenario files ("language/scenario_ENG.dat"): a big-endian header
// (directory offset at 12, entry count at 16, data area offset at 20), 32-byte
// big-endian directory entries {offset from the data area, packed size}, and
// the packed programs one after another, entry i being map-list row i's.
// Also small scenario programs for tests and the demo data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/writer_util.h"

namespace tools {

// `programs` are packed blocks ("KWZC"); an empty one gives an entry of size 0.
Bytes WriteScenarioFile(const std::vector<Bytes>& programs);

// The assembly of a program that waits `frames` frames with suspend kind 1
// (command 15), then ends; packed with zlib.
std::string WaitProgramAssembly(int64_t frames);
Bytes DemoWaitProgram(int64_t frames);
// A program that changes map: change_map (command 3) to `map` at the origin,
// then waits a frame for ever (the change resets it).
Bytes ChangeMapProgram(const std::string& map);

}  // namespace tools
