// The bitmap fonts: twelve font sets (a volume texture of 64 x 64 glyph
// cells, 16 x 16 cells to a 1024 x 1024 slice, and a "VFNT" glyph map from
// character code to cell and advance) and the three icon textures that text
// embeds. One set is current, chosen from the text language and the font
// option; a fallback mode searches four sets per row in a fixed order.
//
// Glyph maps are outside input: a map whose entries do not fit its file or
// whose codes are not ascending is refused, and the row keeps its glyphs. A
// font texture that does not load leaves its row without texture.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"
#include "gfx/device/texture/texture_dictionary.h"

// One glyph of a map: the character's packed UTF-8 bytes, its cell and its
// advance in texels of the 60-texel glyph box.
struct FontGlyph {
  uint32_t code = 0;
  uint32_t cell = 0;
  uint32_t advance = 0;
};

namespace ui::text::font {
constexpr int kFontRows = 12;
constexpr int kIconTextures = 3;
constexpr uint32_t kDefaultGlyphCode = 95;  // "_"
constexpr size_t kGlyphMapHeader = 32;
constexpr int kCellSize = 64;
constexpr int kSliceCells = 16;  // per side

struct FontRow {
  const char* header;
  const char* data;
  const char* label;
  const char* glyphMap;
  std::array<int, 4> fallback;
};
const FontRow& FontRowInfo(int row);
// Font option (0..2) plus 0 for JPN, 3 for KOR, 9 for ZHT, 6 otherwise.
int FontRowOf(int language, int option);
// The glyphs of a "VFNT" map of `size` bytes, in file order.
base::Result<std::vector<FontGlyph>> ReadGlyphMap(const uint8_t* data, size_t size);
// Where cell n lies: slice n / 256, column n mod 16, row (n / 16) mod 16.
struct CellPlace {
  uint32_t slice, x, y;  // x and y in texels
};
constexpr CellPlace PlaceOfCell(uint32_t cell) {
  return {cell / 256, (cell % 16) * kCellSize, ((cell / 16) % 16) * kCellSize};
}
}  // namespace ui::text::font

class CFontManager {
 public:
  CFontManager() = default;
  virtual ~CFontManager();
  CFontManager(const CFontManager&) = delete;
  CFontManager& operator=(const CFontManager&) = delete;

  void Init();
  void Term();
  void LoadFontTexture(const char* header, const char* data, const char* label, int row);
  // Loads a "VFNT" map (path under "sim:/") into the row; false, with the row
  // keeping its glyphs, when the map is missing or refused.
  bool LoadGlyphMap(const char* path, int row);
  // The same from bytes, with the reason of a refusal.
  base::Status LoadGlyphMapBytes(const uint8_t* data, size_t size, int row);
  void SetFontLanguage(int row);
  const FontGlyph* FindGlyph(uint32_t code, bool useDefault, int* outSet) const;
  void SetDefaultGlyph(uint32_t code);
  void ReleaseTextures();
  void LoadFallbackSets();
  void ReleaseOtherSets();

  int GetCurrentRow() const { return currentRow_; }
  bool IsFallbackMode() const { return fallback_; }
  const FontGlyph* GetDefaultGlyph() const { return defaultGlyph_; }
  const std::vector<FontGlyph>& GetGlyphs(int row) const { return glyphs_[size_t(row)]; }
  // The row's texture reference, bound when its texture loaded.
  CSysTexObj& GetFontTexture(int row) { return fontTextures_[size_t(row)]; }
  bool HasFontTexture(int row) const { return fontTextureLoaded_[size_t(row)]; }
  CSysTexDic& GetFontDictionary(int row) { return fontDics_[size_t(row)]; }
  CSysTexObj& GetIconTexture(int icon) { return iconTextures_[size_t(icon)]; }
  bool HasIconTexture(int icon) const { return iconLoaded_[size_t(icon)]; }

 private:
  void LoadRow(int row);
  void ReleaseRowTexture(int row);
  void RefreshDefaultGlyph();

  std::array<CSysTexDic, ui::text::font::kFontRows> fontDics_;
  std::array<CSysTexObj, ui::text::font::kFontRows> fontTextures_;
  std::array<bool, ui::text::font::kFontRows> fontTextureLoaded_{};
  std::array<CSysTexDic, ui::text::font::kIconTextures> iconDics_;
  std::array<CSysTexObj, ui::text::font::kIconTextures> iconTextures_;
  std::array<bool, ui::text::font::kIconTextures> iconLoaded_{};
  bool fallback_ = false;
  int currentRow_ = -1;
  // The row's glyph for a code below kDirectCodes, straight by code (its
  // index in glyphs_, -1 for none): most text never needs the search.
  static constexpr uint32_t kDirectCodes = 256;
  const FontGlyph* FindInRow(int row, uint32_t code) const;
  std::array<std::vector<FontGlyph>, ui::text::font::kFontRows> glyphs_;
  std::array<std::array<int32_t, kDirectCodes>, ui::text::font::kFontRows> directIndex_ = MakeEmptyIndex();
  static std::array<std::array<int32_t, kDirectCodes>, ui::text::font::kFontRows> MakeEmptyIndex();
  uint32_t defaultCode_ = ui::text::font::kDefaultGlyphCode;
  const FontGlyph* defaultGlyph_ = nullptr;
};

CFontManager& GetFontManager();
void InitFontManager();
void TermFontManager();
void SetFontLanguage(int row);
bool LoadGlyphMap(const char* path, int row);
const FontGlyph* FindGlyph(uint32_t code, bool useDefault, int* outSet);
