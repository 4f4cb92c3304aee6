// The battle text sprite: the glyph table, the layout and the draw.
#include "battle/present/hud/hud_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "battle/core/battle_draw.h"
#include "engine/file/load_file.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

// Turns UTF-8 text into textured quads, one for each glyph in this table, and hands them to a
// primitive batcher. Setters that change the measure mark the string dirty; Layout then runs on
// the next GetWidth, GetHeight or Draw and leaves glyph indices, line widths and the total size,
// from which Draw builds the vertices. The index, shift and vertex arrays are shared by all
// strings and refilled during a draw, so two draws must not overlap. The font is bound at the
// first draw and released with the last living string.
const BTL::Btl2DGlyph kGlyphs[BTL::kBtl2DGlyphCount] = {
    {0x41, 31.0f, 0, 0},          // A
    {0x42, 29.5f, 32, 0},         // B
    {0x43, 29.0f, 64, 0},         // C
    {0x44, 28.5f, 96, 0},         // D
    {0x45, 25.0f, 128, 0},        // E
    {0x46, 23.5f, 160, 0},        // F
    {0x47, 29.0f, 192, 0},        // G
    {0x48, 29.0f, 224, 0},        // H
    {0x49, 14.0f, 256, 0},        // I
    {0x4A, 19.5f, 288, 0},        // J
    {0x4B, 28.0f, 320, 0},        // K
    {0x4C, 24.0f, 352, 0},        // L
    {0x4D, 32.0f, 384, 0},        // M
    {0x4E, 27.5f, 448, 0},        // N
    {0x4F, 30.5f, 0, 40},         // O
    {0x50, 27.0f, 32, 40},        // P
    {0x51, 30.5f, 64, 40},        // Q
    {0x52, 28.5f, 96, 40},        // R
    {0x53, 27.0f, 128, 40},       // S
    {0x54, 27.5f, 160, 40},       // T
    {0x55, 27.5f, 192, 40},       // U
    {0x56, 30.0f, 224, 40},       // V
    {0x57, 38.5f, 256, 40},       // W
    {0x58, 29.0f, 320, 40},       // X
    {0x59, 29.0f, 352, 40},       // Y
    {0x5A, 27.5f, 384, 40},       // Z
    {0x61, 26.0f, 0, 80},         // a
    {0x62, 25.5f, 32, 80},        // b
    {0x63, 24.5f, 64, 80},        // c
    {0x64, 28.0f, 96, 80},        // d
    {0x65, 25.5f, 128, 80},       // e
    {0x66, 19.5f, 160, 80},       // f
    {0x67, 25.0f, 192, 80},       // g
    {0x68, 24.5f, 224, 80},       // h
    {0x69, 15.5f, 256, 80},       // i
    {0x6A, 16.5f, 288, 80},       // j
    {0x6B, 24.0f, 320, 80},       // k
    {0x6C, 12.5f, 352, 80},       // l
    {0x6D, 31.0f, 384, 80},       // m
    {0x6E, 24.5f, 448, 80},       // n
    {0x6F, 26.0f, 0, 120},        // o
    {0x70, 25.5f, 32, 120},       // p
    {0x71, 25.5f, 64, 120},       // q
    {0x72, 19.5f, 96, 120},       // r
    {0x73, 24.5f, 128, 120},      // s
    {0x74, 19.5f, 160, 120},      // t
    {0x75, 26.5f, 192, 120},      // u
    {0x76, 24.0f, 224, 120},      // v
    {0x77, 30.5f, 256, 120},      // w
    {0x78, 25.0f, 320, 120},      // x
    {0x79, 25.0f, 352, 120},      // y
    {0x7A, 24.0f, 384, 120},      // z
    {0x31, 28.5f, 0, 200},        // 1
    {0x32, 28.5f, 32, 200},       // 2
    {0x33, 28.5f, 64, 200},       // 3
    {0x34, 28.5f, 96, 200},       // 4
    {0x35, 28.5f, 128, 200},      // 5
    {0x36, 28.5f, 160, 200},      // 6
    {0x37, 28.5f, 192, 200},      // 7
    {0x38, 28.5f, 224, 200},      // 8
    {0x39, 28.5f, 256, 200},      // 9
    {0x30, 28.5f, 288, 200},      // 0
    {0x28, 16.0f, 320, 200},      // (
    {0x29, 15.5f, 352, 200},      // )
    {0x2B, 28.5f, 0, 240},        // +
    {0x2D, 22.5f, 32, 240},       // -
    {0x2A, 28.5f, 64, 240},       // *
    {0x2E, 14.5f, 96, 240},       // .
    {0x2C, 14.0f, 128, 240},      // ,
    {0x27, 14.0f, 160, 240},      // '
    {0x22, 22.5f, 192, 240},      // "
    {0x21, 13.5f, 224, 240},      // !
    {0x3F, 25.5f, 256, 240},      // ?
    {0x2F, 19.5f, 288, 240},      // /
    {0x25, 30.5f, 320, 240},      // %
    {0x26, 31.0f, 352, 240},      // &
    {0xC380, 29.5f, 0, 280},      // À
    {0xC381, 29.5f, 32, 280},     // Á
    {0xC382, 29.0f, 64, 280},     // Â
    {0xC384, 29.0f, 96, 280},     // Ä
    {0xC383, 27.5f, 128, 280},    // Ã
    {0xC386, 32.0f, 160, 280},    // Æ
    {0xC387, 29.0f, 192, 280},    // Ç
    {0xC389, 26.0f, 224, 280},    // É
    {0xC388, 26.0f, 256, 280},    // È
    {0xC38A, 26.5f, 288, 280},    // Ê
    {0xC38B, 24.5f, 320, 280},    // Ë
    {0xC38D, 15.5f, 352, 280},    // Í
    {0xC38C, 17.0f, 384, 280},    // Ì
    {0xC38E, 17.5f, 416, 280},    // Î
    {0xC38F, 18.0f, 448, 280},    // Ï
    {0xC391, 26.5f, 0, 320},      // Ñ
    {0xC392, 28.0f, 32, 320},     // Ò
    {0xC394, 29.0f, 64, 320},     // Ô
    {0xC396, 28.0f, 96, 320},     // Ö
    {0xC395, 28.0f, 128, 320},    // Õ
    {0xC592, 32.0f, 160, 320},    // Œ
    {0xC393, 28.0f, 192, 320},    // Ó
    {0xC39A, 26.5f, 224, 320},    // Ú
    {0xC399, 26.0f, 256, 320},    // Ù
    {0xC39B, 26.5f, 288, 320},    // Û
    {0xC39C, 26.5f, 320, 320},    // Ü
    {0xC5B8, 28.5f, 352, 320},    // Ÿ
    {0xC3A0, 26.5f, 0, 360},      // à
    {0xC3A1, 25.5f, 32, 360},     // á
    {0xC3A2, 26.0f, 64, 360},     // â
    {0xC3A4, 26.5f, 96, 360},     // ä
    {0xC3A3, 27.0f, 128, 360},    // ã
    {0xC3A6, 32.0f, 160, 360},    // æ
    {0xC3A7, 29.0f, 192, 360},    // ç
    {0xC3A9, 24.5f, 224, 360},    // é
    {0xC3A8, 24.5f, 256, 360},    // è
    {0xC3AA, 25.0f, 288, 360},    // ê
    {0xC3AB, 23.5f, 320, 360},    // ë
    {0xC3AD, 16.5f, 352, 360},    // í
    {0xC3AC, 16.5f, 384, 360},    // ì
    {0xC3AE, 18.5f, 416, 360},    // î
    {0xC3AF, 19.5f, 448, 360},    // ï
    {0xC3B1, 25.5f, 0, 400},      // ñ
    {0xC3B2, 26.5f, 32, 400},     // ò
    {0xC3B4, 27.5f, 64, 400},     // ô
    {0xC3B6, 26.5f, 96, 400},     // ö
    {0xC3B5, 27.0f, 128, 400},    // õ
    {0xC593, 32.0f, 160, 400},    // œ
    {0xC3B3, 27.0f, 192, 400},    // ó
    {0xE1BA9E, 28.5f, 224, 400},  // ẞ
    {0xC3BA, 27.0f, 256, 400},    // ú
    {0xC3B9, 27.0f, 288, 400},    // ù
    {0xC3BB, 27.5f, 320, 400},    // û
    {0xC3BC, 26.5f, 352, 400},    // ü
    {0xC3BF, 23.5f, 384, 400},    // ÿ
    {0xD090, 31.0f, 0, 0},        // А
    {0xD0B0, 26.5f, 32, 0},       // а
    {0xD091, 30.0f, 64, 0},       // Б
    {0xD0B1, 27.5f, 96, 0},       // б
    {0xD092, 27.5f, 128, 0},      // В
    {0xD0B2, 25.5f, 160, 0},      // в
    {0xD093, 28.0f, 192, 0},      // Г
    {0xD0B3, 25.0f, 224, 0},      // г
    {0xD094, 30.5f, 256, 0},      // Д
    {0xD0B4, 28.0f, 288, 0},      // д
    {0xD095, 25.5f, 320, 0},      // Е
    {0xD0B5, 26.0f, 352, 0},      // е
    {0xD081, 30.0f, 384, 0},      // Ё
    {0xD191, 26.5f, 416, 0},      // ё
    {0xD096, 32.0f, 448, 0},      // Ж
    {0xD0B6, 28.0f, 480, 0},      // ж
    {0xD097, 29.0f, 0, 40},       // З
    {0xD0B7, 25.0f, 32, 40},      // з
    {0xD098, 29.0f, 64, 40},      // И
    {0xD0B8, 28.5f, 96, 40},      // и
    {0xD099, 28.5f, 128, 40},     // Й
    {0xD0B9, 26.5f, 160, 40},     // й
    {0xD09A, 28.5f, 192, 40},     // К
    {0xD0BA, 25.0f, 224, 40},     // к
    {0xD09B, 28.0f, 256, 40},     // Л
    {0xD0BB, 27.0f, 288, 40},     // л
    {0xE280A0, 26.0f, 320, 40},   // †
    {0xD09C, 31.5f, 352, 40},     // М
    {0xD0BC, 29.5f, 384, 40},     // м
    {0xD09D, 29.5f, 416, 40},     // Н
    {0xD0BD, 27.5f, 448, 40},     // н
    {0xD09E, 31.0f, 480, 40},     // О
    {0xD0BE, 27.0f, 0, 80},       // о
    {0xD09F, 26.0f, 32, 80},      // П
    {0xD0BF, 25.0f, 64, 80},      // п
    {0xD0A0, 27.5f, 96, 80},      // Р
    {0xD180, 25.5f, 128, 80},     // р
    {0xD0A1, 30.0f, 160, 80},     // С
    {0xD181, 24.5f, 192, 80},     // с
    {0xD0A2, 28.0f, 224, 80},     // Т
    {0xD182, 25.5f, 256, 80},     // т
    {0xD0A3, 27.5f, 288, 80},     // У
    {0xD183, 26.5f, 320, 80},     // у
    {0xD0A4, 31.5f, 352, 80},     // Ф
    {0xD184, 31.5f, 384, 80},     // ф
    {0xD0A5, 29.0f, 416, 80},     // Х
    {0xD185, 27.5f, 448, 80},     // х
    {0xD0A6, 27.5f, 480, 80},     // Ц
    {0xD186, 28.0f, 0, 120},      // ц
    {0xD0A7, 27.5f, 32, 120},     // Ч
    {0xD187, 22.5f, 64, 120},     // ч
    {0xD0A8, 31.0f, 96, 120},     // Ш
    {0xD188, 29.0f, 128, 120},    // ш
    {0xD0A9, 32.0f, 160, 120},    // Щ
    {0xD189, 29.5f, 192, 120},    // щ
    {0xD0AA, 31.0f, 224, 120},    // Ъ
    {0xD18A, 28.0f, 256, 120},    // ъ
    {0xD0AB, 30.5f, 288, 120},    // Ы
    {0xD18B, 28.0f, 320, 120},    // ы
    {0xD0AC, 27.5f, 352, 120},    // Ь
    {0xD18C, 25.0f, 384, 120},    // ь
    {0xD0AD, 29.5f, 416, 120},    // Э
    {0xD18D, 26.0f, 448, 120},    // э
    {0xD0AE, 32.0f, 480, 120},    // Ю
    {0xD18E, 29.5f, 0, 160},      // ю
    {0xD0AF, 27.5f, 32, 160},     // Я
    {0xD18F, 23.0f, 64, 160},     // я
};

