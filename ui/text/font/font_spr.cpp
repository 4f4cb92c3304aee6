// Glyph sprites: glyph cells to texture coordinates, icon tags to icon
// rectangles, and the per-step fade-in.
#include "ui/text/font/font_spr.h"

#include <algorithm>
#include <cstring>

#include "engine/sysflag.h"
#include "input/devices/input_manager.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/text_hooks.h"
#include "ui/text/text_prompts.h"

namespace ui::text::font {
namespace {

// The rectangle is in texels of icon texture 1, which ResolveIcon treats as 512 texels wide and
// high.
struct StatusIcon {
  const char* tag;
  IconRect rect;
};
// Searched by tag, so the order is free. A rectangle must end within 512 texels: COS, at 480 and
// 32 wide, ends right at the edge. FS1 to FS3 are narrower than the rest, and their drawn width
// follows from that.
constexpr StatusIcon kStatusIcons[] = {
    {"ST1", {0, 440, 32, 32}},   {"ST2", {40, 440, 32, 32}},  {"ST3", {80, 440, 32, 32}},  {"ST4", {120, 440, 32, 32}},
    {"ST5", {160, 440, 32, 32}}, {"ST6", {200, 440, 32, 32}}, {"ST7", {240, 440, 32, 32}}, {"SC1", {280, 440, 32, 32}},
    {"SC2", {320, 440, 32, 32}}, {"SC3", {360, 440, 32, 32}}, {"SC4", {400, 440, 32, 32}}, {"SC5", {120, 480, 32, 32}},
    {"SC6", {480, 440, 32, 32}}, {"SC7", {160, 480, 32, 32}}, {"SC0", {440, 440, 32, 32}}, {"COS", {480, 480, 32, 32}},
    {"EL1", {240, 480, 32, 32}}, {"EL2", {320, 480, 32, 32}}, {"EL3", {200, 480, 32, 32}}, {"EL4", {360, 480, 32, 32}},
    {"EL5", {280, 480, 32, 32}}, {"EL6", {400, 480, 32, 32}}, {"EL7", {440, 480, 32, 32}}, {"FS1", {0, 400, 25, 32}},
    {"FS2", {40, 400, 30, 32}},  {"FS3", {80, 400, 25, 32}},  {"MC1", {120, 400, 32, 32}}, {"MC2", {160, 400, 32, 32}},
    {"MC3", {200, 400, 32, 32}}, {"MC4", {240, 400, 32, 32}}, {"MC5", {280, 400, 32, 32}}, {"MC6", {320, 400, 32, 32}},
    {"MC7", {360, 400, 32, 32}}, {"MC8", {400, 400, 32, 32}}, {"MC9", {440, 400, 32, 32}},
};

// Action tags with their key-assignment entries, in comparison order.
struct ActionTag {
  const char* tag;
  int32_t entry;
};
// The entry numbers go to GetConfigKeyAssign and do not follow the order of the tags: CBR1 is 4
// and CBL1 is 5.
constexpr ActionTag kActionTags[] = {{"ATK", 0},  {"ART", 1},  {"GUD", 2},  {"MEN", 3},
                                     {"CBL1", 5}, {"CBL2", 7}, {"CBR1", 4}, {"CBR2", 6}};
struct ButtonTag {
  uint32_t bit;
  const char* tag;
};
// An assignment is compared for equality with one bit, so a value with several bits set matches no
// button.
constexpr ButtonTag kButtonTags[] = {{0x8000, "RBU"}, {0x1000, "RBD"}, {0x4000, "RBL"}, {0x2000, "RBR"},
                                     {0x100, "L1"},   {0x10000, "L2"}, {0x200, "R1"},   {0x20000, "R2"}};

// This table and the two after it share an index: the same position is the same direction, so they
// must keep equal length and order.
constexpr const char* kMoveTags[] = {"MVN", "MVU", "MVD", "MVL", "MVR"};
constexpr const char* kStickTags[] = {"LTN", "LTU", "LTD", "LTL", "LTR"};
constexpr const char* kPadTags[] = {"LBN", "LBU", "LBD", "LBL", "LBR"};
constexpr float kIconScale = 1.5652174f;
constexpr float kGlyphBox = 60.0f;

// Scales the top byte and leaves the colour bits alone. The product is cut, not rounded: alpha 255
// at fade 0.5 gives 127.
uint32_t WithAlpha(uint32_t color, float fade) {
  const float alpha = float(color >> 24) * fade;
  const uint32_t scaled = std::min<uint32_t>(255u, uint32_t(alpha));
  return (color & 0x00FFFFFFu) | (scaled << 24);
}

}  // namespace

// `rect` is written on a match and left as it was otherwise.
bool FindStatusIcon(const std::string& tag, IconRect* rect) {
  for (const StatusIcon& icon : kStatusIcons) {
    if (tag == icon.tag) {
      *rect = icon.rect;
      return true;
    }
  }
  return false;
}

}  // namespace ui::text::font

