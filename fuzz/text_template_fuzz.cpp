// Data templates formatted with their arguments, as the configuration
// screen's messages are: a random template and up to four random arguments.
// The result never passes its byte limit, and valid UTF-8 in (template and
// arguments) gives valid UTF-8 out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "ui/window/agreement_window.h"

namespace {

// A strict check: lead bytes 0xC2-0xF4, continuation bytes in place, no
// overlong or surrogate forms.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = uint8_t(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    const uint8_t d = n > 1 ? uint8_t(s[i + 1]) : 0;
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
      return false;
    i += n;
  }
  return true;
}

std::string Piece(fuzz::FuzzInput* in) {
  const size_t n = in->Byte();
  std::string out;
  for (size_t i = 0; i < n && in->size > 0; ++i) out += char(in->Byte());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in{data, size};
  const size_t maximum = in.Byte() % 2 ? 255 : 1 + in.Byte();
  const std::string pattern = Piece(&in);
  std::vector<std::string> args;
  const int count = in.Byte() % 5;
  for (int i = 0; i < count; ++i) args.push_back(Piece(&in));
  std::vector<std::string_view> views(args.begin(), args.end());
  const std::string out = ui::window::FormatTextTemplate(pattern, views, maximum);
  CHECK(out.size() <= maximum);
  bool valid = ValidUtf8(pattern);
  for (const std::string& a : args) valid = valid && ValidUtf8(a);
  if (valid) CHECK(ValidUtf8(out));
  return 0;
}
