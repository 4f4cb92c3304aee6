// Writer of scenario files ("language/scenario_ENG.dat"): a big-endian header
// (directory offset at 12, entry count at 16, data area offset at 20), 32-byte
// big-endian directory entries {offset from the data area, packed size}, and
// the packed programs one after another, entry i being map-list row i's.
// Also small scenario programs for tests and the demo data, and the
// "Scenario" save block.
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
// The game's start-up program: on the game-start interrupt it changes map
// to `map` for a new game (mode 0) and to "load" for a loaded one (mode 1),
// then waits a frame for ever (the change resets it). A new game starts with
// `newGameMoney` (`add_dolm`, when it is above 0).
std::string StartupProgramAssembly(const std::string& map, int32_t newGameMoney = 0);
Bytes StartupProgram(const std::string& map, int32_t newGameMoney = 0);

// The "Scenario" save block (4864 bytes, little-endian): ring-shot level at
// 0, weather id at 1, drift-ice variant at 2, position at 4, heading at 16,
// map name at 64 (char[32]), weather name at 96 (char[160]), the global area
// at 256 (its first u32 the scenario counter) and the flag bits at 4352.
// Names are cut to their fields without a terminator when they fill them.
struct ScenarioBlockDesc {
  uint8_t ringShot = 0;
  uint8_t weatherId = 0;
  uint8_t driftIce = 0;
  float position[3] = {};
  float heading = 0;
  std::string mapName;
  std::string weatherName;
  uint32_t counter = 0;
  std::vector<uint32_t> flags;  // flag numbers set (below 4096)
};
Bytes WriteScenarioBlock(const ScenarioBlockDesc& d);

}  // namespace tools