namespace tf = ui::text::font;

// The order matters: SetGlyphUV looks up by `code` and sets the full `du`, ApplyProportionalWidth
// then shrinks `du` and `width`, and Commit copies the result to the quad.
void CFontSpr::InitGlyph(uint32_t charCode, float px, float py, float pwidth, float pheight,
                         const std::array<uint32_t, 4>& pcolors, bool proportional, bool fadeIn) {
  x = px;
  y = py;
  z = 0;
  width = pwidth;
  height = pheight;
  colors = pcolors;
  code = charCode;
  fade = fadeIn ? 0.0f : 1.0f;
  SetGlyphUV();
  if (proportional) ApplyProportionalWidth();
  Commit();
}

// Cell 291 gives column 3, so u = 192 / 1024; 18 rows down is 1152 texels, so v = 128 / 1024 and
// the slice is 1. w is then 1.5 / 16, the middle of that slice, where filtering does not mix in
// its neighbours.
void CFontSpr::SetGlyphUV() {
  int set = 0;
  const FontGlyph* glyph = FindGlyph(code, true, &set);
  // The set number is written in fallback mode alone; there it tells which row's texture holds the
  // glyph.
  if (GetFontManager().IsFallbackMode() && glyph != nullptr) texture = uint8_t(set);
  cell = glyph != nullptr ? glyph->cell : 0;
  const uint32_t n = cell;
  // 60 of the cell's 64 texels are sampled, the box that the advances are measured in.
  du = dv = 60.0f / 1024.0f;
  u = float((n % 16) * 64) / 1024.0f;
  v = float(((n / 16) * 64) % 1024) / 1024.0f;
  w = (float((n / 16) * 64 / 1024) + 0.5f) * 0.0625f;
}

// An advance of 30 halves both the width and the sampled part, so the glyph is cropped and not
// squeezed. Both are multiplied in place: a second call without SetGlyphUV and a fresh width would
// shrink them again.
void CFontSpr::ApplyProportionalWidth() {
  int set = 0;
  const FontGlyph* glyph = FindGlyph(code, true, &set);
  if (glyph == nullptr) return;
  const float factor = float(glyph->advance) / tf::kGlyphBox;
  width *= factor;
  du *= factor;
}

void CFontSpr::InitIcon(const char* iconTag, float px, float py, float pwidth, float pheight,
                        const std::array<uint32_t, 4>& pcolors, int32_t verticalAlign, bool fadeIn, bool keepSize,
                        int32_t context) {
  x = px;
  y = py;
  z = 0;
  width = pwidth;
  height = pheight;
  colors = pcolors;
  code = 0;
  fade = fadeIn ? 0.0f : 1.0f;
  // Needs the placement set above, since it multiplies the width and height and may move `y`.
  ResolveIcon(iconTag, verticalAlign, keepSize, context);
  Commit();
}

