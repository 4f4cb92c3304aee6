// Prompt tags: expansion and the glyph of a binding glyph name.
#include "ui/text/text_prompts.h"

std::vector<std::string> ExpandPromptTag(std::string_view tag) { return {std::string(tag)}; }

PromptGlyph GetPromptGlyph(std::string_view tag, int32_t index, int32_t /*context*/) {
  const std::vector<std::string> expansion = ExpandPromptTag(tag);
  if (index < 0 || size_t(index) >= expansion.size()) return {};
  const std::string_view element = expansion[size_t(index)];
  if (element.substr(0, 2) != "VX") return {};
  const std::string_view rest = element.substr(2);
  if ((rest.size() >= 5 && rest.substr(0, 5) == "mouse") || rest.substr(0, 2) == "vk") return GetKeyGlyph(rest);
  if (rest.substr(0, 1) == "X") return GetXInputGlyph(rest.substr(1));
  if (rest.substr(0, 1) == "P") return GetDirectInputGlyph(rest.substr(1));
  return GetPadGlyph(rest, 0);
}
