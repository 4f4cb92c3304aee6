// Seeds for scenario_file_fuzz and scenario_block_fuzz: a scenario file with
// two packed programs, and a stored "Scenario" block.
#include <string>

#include "fuzz/fuzz_seeds.h"
#include "tools/scenario_file_writer.h"

static fuzz::Register files("scenario_file_fuzz", [](const fuzz::Emit& emit) {
  emit("two", tools::WriteScenarioFile({tools::DemoWaitProgram(3), tools::DemoWaitProgram(0)}));
});

static fuzz::Register blocks("scenario_block_fuzz", [](const fuzz::Emit& emit) {
  tools::ScenarioBlockDesc d;
  d.ringShot = 9;
  d.weatherId = 2;
  d.mapName = "mysd34";
  d.weatherName = "rain3";
  d.counter = 2004001;
  d.flags = {0, 4095};
  const tools::Bytes b = tools::WriteScenarioBlock(d);
  emit("block", b);
  emit("short", tools::Bytes(b.begin(), b.begin() + 100));
  d.mapName = std::string(40, 'm');  // fills its field, no terminator
  d.weatherName = std::string(200, 'w');
  emit("unterminated", tools::WriteScenarioBlock(d));
});