// One colour for each corner of the quad, alpha in the top byte. Corners 0 and 1 are the top edge
// and 2 and 3 the bottom, so a row with two different pairs gives a vertical gradient, while rows
// 0, 8 and 10 are flat.
const uint32_t kColors[11][4] = {
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, {0xFFEBFFFF, 0xFFEBFFFF, 0xFF78E1B4, 0xFF78E1B4},
    {0xFFFFF5F5, 0xFFFFF5F5, 0xFFFA8282, 0xFFFA8282}, {0xFFFFE6C8, 0xFFFFE6C8, 0xFFFFC850, 0xFFFFC850},
    {0xFFEBFFF5, 0xFFEBFFF5, 0xFF64BEC3, 0xFF64BEC3}, {0xFFFFE6C8, 0xFFFFE6C8, 0xFFFF7850, 0xFFFF7850},
    {0xFFF5EBFF, 0xFFF5EBFF, 0xFF9678D2, 0xFF9678D2}, {0xFFEBFFFF, 0xFFEBFFFF, 0xFF78E1B4, 0xFF78E1B4},
    {0xFFFFE6AA, 0xFFFFE6AA, 0xFFFFE6AA, 0xFFFFE6AA}, {0xFFEB785F, 0xFFEB785F, 0xFFF0D27D, 0xFFF0D27D},
    {0xFFFFE682, 0xFFFFE682, 0xFFFFE682, 0xFFFFE682},
};

