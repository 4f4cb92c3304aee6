// Text lookups against the standard containers, side by side:
// - BM_GetTextById / BM_UnorderedMapLookup: lookups of 100,000 ids in a
//   sorted dictionary against std::unordered_map lookups of the same ids,
//   in an order other than the one they were added in (looked up in that
//   order, the map's nodes would be read one after the other in memory)
//   (goal: at most 2x).
// - BM_FirstLookupSort / BM_StdSortEntries: the first lookup after the
//   entries were added (it sorts them) against std::sort of the same entries
//   (goal: at most 1.2x).
// - BM_FindGlyph / BM_LowerBoundGlyph: glyph lookups in a map of 20,000 CJK
//   glyphs against std::lower_bound over the same codes (goal: at most 1.2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/text_writer.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/string_dic.h"

namespace {

constexpr uint32_t kEntries = 100'000;
constexpr uint32_t kGlyphs = 20'000;

// The ids in an order of their own per seed: entries are added in one
// order and looked up in another, as the game's texts are.
std::vector<uint32_t> ShuffledIds(uint32_t seed = 1) {
  std::vector<uint32_t> ids(kEntries);
  for (uint32_t i = 0; i < kEntries; ++i) ids[i] = i * 7 + 3;
  std::shuffle(ids.begin(), ids.end(), std::mt19937(seed));
  return ids;
}

void FillDictionary(CStringDic* dic, const std::vector<uint32_t>& ids) {
  for (uint32_t id : ids) dic->Add(id, "jp", "localised text");
}

void BM_GetTextById(benchmark::State& state) {
  const std::vector<uint32_t> ids = ShuffledIds();
  const std::vector<uint32_t> lookups = ShuffledIds(2);
  CStringDic dic;
  FillDictionary(&dic, ids);
  dic.Find(0);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dic.GetText(lookups[i], -1));
    i = i + 1 == ids.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_GetTextById);

void BM_UnorderedMapLookup(benchmark::State& state) {
  const std::vector<uint32_t> ids = ShuffledIds();
  const std::vector<uint32_t> lookups = ShuffledIds(2);
  std::unordered_map<uint32_t, const char*> map;
  for (uint32_t id : ids) map.emplace(id, "localised text");
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find(lookups[i])->second);
    i = i + 1 == ids.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_UnorderedMapLookup);

void BM_FirstLookupSort(benchmark::State& state) {
  const std::vector<uint32_t> ids = ShuffledIds();
  std::unique_ptr<CStringDic> dic;
  for (auto _ : state) {
    state.PauseTiming();
    dic = std::make_unique<CStringDic>();
    FillDictionary(dic.get(), ids);
    state.ResumeTiming();
    benchmark::DoNotOptimize(dic->Find(ids[0]));
  }
}
BENCHMARK(BM_FirstLookupSort)->Unit(benchmark::kMillisecond);

void BM_StdSortEntries(benchmark::State& state) {
  const std::vector<uint32_t> ids = ShuffledIds();
  std::vector<StringDicEntry> entries;
  for (uint32_t id : ids) entries.push_back(ui::text::MakeEntry(id, 1, 2));
  std::vector<StringDicEntry> copy;
  for (auto _ : state) {
    state.PauseTiming();
    copy = entries;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end(),
              [](StringDicEntry a, StringDicEntry b) { return ui::text::EntryId(a) < ui::text::EntryId(b); });
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_StdSortEntries)->Unit(benchmark::kMillisecond);

// Codes of U+4E00 onwards, packed from UTF-8 (three bytes each).
std::vector<uint32_t> CjkCodes() {
  std::vector<uint32_t> codes;
  for (uint32_t cp = 0x4E00; codes.size() < kGlyphs; ++cp)
    codes.push_back(0xE08080u | ((cp >> 12) << 16) | (((cp >> 6) & 0x3F) << 8) | (cp & 0x3F));
  return codes;
}

std::vector<uint32_t> Probes(const std::vector<uint32_t>& codes) {
  std::vector<uint32_t> probes = codes;
  std::shuffle(probes.begin(), probes.end(), std::mt19937(2));
  return probes;
}

void BM_FindGlyph(benchmark::State& state) {
  const std::vector<uint32_t> codes = CjkCodes();
  std::vector<tools::GlyphMapEntry> entries;
  for (uint32_t c : codes) entries.push_back({c, uint16_t(entries.size()), 60});
  const tools::Bytes map = tools::WriteGlyphMap(entries);
  static CFontManager fonts;
  fonts.SetFontLanguage(9);
  if (!fonts.LoadGlyphMapBytes(map.data(), map.size(), 9).ok()) state.SkipWithError("map refused");
  const std::vector<uint32_t> probes = Probes(codes);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.FindGlyph(probes[i], true, nullptr));
    i = i + 1 == probes.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_FindGlyph);

void BM_LowerBoundGlyph(benchmark::State& state) {
  const std::vector<uint32_t> codes = CjkCodes();
  std::vector<FontGlyph> glyphs;
  for (uint32_t c : codes) glyphs.push_back({c, uint32_t(glyphs.size()), 60});
  const std::vector<uint32_t> probes = Probes(codes);
  size_t i = 0;
  for (auto _ : state) {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), probes[i],
                               [](const FontGlyph& g, uint32_t code) { return g.code < code; });
    benchmark::DoNotOptimize(it != glyphs.end() && it->code == probes[i] ? &*it : nullptr);
    i = i + 1 == probes.size() ? 0 : i + 1;
  }
}
BENCHMARK(BM_LowerBoundGlyph);

}  // namespace
