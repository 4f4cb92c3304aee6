/*
 * Paints two glyph textures in memory, one of keyboard and mouse key caps and one of pad buttons,
 * and returns each as a texture block. Both writers take the same path: a Canvas of the texture's
 * size, a walk over a table of names and rectangles, one glyph drawn into each rectangle, then
 * Block to pack the pixels. Shapes are signed distance functions that Canvas::Fill turns into
 * soft-edged coverage, and Text lays the demo font's cells over them. Each draw covers what lies
 * below it, so within a glyph the body comes first, then the rim or face, then the label.
 */
#include "tools/demodata/demo_prompt_glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/bindings/key_glyphs.h"
#include "tools/dds_writer.h"
#include "ui/text/prompt_glyph.h"

namespace tools::demodata {
namespace {

// Channels run from 0 to 1 and are not multiplied by alpha; Byte converts from the 0 to 255 scale.
struct Rgb {
  float r, g, b;
};

// t is not clamped here, so callers pass a constant or a Clamp01 result; a value outside 0 to 1
// would run past the two colours.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A straight-alpha RGBA picture that shapes and text are laid over.
class Canvas {
 public:
  // Starts fully transparent. The size is widened before the multiplication so that the texel
  // count is not computed in 32 bits.
  explicit Canvas(uint32_t size) : size_(size), texels_(size_t(size) * size * 4, 0.0f) {}
  uint32_t size() const { return size_; }

  // Lays a colour of the given coverage over one texel.
  void Over(int x, int y, Rgb c, float coverage) {
    // Clipping happens here, so shapes and text may run over the canvas border without their
    // callers checking. Zero coverage leaves the texel untouched.
    if (x < 0 || y < 0 || x >= int(size_) || y >= int(size_) || coverage <= 0.0f) return;
    float* t = &texels_[(size_t(y) * size_ + size_t(x)) * 4];
    // Source-over blending with straight alpha, which is why the colours are divided by the new
    // alpha. Half coverage over a clear texel gives a = 0.5, under = 0, out = 0.5 and the full
    // colour c, so edges do not darken; over an opaque texel it gives out = 1 and the mean of both
    // colours.
    const float a = Clamp01(coverage), under = t[3] * (1.0f - a), out = a + under;
    if (out <= 0.0f) return;
    t[0] = (c.r * a + t[0] * under) / out;
    t[1] = (c.g * a + t[1] * under) / out;
    t[2] = (c.b * a + t[2] * under) / out;
    t[3] = out;
  }

  // Fills a shape given by its signed distance (texels, negative inside)
  // over a box of texels, a one-texel soft edge; `colour` may vary by texel.
  template <typename Distance, typename Colour>
  void Fill(float x0, float y0, float x1, float y1, Distance distance, Colour colour) {
    // Only texels touched by this box are visited, so a shape reaching past it is cut off there.
    // Rounding outwards keeps texels that the box covers in part.
    for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
      for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) {
        // The distance is sampled at the texel's centre. Coverage is 0.5 on the outline, full from
        // half a texel inside and zero from half a texel outside, which makes the edge one texel
        // wide.
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        Over(x, y, colour(px, py), Clamp01(0.5f - distance(px, py)));
      }
  }

  Bytes Bgra() const {
    Bytes out(texels_.size());
    for (size_t i = 0; i < texels_.size(); i += 4) {
      // Red and blue change places, because the canvas keeps red first and the DDS layout wants
      // blue first. Clamping before rounding keeps the cast to a byte in range.
      out[i] = uint8_t(std::lround(Clamp01(texels_[i + 2]) * 255.0f));
      out[i + 1] = uint8_t(std::lround(Clamp01(texels_[i + 1]) * 255.0f));
      out[i + 2] = uint8_t(std::lround(Clamp01(texels_[i]) * 255.0f));
      out[i + 3] = uint8_t(std::lround(Clamp01(texels_[i + 3]) * 255.0f));
    }
    return out;
  }

 private:
  uint32_t size_;
  std::vector<float> texels_;
};

Rgb Byte(int r, int g, int b) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f}; }

