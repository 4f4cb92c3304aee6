// Keyboard-key and mouse glyphs for button prompts: glyph names of binding
// codes, the pixel rectangles of the glyphs in the "U_VRAXFONTPC" atlas per
// keyboard layout, and the keyboard layout tag that picks the set.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace input::bindings {

inline constexpr const char kGlyphAtlasName[] = "U_VRAXFONTPC";
inline constexpr float kGlyphAtlasSize = 2048.0f;  // both sides, in pixels

// A glyph's rectangle in atlas pixels.
struct GlyphRect {
  float x;
  float y;
  float width;
  float height;
  bool operator==(const GlyphRect&) const = default;
};

// The layout tag of a Windows language identifier: "GER", "SPA" (0x080A),
// "ESP" (other Spanish), "FRA", "ITA", "JPN", "BRA" (0x0416), "POR"
// (0x0816), "INT" for anything else.
const char* LayoutTagOfLanguage(uint16_t languageId);
// The layout tag in use: a setting, "INT" until set. Any thread may read it.
std::string GetLayoutTag();
// Takes the first three characters; anything shorter restores "INT".
void SetLayoutTag(std::string_view tag);

// The mouse glyph name of index 0..13 (indexes 5 to 11 are empty); "[none]"
// for any other index.
std::string MouseGlyphName(int32_t index);
// "[NONE]" for 300, the mouse glyph name of code - 256 from 256 up, else
// "vk" and the code in two upper-case hexadecimal digits.
std::string GlyphNameOfCode(int32_t code);
// The glyph of name + tag, else of name + "INT", else none.
std::optional<GlyphRect> FindKeyGlyph(std::string_view name, std::string_view tag);
// The same with the layout tag in use.
std::optional<GlyphRect> FindKeyGlyph(std::string_view name);

}  // namespace input::bindings

// Mouse index to glyph name.
extern const std::array<const char*, 14> MouseGlyphNames;
// Glyph key (name followed by the layout tag) to rectangle.
const std::unordered_map<std::string_view, input::bindings::GlyphRect>& KeyGlyphTable();
