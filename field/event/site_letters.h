// The site name's letter pieces: fixed data of the program, one table per
// text language (0-10). For each of the 49 sites a table gives its first
// piece, its piece count and whether the site's name element is drawn; a
// piece is a rectangle of the site's picture drawn at its offset from the
// site's anchor once the display's frame counter passes its start frame.
//
// The Latin-alphabet languages (1-7) share one table: a heading piece, then
// the name's letters in rows of twelve, eleven frames apart. Japanese,
// Russian, Korean and Chinese names are drawn whole by the name element, so
// their table has no pieces and draws every site's name element.
#pragma once
#include <cstdint>
#include <span>

constexpr int kSiteLanguages = 11;
constexpr int kSiteLetterSites = 49;

// {start frame, u, v, width, height, x offset, y offset, alpha}; the alpha
// of the fixed data is always 0 (the display keeps the running alphas).
struct SiteLetterPiece {
  int32_t start, u, v, width, height, x, y, alpha;
};
static_assert(sizeof(SiteLetterPiece) == 32);

struct SiteLetters {
  int32_t first = 0;
  int32_t count = 0;
  uint8_t drawName = 1;
};

struct SiteLetterTable {
  SiteLetters sites[kSiteLetterSites];
  std::span<const SiteLetterPiece> pieces;
};

// The most pieces any table holds.
constexpr int32_t kSiteLetterPiecesMax = 90;

// The table of text language 0-10; another language gets the table
// without pieces.
const SiteLetterTable& GetSiteLetterTable(int language);
// Site `site`'s entry of the table: no pieces and the name drawn for a
// site outside 0-48.
SiteLetters SiteLettersOf(const SiteLetterTable& table, int32_t site);
