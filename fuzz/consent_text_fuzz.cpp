// The consent documents and the quit button's format on random bytes: the
// input decoded as a document file (read only within its size), wrapped, and
// its first part used as the quit button's format. The decoded text is valid
// UTF-8 (from UTF-16) with no carriage return; after wrapping every line of
// 200 bytes or more holds no space or tab; the quit text stays within its
// 128 bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/unicode.h"
#include "fuzz/fuzz_check.h"
#include "menu/framework/title_agreement.h"
#include "menu/scene/title.h"

namespace mf = menu::framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the size is found.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  std::string text = mf::DecodeConsentText(copy.get(), size);
  CHECK(text.find('\r') == std::string::npos);
  const bool utf16 = size >= 3 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE));
  if (utf16) {
    std::u16string units;
    CHECK(text.empty() || ConvertUtf8ToUtf16(text, units, true));
  }
  const std::string before = text;
  mf::WrapConsentText(&text);
  CHECK(text.size() == before.size());
  size_t lineStart = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    // A line that reached the column had no space or tab to break at.
    const std::string line = text.substr(lineStart, i - lineStart);
    if (line.size() >= size_t(mf::kConsentWrapColumn)) CHECK(line.find_first_of(" \t") == std::string::npos);
    lineStart = i + 1;
  }
  const std::string quit =
      menu::scene::FormatTitleExitButton(std::string_view(reinterpret_cast<const char*>(data), size), "M", "C");
  CHECK(quit.size() <= menu::scene::kQuitTextMax);
  return 0;
}