// The signed distance to a rounded box of centre (cx, cy), half sizes hw, hh
// and corner radius r.
float RoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
  // Measures from an inner box shrunk by r. With hw = 10 and r = 2, a point 10 to the right of the
  // centre has qx = 2 and a negative qy, so the result is 2 + 0 - 2 = 0, on the outline.
  const float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // The root measures points beyond the inner box, rounding the corners; the min term is negative
  // only inside that box and keeps the distance falling towards the centre.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A glyph's rectangle in canvas texels: x and y are the top left corner and y grows downwards.
struct Box {
  float x, y, w, h;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
};

// Text in the demo font, centred on a point, its em at most `em` texels and
// shrunk to fit `maxWidth`.
void Text(Canvas* canvas, const GlyphRenderer& font, std::string_view text, float cx, float cy, float em,
          float maxWidth, Rgb colour) {
  struct Char {
    int face;
    uint32_t code;
  };
  // The characters are collected and measured before any is drawn, since both the scale and the
  // starting pen position depend on the total advance.
  std::vector<Char> chars;
  float advance = 0.0f;  // in the 60-texel box
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    const uint8_t lead = uint8_t(text[i]);
    // The lead byte gives the length of the UTF-8 sequence: the arrows in the labels start with
    // 0xE2 and so take three bytes.
    if (lead >= 0xF0)
      n = 4;
    else if (lead >= 0xE0)
      n = 3;
    else if (lead >= 0xC0)
      n = 2;
    const uint32_t code = DecodeCodePoint(text.substr(i, n));
    i += n;
    const int face = font.FaceOf(code);
    // A character that no face holds is dropped and takes up no width.
    if (face < 0) continue;
    chars.push_back({face, code});
    advance += float(font.Advance(face, code));
  }
  // Also keeps the division by advance below from meeting zero.
  if (chars.empty() || advance <= 0.0f) return;
  // The smaller of two limits wins. With a 60-texel box, em 30, maxWidth 40 and an advance of 120,
  // the width limit is 40 * 60 / 120 = 20, so the scale is 20 / 60 and the text comes out exactly
  // 40 wide.
  const float scale = std::min(em, maxWidth * float(kGlyphBox) / advance) / float(kGlyphBox);
  // Capitals stand about 0.73 em above the baseline: centre them on cy.
  const float baseline = cy + 0.365f * scale * float(kGlyphBox);
  float pen = cx - advance * scale / 2.0f;
  // Places the cell so that its baseline row falls on the baseline computed above.
  const float top = baseline - float(kGlyphBaseline) * scale;
  for (const Char& c : chars) {
    const std::vector<uint8_t> cell = font.RenderCell(c.face, c.code);
    const float size = float(kGlyphCell) * scale;
    for (int y = int(std::floor(top)); y < int(std::ceil(top + size)); ++y)
      for (int x = int(std::floor(pen)); x < int(std::ceil(pen + size)); ++x) {
        // The cell's coverage averaged over the texel's footprint.
        const float sx0 = (float(x) - pen) / scale, sx1 = (float(x) + 1.0f - pen) / scale;
        const float sy0 = (float(y) - top) / scale, sy1 = (float(y) + 1.0f - top) / scale;
        float sum = 0.0f;
        int count = 0;
        // The footprint is clamped to the cell, as texels at the border reach partly outside it;
        // those wholly outside leave count at 0 and are not drawn.
        for (int sy = std::max(0, int(sy0)); sy < std::min(int(kGlyphCell), int(std::ceil(sy1))); ++sy)
          for (int sx = std::max(0, int(sx0)); sx < std::min(int(kGlyphCell), int(std::ceil(sx1))); ++sx) {
            sum += float(cell[size_t(sy) * kGlyphCell + size_t(sx)]);
            ++count;
          }
        if (count > 0) canvas->Over(x, y, colour, sum / float(count) / 255.0f);
      }
    // The pen stays fractional: rounding each step would make the drawn width drift from the one
    // used for centring.
    pen += float(font.Advance(c.face, c.code)) * scale;
  }
}

