// The letter tables of the site name display.
#include "field/event/site_letters.h"

#include <array>
#include <cstddef>

namespace {

// The Latin table's names as their pictures lay them out: a heading band
// (piece 0 of the site, from frame 100), then the letters in rows of
// twelve, a letter every 11 frames from frame 120, each cell 60 high, the
// first 36 wide and the others 35, two texels apart in the picture and 28
// apart on the screen, the rows 62 apart in the picture and 64 on the
// screen. Sites 0-3 have 8, 24, 24 and 14 pieces; 4 and 9, drawn by their
// letters alone, 10 each.
struct LatinName {
  int32_t site, pieces;
  uint8_t drawName;
};
constexpr LatinName kLatinNames[] = {{0, 8, 1}, {1, 24, 1}, {2, 24, 1}, {3, 14, 1}, {4, 10, 0}, {9, 10, 0}};

constexpr int32_t LatinPieceCount() {
  int32_t n = 0;
  for (const LatinName& name : kLatinNames) n += name.pieces;
  return n;
}
static_assert(LatinPieceCount() <= kSiteLetterPiecesMax);

constexpr std::array<SiteLetterPiece, size_t(LatinPieceCount())> MakeLatinPieces() {
  std::array<SiteLetterPiece, size_t(LatinPieceCount())> pieces{};
  size_t at = 0;
  for (const LatinName& name : kLatinNames) {
    pieces[at++] = {100, 1, 34, 311, 46, 106, -2, 0};
    for (int32_t k = 0; k < name.pieces - 1; ++k) {
      const int32_t row = k / 12, col = k % 12;
      pieces[at++] = {120 + 11 * k,
                      col == 0 ? 1 : 39 + 37 * (col - 1),
                      99 + 62 * row,
                      col == 0 ? 36 : 35,
                      60,
                      425 + 28 * col,
                      -12 + 64 * row,
                      0};
    }
  }
  return pieces;
}
constexpr std::array<SiteLetterPiece, size_t(LatinPieceCount())> kLatinPieces = MakeLatinPieces();

constexpr SiteLetterTable MakeLatinTable() {
  SiteLetterTable t{};
  for (SiteLetters& s : t.sites) s = {int32_t(kLatinPieces.size()), 0, 1};
  int32_t first = 0;
  for (const LatinName& name : kLatinNames) {
    t.sites[name.site] = {first, name.pieces, name.drawName};
    first += name.pieces;
  }
  t.pieces = kLatinPieces;
  return t;
}

constexpr SiteLetterTable MakeWholeNameTable() {
  SiteLetterTable t{};
  for (SiteLetters& s : t.sites) s = {0, 0, 1};
  return t;
}

constexpr SiteLetterTable kLatin = MakeLatinTable();
constexpr SiteLetterTable kWholeName = MakeWholeNameTable();

// By text language: 0 JPN, 1 ENG, 2 BRA, 3 FRA, 4 ITA, 5 DEU, 6 ESP, 7 ESN,
// 8 RUS, 9 KOR, 10 ZHT.
constexpr const SiteLetterTable* kTables[kSiteLanguages] = {
    &kWholeName, &kLatin, &kLatin, &kLatin, &kLatin, &kLatin, &kLatin, &kLatin, &kWholeName, &kWholeName, &kWholeName};

}  // namespace

const SiteLetterTable& GetSiteLetterTable(int language) {
  return language >= 0 && language < kSiteLanguages ? *kTables[language] : kWholeName;
}

SiteLetters SiteLettersOf(const SiteLetterTable& table, int32_t site) {
  if (site < 0 || site >= kSiteLetterSites) return {};
  SiteLetters s = table.sites[site];
  // The fixed data keeps its ranges inside its pieces; a range that did not
  // would draw nothing rather than read past them.
  const auto n = int32_t(table.pieces.size());
  if (s.first < 0 || s.count < 0 || s.first > n || s.count > n - s.first) s.first = s.count = 0;
  return s;
}
