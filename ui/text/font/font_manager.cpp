/*
 * Keeps the glyph maps and textures of twelve font rows, plus the button icon textures, behind one
 * shared manager. Init loads the icons and row 0; SetFontLanguage then swaps the current row, and
 * LoadFallbackSets adds the rows listed as its fallbacks. Lookups go from FindGlyph to FindInRow,
 * which uses a direct index for low codes and a binary search for the rest. Releasing a row drops
 * only its texture and dictionary, while its glyph map stays. The cached default glyph points into
 * the current row's map, so it is looked up again whenever a map or the current row changes.
 */
#include "ui/text/font/font_manager.h"

#include <cstring>
#include <string>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

namespace {

using namespace ui::text::font;

// The position in this table is the row number. Each fallback list starts with the row itself, so
// the current font is searched first and is reloaded along with its fallbacks. The entries are
// used as indices without a check, so they must stay within 0 to 11.
constexpr FontRow kRows[kFontRows] = {
    {"sim:/UI/FontTex00.txm", "sim:/UI/FontTex00.txv", "FONTTEX00", "UI/FontTex00.vfn", {0, 6, 11, 4}},
    {"sim:/UI/FontTex01.txm", "sim:/UI/FontTex01.txv", "FONTTEX01", "UI/FontTex01.vfn", {1, 7, 10, 4}},
    {"sim:/UI/FontTex02.txm", "sim:/UI/FontTex02.txv", "FONTTEX02", "UI/FontTex02.vfn", {2, 8, 11, 4}},
    {"sim:/UI/FontTex03.txm", "sim:/UI/FontTex03.txv", "FONTTEX03", "UI/FontTex03.vfn", {3, 1, 6, 9}},
    {"sim:/UI/FontTex04.txm", "sim:/UI/FontTex04.txv", "FONTTEX04", "UI/FontTex04.vfn", {4, 1, 7, 10}},
    {"sim:/UI/FontTex05.txm", "sim:/UI/FontTex05.txv", "FONTTEX05", "UI/FontTex05.vfn", {5, 1, 7, 9}},
    {"sim:/UI/FontTex10.txm", "sim:/UI/FontTex10.txv", "FONTTEX10", "UI/FontTex10.vfn", {6, 1, 10, 4}},
    {"sim:/UI/FontTex11.txm", "sim:/UI/FontTex11.txv", "FONTTEX11", "UI/FontTex11.vfn", {7, 1, 10, 4}},
    {"sim:/UI/FontTex12.txm", "sim:/UI/FontTex12.txv", "FONTTEX12", "UI/FontTex12.vfn", {8, 1, 11, 4}},
    {"sim:/UI/FontTex13.txm", "sim:/UI/FontTex13.txv", "FONTTEX13", "UI/FontTex13.vfn", {9, 1, 7, 5}},
    {"sim:/UI/FontTex14.txm", "sim:/UI/FontTex14.txv", "FONTTEX14", "UI/FontTex14.vfn", {10, 1, 7, 4}},
    {"sim:/UI/FontTex15.txm", "sim:/UI/FontTex15.txv", "FONTTEX15", "UI/FontTex15.vfn", {11, 0, 8, 5}},
};

struct IconFiles {
  const char* header;
  const char* data;
  const char* label;
};
constexpr IconFiles kIcons[kIconTextures] = {
    {"sim:/UI/IconBtn360.txm", "sim:/UI/IconBtn360.txv", "U_ICONBTN36000"},
    {"sim:/UI/IconBtnPS3.txm", "sim:/UI/IconBtnPS3.txv", "U_ICONBTNPS300"},
    {"sim:/UI/VRAXFONTPC.txm", "sim:/UI/VRAXFONTPC.txv", "U_VRAXFONTPC"},
};

// Binary search that needs ascending codes, which ReadGlyphMap enforces. With codes 32, 33, 65 and
// 66, looking for 65 tries index 1, then finds it at index 2. If a code occurs twice, either glyph
// may be returned.
const FontGlyph* Search(const std::vector<FontGlyph>& glyphs, uint32_t code) {
  // Sets that cannot hold the code are skipped without a search.
  if (glyphs.empty() || code < glyphs.front().code || code > glyphs.back().code) return nullptr;
  int64_t low = 0, high = int64_t(glyphs.size()) - 1;
  while (high >= low) {
    const int64_t mid = (low + high) / 2;
    const uint32_t at = glyphs[size_t(mid)].code;
    if (code < at)
      high = mid - 1;
    else if (code > at)
      low = mid + 1;
    else
      return &glyphs[size_t(mid)];
  }
  return nullptr;
}

bool ValidRow(int row) { return row >= 0 && row < kFontRows; }

}  // namespace

// A row outside the table gets row 0's entry, so the reference is always valid.
const FontRow& ui::text::font::FontRowInfo(int row) { return kRows[ValidRow(row) ? row : 0]; }

