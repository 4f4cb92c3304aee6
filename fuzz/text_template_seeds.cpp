// Inputs for text_template_fuzz: the key page's three messages with their
// arguments, a template of conversions, and a long multilingual argument
// that meets the byte limit inside a character.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_seeds.h"

namespace {

void Piece(std::vector<uint8_t>* out, const std::string& text) {
  out->push_back(uint8_t(text.size()));
  out->insert(out->end(), text.begin(), text.end());
}

std::vector<uint8_t> Seed(uint8_t limit, const std::string& pattern, const std::vector<std::string>& args) {
  std::vector<uint8_t> out = {uint8_t(limit == 255 ? 1 : 0)};
  if (limit != 255) out.push_back(uint8_t(limit - 1));
  Piece(&out, pattern);
  out.push_back(uint8_t(args.size()));
  for (const std::string& a : args) Piece(&out, a);
  return out;
}

fuzz::Register r("text_template_fuzz", [](const fuzz::Emit& emit) {
  emit("capture", Seed(255, "Press the key or button for %s.", {"Walk"}));
  emit("conflict", Seed(255, "The key is used by %s. Assign it here anyway?", {"Guard"}));
  emit("unbound", Seed(255, "%s (%s) has no key. Assign one first.", {"Attack", "Battle"}));
  emit("conversions", Seed(255, "%d %n %% %s %s %s %x %", {"a", "b"}));
  std::string wide;
  for (int i = 0; i < 80; ++i) wide += "\xE3\x82\xAD";  // three bytes a character
  emit("cut", Seed(255, "%s%s", {wide, wide}));
  emit("short", Seed(10, "\xC3\xA9%s\xF0\x9F\x8E\xAE", {"\xEC\xBB\xA8\xED\x8A\xB8"}));
});

}  // namespace
