// The font writer: glyph cells rendered with FreeType from system fonts into
// "VFNT" glyph maps and volume font textures. A cell is 64 x 64 texels; the
// glyph box is its top-left 60 x 60, one em high, with the baseline at row
// kGlyphBaseline. Slices are 1024 x 1024 texels of 16 x 16 cells; cell n lies
// in slice n / 256, column n mod 16, row (n / 16) mod 16. Texels are white
// with the glyph's coverage as alpha. Advances are the fonts' own advance
// widths in font units scaled to the 60-texel box, rounded to nearest.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/text_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools {

constexpr uint32_t kGlyphBox = 60;
constexpr uint32_t kGlyphCell = 64;
constexpr uint32_t kGlyphBaseline = 48;
constexpr uint32_t kFontSlice = 1024;
constexpr uint32_t kCellsPerSlice = 256;

// The fonts the demo data renders from: Latin and Cyrillic from DejaVu Sans,
// kana, Han and Hangul from WenQuanYi Micro Hei (both installed by
// scripts/deps).
std::vector<std::string> DemoFontFiles();

// The code point of one UTF-8 character; 0xFFFFFFFF when it is not one.
uint32_t DecodeCodePoint(std::string_view utf8);

// FreeType faces of font files, searched in the order given.
class GlyphRenderer {
 public:
  // Nothing (with the file and FreeType's reason) when a font cannot be
  // opened.
  static base::Result<GlyphRenderer> Open(const std::vector<std::string>& fontFiles);
  GlyphRenderer(GlyphRenderer&&) noexcept;
  GlyphRenderer& operator=(GlyphRenderer&&) noexcept;
  ~GlyphRenderer();

  // The first face holding the character, -1 when none does.
  int FaceOf(uint32_t codePoint) const;
  // The advance width in texels of the 60-texel box.
  uint16_t Advance(int face, uint32_t codePoint) const;
  // The cell's 64 x 64 coverage values, row by row.
  std::vector<uint8_t> RenderCell(int face, uint32_t codePoint) const;

 private:
  struct Faces;
  explicit GlyphRenderer(std::unique_ptr<Faces> faces);
  std::unique_ptr<Faces> faces_;
};

struct FontSet {
  std::vector<GlyphMapEntry> glyphs;  // ascending by packed code
  uint32_t slices = 0;
  Bytes texels;  // BGRA, slices x 1024 x 1024 texels
};
// The glyphs of the given characters (whole UTF-8 characters, any order,
// repeats allowed) and of "_" and " ", cells in code order; a character that
// no face holds is an error naming it.
base::Result<FontSet> RenderFontSet(const GlyphRenderer& renderer, const std::vector<std::string>& characters);
// The volume texture of a set as a texture block with one record.
TextureBlockFiles FontTextureFiles(const FontSet& set, const std::string& label);

}  // namespace tools
