// The save image of the game's 26 registered blocks written and read
// against a memcpy of the same 838320 bytes, and the game flags' listener
// dispatch of 10,000 changes against calling the same listeners directly.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/save/flow/save_blocks_test_util.h"
#include "field/event/event_system.h"
#include "field/map/field_system.h"
#include "field/npc/npc_system.h"
#include "game/online/game_flags.h"
#include "game/save/save_image.h"
#include "game/state/game_data.h"
#include "game/state/state_services.h"
#include "menu/book/book_data.h"
#include "minigame/poker.h"

namespace {

// The blocks are registered before the image size is asked for, and the buffer is allocated
// outside the loop, so neither is timed. Bytes processed makes the result a rate, comparable with
// the read and memcpy runs.
void BM_WriteSaveImage(benchmark::State& state) {
  RegisterGameSaveBlocks();
  std::vector<uint8_t> image(GetSaveImageSize());
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteSaveImage(image.data(), image.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_WriteSaveImage);

void BM_ReadSaveImage(benchmark::State& state) {
  RegisterGameSaveBlocks();
  std::vector<uint8_t> image(GetSaveImageSize());
  // Filled once by the writer, so every timed read parses the same well-formed image.
  WriteSaveImage(image.data(), image.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadSaveImage(image.data(), image.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_ReadSaveImage);

void BM_MemcpyImage(benchmark::State& state) {
  // Constructing both vectors writes all their bytes, so first-touch page faults fall outside the
  // timed loop.
  std::vector<uint8_t> from(838320, 7), to(838320);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_MemcpyImage);

// A shared sink, not reset between runs; only the work of updating it matters. From 0, id 5 with
// value 1 gives 6 after ListenA, 6 ^ 156 = 154 after ListenB and 159 after ListenC.
int64_t gSum = 0;
void ListenA(int32_t id, uint8_t v) { gSum += id + v; }
void ListenB(int32_t id, uint8_t v) { gSum ^= id * 31 + v; }
void ListenC(int32_t id, uint8_t v) { gSum += v ? id : -id; }
AchievementFlagListener const kListeners[] = {ListenA, ListenB, ListenC};

void BM_FlagDispatch(benchmark::State& state) {
  ResetSaveBlockRegistry();
  // The library may run this function several times to settle the iteration count, so listeners
  // from an earlier run are dropped before the three are added.
  game::online::ClearFlagListeners();
  InitAchievementFlags();
  for (AchievementFlagListener l : kListeners) AddAchievementFlagListener(l);
  uint8_t value[104] = {};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const int id = i % 104;
      // The array outlives the iterations because 10000 = 96 * 104 + 16: ids 0 to 15 flip 97 times
      // and end a pass inverted.
      value[id] ^= 1;  // every call is a change
      SetAchievementFlag(id, value[id]);
    }
    benchmark::DoNotOptimize(gSum);
  }
}
BENCHMARK(BM_FlagDispatch);

void BM_FlagDirectCalls(benchmark::State& state) {
  // Volatile forces each pointer to be reloaded, so the compiler cannot inline the listeners and
  // the baseline keeps its indirect calls.
  AchievementFlagListener volatile listeners[3] = {ListenA, ListenB, ListenC};
  uint8_t value[104] = {};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const int id = i % 104;
      value[id] ^= 1;
      for (int k = 0; k < 3; ++k) listeners[k](id, value[id]);
    }
    benchmark::DoNotOptimize(gSum);
  }
}
BENCHMARK(BM_FlagDirectCalls);

}  // namespace
