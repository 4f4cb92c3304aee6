// Inputs for consent_text_fuzz: a document in UTF-16 of both orders (a
// surrogate pair among them), UTF-8 with its mark and Windows line ends, a
// long line with spaces, and a quit-button format.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

std::vector<uint8_t> Utf16(const std::u16string& text, bool bigEndian) {
  std::vector<uint8_t> out = bigEndian ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
  for (char16_t u : text) {
    out.push_back(uint8_t(bigEndian ? u >> 8 : u));
    out.push_back(uint8_t(bigEndian ? u : u >> 8));
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

fuzz::Register r("consent_text_fuzz", [](const fuzz::Emit& emit) {
  const std::u16string text = u"Terms\r\nof use \u65E5\U0001F600 end";
  emit("utf16le", Utf16(text, false));
  emit("utf16be", Utf16(text, true));
  emit("utf8mark", Bytes("\xEF\xBB\xBFTerms\r\nof use\r\n"));
  std::string line;
  while (line.size() < 450) line += "word\tword ";
  emit("long", Bytes(line));
  emit("quit", Bytes("%s%s Quit 100%% %d"));
});

}  // namespace