// Rewrites the name in steps, action to button, then alias, then movement, so that a later step
// sees the result of an earlier one. The final name is looked up among the status icons first and
// as an input prompt after that.
void CFontSpr::ResolveIcon(const char* iconTag, int32_t verticalAlign, bool keepSize, int32_t context) {
  std::string name = iconTag != nullptr ? iconTag : "";
  // Keeps the tag as the text gave it, before any rewriting.
  if (name.size() < 16) tag = name;
  bool actionTag = false;
  for (const auto& action : tf::kActionTags) {
    if (name != action.tag) continue;
    actionTag = true;
    const uint32_t bit = ui::text::GetConfigKeyAssign(0, action.entry);
    // With 0x2000 assigned, ATK becomes RBR. A zero or unmatched assignment leaves the action's
    // own name for the lookup.
    for (const auto& button : tf::kButtonTags) {
      if (bit != 0 && bit == button.bit) name = button.tag;
    }
    break;
  }
  // An action tag forces context 2 even when no button matched; the mini-game's context 1 applies
  // to other tags only.
  if (actionTag) {
    context = 2;
  } else if (GetSystemFlag(kFlagMiniGame) && gMiniGameMode == 1) {
    const VInputMgr* input = GetInputManager();
    if (input != nullptr && input->GetActiveDeviceIndex() > 1) context = 1;
  }
  promptContext = context;
  if (name == "ETR") name = "RBD";
  if (name == "CCL") name = "RBR";
  const bool buttonType = ui::text::GetConfigButtonType() != 0;
  // With button type 0, MVL becomes LTL and MVLR becomes LBL; any other type swaps the two. The
  // trailing R asks for the control that the plain tag does not give.
  for (size_t i = 0; i < std::size(tf::kMoveTags); ++i) {
    if (name == tf::kMoveTags[i]) {
      name = buttonType ? tf::kPadTags[i] : tf::kStickTags[i];
      break;
    }
    if (name == std::string(tf::kMoveTags[i]) + "R") {
      name = buttonType ? tf::kStickTags[i] : tf::kPadTags[i];
      break;
    }
  }
  tf::IconRect rect{};
  if (tf::FindStatusIcon(name, &rect)) {
    u = float(rect.x) / 512.0f;
    v = float(rect.y) / 512.0f;
    du = float(rect.w) / 512.0f;
    dv = float(rect.h) / 512.0f;
    texture = 1;
    if (!keepSize) {
      width *= float(rect.w) / tf::kGlyphBox * tf::kIconScale;
      const float oldHeight = height;
      height *= float(rect.h) / tf::kGlyphBox * tf::kIconScale;
      const float gained = height - oldHeight;
      // Holds one edge while the height changes. A 60-unit icon with a 32-texel rectangle becomes
      // about 50.1 high, so `gained` is -9.9: share 1 moves it down by 9.9 and keeps the bottom, 0
      // keeps the top, 0.5 the middle.
      const float share = verticalAlign == 1 ? 0.5f : verticalAlign == 2 ? 0.0f : 1.0f;
      y -= gained * share;
    }
    return;
  }
  const PromptGlyph glyph = GetPromptGlyph(name, 0, context);
  u = glyph.u;
  v = glyph.v;
  du = glyph.uSize;
  dv = glyph.vSize;
  texture = uint8_t(glyph.iconTexture);
  // Keeps the height and takes the width from the glyph's proportions; a height of 0 skips the
  // division.
  if (glyph.height != 0) width *= glyph.width / glyph.height;
}

// Copies the plain placement: the alignment offsets and the fade enter the quad in Step.
void CFontSpr::Commit() {
  quad.x = x;
  quad.y = y;
  quad.z = z;
  quad.width = width;
  quad.height = height;
  quad.u = u;
  quad.v = v;
  quad.w = w;
  quad.du = du;
  quad.dv = dv;
  quad.colors = colors;
}

void CFontSpr::Step() {
  quad.x = x + alignX;
  quad.y = y + alignY;
  quad.width = width;
  quad.height = height;
  fade = std::min(fade + 0.1f, 1.0f);
  // Starts from the unscaled `colors` each time, so the ramp does not compound: alpha 255 shows 25
  // after the first step from fade 0 and is full after about ten.
  for (size_t i = 0; i < 4; ++i) quad.colors[i] = tf::WithAlpha(colors[i], fade);
}
