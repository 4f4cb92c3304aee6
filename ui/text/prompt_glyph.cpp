/*
 * Turns binding codes into short control names, and names into the image rectangles of on-screen
 * prompts. A caller goes in two steps: a code gives a name, and that name gives a PromptGlyph. The
 * "[NONE]" or empty name of an unknown pad code is in no table, so it leads on to the empty glyph.
 * Pad rectangles come from a constant table, key rectangles from the input bindings, and MakeGlyph
 * scales both.
 */
#include "ui/text/prompt_glyph.h"

#include <unordered_map>

#include "input/bindings/key_glyphs.h"

namespace {

struct PadRect {
  const char* name;
  float x, y, width, height;
};

// Serves icon textures 0 and 1 alike. A name with ORB added is the texture 1 image of a control;
// one without such a row, like L1, has the same rectangle on both textures.
constexpr PadRect kPadGlyphs[] = {
    {"RBRORB", 0, 0, 38, 38},   {"RBLORB", 64, 0, 38, 38},  {"RBUORB", 128, 0, 38, 38}, {"RBDORB", 192, 0, 38, 38},
    {"RBD", 0, 1, 38, 38},      {"RBR", 64, 1, 38, 38},     {"RBL", 128, 1, 38, 38},    {"RBU", 192, 1, 38, 38},
    {"SELORB", 256, 0, 54, 38}, {"STAORB", 320, 0, 64, 49}, {"SEL", 264, 0, 38, 38},    {"STA", 333, 0, 38, 38},
    {"LBN", 0, 128, 44, 44},    {"LBU", 64, 128, 44, 44},   {"LBD", 128, 128, 44, 44},  {"LBL", 192, 128, 44, 44},
    {"LBR", 256, 128, 44, 44},  {"LBH", 320, 128, 44, 44},  {"LTN", 0, 192, 44, 48},    {"LTU", 64, 192, 44, 48},
    {"LTD", 128, 192, 44, 48},  {"LTL", 192, 192, 44, 48},  {"LTR", 256, 192, 44, 48},  {"LTH", 320, 192, 44, 48},
    {"L3", 384, 192, 52, 48},   {"RTN", 0, 256, 46, 48},    {"RTU", 64, 256, 46, 48},   {"RTD", 128, 256, 46, 48},
    {"RTL", 192, 256, 46, 48},  {"RTR", 256, 256, 46, 48},  {"RTH", 320, 256, 46, 48},  {"R3", 384, 256, 52, 48},
    {"L1", 0, 320, 48, 46},     {"R1", 128, 320, 48, 46},   {"L2ORB", 64, 320, 48, 46}, {"R2ORB", 192, 320, 48, 46},
    {"L2", 54, 320, 52, 46},    {"R2", 182, 320, 52, 46},
};

// The binding code is the index, so the order is fixed: code 8 is L1. The size must agree with the
// bound in GetXInputBindingName.
constexpr const char* kXInputNames[24] = {"L3",  "R3",  "STA", "SEL", "LBU", "LBR", "LBD", "LBL",
                                          "L1",  "R1",  "RBU", "RBR", "RBD", "RBL", "L2",  "R2",
                                          "LTL", "LTR", "LTU", "LTD", "RTL", "RTR", "RTU", "RTD"};
// An empty name marks a code within the range that has no control: code 6 gives "", while code 32
// gives "[NONE]".
constexpr const char* kDirectInputNames[32] = {
    "LTR", "LTL", "LTD", "LTU", "RTR", "RTL", "",   "",   "",    "",    "RTD", "RTU", "LBU", "LBR", "LBD", "LBL",
    "RBL", "RBD", "RBR", "RBU", "L1",  "R1",  "L2", "R2", "SEL", "STA", "L3",  "R3",  "",    "",    "",    ""};

// Keys view the names and values point into kPadGlyphs, whose static storage keeps both valid as
// long as the map.
const std::unordered_map<std::string_view, const PadRect*>& PadTable() {
  static const std::unordered_map<std::string_view, const PadRect*> table = [] {
    std::unordered_map<std::string_view, const PadRect*> t;
    for (const PadRect& r : kPadGlyphs) t.emplace(r.name, &r);
    return t;
  }();
  return table;
}

// Takes texels and keeps the size in both units: x 192 on a texture of 512 gives u 0.375, while
// width 38 also stays 38.
PromptGlyph MakeGlyph(float x, float y, float width, float height, int32_t iconTexture) {
  const float size = GetPromptGlyphTextureSize(iconTexture);
  return PromptGlyph{x / size, y / size, width / size, height / size,
                     width,    height,   iconTexture,  GetPromptGlyphTextureName(iconTexture)};
}

}  // namespace

float GetPromptGlyphTextureSize(int32_t iconTexture) { return iconTexture == 0 || iconTexture == 1 ? 512.0f : 2048.0f; }

const char* GetPromptGlyphTextureName(int32_t iconTexture) {
  if (iconTexture == 0) return "U_ICONBTN36000";
  if (iconTexture == 1) return "U_ICONBTNPS300";
  return "U_VRAXFONTPC";
}

std::string GetKeyboardBindingName(int32_t code) { return input::bindings::GlyphNameOfCode(code); }
std::string GetMouseButtonName(int32_t number) { return input::bindings::MouseGlyphName(number); }

std::string GetXInputBindingName(int32_t code) { return code >= 0 && code < 24 ? kXInputNames[code] : "[NONE]"; }
std::string GetDirectInputBindingName(int32_t code) {
  return code >= 0 && code < 32 ? kDirectInputNames[code] : "[NONE]";
}

std::string GetKeyboardLanguageCode() { return input::bindings::GetLayoutTag(); }

PromptGlyph GetKeyGlyph(std::string_view name) {
  if (name.empty()) return PromptGlyph{};
  std::optional<input::bindings::GlyphRect> r = input::bindings::FindKeyGlyph(name, GetKeyboardLanguageCode());
  if (!r) return PromptGlyph{};
  return MakeGlyph(r->x, r->y, r->width, r->height, 2);
}

PromptGlyph GetPadGlyph(std::string_view name, int32_t iconTexture) {
  const auto& table = PadTable();
  auto it = table.end();
  if (iconTexture == 1) it = table.find(std::string(name) + "ORB");
  // For texture 0 this is the first lookup, as the iterator is still end(); for texture 1 it is
  // the fallback to the plain name.
  if (it == table.end()) it = table.find(name);
  if (it == table.end()) return PromptGlyph{};
  const PadRect& r = *it->second;
  return MakeGlyph(r.x, r.y, r.width, r.height, iconTexture);
}

PromptGlyph GetXInputGlyph(std::string_view name) { return GetPadGlyph(name, 0); }
PromptGlyph GetDirectInputGlyph(std::string_view name) { return GetPadGlyph(name, 1); }
