// Glyph rendering with FreeType for the font writer.
#include "tools/font_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <map>

#include "tools/dds_writer.h"

namespace tools {

// Owns the FreeType handles. Faces are released before the library they belong to, and a null
// library, as after a failed start, is skipped.
struct GlyphRenderer::Faces {
  FT_Library library = nullptr;
  std::vector<FT_Face> faces;
  ~Faces() {
    for (FT_Face f : faces) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }
};

std::vector<std::string> DemoFontFiles() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

// Accepts exactly one UTF-8 sequence. Empty text, a wrong lead or continuation byte, or any
// missing or extra byte gives 0xFFFFFFFF.
uint32_t DecodeCodePoint(std::string_view s) {
  constexpr uint32_t kBad = 0xFFFFFFFF;
  if (s.empty()) return kBad;
  const auto b = [&](size_t i) { return uint32_t(uint8_t(s[i])); };
  size_t n = b(0) < 0x80 ? 1 : (b(0) & 0xE0) == 0xC0 ? 2 : (b(0) & 0xF0) == 0xE0 ? 3 : (b(0) & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || s.size() != n) return kBad;
  // The mask strips the length bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F,
  // leaving 2; the loop then makes 0x82 and 0x20AC.
  uint32_t cp = n == 1 ? b(0) : b(0) & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return kBad;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  return cp;
}

GlyphRenderer::GlyphRenderer(std::unique_ptr<Faces> faces) : faces_(std::move(faces)) {}
// Defaulted here, where Faces is complete, because unique_ptr needs the full type to delete it. A
// moved-from renderer holds no faces and may only be assigned to or destroyed.
GlyphRenderer::GlyphRenderer(GlyphRenderer&&) noexcept = default;
GlyphRenderer& GlyphRenderer::operator=(GlyphRenderer&&) noexcept = default;
GlyphRenderer::~GlyphRenderer() = default;

// On each error return the local Faces object goes out of scope and releases whatever was opened
// so far. One bad font fails the whole call.
base::Result<GlyphRenderer> GlyphRenderer::Open(const std::vector<std::string>& fontFiles) {
  auto faces = std::make_unique<Faces>();
  if (FT_Error e = FT_Init_FreeType(&faces->library))
    return base::Error{"FreeType does not start (error " + std::to_string(e) + ")", 0, {}};
  for (const std::string& file : fontFiles) {
    FT_Face face = nullptr;
    if (FT_Error e = FT_New_Face(faces->library, file.c_str(), 0, &face))
      return base::Error{"font does not open (FreeType error " + std::to_string(e) + ")", 0, file};
    // Stored before sizing, so that a sizing error still frees the face.
    faces->faces.push_back(face);
    if (FT_Error e = FT_Set_Pixel_Sizes(face, kGlyphBox, kGlyphBox))
      return base::Error{"font cannot be sized (FreeType error " + std::to_string(e) + ")", 0, file};
  }
  return GlyphRenderer(std::move(faces));
}

// The order of the font files is the priority: the first face with the character wins. Glyph index
// 0 is FreeType's missing glyph, hence the test.
int GlyphRenderer::FaceOf(uint32_t codePoint) const {
  for (size_t i = 0; i < faces_->faces.size(); ++i)
    if (FT_Get_Char_Index(faces_->faces[i], codePoint) != 0) return int(i);
  return -1;
}

uint16_t GlyphRenderer::Advance(int face, uint32_t codePoint) const {
  if (face < 0 || size_t(face) >= faces_->faces.size()) return 0;
  FT_Face f = faces_->faces[size_t(face)];
  FT_Fixed units = 0;
  // Unscaled loading returns font design units, which the division below turns into pixels of
  // kGlyphBox. Adding half an em first rounds to the nearest pixel: half an em of advance gives
  // half the box.
  if (FT_Get_Advance(f, FT_Get_Char_Index(f, codePoint), FT_LOAD_NO_SCALE, &units) != 0) return 0;
  const int64_t em = f->units_per_EM ? f->units_per_EM : 2048;
  return uint16_t(std::min<int64_t>((int64_t(units) * kGlyphBox + em / 2) / em, 0xFFFF));
}

// A bad face index, a failed load or a bitmap that is not 8-bit gray yields a blank cell, not an
// error. Loading overwrites the face's single glyph slot, so despite being const this must not run
// on two threads for one renderer.
std::vector<uint8_t> GlyphRenderer::RenderCell(int face, uint32_t codePoint) const {
  std::vector<uint8_t> cell(size_t(kGlyphCell) * kGlyphCell, 0);
  if (face < 0 || size_t(face) >= faces_->faces.size()) return cell;
  FT_Face f = faces_->faces[size_t(face)];
  if (FT_Load_Char(f, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return cell;
  const FT_Bitmap& bm = f->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return cell;
  // bitmap_top counts upwards from the baseline while cell rows count downwards, so a value of 10
  // starts the glyph ten rows above kGlyphBaseline.
  const int left = f->glyph->bitmap_left, top = int(kGlyphBaseline) - f->glyph->bitmap_top;
  for (int y = 0; y < int(bm.rows); ++y) {
    const int cy = top + y;
    // Pixels outside the cell are dropped, so a large glyph is cut off rather than spilling into
    // its neighbours.
    if (cy < 0 || cy >= int(kGlyphCell)) continue;
    for (int x = 0; x < int(bm.width); ++x) {
      const int cx = left + x;
      if (cx < 0 || cx >= int(kGlyphCell)) continue;
      // Rows are stepped by pitch, which can differ from the width and is signed.
      cell[size_t(cy) * kGlyphCell + size_t(cx)] = bm.buffer[ptrdiff_t(y) * bm.pitch + x];
    }
  }
  return cell;
}

base::Result<FontSet> RenderFontSet(const GlyphRenderer& renderer, const std::vector<std::string>& characters) {
  // The map drops repeated characters and makes the glyph list ascend by packed code.
  std::map<uint32_t, std::string> byCode;  // packed code -> character
  for (const char* c : {"_", " "}) byCode[PackCharCode(c)] = c;
  for (const std::string& c : characters) byCode[PackCharCode(c)] = c;
  FontSet set;
  // Rounds up, so a partly filled last slice is still allocated.
  set.slices = std::max<uint32_t>(1, uint32_t((byCode.size() + kCellsPerSlice - 1) / kCellsPerSlice));
  set.texels.assign(size_t(set.slices) * kFontSlice * kFontSlice * 4, 0);
  for (const auto& [code, character] : byCode) {
    const uint32_t cp = DecodeCodePoint(character);
    const int face = cp == 0xFFFFFFFF ? -1 : renderer.FaceOf(cp);
    if (face < 0) return base::Error{"no font holds the character \"" + character + "\"", 0, {}};
    const uint32_t n = uint32_t(set.glyphs.size());
    set.glyphs.push_back({code, uint16_t(n), renderer.Advance(face, cp)});
    const std::vector<uint8_t> cell = renderer.RenderCell(face, cp);
    // Cells fill a slice in rows of 16: glyph 37 sits in column 5 of row 2.
    const size_t slice = n / kCellsPerSlice, x0 = (n % 16) * kGlyphCell, y0 = (n / 16 % 16) * kGlyphCell;
    for (size_t y = 0; y < kGlyphCell; ++y)
      for (size_t x = 0; x < kGlyphCell; ++x) {
        // Slices lie one after another, as if stacked in one tall image kFontSlice wide.
        uint8_t* t = &set.texels[((slice * kFontSlice + y0 + y) * kFontSlice + x0 + x) * 4];
        // Colour is white throughout, even in empty cells; only alpha carries the glyph's
        // coverage.
        t[0] = t[1] = t[2] = 0xFF;
        t[3] = cell[y * kGlyphCell + x];
      }
  }
  return set;
}

TextureBlockFiles FontTextureFiles(const FontSet& set, const std::string& label) {
  DdsDesc desc = DdsBgra32(kFontSlice, kFontSlice, 1);
  desc.flags |= 0x800000;  // depth
  // The depth must match the slice count used to size the texels, since they are passed on as one
  // block.
  desc.depth = set.slices;
  desc.caps2 = 0x200000;  // volume
  TextureBlockDesc block;
  block.volumes.push_back({label, kFontSlice, kFontSlice, 1, WriteDds(desc, set.texels)});
  return WriteTextureBlock(block);
}

}  // namespace tools