// The share of the width and height that lies left of and above the position, indexed as column +
// 3 * row. Anchor 5 is {1, 0.5}: the position is the middle of the right edge.
const float kAnchors[9][2] = {{0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 1}, {0.5f, 1}, {1, 1}};
// The share of a line's free width put to its left: 0 left, 1 centred, 2 right; 3 acts like 0.
const float kAlignments[4] = {0.0f, 0.5f, 1.0f, 0.0f};

constexpr int kMaxVertices = BTL::kBtl2DMaxGlyphs * 4;
// Five for each glyph: four corners and the 0xFFFF that cuts the strip before the next one.
constexpr int kIndexCount = BTL::kBtl2DMaxGlyphs * 5;

// Shared by every string: the index list, the vertex array and the font.
uint16_t gIndices[kIndexCount];
// The index list moved up by the batch's vertex count, written anew for each pass of a draw.
uint16_t gShifted[kIndexCount];
SysPrimitiveVertex gVertices[kMaxVertices];
// Counts the living strings; the first one builds the index list and the last one releases the
// font.
int gLiveStrings = 0;
CSysTexObj* gFont = nullptr;
// While set, it is used in place of gFont, which is then neither created nor loaded.
CSysTexObj* gFontOverride = nullptr;
// Means that Init was called, not that the texture was found.
bool gFontBound = false;
bool gFontMissingLogged = false;
CSysPrimitive* gBatcher = nullptr;

