// The poker rules' heaviest step and the mini-game's work-object pools.
// DrawReplacements: two jokers kept and three cards exchanged with 11
// attempts, 11 x 2,704 evaluations; "frame_share" is its share of the
// 16.7 ms frame (goal at most 0.06) and "allocations" its heap allocations
// (0 wanted). The pools' Alloc and Free against malloc and free of the same
// sizes. One poker frame (goal at most 0.02 of the frame): the work task's
// update and the draw task's draw lists while the player chooses the cards
// to exchange, from the demo pack and textures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "bench/alloc_count.h"
#include "bench/menu_device_setup.h"
#include "engine/crt.h"
#include "engine/file/file_request.h"
#include "engine/file/file_handle.h"
#include "gfx/render/render_system.h"
#include "input/bindings/action_table.h"
#include "minigame/layout/heap_tree.h"
#include "minigame/poker/mini_game_values.h"
#include "minigame/poker/poker_game.h"
#include "minigame/poker/poker_rules.h"
#include "minigame/poker/poker_session.h"
#include "tools/poker_pack_writer.h"
#include "tools/writer_util.h"
#include "ui/window/window_services.h"

namespace {

benchmark::Counter FrameShare(const benchmark::State& state) {
  return benchmark::Counter(double(state.iterations()) / 60.0,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawReplacements(benchmark::State& state) {
  const int32_t attempts = int32_t(state.range(0));
  MG2::DeckCards deck;
  MG2::DeckReset(deck);
  // The jokers and three plain cards are dealt first; the draws meet plain
  // cards only.
  std::swap(deck.ids[0], deck.ids[52]);
  std::swap(deck.ids[1], deck.ids[53]);
  deck.drawn = 5;
  const uint8_t flags[5] = {0, 0, 1, 1, 1};
  uint64_t allocations = 0;
  for (auto _ : state) {
    MG2::DeckCards d = deck;
    int32_t hand[5] = {52, 53, 2, 3, 4};
    bench::gAllocations = 0;
    bench::gCounting = true;
    MG2::DrawReplacementIds(hand, flags, attempts, d);
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
    benchmark::DoNotOptimize(hand);
  }
  state.counters["frame_share"] = FrameShare(state);
  state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_DrawReplacements)->Arg(1)->Arg(11)->Unit(benchmark::kMicrosecond);

constexpr int kBatch = 160;
constexpr uint32_t kSizes[] = {96, 160, 200, 300};

void BM_HeapTree_AllocFree(benchmark::State& state) {
  MGUtility::HeapTree tree;
  tree.CreatePools(3);
  tree.AddPool(160, 640);
  tree.AddPool(320, 320);
  tree.AddPool(640, 160);
  MGUtility::HeapTreeNode* root = tree.Alloc(200, nullptr);
  MGUtility::HeapTreeNode* objects[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) objects[i] = tree.Alloc(kSizes[i % 4], root);
    benchmark::DoNotOptimize(objects);
    for (int i = kBatch - 1; i >= 0; --i) tree.Free(objects[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_HeapTree_AllocFree);

void BM_Malloc_AllocFree(benchmark::State& state) {
  void* objects[kBatch];
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) objects[i] = std::malloc(kSizes[i % 4]);
    benchmark::DoNotOptimize(objects);
    for (int i = kBatch - 1; i >= 0; --i) std::free(objects[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Malloc_AllocFree);

// The action the scripted player presses in the next frame (-1: none).
int32_t gPressed = -1;

const PokerServices kQuietServices{
    [](float, uint32_t) {}, [](float) {},      [] { return 1.0f; }, [](int, int) {}, [] {}, [] {},
    [] { return false; },   [](const char*) {}};

void PokerWorkFrame() {
  FileTaskPoll(0);
  TaskRunQueue(2);
  TaskRunQueue(1);
  TaskRunQueue(6);
}

// Runs frames until the game is in `state`; false after a minute's worth.
bool PokerFramesUntil(int32_t state) {
  for (int n = 0; n < 3600 && GetPokerState() != state; ++n) {
    PokerWorkFrame();
    gPressed = -1;
  }
  return GetPokerState() == state;
}

void PokerPress(int32_t action) {
  gPressed = action;
  PokerWorkFrame();
  gPressed = -1;
  PokerWorkFrame();
}

// Poker started on the demo files and played to the exchange choice with a
// bet of 1; false when it did not get there.
bool StartPokerAtExchange() {
  StartMenuBenchDevice();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "kw_poker_bench";
  std::filesystem::create_directories(root / "mg");
  std::filesystem::create_directories(root / "UI");
  const tools::TextureBlockFiles textures = tools::WritePokerTextures(tools::DemoPokerTextureNames());
  if (!tools::WriteFileBytes((root / kPokerPackPath).string(), tools::WriteMg2Pack(tools::PokerLayoutImage())) ||
      !tools::WriteFileBytes((root / kPokerTextureHeaderPath).string(), textures.header) ||
      !tools::WriteFileBytes((root / kPokerTextureDataPath).string(), textures.data) ||
      VX::File::Mount("sim:", root.string().c_str()) != 0)
    return false;
  ui::window::WindowInputSource input = ui::window::DefaultWindowInputSource();
  input.actionPressed = [](int32_t action) { return action == gPressed; };
  input.actionRepeat = [](int32_t action) { return action == gPressed; };
  input.activeDeviceKind = [] { return ui::window::kDeviceXInputPad; };
  ui::window::SetWindowInputSource(input);
  SetPokerServices(&kQuietServices);
  PokerSessionInit();
  SetMiniGameValue(kMiniGameCoins, 100);
  engine::srand(7);
  StartPoker();
  if (!PokerFramesUntil(MG2::kPokerRulesQuestion)) return false;
  PokerPress(ACTION_Cancel);
  PokerPress(ACTION_Select_Menu_Item_Up);
  PokerPress(ACTION_Confirm);
  return PokerFramesUntil(MG2::kPokerExchange);
}

void BM_PokerFrame(benchmark::State& state) {
  static const bool ready = StartPokerAtExchange();
  if (!ready) {
    state.SkipWithError("poker did not reach the exchange choice");
    return;
  }
  RenderSystem& rs = RenderSystem::Get();
  uint64_t allocations = 0;
  for (auto _ : state) {
    rs.BeginUpdateFrame(1.0f / 60.0f);
    bench::gAllocations = 0;
    bench::gCounting = true;
    TaskRunQueue(1);
    TaskRunQueue(6);
    bench::gCounting = false;
    allocations += bench::gAllocations.load();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    AcquireRenderFrame(3);
  }
  state.counters["frame_share"] = FrameShare(state);
  state.counters["allocations"] = state.iterations() ? double(allocations) / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_PokerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
