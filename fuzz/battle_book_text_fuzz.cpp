// Random page bodies (with console button tags among random bytes) through
// the battle book's substitution for every page and device kind: no
// sanitizer report, no "(L1)" tag left on page 28 (it replaces them all),
// and the body never grows past what its tags can become.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menu/book/books/battle_book.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_prompts.h"

namespace {

const int32_t kPages[] = {1, 28, 29, 59, 60, 63, 67, 2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool dictionary = [] {
    ui::text::InstallEmptyStringDic();
    return true;
  }();
  (void)dictionary;
  if (size < 2) return 0;
  const int32_t page = kPages[data[0] % 8];
  const int32_t device = 1 + data[1] % 4;
  const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string text = BattleBookPageText(page, body, device);
  if (page == 28 && text.find("\x06(L1)") != std::string::npos) std::abort();
  // Every tag is at least five bytes and becomes one glyph tag, or page
  // 67's direction string of four.
  size_t tags = 0;
  for (char c : body) tags += c == '\x06';
  size_t longest = 0;
  for (int32_t action = 0; action < 140; ++action) longest = std::max(longest, GetActionGlyphTag(action).size());
  if (page != 1 && text.size() > body.size() + tags * 4 * longest + 16) std::abort();
  return 0;
}