// The factor of a table by an index the caller gave; out of range reads 0.
float Anchor(int32_t anchor, int axis) { return anchor >= 0 && anchor < 9 ? kAnchors[anchor][axis] : 0.0f; }
float Alignment(int32_t a) { return a >= 0 && a < 4 ? kAlignments[a] : 0.0f; }

// Codes are the character's UTF-8 bytes read as one number, not Unicode code points. Some Latin
// and Cyrillic glyphs name the same cell, such as 0x41 and 0xD090 at (0, 0), so the picture
// depends on the font texture in use. On a miss the index is left untouched.
const BTL::Btl2DGlyph* FindGlyph(uint32_t code, int* index) {
  for (int i = 0; i < BTL::kBtl2DGlyphCount; ++i) {
    if (kGlyphs[i].code == code) {
      *index = i;
      return &kGlyphs[i];
    }
  }
  return nullptr;
}

// Loads the font on first need. A failed load also sets gFontBound, so it is not tried again until
// the last string has gone, and the missing texture is logged once rather than on each draw.
CSysTexObj* BindFont() {
  if (gFontOverride) return gFontOverride;
  if (!gFontBound) {
    if (!gFont) gFont = new CSysTexObj();
    gFont->Init(BTL::kBtl2DFontTexture, nullptr);
    gFontBound = true;
  }
  if (!gFont->IsValid() && !gFontMissingLogged) {
    DebugPrintf("battle HUD: font texture \"%s\" not found; the HUD texts are not drawn\n", BTL::kBtl2DFontTexture);
    gFontMissingLogged = true;
  }
  return gFont;
}

}  // namespace