int ui::text::font::FontRowOf(int language, int option) {
  // Each base starts a block of three rows: language 0 has 0 to 2, 9 has 3 to 5, 10 has 9 to 11,
  // and the others share 6 to 8. Language 10 with option 2 gives row 11. The option is not
  // checked, so 3 would run into the next block.
  const int base = language == 0 ? 0 : language == 9 ? 3 : language == 10 ? 9 : 6;
  return base + option;
}

base::Result<std::vector<FontGlyph>> ui::text::font::ReadGlyphMap(const uint8_t* data, size_t size) {
  if (!data || size < kGlyphMapHeader) return base::Error::At("glyph map shorter than its 32-byte header", 0);
  if (std::memcmp(data, "VFNT", 4) != 0) return base::Error::At("not a VFNT glyph map", 0);
  const uint32_t count = base::LoadU32LE(data + 8);
  // Dividing the space left, instead of multiplying the count, avoids overflow, and the header
  // check above keeps the subtraction from wrapping. A 56-byte file has room for (56 - 32) / 8 = 3
  // glyphs; bytes after the counted glyphs are ignored.
  if (count > (size - kGlyphMapHeader) / 8) return base::Error::At("glyph count does not fit the file", 8);
  std::vector<FontGlyph> glyphs;
  glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = data + kGlyphMapHeader + size_t(i) * 8;
    FontGlyph g{base::LoadU32LE(e), base::LoadU16LE(e + 4), base::LoadU16LE(e + 6)};
    // Equal neighbours pass; only a falling code is refused, as it would break the binary search.
    if (!glyphs.empty() && g.code < glyphs.back().code)
      return base::Error::At("glyph codes not ascending", kGlyphMapHeader + size_t(i) * 8);
    glyphs.push_back(g);
  }
  return glyphs;
}

CFontManager::~CFontManager() = default;

void CFontManager::Init() {
  // With no current row, the SetFontLanguage(0) below can't return early as a repeat of the row
  // already set.
  currentRow_ = -1;
  defaultCode_ = kDefaultGlyphCode;
  for (int i = 0; i < kIconTextures; ++i) {
    iconDics_[size_t(i)].Load(kIcons[i].header, kIcons[i].data, true);
    iconLoaded_[size_t(i)] = iconDics_[size_t(i)].IsLoaded();
    if (iconLoaded_[size_t(i)]) {
      iconTextures_[size_t(i)].Init(kIcons[i].label, &iconDics_[size_t(i)]);
      DebugPrintf("icon texture %s loaded\n", kIcons[i].header);
    } else {
      DebugPrintf("icon texture %s: not loaded\n", kIcons[i].header);
    }
  }
  SetFontLanguage(0);
}

void CFontManager::Term() {
  for (int i = 0; i < kIconTextures; ++i) {
    // The texture goes before the dictionary it was set up from.
    iconTextures_[size_t(i)].Release();
    iconDics_[size_t(i)].Release();
    iconLoaded_[size_t(i)] = false;
  }
  ReleaseTextures();
}

void CFontManager::ReleaseRowTexture(int row) {
  fontTextures_[size_t(row)].Release();
  fontDics_[size_t(row)].Release();
  fontTextureLoaded_[size_t(row)] = false;
}

void CFontManager::ReleaseTextures() {
  for (int row = 0; row < kFontRows; ++row) ReleaseRowTexture(row);
}

void CFontManager::LoadFontTexture(const char* header, const char* data, const char* label, int row) {
  if (!ValidRow(row)) return;
  fontDics_[size_t(row)].Load(header, data, true);
  if (!fontDics_[size_t(row)].IsLoaded()) {
    // The row's glyphs still lay out; they draw nothing.
    DebugPrintf("font texture %s: not loaded, row %d draws no glyphs\n", header, row);
    fontTextureLoaded_[size_t(row)] = false;
    return;
  }
  fontTextures_[size_t(row)].Init(label, &fontDics_[size_t(row)]);
  fontTextureLoaded_[size_t(row)] = true;
  DebugPrintf("font row %d loaded (%s)\n", row, header);
}

base::Status CFontManager::LoadGlyphMapBytes(const uint8_t* data, size_t size, int row) {
  if (!ValidRow(row)) return base::Error::At("font row outside 0..11", 0);
  base::Result<std::vector<FontGlyph>> glyphs = ReadGlyphMap(data, size);
  if (!glyphs.ok()) return glyphs.error();
  // The old map is replaced only once the new one has parsed, so a failed load leaves the row as
  // it was. On success, glyph pointers handed out earlier for this row become invalid.
  glyphs_[size_t(row)] = std::move(*glyphs);
  const std::vector<FontGlyph>& loaded = glyphs_[size_t(row)];
  for (uint32_t code = 0; code < kDirectCodes; ++code) {
    const FontGlyph* g = Search(loaded, code);
    // The index holds positions, not pointers, with -1 for a code the map lacks.
    directIndex_[size_t(row)][code] = g != nullptr ? int32_t(g - loaded.data()) : -1;
  }
  // The default glyph may still point into the vector just replaced.
  RefreshDefaultGlyph();
  return {};
}