// A key cap: a dark rim, a light face raised towards the top, the key's
// name on it.
void KeyCap(Canvas* canvas, const GlyphRenderer& font, Box b, std::string_view label) {
  const float r = std::min(b.w, b.h) * 0.2f;
  // The rim is held half a texel inside the rectangle, so its soft edge ends at the border and
  // does not spill into a neighbouring glyph.
  canvas->Fill(
      b.x, b.y, b.x + b.w, b.y + b.h,
      [&](float x, float y) { return RoundBox(x, y, b.cx(), b.cy(), b.w / 2 - 0.5f, b.h / 2 - 0.5f, r); },
      [](float, float) { return Byte(64, 68, 82); });
  // The face is inset 2 at each side, 1.5 at the top and 3.5 at the bottom; the thicker lower rim
  // makes the cap look raised. A 32 x 32 cap gets a 28 x 27 face.
  const Box face{b.x + 2.0f, b.y + 1.5f, b.w - 4.0f, b.h - 5.0f};
  canvas->Fill(
      face.x, face.y, face.x + face.w, face.y + face.h,
      [&](float x, float y) {
        return RoundBox(x, y, face.cx(), face.cy(), face.w / 2, face.h / 2, std::max(1.0f, r - 1.5f));
      },
      [&](float, float y) { return Mix(Byte(240, 242, 248), Byte(204, 208, 222), Clamp01((y - face.y) / face.h)); });
  Text(canvas, font, label, face.cx(), face.cy(), face.h * 0.62f, face.w - 4.0f, Byte(34, 38, 52));
}

// The name a key cap shows for a key or mouse glyph name ("vk41", "vk0Dnum",
// "mouseleft", ...).
std::string KeyLabel(std::string_view name) {
  if (name.substr(0, 5) == "mouse") {
    static const struct {
      const char* name;
      const char* label;
    } kMouse[] = {{"mouseleft", "L-Click"},
                  {"mouseright", "R-Click"},
                  {"mousemiddle", "M-Click"},
                  {"mousethumb1", "Mouse 4"},
                  {"mousethumb2", "Mouse 5"},
                  {"mousewheelup", "Wheel \xE2\x86\x91"},
                  {"mousewheeldown", "Wheel \xE2\x86\x93"},
                  {"mousewheel", "Wheel"},
                  {"mousemove", "Move"},
                  {"mouse", "Mouse"}};
    // Names are compared whole, so "mouse" does not catch "mouseleft" and the table's order does
    // not matter.
    for (const auto& m : kMouse)
      if (name == m.name) return m.label;
    return "Mouse";
  }
  if (name.size() < 4 || name.substr(0, 2) != "vk") return "?";
  // Expects hexadecimal digits after "vk"; std::stoi throws when it finds none. "vk41" gives 0x41,
  // which the next test turns into "A".
  const int code = std::stoi(std::string(name.substr(2, 2)), nullptr, 16);
  const bool pad = name.substr(4) == "num";
  // Virtual-key codes of digits and letters equal their ASCII codes, so the code itself is the
  // label.
  if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A)) return std::string(1, char(code));
  if (code >= 0x60 && code <= 0x69) return "Num " + std::string(1, char('0' + code - 0x60));
  // F1 is 0x70, so 0x70 - 0x6F = 1, and 0x7B gives 12.
  if (code >= 0x70 && code <= 0x7B) return "F" + std::to_string(code - 0x6F);
  static const struct {
    int code;
    const char* label;
  } kKeys[] = {{0x08, "Back"},
               {0x09, "Tab"},
               {0x0D, "Enter"},
               {0x13, "Pause"},
               {0x14, "Caps"},
               {0x1B, "Esc"},
               {0x1C, "Conv"},
               {0x1D, "NConv"},
               {0x20, "Space"},
               {0x21, "PgUp"},
               {0x22, "PgDn"},
               {0x23, "End"},
               {0x24, "Home"},
               {0x25, "\xE2\x86\x90"},
               {0x26, "\xE2\x86\x91"},
               {0x27, "\xE2\x86\x92"},
               {0x28, "\xE2\x86\x93"},
               {0x2C, "PrtSc"},
               {0x2D, "Ins"},
               {0x2E, "Del"},
               {0x5B, "Win"},
               {0x5C, "Win"},
               {0x5D, "Menu"},
               {0x5F, "Sleep"},
               {0x6A, "*"},
               {0x6B, "+"},
               {0x6D, "-"},
               {0x6E, "."},
               {0x6F, "/"},
               {0x90, "NumLk"},
               {0x91, "ScrLk"},
               {0xA0, "Shift"},
               {0xA1, "Shift"},
               {0xA2, "Ctrl"},
               {0xA3, "Ctrl"},
               {0xA4, "Alt"},
               {0xA5, "Alt"},
               {0xBA, ";"},
               {0xBB, "="},
               {0xBC, ","},
               {0xBD, "-"},
               {0xBE, "."},
               {0xBF, "/"},
               {0xC0, "`"},
               {0xDB, "["},
               {0xDC, "\\"},
               {0xDD, "]"},
               {0xDE, "'"},
               {0xDF, "!"},
               {0xE2, "<"}};
  for (const auto& k : kKeys)
    if (k.code == code) return pad && code == 0x0D ? "Enter" : k.label;
  return "?";
}

