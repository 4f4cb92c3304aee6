// A 100 KB consent document in UTF-16 LE (Latin and Japanese text with
// Windows line ends and lines long enough to wrap) decoded to UTF-8 and
// wrapped, side by side with glibc's iconv converting the same file and
// dropping its carriage returns. Goal: at most 2x the iconv baseline. Time
// per iteration = one document.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu/framework/title_agreement.h"

namespace {

const std::vector<uint8_t>& Document() {
  static const std::vector<uint8_t> file = [] {
    const std::u16string words[] = {
        u"agreement ", u"privacy ", u"\u65E5\u672C\u8A9E ", u"terms ", u"\u5229\u7528\u898F\u7D04", u"data "};
    std::u16string text;
    size_t line = 0;
    for (size_t i = 0; text.size() * 2 < 100 * 1024; ++i) {
      text += words[i % 6];
      line += words[i % 6].size();
      if (line > 300) text += u"\r\n", line = 0;
    }
    std::vector<uint8_t> out = {0xFF, 0xFE};
    for (char16_t u : text) out.push_back(uint8_t(u)), out.push_back(uint8_t(u >> 8));
    return out;
  }();
  return file;
}

void BM_DecodeAndWrap(benchmark::State& state) {
  const std::vector<uint8_t>& file = Document();
  for (auto _ : state) {
    std::string text = menu::framework::DecodeConsentText(file.data(), file.size());
    menu::framework::WrapConsentText(&text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodeAndWrap)->Unit(benchmark::kMicrosecond);

// Baseline: iconv's conversion of the same bytes and the carriage returns
// removed.
void BM_IconvBaseline(benchmark::State& state) {
  const std::vector<uint8_t>& file = Document();
  iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  if (cd == iconv_t(-1)) return state.SkipWithError("iconv cannot convert UTF-16LE");
  std::string out(file.size() * 2, '\0');
  for (auto _ : state) {
    char* src = const_cast<char*>(reinterpret_cast<const char*>(file.data()));
    size_t srcLeft = file.size(), dstLeft = out.size();
    char* dst = out.data();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    std::string text(out.data(), out.size() - dstLeft);
    std::erase(text, '\r');
    benchmark::DoNotOptimize(text.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_IconvBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