const BTL::Btl2DGlyph* BTL::GetBtl2DGlyphTable() { return kGlyphs; }

// A row outside 0-10 gives row 0, plain white.
const uint32_t* BTL::GetBtl2DColorRow(int row) { return kColors[row >= 0 && row < 11 ? row : 0]; }

const uint16_t* BTL::GetBtl2DIndexList() { return gIndices; }

// Null goes back to the system's own batcher.
void BTL::SetBtl2DBatcher(CSysPrimitive* batcher) { gBatcher = batcher; }
CSysPrimitive* BTL::GetBtl2DBatcher() { return gBatcher ? gBatcher : GetSysPrimitive(); }
void BTL::SetBtl2DFontTexture(CSysTexObj* texture) { gFontOverride = texture; }
int BTL::GetBtl2DStringCount() { return gLiveStrings; }

// Reads one character at *pos and moves past it. The lead byte gives the length, and the bytes are
// joined high to low: C3 A9 becomes 0xC3A9, the table's code for that letter. False means stop,
// with *pos and *code unchanged: the end, an invalid lead byte, a sequence cut short or a zero
// byte. Layout ends its loop there, so nothing after such a byte is shown.
bool BTL::DecodeBtl2DChar(const char* text, size_t size, size_t* pos, uint32_t* code) {
  if (*pos >= size) return false;
  const auto lead = static_cast<uint8_t>(text[*pos]);
  size_t n;
  if (lead < 0x80) {
    n = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    n = 4;
  } else {
    return false;
  }
  // The subtraction can't wrap, since *pos < size was checked above.
  if (n > size - *pos) return false;  // cut by the text's end
  uint32_t c = 0;
  for (size_t i = 0; i < n; ++i) c = (c << 8) | static_cast<uint8_t>(text[*pos + i]);
  if (c == 0) return false;
  *pos += n;
  *code = c;
  return true;
}

BTL::CBtl2DString::CBtl2DString() {
  // Glyph j uses vertices 4j to 4j + 3, so the list begins 0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7, 0xFFFF.
  // Entry 4 tells whether it was ever built. Vertex numbers must stay below 0xFFFF, which is taken
  // by the cut.
  if (gLiveStrings++ == 0 || gIndices[4] != 0xFFFF) {
    for (int j = 0; j < kBtl2DMaxGlyphs; ++j) {
      for (int k = 0; k < 4; ++k) gIndices[5 * j + k] = static_cast<uint16_t>(4 * j + k);
      gIndices[5 * j + 4] = 0xFFFF;
    }
  }
  glyphs_.reserve(16);
  lineWidths_.reserve(4);
  Reset();
}

BTL::CBtl2DString::~CBtl2DString() {
  // The CSysTexObj itself is kept for the next binding; only its texture is released. Clearing the
  // log flag lets a font that is still missing be reported again then.
  if (--gLiveStrings == 0 && gFontBound) {
    if (gFont) gFont->Release();
    gFontBound = false;
    gFontMissingLogged = false;
  }
}

