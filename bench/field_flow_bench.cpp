// The scenario layer's frame with both contexts holding programs that wait on
// frame counts (polls, one tick of each interpreter, the event counters):
// the counter "frame_share" is the time of one frame's TaskWorkScenario as a
// share of a 1/60 s frame (goal: 0.01).
#include <benchmark/benchmark.h>

#include "field/map/field_waits.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "script/drema/drema_runtime.h"
#include "tools/scenario_file_writer.h"

namespace {

void BM_ScenarioFrameBothContexts(benchmark::State& state) {
  InstallFieldScriptHooks();
  RegisterScenarioCommands();
  script::drema::SetWaitPoll(1, ScenarioWaitFrames);
  const tools::Bytes program = tools::DemoWaitProgram(1000000000);
  for (int c = 0; c < 2; ++c)
    if (!InstallScenarioProgram(&gScenarioContexts[c], c ? "event" : "main", program.data(), program.size())) {
      state.SkipWithError("the program was refused");
      return;
    }
  for (auto _ : state) ScenarioFrame();
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ScenarioContextReset(&gScenarioContexts[1]);
  ScenarioContextReset(&gScenarioContexts[0]);
}
BENCHMARK(BM_ScenarioFrameBothContexts);

}  // namespace

BENCHMARK_MAIN();
