// Seeds for scenario_file_fuzz and scenario_block_fuzz: a scenario file with
// two packed programs, and a stored "Scenario" block.
#include <cstring>

#include "base/bytes.h"
#include "fuzz/fuzz_seeds.h"
#include "tools/scenario_file_writer.h"

static fuzz::Register files("scenario_file_fuzz", [](const fuzz::Emit& emit) {
  emit("two", tools::WriteScenarioFile({tools::DemoWaitProgram(3), tools::DemoWaitProgram(0)}));
});

static fuzz::Register blocks("scenario_block_fuzz", [](const fuzz::Emit& emit) {
  tools::Bytes b(4864, 0);
  b[0] = 9;
  b[1] = 2;
  std::memcpy(&b[64], "mysd34", 6);
  std::memcpy(&b[96], "rain3", 5);
  base::StoreU32LE(&b[256], 2004001);
  emit("block", b);
  emit("short", tools::Bytes(b.begin(), b.begin() + 100));
});
