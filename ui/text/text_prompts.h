// Prompt tags in texts: which action a tag stands for in the situation of
// the moment (menu, battle, mini-game or field map), how group tags expand
// into several glyphs on the prompt input device, and the glyph of a tag or
// of an action. Nothing is kept between calls: every call reads the device,
// its bindings, the system flags and the menu focus afresh.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text/prompt_glyph.h"

// The tags drawn for a tag, in drawing order (one to four; never empty),
// held in place: a text laid out every frame asks for them without an
// allocation (tags of up to 15 bytes).
struct PromptTags {
  std::array<std::string, 4> tags;
  size_t count = 0;
  const std::string* begin() const { return tags.data(); }
  const std::string* end() const { return tags.data() + count; }
  size_t size() const { return count; }
  const std::string& operator[](size_t i) const { return tags[i]; }
};
PromptTags ExpandPromptTags(std::string_view tag);
// The same as a list.
std::vector<std::string> ExpandPromptTag(std::string_view tag);
// The glyph of element `index` of the tag's expansion (the empty glyph when
// there is no such element).
PromptGlyph GetPromptGlyph(std::string_view tag, int32_t index, int32_t context);
// The action a tag stands for under the context (<= 0 automatic, 1 menu,
// 2 battle, 3 mini-game, other field); -1 for none.
int32_t GetPromptTagAction(std::string_view tag, int32_t context);
// The code bound to the action on the prompt input device (300 unbound).
int32_t GetActionBindingCode(int32_t action);
PromptGlyph GetActionGlyph(int32_t action);
// 0x06 "(VX" binding name ")": a text fragment that draws the action's glyph.
std::string GetActionGlyphTag(int32_t action);

bool IsMenuPromptContext();
bool IsBattleBookFocused();
bool IsShopSkillListFocused();
bool IsArtsListFocused();
bool IsPromptGroupTag(std::string_view tag);

namespace ui::text {
// The kind of the prompt input device (1 mouse, 2 keyboard, 3 XInput,
// 4 DirectInput; 0 none).
int32_t PromptDeviceKind();
}  // namespace ui::text
