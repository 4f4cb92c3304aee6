// The battle's bitmap text sprite: a UTF-8 string laid out with the battle
// font (198 glyphs on one 512 x 512 texture, cells 36 texels high) and drawn
// as textured quads through the 2D primitive batcher. It knows only its
// glyphs, spaces and line feeds. Layout runs when a setter marked the text
// dirty; drawing reuses one shared vertex array and one index list, so a
// steady frame allocates nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "gfx/device/front/sys_primitive.h"

class CSysTexObj;

namespace BTL {

struct Btl2DGlyph {
  uint32_t code;  // the character's UTF-8 bytes packed big-endian
  float advance;
  float u, v;
};
constexpr int kBtl2DGlyphCount = 198;
const Btl2DGlyph* GetBtl2DGlyphTable();
// The glyph list codes beyond the table.
constexpr uint8_t kGlyphLineBreak = 198;
constexpr uint8_t kGlyphSpace = 199;
constexpr uint8_t kGlyphEnd = 200;
// Glyphs a text lays out and draws at most (the shared vertex array's room).
constexpr int kBtl2DMaxGlyphs = 128;
constexpr float kBtl2DLineHeight = 36.0f;
constexpr const char* kBtl2DFontTexture = "U_MENUBTLFONT00";

// Corner colours of a colour row: top-left, top-right, bottom-left,
// bottom-right (ARGB).
const uint32_t* GetBtl2DColorRow(int row);

// Decodes the character at text[*pos] (a lead byte of 1-4 bytes); false at
// the text's end, at a code 0, at a lead byte no sequence starts with, or
// when the text ends inside the sequence. On success *code holds the bytes
// packed big-endian and *pos moves past them.
bool DecodeBtl2DChar(const char* text, size_t size, size_t* pos, uint32_t* code);

class CBtl2DString {
 public:
  CBtl2DString();
  ~CBtl2DString();
  CBtl2DString(const CBtl2DString&) = delete;
  CBtl2DString& operator=(const CBtl2DString&) = delete;

  void Reset();
  void SetText(const char* text);
  void SetAnchorPoint(int32_t anchor) { anchor_ = anchor; }
  void SetLineAlignment(int32_t alignment) { alignment_ = alignment; }
  void SetColorRow(int32_t row) { colorRow_ = row; }
  void SetPosition(float x, float y);
  void SetPositionPoint(const float* xy) { SetPosition(xy[0], xy[1]); }
  void SetPositionVec(const float* xy) { SetPosition(xy[0], xy[1]); }
  void SetWorldPosition(float x, float y, float z);
  void SetWorldPositionVec(const float* xyz) { SetWorldPosition(xyz[0], xyz[1], xyz[2]); }
  void EnableClamp(bool on) { clamp_ = on ? 1 : 0; }
  void SetClipRect(float x, float y, float width, float height);
  void SetProportionalSpacing(bool on);
  void SetItalic(bool on);
  void SetSlant(float slant);
  void SetShadow(bool on);
  void SetLineShift(float shift);
  void SetSpaceWidth(float width) { spaceWidth_ = width; }
  void SetScaleXY(float x, float y) {
    scaleX_ = x;
    scaleY_ = y;
  }
  void SetUniformScale(float s) { SetScaleXY(s, s); }
  void SetAlpha(float alpha) { alpha_ = alpha; }

  void Layout();
  float GetWidth();
  float GetHeight();
  // Posts the text into render list 1 with its draw priority; call from a
  // draw phase.
  void Draw();

  const std::string& GetText() const { return text_; }
  const std::vector<uint8_t>& GetGlyphs() const { return glyphs_; }
  const std::vector<float>& GetLineWidths() const { return lineWidths_; }
  bool IsVisible() const { return visible_ != 0; }
  bool IsDirty() const { return dirty_ != 0; }
  float GetX() const { return position_.x; }
  float GetY() const { return position_.y; }
  float GetSlant() const { return slant_; }
  float GetAlpha() const { return alpha_; }
  float GetScaleY() const { return scaleY_; }
  int32_t GetColorRow() const { return colorRow_; }
  int32_t GetAnchorPoint() const { return anchor_; }

 private:
  int32_t dirty_ = 0;
  int32_t priority_ = 0;
  int32_t proportional_ = 1;
  int32_t italic_ = 0;
  int32_t shadow_ = 1;
  int32_t clamp_ = 0;
  int32_t visible_ = 0;
  float clip_[4] = {0, 0, 1280, 720};
  int32_t mode_ = 0;
  int32_t anchor_ = 0;
  int32_t alignment_ = 0;
  int32_t colorRow_ = 0;
  std::string text_;
  std::vector<uint8_t> glyphs_;
  float width_ = 0, height_ = 0;
  std::vector<float> lineWidths_;
  Vec3 position_{0, 0, 0};
  float spaceWidth_ = 25.0f;
  float slant_ = 20.0f;
  float lineShift_ = 0.0f;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
  float alpha_ = 1.0f;
};

// Where the texts go: the process-wide batcher unless one is set (tests,
// benchmarks); null restores the default.
void SetBtl2DBatcher(CSysPrimitive* batcher);
CSysPrimitive* GetBtl2DBatcher();
// The font texture the texts bind; a test may set its own (null restores
// binding by name on the next draw).
void SetBtl2DFontTexture(CSysTexObj* texture);
// The live strings (the font is released when the last one goes).
int GetBtl2DStringCount();
// The shared index list (640 entries: 4j .. 4j + 3 and 0xFFFF per glyph j).
const uint16_t* GetBtl2DIndexList();

}  // namespace BTL
