// Prompt glyphs: the names of keys, mouse buttons and pad controls that a
// binding code stands for, and the rectangle of a name on one of the three
// icon textures (0 Xbox 360 pad buttons, 1 PlayStation 3 pad buttons, 2 PC
// keys and mouse). Key caps follow the keyboard layout tag of the input
// bindings, which also owns the key glyph and mouse name tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A rectangle of an icon texture, in fractions of the texture and in texels.
// The default value is the empty glyph: no image, the room of a square.
struct PromptGlyph {
  float u = 0, v = 0;
  float uSize = 0, vSize = 0;
  float width = 1, height = 1;
  int32_t iconTexture = 0;
  std::string label = "U_ICONBTN36000";
};

// 512 for icon textures 0 and 1, 2048 for any other number.
float GetPromptGlyphTextureSize(int32_t iconTexture);
// "U_ICONBTN36000", "U_ICONBTNPS300", else "U_VRAXFONTPC".
const char* GetPromptGlyphTextureName(int32_t iconTexture);

// "[NONE]" for 300, the mouse name of code - 256 from 256 up, else "vk" and
// two upper-case hexadecimal digits.
std::string GetKeyboardBindingName(int32_t code);
// The mouse button name of 0..13 ("" for 5..11), "[none]" otherwise.
std::string GetMouseButtonName(int32_t number);
std::string GetXInputBindingName(int32_t code);
std::string GetDirectInputBindingName(int32_t code);
// The keyboard layout tag ("GER", "SPA", ... "INT"), read on every call.
std::string GetKeyboardLanguageCode();

// The key cap of a name on icon texture 2 (layout tag, else "INT").
PromptGlyph GetKeyGlyph(std::string_view name);
// A pad control on icon texture 0 or 1 (texture 1 tries name + "ORB" first).
PromptGlyph GetPadGlyph(std::string_view name, int32_t iconTexture);
PromptGlyph GetXInputGlyph(std::string_view name);
PromptGlyph GetDirectInputGlyph(std::string_view name);