// Back to an empty string with default looks. The glyph list and line widths are set to what
// Layout would give for an empty text, which is why dirty_ can be 0.
void BTL::CBtl2DString::Reset() {
  dirty_ = 0;
  priority_ = 0;
  proportional_ = 1;
  italic_ = 0;
  shadow_ = 1;
  clamp_ = 0;
  visible_ = 0;
  clip_[0] = 0;
  clip_[1] = 0;
  clip_[2] = 1280;
  clip_[3] = 720;
  mode_ = 0;
  anchor_ = 0;
  alignment_ = 0;
  colorRow_ = 0;
  text_.clear();
  glyphs_.assign(1, kGlyphEnd);
  width_ = height_ = 0;
  lineWidths_.assign(1, 0.0f);
  position_ = Vec3{0, 0, 0};
  spaceWidth_ = 25.0f;
  slant_ = 20.0f;
  lineShift_ = 0.0f;
  scaleX_ = scaleY_ = 1.0f;
  alpha_ = 1.0f;
}

// Copies the text, so the caller's buffer may go afterwards; null counts as empty.
void BTL::CBtl2DString::SetText(const char* text) {
  text_.assign(text ? text : "");
  dirty_ = 1;
}

// Mode 1 takes the position as screen pixels. Moving a string does not affect its layout, so
// dirty_ is left alone.
void BTL::CBtl2DString::SetPosition(float x, float y) {
  position_ = Vec3{x, y, 0};
  mode_ = 1;
}

// Mode 0 keeps a world point, which Draw projects anew each time, so the text follows the camera.
void BTL::CBtl2DString::SetWorldPosition(float x, float y, float z) {
  position_ = Vec3{x, y, z};
  mode_ = 0;
}

// The last two values are a size, not the right and bottom edges.
void BTL::CBtl2DString::SetClipRect(float x, float y, float width, float height) {
  clip_[0] = x;
  clip_[1] = y;
  clip_[2] = width;
  clip_[3] = height;
}

// Only a real change costs a new layout, so this can be called every frame.
void BTL::CBtl2DString::SetProportionalSpacing(bool on) {
  if (proportional_ != (on ? 1 : 0)) dirty_ = 1;
  proportional_ = on ? 1 : 0;
}

void BTL::CBtl2DString::SetItalic(bool on) {
  if (italic_ != (on ? 1 : 0)) dirty_ = 1;
  italic_ = on ? 1 : 0;
}

void BTL::CBtl2DString::SetSlant(float slant) {
  if (slant_ != slant) dirty_ = 1;
  slant_ = slant;
}

// The shadow adds 2 to each character's advance and so alters the measured width.
void BTL::CBtl2DString::SetShadow(bool on) {
  shadow_ = on ? 1 : 0;
  dirty_ = 1;
}

void BTL::CBtl2DString::SetLineShift(float shift) {
  lineShift_ = shift;
  dirty_ = 1;
}

// Measures the text and turns it into glyph indices and marker codes in one byte array, so the
// table must stay smaller than the lowest marker. Sizes are unscaled; Draw applies the scale. With
// the shadow on, "AB" is 31 + 2 + 29.5 + 2 = 64.5 wide.
void BTL::CBtl2DString::Layout() {
  glyphs_.clear();
  lineWidths_.clear();
  width_ = height_ = 0;
  float x = 0;
  int line = 0;
  bool empty = true;
  int drawn = 0;
  const float extra = shadow_ ? 2.0f : 0.0f;
  size_t pos = 0;
  uint32_t code = 0;
  while (DecodeBtl2DChar(text_.data(), text_.size(), &pos, &code)) {
    if (code == 10) {
      glyphs_.push_back(kGlyphLineBreak);
      // A line without a visible character or space still takes up height. In italics a filled
      // line is wider by the slant, because the top of its last glyph leans out to the right.
      if (empty) {
        height_ += kBtl2DLineHeight + extra;
      } else if (italic_) {
        x += slant_;
      }
      lineWidths_.push_back(x);
      x += float(line) * lineShift_;
      width_ = std::max(width_, x);
      ++line;
      x = 0;
      empty = true;
      continue;
    }
    if (code == 32) {
      glyphs_.push_back(kGlyphSpace);
      x += proportional_ ? spaceWidth_ : 0.0f;
    } else {
      int index = 0;
      const Btl2DGlyph* g = FindGlyph(code, &index);
      if (!g) continue;  // outside the glyph set: dropped without a gap
      // Glyphs are capped to fit the shared vertex array, and the rest of the text is dropped.
      // Spaces and line feeds don't count, as they use no vertices.
      if (drawn == kBtl2DMaxGlyphs) break;
      ++drawn;
      glyphs_.push_back(static_cast<uint8_t>(index));
      x += proportional_ ? g->advance : 0.0f;
    }
    x += extra;
    // The line gets its height from its first character. A dropped character never reaches this
    // point, so a line made of nothing else counts as empty.
    if (empty) {
      height_ += kBtl2DLineHeight;
      empty = false;
    }
  }
  glyphs_.push_back(kGlyphEnd);
  // A text that ends in a line feed ends with an empty line, which takes
  // its height like any other empty line.
  if (empty && line > 0) height_ += kBtl2DLineHeight + extra;
  // The last line has no line feed to close it, so the slant, the stored width and the maximum are
  // repeated here.
  if (!empty && italic_) x += slant_;
  lineWidths_.push_back(x);
  x += float(line) * lineShift_;
  width_ = std::max(width_, x);
  dirty_ = 0;
}

