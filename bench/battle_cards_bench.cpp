// btl_exec_poker on a hand holding both jokers, through the command table
// from native code (a five-card deck, so every deal holds them), against
// BM_BruteForcePoker: a plain ranker that tries every replacement of the
// two jokers (52 x 52 hands), counting equal numbers with a sort and a map
// for each hand.
// Goal: BM_ExecPokerTwoJokers under 1 ms ("goal_share" is its time over
// 1 ms); "ratio" is its time over the brute force's, timed again inside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <vector>

#include "battle/action/card_commands.h"
#include "script/command_table.h"

namespace {

// (rank, keys) of five cards 0-51, written for plainness.
std::array<int, 6> RankPlain(const std::array<int, 5>& cards) {
  const auto force = [](int n) { return n == 1 ? 13 : n - 1; };
  std::vector<int> numbers;
  std::map<int, int> counts;
  bool flush = true;
  for (int c : cards) {
    numbers.push_back(c % 13 + 1);
    ++counts[c % 13 + 1];
    flush = flush && c / 13 == cards[0] / 13;
  }
  std::sort(numbers.begin(), numbers.end());
  std::vector<int> forces;
  for (int n : numbers) forces.push_back(force(n));
  std::sort(forces.rbegin(), forces.rend());
  std::vector<std::pair<int, int>> groups;  // (size, force), largest first
  for (const auto& [n, k] : counts) groups.push_back({k, force(n)});
  std::sort(groups.rbegin(), groups.rend());
  const bool royal = numbers == std::vector<int>{1, 10, 11, 12, 13};
  const bool straight = royal || (counts.size() == 5 && numbers[4] - numbers[0] == 4);
  const int high = royal ? 13 : force(numbers[4]);
  if (groups[0].first == 5) return {10, groups[0].second};
  if (flush && straight) return {royal ? 9 : 8, high, forces[1], forces[2], forces[3], forces[4]};
  if (groups[0].first == 4) return {7, groups[0].second};
  if (groups[0].first == 3 && groups[1].first == 2) return {6, groups[0].second, groups[1].second};
  if (flush) return {5, forces[0], forces[1], forces[2], forces[3], forces[4]};
  if (straight) return {4, high};
  if (groups[0].first == 3) return {3, groups[0].second};
  if (groups[0].first == 2 && groups[1].first == 2) return {2, groups[0].second, groups[1].second};
  if (groups[0].first == 2) return {1, groups[0].second};
  return {0};
}

int BruteForce(int a, int b, int c) {
  std::array<int, 6> best{};
  for (int x = 0; x < 52; ++x)
    for (int y = 0; y < 52; ++y) best = std::max(best, RankPlain({x, y, a, b, c}));
  return best[0];
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0, int64_t n) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / double(n);
}

// 10 of the first suit, K of the second and 3 of the third: a three of a kind.
constexpr int kPlain[3] = {9, 25, 28};

void BM_BruteForcePoker(benchmark::State& state) {
  int rank = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rank = BruteForce(kPlain[0], kPlain[1], kPlain[2]));
  state.counters["rank"] = rank;
}
BENCHMARK(BM_BruteForcePoker)->Unit(benchmark::kMicrosecond);

void BM_ExecPokerTwoJokers(benchmark::State& state) {
  BTL::RegisterCardCommands();
  int32_t deck[5] = {52, kPlain[0], 53, kPlain[1], kPlain[2]};
  uint16_t out[10];
  uint64_t args[3] = {reinterpret_cast<uint64_t>(out), reinterpret_cast<uint64_t>(deck), 5};
  ScriptCall call;
  call.id = script::CommandId("btl_exec_poker");
  call.argc = 3;
  call.args = args;
  constexpr int64_t kBaselineRuns = 20;
  const Clock::time_point b0 = Clock::now();
  for (int64_t i = 0; i < kBaselineRuns; ++i) benchmark::DoNotOptimize(BruteForce(kPlain[0], kPlain[1], kPlain[2]));
  const double baselineMs = MsSince(b0, kBaselineRuns);
  uint64_t rank = 0;
  const Clock::time_point t0 = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(rank = script::CallCommand(&call));
  const double ms = MsSince(t0, state.iterations());
  state.counters["rank"] = double(rank);
  state.counters["goal_share"] = ms / 1.0;
  state.counters["ratio"] = ms / baselineMs;
}
BENCHMARK(BM_ExecPokerTwoJokers)->Unit(benchmark::kMicrosecond);

}  // namespace
