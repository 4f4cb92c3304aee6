// The letter tables of the site name display.
#include "field/event/site_letters.h"

#include <cstddef>
#include <iterator>

namespace {

constexpr SiteLetterPiece kLatinPieces[] = {
    // site 0: pieces 0-7
    {100, 1, 34, 311, 46, 106, -2, 0},
    {120, 1, 99, 36, 60, 425, -12, 0},
    {131, 39, 99, 35, 60, 453, -12, 0},
    {142, 76, 99, 35, 60, 481, -12, 0},
    {153, 113, 99, 35, 60, 509, -12, 0},
    {164, 150, 99, 35, 60, 537, -12, 0},
    {175, 187, 99, 35, 60, 565, -12, 0},
    {186, 224, 99, 35, 60, 593, -12, 0},
    // site 1: pieces 8-31
    {100, 1, 34, 311, 46, 106, -2, 0},
    {120, 1, 99, 36, 60, 425, -12, 0},
    {131, 39, 99, 35, 60, 453, -12, 0},
    {142, 76, 99, 35, 60, 481, -12, 0},
    {153, 113, 99, 35, 60, 509, -12, 0},
    {164, 150, 99, 35, 60, 537, -12, 0},
    {175, 187, 99, 35, 60, 565, -12, 0},
    {186, 224, 99, 35, 60, 593, -12, 0},
    {197, 261, 99, 35, 60, 621, -12, 0},
    {208, 298, 99, 35, 60, 649, -12, 0},
    {219, 335, 99, 35, 60, 677, -12, 0},
    {230, 372, 99, 35, 60, 705, -12, 0},
    {241, 409, 99, 35, 60, 733, -12, 0},
    {252, 1, 161, 36, 60, 425, 52, 0},
    {263, 39, 161, 35, 60, 453, 52, 0},
    {274, 76, 161, 35, 60, 481, 52, 0},
    {285, 113, 161, 35, 60, 509, 52, 0},
    {296, 150, 161, 35, 60, 537, 52, 0},
    {307, 187, 161, 35, 60, 565, 52, 0},
    {318, 224, 161, 35, 60, 593, 52, 0},
    {329, 261, 161, 35, 60, 621, 52, 0},
    {340, 298, 161, 35, 60, 649, 52, 0},
    {351, 335, 161, 35, 60, 677, 52, 0},
    {362, 372, 161, 35, 60, 705, 52, 0},
    // site 2: pieces 32-55
    {100, 1, 34, 311, 46, 106, -2, 0},
    {120, 1, 99, 36, 60, 425, -12, 0},
    {131, 39, 99, 35, 60, 453, -12, 0},
    {142, 76, 99, 35, 60, 481, -12, 0},
    {153, 113, 99, 35, 60, 509, -12, 0},
    {164, 150, 99, 35, 60, 537, -12, 0},
    {175, 187, 99, 35, 60, 565, -12, 0},
    {186, 224, 99, 35, 60, 593, -12, 0},
    {197, 261, 99, 35, 60, 621, -12, 0},
    {208, 298, 99, 35, 60, 649, -12, 0},
    {219, 335, 99, 35, 60, 677, -12, 0},
    {230, 372, 99, 35, 60, 705, -12, 0},
    {241, 409, 99, 35, 60, 733, -12, 0},
    {252, 1, 161, 36, 60, 425, 52, 0},
    {263, 39, 161, 35, 60, 453, 52, 0},
    {274, 76, 161, 35, 60, 481, 52, 0},
    {285, 113, 161, 35, 60, 509, 52, 0},
    {296, 150, 161, 35, 60, 537, 52, 0},
    {307, 187, 161, 35, 60, 565, 52, 0},
    {318, 224, 161, 35, 60, 593, 52, 0},
    {329, 261, 161, 35, 60, 621, 52, 0},
    {340, 298, 161, 35, 60, 649, 52, 0},
    {351, 335, 161, 35, 60, 677, 52, 0},
    {362, 372, 161, 35, 60, 705, 52, 0},
    // site 3: pieces 56-69
    {100, 1, 34, 311, 46, 106, -2, 0},
    {120, 1, 99, 36, 60, 425, -12, 0},
    {131, 39, 99, 35, 60, 453, -12, 0},
    {142, 76, 99, 35, 60, 481, -12, 0},
    {153, 113, 99, 35, 60, 509, -12, 0},
    {164, 150, 99, 35, 60, 537, -12, 0},
    {175, 187, 99, 35, 60, 565, -12, 0},
    {186, 224, 99, 35, 60, 593, -12, 0},
    {197, 261, 99, 35, 60, 621, -12, 0},
    {208, 298, 99, 35, 60, 649, -12, 0},
    {219, 335, 99, 35, 60, 677, -12, 0},
    {230, 372, 99, 35, 60, 705, -12, 0},
    {241, 409, 99, 35, 60, 733, -12, 0},
    {252, 1, 161, 36, 60, 425, 52, 0},
    // site 4: pieces 70-79
    {100, 1, 34, 311, 46, 106, -2, 0},
    {120, 1, 99, 36, 60, 425, -12, 0},
    {131, 39, 99, 35, 60, 453, -12, 0},
    {142, 76, 99, 35, 60, 481, -12, 0},
    {153, 113, 99, 35, 60, 509, -12, 0},
    {164, 150, 99, 35, 60, 537, -12, 0},
    {175, 187, 99, 35, 60, 565, -12, 0},
    {186, 224, 99, 35, 60, 593, -12, 0},
    {197, 261, 99, 35, 60, 621, -12, 0},
    {208, 298, 99, 35, 60, 649, -12, 0},
    // site 9: pieces 80-89
    {100, 1, 34, 311, 46, 106, -2, 0},
    {120, 1, 99, 36, 60, 425, -12, 0},
    {131, 39, 99, 35, 60, 453, -12, 0},
    {142, 76, 99, 35, 60, 481, -12, 0},
    {153, 113, 99, 35, 60, 509, -12, 0},
    {164, 150, 99, 35, 60, 537, -12, 0},
    {175, 187, 99, 35, 60, 565, -12, 0},
    {186, 224, 99, 35, 60, 593, -12, 0},
    {197, 261, 99, 35, 60, 621, -12, 0},
    {208, 298, 99, 35, 60, 649, -12, 0},
};
static_assert(std::size(kLatinPieces) <= size_t(kSiteLetterPiecesMax));

// Sites 0-3, 4 and 9 have letters; 4 and 9 are drawn by them alone (no
// name element). The others draw their name element whole.
constexpr SiteLetterTable MakeLatinTable() {
  SiteLetterTable t{};
  for (SiteLetters& s : t.sites) s = {int32_t(std::size(kLatinPieces)), 0, 1};
  t.sites[0] = {0, 8, 1};
  t.sites[1] = {8, 24, 1};
  t.sites[2] = {32, 24, 1};
  t.sites[3] = {56, 14, 1};
  t.sites[4] = {70, 10, 0};
  t.sites[9] = {80, 10, 0};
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
