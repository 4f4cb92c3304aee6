// Prompt tags in texts: the tags an icon code's tag expands into and the
// glyph of one of them. Binding glyph names ("VX" and a binding name) name
// their glyph directly; the tag maps by context and the group expansions by
// device come with the prompt issue, until then other tags give the empty
// glyph and expand to themselves.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/prompt_glyph.h"

// The tags drawn for the tag, in drawing order; never empty.
std::vector<std::string> ExpandPromptTag(std::string_view tag);
// The glyph of element `index` of the tag's expansion (the empty glyph when
// there is no such element).
PromptGlyph GetPromptGlyph(std::string_view tag, int32_t index, int32_t context);