// Lays the text out first if needed, so it is right straight after SetText. The result does not
// include the scale.
float BTL::CBtl2DString::GetWidth() {
  if (dirty_) Layout();
  return width_;
}

float BTL::CBtl2DString::GetHeight() {
  if (dirty_) Layout();
  return height_;
}

// Places the string, builds one quad for each glyph and submits them, with the shadow as a first
// pass under the text. Returning early for an empty text leaves visible_ as it was.
void BTL::CBtl2DString::Draw() {
  CSysTexObj* font = BindFont();
  if (dirty_) Layout();
  if (glyphs_.empty() || glyphs_[0] == kGlyphEnd) return;

  const uint32_t* row = GetBtl2DColorRow(colorRow_);
  uint32_t text[4], shade[4];
  // The shadow is black with half the text's alpha. A row alpha of 255 at alpha_ 0.5 gives 127.5,
  // cut to 127 for the text and 63 for the shadow.
  for (int k = 0; k < 4; ++k) {
    // fmax/fmin: an alpha that is not a number counts as 0.
    const float a = std::fmin(std::fmax(float(row[k] >> 24) * alpha_, 0.0f), 255.0f);
    text[k] = (uint32_t(a) << 24) | (row[k] & 0xFFFFFFu);
    shade[k] = uint32_t(std::trunc(a) * 0.5f) << 24;
  }

  Vec3 p = position_;
  if (mode_ == 0) {
    Vec3 s{};
    WorldToScreen(&s, &position_);
    // A point behind the camera is not drawn. Clearing visible_ also turns clamping off until the
    // string has been inside the rectangle again.
    if (s.z < 0) {
      visible_ = 0;
      return;
    }
    p = s;
  }
  // Moves from the anchor point to the top left corner: 200 wide at scale 1 with anchor 4 and p.x
  // 640 starts at 540.
  float x = p.x - width_ * scaleX_ * Anchor(anchor_, 0);
  float y = p.y - height_ * scaleY_ * Anchor(anchor_, 1);
  // visible_ still holds the previous draw's result here. A string that was inside is held at the
  // edge, so x -30 becomes 0 with the default rectangle; one that was outside is not pulled in.
  if (clamp_ && visible_) {
    if (x < clip_[0]) x = clip_[0];
    if (x > clip_[0] + clip_[2]) x = clip_[0] + clip_[2] - width_;
    if (y < clip_[1]) y = clip_[1];
    if (y > clip_[1] + clip_[3]) y = clip_[1] + clip_[3] - height_;
  }
  // Tests the top left corner only, and the result serves the next draw's clamping; it does not
  // stop the drawing below.
  visible_ = (clip_[0] <= x && x <= clip_[0] + clip_[2] && clip_[1] <= y && y <= clip_[1] + clip_[3]) ? 1 : 0;

  const float extra = shadow_ ? 2.0f : 0.0f;
  const float align = Alignment(alignment_);
  auto lineWidth = [&](size_t n) { return n < lineWidths_.size() ? lineWidths_[n] : 0.0f; };
  // A line of 120 in a text 200 wide, centred, starts 80 * 0.5 = 40 further right. The 2 pixels of
  // extra place the shadow pass; the text pass takes them off again and lands exactly on x and y.
  float px = x + (width_ - lineWidth(0)) * align + extra;
  float py = y + extra;
  int n = 0;  // vertices
  size_t line = 0;
  for (uint8_t c : glyphs_) {
    if (c == kGlyphEnd) break;
    if (c == kGlyphLineBreak) {
      ++line;
      // The pen starts again from x with this line's own free width and shift. With the shadow on,
      // lines lie 2 pixels further apart.
      px = float(line) * lineShift_ + x + (width_ - lineWidth(line)) * align + extra;
      py = float(line) * kBtl2DLineHeight + y + float(line + 1) * extra;
      continue;
    }
    if (c == kGlyphSpace) {
      px += (proportional_ ? spaceWidth_ * scaleX_ : 0.0f) + extra;
      continue;
    }
    if (n + 4 > kMaxVertices) break;
    const Btl2DGlyph& g = kGlyphs[c];
    // Corners run top left, top right, bottom left, bottom right, the order a strip needs for a
    // quad. Italics move only the top two to the right.
    for (int k = 0; k < 4; ++k) {
      const float cx = float(k & 1), cy = float(k >> 1);
      SysPrimitiveVertex& v = gVertices[n + k];
      v.x = px + g.advance * scaleX_ * cx + ((italic_ && cy == 0) ? scaleY_ * slant_ : 0.0f);
      v.y = py + kBtl2DLineHeight * scaleY_ * cy;
      v.z = 0;
      v.color = shadow_ ? shade[k] : text[k];
      // Texel positions on a 512 x 512 sheet: B starts at 32 and is 29.5 wide, so u runs from
      // 0.0625 to about 0.120.
      v.u = (g.advance * cx + g.u) / 512.0f;
      v.v = (kBtl2DLineHeight * cy + g.v) / 512.0f;
      v.w = 0;
      v.unused = 0;
    }
    n += 4;
    px += (proportional_ ? g.advance * scaleX_ : 0.0f) + extra;
  }
  // Reached with nothing to draw when the text holds only spaces and line feeds.
  if (n == 0) return;

  CSysPrimitive* batch = GetBtl2DBatcher();
  // Five indices for each glyph, less the cut after the last: 2 glyphs have 8 vertices and 9
  // indices.
  const int m = n + n / 4 - 1;
  // Indices count from the start of the batch, so each pass adds the vertices already there: with
  // 8 present, index 4 becomes 12. The cut value must stay 0xFFFF and is not shifted.
  auto add = [&]() {
    const int base = batch->GetVertexCount();
    for (int i = 0; i < m; ++i) gShifted[i] = gIndices[i] == 0xFFFF ? 0xFFFF : uint16_t(gIndices[i] + base);
    batch->AddVerticesIndexed(gVertices, n, gShifted, m);
  };
  batch->Begin(CSysPrimitive::kTriangleStrip);
  add();
  if (shadow_) {
    // The text pass starts a strip of its own: without the cut the strip
    // would run on from the shadow's last glyph to the text's first one,
    // drawing two slivers across the whole line.
    const uint16_t cut = 0xFFFF;
    batch->AddVerticesIndexed(nullptr, 0, &cut, 1);
    // The text pass reuses the shadow's vertices, moved 2 pixels up and left and given the row's
    // corner colours. It is added second so that it lies over the shadow.
    for (int i = 0; i < n; ++i) {
      gVertices[i].x -= 2.0f;
      gVertices[i].y -= 2.0f;
      gVertices[i].color = text[i & 3];
    }
    add();
  }
  // Both passes go out in one Draw, so shadow and text share the font texture and priority_.
  batch->SetTexture(font, nullptr);
  batch->SetMatrix(nullptr);
  batch->Draw(1, priority_, 0, 0);
}
