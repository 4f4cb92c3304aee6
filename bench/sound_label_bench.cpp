// Label dictionary lookups with full pools (4096 sound-effect labels, 9216
// stream labels) against std::unordered_map over the same hashes, and the
// voice tables' lookups (post-battle subtitle ids, skit sound entries) on
// their own rows against std::unordered_map over the same names (goal: at
// most 1.5 times its time).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include <string>
#include <unordered_map>
#include <vector>

#include "sound/game/label_dictionary.h"
#include "sound/game/voice_tables.h"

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

// The rows of a voice table's data file, read as the library reads them.
std::vector<std::string> TableRows(const char* file, size_t rows) {
  std::ifstream in(std::string(KW_VOICE_TABLES_DIR) + "/" + file, std::ios::binary);
  const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto read = sound::game::ReadVoiceTableRows(base::ByteView(data.data(), data.size()), rows, file);
  std::vector<std::string> out;
  if (read.ok())
    for (std::string_view r : *read) out.emplace_back(r);
  return out;
}

const std::vector<std::string>& PostBattleRows() {
  static const std::vector<std::string> rows = TableRows("post_battle_voices.txt", sound::game::kPostBattleVoiceRows);
  return rows;
}

const std::vector<std::string>& SkitRows() {
  static const std::vector<std::string> rows = TableRows("skit_voice_files.txt", sound::game::kSkitVoiceRows);
  return rows;
}

// A voice table's lookup on its own rows.
template <auto kLookup, bool kSkit>
void BM_VoiceTableLookup(benchmark::State& state) {
  const auto& rows = kSkit ? SkitRows() : PostBattleRows();
  if (rows.empty()) return state.SkipWithError("no rows");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kLookup(rows[i].c_str()));
    i = (i + 97) % rows.size();
  }
}
BENCHMARK(BM_VoiceTableLookup<FindPostBattleVoiceText, false>)->Name("BM_PostBattleVoiceText");
BENCHMARK(BM_VoiceTableLookup<GetSkitVoiceEntry, true>)->Name("BM_SkitVoiceEntry");

// The same names in a standard map from the name to its value.
template <bool kSkit>
void BM_UnorderedMapByName(benchmark::State& state) {
  const auto& rows = kSkit ? SkitRows() : PostBattleRows();
  if (rows.empty()) return state.SkipWithError("no rows");
  std::unordered_map<std::string, uint32_t> map;
  for (size_t r = 0; r < rows.size(); ++r) map.emplace(rows[r], uint32_t(r));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(rows[i]));
    i = (i + 97) % rows.size();
  }
}
BENCHMARK(BM_UnorderedMapByName<false>)->Name("BM_UnorderedMapByName/post_battle");
BENCHMARK(BM_UnorderedMapByName<true>)->Name("BM_UnorderedMapByName/skit");

}  // namespace