// The pad's parts, by glyph name.
enum class PadPart { kFace, kShoulder, kMiddle, kStick, kPadArrows };

// Labels are more than text: for face buttons the first character picks the colour and the symbol,
// and for the arrows it picks the lit arms, where no text is drawn.
struct PadName {
  const char* name;
  PadPart part;
  const char* xbox;  // label on icon texture 0
  const char* ps;    // label on icon texture 1
};

// Case matters in the face rows: "X" is the Xbox button, while "x" is the cross.
constexpr PadName kPadNames[] = {
    {"RBD", PadPart::kFace, "A", "x"},
    {"RBR", PadPart::kFace, "B", "o"},
    {"RBL", PadPart::kFace, "X", "s"},
    {"RBU", PadPart::kFace, "Y", "t"},
    {"SEL", PadPart::kMiddle, "Back", "SELECT"},
    {"STA", PadPart::kMiddle, "Start", "START"},
    {"L1", PadPart::kShoulder, "LB", "L1"},
    {"R1", PadPart::kShoulder, "RB", "R1"},
    {"L2", PadPart::kShoulder, "LT", "L2"},
    {"R2", PadPart::kShoulder, "RT", "R2"},
    {"L3", PadPart::kStick, "LS", "L3"},
    {"R3", PadPart::kStick, "RS", "R3"},
    {"LBN", PadPart::kPadArrows, "", ""},
    {"LBU", PadPart::kPadArrows, "U", "U"},
    {"LBD", PadPart::kPadArrows, "D", "D"},
    {"LBL", PadPart::kPadArrows, "L", "L"},
    {"LBR", PadPart::kPadArrows, "R", "R"},
    {"LBH", PadPart::kPadArrows, "H", "H"},
    {"LTN", PadPart::kStick, "L", "L"},
    {"LTU", PadPart::kStick, "L\xE2\x86\x91", "L\xE2\x86\x91"},
    {"LTD", PadPart::kStick, "L\xE2\x86\x93", "L\xE2\x86\x93"},
    {"LTL", PadPart::kStick, "L\xE2\x86\x90", "L\xE2\x86\x90"},
    {"LTR", PadPart::kStick, "L\xE2\x86\x92", "L\xE2\x86\x92"},
    {"LTH", PadPart::kStick, "L\xE2\x86\x94", "L\xE2\x86\x94"},
    {"RTN", PadPart::kStick, "R", "R"},
    {"RTU", PadPart::kStick, "R\xE2\x86\x91", "R\xE2\x86\x91"},
    {"RTD", PadPart::kStick, "R\xE2\x86\x93", "R\xE2\x86\x93"},
    {"RTL", PadPart::kStick, "R\xE2\x86\x90", "R\xE2\x86\x90"},
    {"RTR", PadPart::kStick, "R\xE2\x86\x92", "R\xE2\x86\x92"},
    {"RTH", PadPart::kStick, "R\xE2\x86\x94", "R\xE2\x86\x94"},
};