bool CFontManager::LoadGlyphMap(const char* path, int row) {
  uint32_t size = 0;
  uint8_t* file = static_cast<uint8_t*>(LoadFile(path, &size, false, false));
  if (!file) {
    DebugPrintf("glyph map %s: missing\n", path);
    return false;
  }
  base::Status status = LoadGlyphMapBytes(file, size, row);
  // The glyphs were copied out while parsing, so the file buffer can go on success and failure
  // alike.
  MemFree(file);
  if (!status.ok()) {
    DebugPrintf("glyph map %s\n", status.error().In(path).ToString().c_str());
    return false;
  }
  return true;
}

void CFontManager::RefreshDefaultGlyph() {
  defaultGlyph_ = nullptr;
  if (!ValidRow(currentRow_)) return;
  const std::vector<FontGlyph>& glyphs = glyphs_[size_t(currentRow_)];
  defaultGlyph_ = Search(glyphs, defaultCode_);
  // Without a glyph for the default code, the row's first glyph stands in; the default is null
  // only when the map is empty or no row is set.
  if (!defaultGlyph_ && !glyphs.empty()) defaultGlyph_ = &glyphs.front();
}

void CFontManager::SetDefaultGlyph(uint32_t code) {
  defaultCode_ = code;
  RefreshDefaultGlyph();
}

// The row must be valid, as kRows is indexed unchecked. Texture and map load independently: a
// missing texture still lets text be laid out, and a missing map leaves the row's earlier glyphs
// in place.
void CFontManager::LoadRow(int row) {
  const FontRow& r = kRows[row];
  LoadFontTexture(r.header, r.data, r.label, row);
  LoadGlyphMap(r.glyphMap, row);
}

void CFontManager::SetFontLanguage(int row) {
  if (row > kFontRows - 1 || row < 0 || row == currentRow_) return;
  currentRow_ = row;
  ReleaseTextures();
  LoadRow(row);
  // Loading refreshes the default glyph only on success; after a failed load it would still point
  // into the previous row's map.
  RefreshDefaultGlyph();
}

std::array<std::array<int32_t, CFontManager::kDirectCodes>, kFontRows> CFontManager::MakeEmptyIndex() {
  std::array<std::array<int32_t, kDirectCodes>, kFontRows> index;
  // Zero would mean the first glyph, so a row whose map was never loaded needs -1 to report its
  // codes as missing.
  for (auto& row : index) row.fill(-1);
  return index;
}

const FontGlyph* CFontManager::FindInRow(int row, uint32_t code) const {
  const std::vector<FontGlyph>& glyphs = glyphs_[size_t(row)];
  if (code < kDirectCodes) {
    const int32_t at = directIndex_[size_t(row)][code];
    return at >= 0 ? &glyphs[size_t(at)] : nullptr;
  }
  return Search(glyphs, code);
}

const FontGlyph* CFontManager::FindGlyph(uint32_t code, bool useDefault, int* outSet) const {
  if (!ValidRow(currentRow_)) return useDefault ? defaultGlyph_ : nullptr;
  if (!fallback_) {
    if (const FontGlyph* g = FindInRow(currentRow_, code)) return g;
  } else {
    // The first row in list order that has the code wins. With row 3 current, the order is 3, 1,
    // 6, 9, so a code held by both 6 and 9 comes from 6. outSet is written only in this mode;
    // otherwise the caller's value stays untouched.
    for (int row : kRows[currentRow_].fallback)
      if (const FontGlyph* g = FindInRow(row, code)) {
        if (outSet) *outSet = row;
        return g;
      }
    // No listed row has the code, so the current row is reported, which is where the default glyph
    // comes from.
    if (outSet) *outSet = currentRow_;
  }
  return useDefault ? defaultGlyph_ : nullptr;
}

void CFontManager::LoadFallbackSets() {
  if (!ValidRow(currentRow_)) return;
  // The current row's texture is released too, but comes back at once as the first entry of its
  // own list.
  ReleaseTextures();
  for (int row : kRows[currentRow_].fallback) LoadRow(row);
  RefreshDefaultGlyph();
  fallback_ = true;
}

void CFontManager::ReleaseOtherSets() {
  for (int row = 0; row < kFontRows; ++row)
    if (row != currentRow_) ReleaseRowTexture(row);
  // Lookups go back to the current row alone; the other rows' glyph maps stay in memory.
  fallback_ = false;
}

CFontManager& GetFontManager() {
  // Built on the first call and shared by the free functions below.
  static CFontManager manager;
  return manager;
}

void InitFontManager() { GetFontManager().Init(); }
void TermFontManager() { GetFontManager().Term(); }
void SetFontLanguage(int row) { GetFontManager().SetFontLanguage(row); }
bool LoadGlyphMap(const char* path, int row) { return GetFontManager().LoadGlyphMap(path, row); }
const FontGlyph* FindGlyph(uint32_t code, bool useDefault, int* outSet) {
  return GetFontManager().FindGlyph(code, useDefault, outSet);
}
