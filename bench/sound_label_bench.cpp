// Label dictionary lookups with full pools (4096 sound-effect labels, 9216
// stream labels) against std::unordered_map over the same hashes (goal: at
// most 1.5 times its time).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "sound/game/label_dictionary.h"

namespace {

std::vector<std::string> Labels(size_t n, const char* prefix) {
  std::vector<std::string> v;
  for (size_t i = 0; i < n; ++i) v.push_back(std::string(prefix) + std::to_string(i * 7919 % 100000));
  return v;
}

void BM_SeDictionaryFind(benchmark::State& state) {
  static std::vector<std::string> labels = Labels(KW::CSeLabelDictionary::kEntries, "SE_BATTLE_HIT_");
  KW::CSeLabelDictionary d;
  d.Init();
  for (size_t i = 0; i < labels.size(); ++i) d.Add(labels[i], 1, int32_t(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.Find(labels[i]));
    i = (i + 977) % labels.size();
  }
}
BENCHMARK(BM_SeDictionaryFind);

void BM_VoiceDictionaryFind(benchmark::State& state) {
  static std::vector<std::string> labels = Labels(KW::CVoiceLabelDictionary::kEntries, "VO_SKIT_LINE_");
  KW::CVoiceLabelDictionary d;
  d.Init();
  for (size_t i = 0; i < labels.size(); ++i) d.Add(labels[i], 2, int32_t(i), -1);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.Find(labels[i]));
    i = (i + 977) % labels.size();
  }
}
BENCHMARK(BM_VoiceDictionaryFind);

// The same lookups in a standard map keyed by the labels' hashes.
template <size_t kEntries>
void BM_UnorderedMapFind(benchmark::State& state) {
  static std::vector<std::string> labels =
      Labels(kEntries, kEntries == KW::CSeLabelDictionary::kEntries ? "SE_BATTLE_HIT_" : "VO_SKIT_LINE_");
  std::unordered_map<uint32_t, VoiceLabelEntry> map;
  for (size_t i = 0; i < labels.size(); ++i)
    map.emplace(KW::UTIL::HashMap::LabelHash(labels[i]), VoiceLabelEntry{{}, 0, 2, int32_t(i), -1});
  size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(KW::UTIL::HashMap::LabelHash(labels[i]));
    benchmark::DoNotOptimize(it);
    i = (i + 977) % labels.size();
  }
}
BENCHMARK(BM_UnorderedMapFind<KW::CSeLabelDictionary::kEntries>);
BENCHMARK(BM_UnorderedMapFind<KW::CVoiceLabelDictionary::kEntries>);

}  // namespace
