// Inputs for menu_if_text_fuzz: a control byte and a maximum, then texts with
// name tags, colour codes, text slots, page breaks and Japanese characters.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

std::vector<uint8_t> Seed(uint8_t control, uint8_t maximum, const std::string& text) {
  std::vector<uint8_t> out = {control, maximum};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

fuzz::Register r("menu_if_text_fuzz", [](const fuzz::Emit& emit) {
  emit("tag", Seed(0, 4, "a\x04(Yuri,2)b\x03(255,0,0)red"));
  emit("slot", Seed(1, 200, "\x0B(3)\n\x0C\xE3\x81\x82\xE3\x81\x84"));
  emit("word", Seed(2, 3, "BOK_P"));
  emit("open", Seed(3, 0, "\x04(never closed, at all"));
});

}  // namespace
