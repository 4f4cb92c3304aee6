// Inputs for agreement_lines_fuzz: a three-line help file with its four
// "%s", a title file ending in a new line and a scrolled body, then frames
// that scroll down, switch devices and answer.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Text(std::vector<uint8_t>* out, const std::string& text) {
  out->push_back(uint8_t(text.size()));
  out->push_back(uint8_t(text.size() >> 8));
  out->insert(out->end(), text.begin(), text.end());
}

std::vector<uint8_t> Seed(const std::string& titles, const std::string& help, const std::string& body,
                          std::initializer_list<uint8_t> frames) {
  std::vector<uint8_t> out;
  Text(&out, titles);
  Text(&out, help);
  Text(&out, body);
  out.insert(out.end(), {1, 0, 0});  // display language, creation flags, document
  out.insert(out.end(), frames);
  return out;
}

fuzz::Register r("agreement_lines_fuzz", [](const fuzz::Emit& emit) {
  std::string body;
  for (int i = 0; i < 30; ++i) body += "line " + std::to_string(i) + "\n";
  emit("scroll", Seed("Agreement\nAcuerdo\n", "%s scroll %s accept %s decline %s language\nx %s\ny %s%%", body,
                      {3, 8, 0, 0, 0, 0, 3, 8, 0, 0, 0, 0, 2, 8, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0}));
  emit("mouse",
       Seed("A\nB\nC", "%s%s%s%s%s%n", "one line", {1, 0, 0, 0, 0, 0, 1, 1, 0x02, 0x08, 0x02, 0xD0, 1, 2, 0, 0, 0, 0}));
});

}  // namespace