// The Xbox face buttons' colours (A green, B red, X blue, Y yellow) and the
// PlayStation symbols' colours (cross, circle, square, triangle).
Rgb FaceColour(char label) {
  switch (label) {
    case 'A': return Byte(92, 176, 62);
    case 'B': return Byte(212, 58, 50);
    case 'X': return Byte(50, 110, 212);
    case 'Y': return Byte(234, 184, 36);
    case 'x': return Byte(128, 156, 232);
    case 'o': return Byte(234, 84, 84);
    case 's': return Byte(222, 124, 204);
    // The triangle, "t", is served by this default, as it is in Symbol.
    default: return Byte(72, 204, 164);
  }
}

// A PlayStation face symbol, drawn as a line shape of width `line`.
void Symbol(Canvas* canvas, char which, float cx, float cy, float r, Rgb colour) {
  const float line = std::max(1.5f, r * 0.22f);
  const auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Projects the point onto the segment and clamps to its ends, which rounds them off. The two
    // ends must differ, or this divides by zero.
    const float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    const float ex = px - ax - dx * t, ey = py - ay - dy * t;
    return std::sqrt(ex * ex + ey * ey);
  };
  const auto fill = [&](auto distance) {
    canvas->Fill(cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2, distance, [&](float, float) { return colour; });
  };
  const float s = r * 0.62f;
  switch (which) {
    case 'x':
      // The smaller of the two distances joins both diagonals into one shape; subtracting half the
      // line width gives them thickness.
      fill([&](float x, float y) {
        return std::min(segment(x, y, cx - s, cy - s, cx + s, cy + s), segment(x, y, cx - s, cy + s, cx + s, cy - s)) -
               line / 2;
      });
      break;
    // Taking the absolute distance to a closed outline turns a filled shape into a line along it;
    // the square below is made the same way.
    case 'o': fill([&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - s) - line / 2; }); break;
    case 's':
      fill([&](float x, float y) { return std::fabs(RoundBox(x, y, cx, cy, s * 0.85f, s * 0.85f, 0.5f)) - line / 2; });
      break;
    default: {
      const float ax = cx, ay = cy - s, bx = cx - s * 0.95f, by = cy + s * 0.65f, qx = cx + s * 0.95f;
      fill([&](float x, float y) {
        return std::min({segment(x, y, ax, ay, bx, by), segment(x, y, bx, by, qx, by), segment(x, y, qx, by, ax, ay)}) -
               line / 2;
      });
    }
  }
}

