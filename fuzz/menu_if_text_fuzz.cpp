// The menu text utilities on random texts: a plain text, walked by its
// sequences, meets no control code, new line or page break (a code inside a
// cut sequence is part of that sequence); the display length is at least 1 and
// at most 128 per byte plus 1; a replacement ends with no match left of the
// replaced count; a name tag's copy stays inside its buffer and is
// terminated; a track line is the source or a cut of it with the ellipsis.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "menu/facade/menu_if.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t control = data[0];
  const uint8_t maximum = data[1];
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  text = text.substr(0, text.find('\0'));

  const int32_t length = TextDisplayLength(text.c_str());
  CHECK(length >= 1 && int64_t(length) <= int64_t(text.size()) * 128 + 1);

  std::string plain = text;
  PlainMenuText(&plain);
  // Walked as the text is walked (a sequence by its lead byte's length),
  // no step starts on a code, a new line or a page break.
  for (size_t i = 0; i < plain.size();) {
    const uint8_t b = uint8_t(plain[i]);
    CHECK(!((b >= 1 && b <= 6) || b == 10 || b == 11 || b == 12 || b == 13));
    const size_t n = b < 0xC2 || b > 0xF7 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4;
    i += n < plain.size() - i ? n : plain.size() - i;
  }

  if (text.size() >= 2) {
    const std::string find = text.substr(0, 1 + control % 2);
    std::string replaced = text;
    ReplaceInString(&replaced, find, "<>", control % 4 == 0 ? -1 : control % 4);
    if (control % 4 == 0 && find.find('<') == std::string::npos && find.find('>') == std::string::npos)
      CHECK(replaced.find(find) == std::string::npos);
  }

  char out[16];
  std::memset(out, 'x', sizeof out);
  const bool found = MenuIF::ResolveNameTag(out, 1 + control % 16, text.c_str());
  CHECK(std::memchr(out, 0, 1 + control % 16) != nullptr);
  if (!found) CHECK(out[0] == '\0');

  const std::string line = SoundTheaterFormatTrackLine(text.c_str(), maximum, 0, 0);
  if (maximum >= length)
    CHECK(line == text);
  else
    CHECK(line.size() <= 1023 && text.compare(0, line.size(), line) == 0);
  return 0;
}