void PadGlyph(Canvas* canvas, const GlyphRenderer& font, Box b, const PadName& p, bool playStation) {
  const std::string_view label = playStation ? p.ps : p.xbox;
  const Rgb dark = Byte(46, 48, 56), rim = Byte(150, 154, 166), white = Byte(246, 246, 250);
  const float cx = b.cx(), cy = b.cy(), r = std::min(b.w, b.h) / 2 - 1.0f;
  switch (p.part) {
    case PadPart::kFace: {
      const Rgb c = FaceColour(label[0]);
      // Xbox: a coloured disc with a white letter; PlayStation: a dark disc
      // with the coloured symbol.
      canvas->Fill(
          b.x, b.y, b.x + b.w, b.y + b.h, [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
          [&](float, float y) {
            const Rgb body = playStation ? dark : c;
            return Mix(body, Mix(body, Byte(0, 0, 0), 0.35f), Clamp01((y - (cy - r)) / (2 * r)));
          });
      canvas->Fill(
          b.x, b.y, b.x + b.w, b.y + b.h,
          [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - (r - 1.0f)) - 0.75f; },
          [&](float, float) { return playStation ? rim : Mix(c, white, 0.45f); });
      if (playStation)
        Symbol(canvas, label[0], cx, cy, r * 0.8f, c);
      else
        Text(canvas, font, label, cx, cy, r * 1.35f, r * 1.5f, white);
      break;
    }
    case PadPart::kShoulder:
    case PadPart::kMiddle: {
      // Middle buttons are flatter bars: in a rectangle 40 high, hh is 12 for them and 19 for a
      // shoulder button.
      const float hh = p.part == PadPart::kMiddle ? b.h * 0.3f : b.h / 2 - 1.0f;
      canvas->Fill(
          b.x, b.y, b.x + b.w, b.y + b.h,
          [&](float x, float y) { return RoundBox(x, y, cx, cy, b.w / 2 - 1.0f, hh, hh * 0.6f); },
          [&](float, float y) { return Mix(Byte(86, 90, 102), dark, Clamp01((y - (cy - hh)) / (2 * hh))); });
      Text(canvas, font, label, cx, cy, hh * 1.2f, b.w - 8.0f, white);
      break;
    }
    case PadPart::kStick: {
      canvas->Fill(
          b.x, b.y, b.x + b.w, b.y + b.h, [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
          [&](float, float) { return dark; });
      canvas->Fill(
          b.x, b.y, b.x + b.w, b.y + b.h,
          [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r * 0.78f) - 1.0f; },
          [&](float, float) { return rim; });
      Text(canvas, font, label, cx, cy, r * 0.9f, r * 1.4f, white);
      break;
    }
    case PadPart::kPadArrows: {
      // A cross of four arms; the named ones (U, D, L, R, H both sides) lit.
      const float arm = r * 0.36f;
      // "LBN" has an empty label; the blank stands in for it and matches no arm, so the whole
      // cross stays dark.
      const char lit = label.empty() ? ' ' : label[0];
      const auto armLit = [&](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // The centre square belongs to no arm and is never lit. Outside it the larger offset
        // decides the arm, and a negative dy means up.
        if (std::fabs(dx) <= arm && std::fabs(dy) <= arm) return false;
        if (std::fabs(dy) > std::fabs(dx)) return (dy < 0 && lit == 'U') || (dy > 0 && lit == 'D');
        return (dx < 0 && (lit == 'L' || lit == 'H')) || (dx > 0 && (lit == 'R' || lit == 'H'));
      };
      canvas->Fill(
          b.x, b.y, b.x + b.w, b.y + b.h,
          [&](float x, float y) {
            return std::min(RoundBox(x, y, cx, cy, r, arm, 2.0f), RoundBox(x, y, cx, cy, arm, r, 2.0f));
          },
          [&](float x, float y) { return armLit(x, y) ? Byte(250, 214, 90) : dark; });
      break;
    }
  }
}

TextureBlockFiles Block(const char* label, const Canvas& canvas) {
  TextureBlockDesc block;
  block.textures2D.push_back(
      {label, canvas.size(), canvas.size(), 1, WriteDds(DdsBgra32(canvas.size(), canvas.size(), 1), canvas.Bgra())});
  return WriteTextureBlock(block);
}

}  // namespace

TextureBlockFiles WriteKeyGlyphTexture(const GlyphRenderer& font) {
  constexpr float kScale = 0.5f;  // 2048 rectangle units to 1024 texels
  Canvas canvas{uint32_t(input::bindings::kGlyphAtlasSize * kScale)};
  // Since the layout tag is cut off, a key gets the same label in every layout.
  for (const auto& [key, rect] : KeyGlyphTable()) {
    // The key's name is the table key without its three-letter layout tag.
    const std::string_view name = key.substr(0, key.size() - 3);
    KeyCap(&canvas, font, Box{rect.x * kScale, rect.y * kScale, rect.width * kScale, rect.height * kScale},
           KeyLabel(name));
  }
  return Block(input::bindings::kGlyphAtlasName, canvas);
}

TextureBlockFiles WritePadGlyphTexture(const GlyphRenderer& font, int iconTexture) {
  const float size = GetPromptGlyphTextureSize(iconTexture);
  Canvas canvas{uint32_t(size)};
  for (const PadName& p : kPadNames) {
    // u and v are fractions of the texture and are scaled by its size, while width and height are
    // taken as texels unchanged.
    const PromptGlyph g = GetPadGlyph(p.name, iconTexture);
    // An entry without width on this icon texture is left out.
    if (g.uSize <= 0.0f) continue;
    PadGlyph(&canvas, font, Box{g.u * size, g.v * size, g.width, g.height}, p, iconTexture == 1);
  }
  return Block(GetPromptGlyphTextureName(iconTexture), canvas);
}

}  // namespace tools::demodata
