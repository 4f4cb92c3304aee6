/*
 * Turns a key or mouse code into the rectangle of its glyph picture for the current keyboard
 * layout. GlyphNameOfCode() makes a name from the code, FindKeyGlyph() appends a three-letter
 * layout tag and looks the result up in a table built on first use, and a name with no picture for
 * that layout falls back to the "INT" one. The current tag is the only state that changes; it sits
 * in one atomic word, written by SetLayoutTag() and read by the lookup that is given no tag.
 * LayoutTagOfLanguage() gives the tag for a Windows language id.
 */
#include "input/bindings/key_glyphs.h"

#include <atomic>
#include <cstdio>

// Indexed by mouse code less 256, so 256 is "mouseleft" and 269 is "mousewheeldown". The blanks at
// 5 to 11 hold the places of codes 261 to 267; removing them would shift the wheel names away from
// 268 and 269.
const std::array<const char*, 14> MouseGlyphNames = {
    "mouseleft", "mouseright", "mousemiddle",  "mousethumb1",    "mousethumb2", "", "", "", "", "",
    "",          "",           "mousewheelup", "mousewheeldown",
};

namespace {

// The key is a glyph name followed directly by its layout tag, as in "vk41INT". The keys must be
// string literals or live as long as the program, because the lookup table refers to their
// characters without copying them. A layout needs entries only where its picture differs from the
// "INT" one.
struct GlyphEntry {
  const char* key;
  float x;
  float y;
  float width;
};

// Every glyph is 64 pixels high.
constexpr GlyphEntry kGlyphEntries[] = {
    // INT
    {"vk41INT", 1, 1, 63},
    {"vk42INT", 65, 1, 63},
    {"vk43INT", 129, 1, 63},
    {"vk44INT", 193, 1, 63},
    {"vk45INT", 257, 1, 63},
    {"vk46INT", 321, 1, 63},
    {"vk47INT", 385, 1, 63},
    {"vk48INT", 449, 1, 63},
    {"vk49INT", 513, 1, 63},
    {"vk4AINT", 577, 1, 63},
    {"vk4BINT", 641, 1, 63},
    {"vk4CINT", 705, 1, 63},
    {"vk4DINT", 769, 1, 63},
    {"vk4EINT", 833, 1, 63},
    {"vk4FINT", 897, 1, 63},
    {"vk50INT", 961, 1, 63},
    {"vk51INT", 1025, 1, 63},
    {"vk52INT", 1089, 1, 63},
    {"vk53INT", 1153, 1, 63},
    {"vk54INT", 1217, 1, 63},
    {"vk55INT", 1281, 1, 63},
    {"vk56INT", 1345, 1, 63},
    {"vk57INT", 1409, 1, 63},
    {"vk58INT", 1473, 1, 63},
    {"vk59INT", 1537, 1, 63},
    {"vk5AINT", 1601, 1, 63},
    {"vk31INT", 1665, 1, 63},
    {"vk32INT", 1729, 1, 63},
    {"vk33INT", 1793, 1, 63},
    {"vk34INT", 1857, 1, 63},
    {"vk35INT", 1921, 1, 63},
    {"vk36INT", 1, 66, 63},
    {"vk37INT", 65, 66, 63},
    {"vk38INT", 129, 66, 63},
    {"vk39INT", 193, 66, 63},
    {"vk30INT", 257, 66, 63},
    {"vk0DINT", 321, 66, 150},
    {"vk1BINT", 472, 66, 107},
    {"vk08INT", 580, 66, 207},
    {"vk09INT", 788, 66, 113},
    {"vk20INT", 902, 66, 166},
    {"vkBDINT", 1069, 66, 63},
    {"vkBBINT", 1133, 66, 63},
    {"vkDBINT", 1197, 66, 63},
    {"vkDDINT", 1261, 66, 63},
    {"vkDCINT", 1325, 66, 63},
    {"vkBAINT", 1389, 66, 63},
    {"vkDEINT", 1453, 66, 63},
    {"vkC0INT", 1517, 66, 63},
    {"vkBCINT", 1581, 66, 63},
    {"vkBEINT", 1645, 66, 63},
    {"vkBFINT", 1709, 66, 63},
    {"vk14INT", 1773, 66, 80},
    {"vk70INT", 1854, 66, 86},
    {"vk71INT", 1941, 66, 86},
    {"vk72INT", 1, 131, 86},
    {"vk73INT", 88, 131, 86},
    {"vk74INT", 175, 131, 86},
    {"vk75INT", 262, 131, 86},
    {"vk76INT", 349, 131, 86},
    {"vk77INT", 436, 131, 86},
    {"vk78INT", 523, 131, 86},
    {"vk79INT", 610, 131, 118},
    {"vk7AINT", 729, 131, 118},
    {"vk7BINT", 848, 131, 118},
    {"vk2CINT", 967, 131, 76},
    {"vk91INT", 1044, 131, 88},
    {"vk13INT", 1133, 131, 165},
    {"vk2DINT", 1299, 131, 91},
    {"vk24INT", 1391, 131, 153},
    {"vk21INT", 1545, 131, 92},
    {"vk2EINT", 1638, 131, 98},
    {"vk23INT", 1737, 131, 111},
    {"vk22INT", 1849, 131, 99},
    {"vk27INT", 1949, 131, 63},
    {"vk25INT", 1, 196, 63},
    {"vk28INT", 65, 196, 63},
    {"vk26INT", 129, 196, 63},
    {"vk90INT", 193, 196, 85},
    {"vk6FINT", 279, 196, 80},
    {"vk6AINT", 360, 196, 80},
    {"vk6DINT", 441, 196, 80},
    {"vk6BINT", 522, 196, 80},
    {"vk0DnumINT", 603, 196, 94},
    {"vk61INT", 698, 196, 80},
    {"vk62INT", 779, 196, 80},
    {"vk63INT", 860, 196, 80},
    {"vk64INT", 941, 196, 80},
    {"vk65INT", 1022, 196, 80},
    {"vk66INT", 1103, 196, 80},
    {"vk67INT", 1184, 196, 80},
    {"vk68INT", 1265, 196, 80},
    {"vk69INT", 1346, 196, 80},
    {"vk60INT", 1427, 196, 80},
    {"vk6EINT", 1508, 196, 80},
    {"vk5DINT", 1589, 196, 146},
    {"vk1DINT", 1800, 196, 119},
    {"vk1CINT", 1920, 196, 88},
    {"vkA2INT", 1, 261, 108},
    {"vkA0INT", 110, 261, 134},
    {"vkA4INT", 245, 261, 92},
    {"vk5BINT", 338, 261, 129},
    {"vkA3INT", 468, 261, 108},
    {"vkA1INT", 577, 261, 133},
    {"vkA5INT", 711, 261, 92},
    {"vk5CINT", 804, 261, 133},
    {"vk5FINT", 1085, 261, 152},
    {"mousemoveINT", 1238, 261, 48},
    {"mouseINT", 1287, 261, 48},
    {"mouseleftINT", 1336, 261, 48},
    {"mousemiddleINT", 1385, 261, 48},
    {"mouserightINT", 1434, 261, 48},
    {"mousethumb1INT", 1483, 261, 48},
    {"mousethumb2INT", 1532, 261, 48},
    {"mousewheeldownINT", 1581, 261, 48},
    {"mousewheelupINT", 1630, 261, 48},
    {"mousewheelINT", 1679, 261, 48},
    {"vkDFINT", 1728, 261, 63},
    {"vkE2INT", 1792, 261, 63},
    // FRA
    {"vk31FRA", 1856, 261, 63},
    {"vk32FRA", 1920, 261, 63},
    {"vk33FRA", 1, 326, 63},
    {"vk34FRA", 65, 326, 63},
    {"vk35FRA", 129, 326, 63},
    {"vk36FRA", 193, 326, 63},
    {"vk37FRA", 257, 326, 63},
    {"vk38FRA", 321, 326, 63},
    {"vk39FRA", 385, 326, 63},
    {"vk30FRA", 449, 326, 63},
    {"vk0DFRA", 513, 326, 177},
    {"vk1BFRA", 691, 326, 165},
    {"vk08FRA", 857, 326, 126},
    {"vk09FRA", 984, 326, 63},
    {"vk20FRA", 1048, 326, 190},
    {"vkBDFRA", 1239, 326, 63},
    {"vkBBFRA", 1303, 326, 63},
    {"vkDBFRA", 1367, 326, 63},
    {"vkDDFRA", 1431, 326, 63},
    {"vkDCFRA", 1495, 326, 63},
    {"vkBAFRA", 1559, 326, 63},
    {"vkDEFRA", 1623, 326, 63},
    {"vkC0FRA", 1687, 326, 63},
    {"vkBEFRA", 1751, 326, 63},
    {"vkBFFRA", 1815, 326, 63},
    {"vk14FRA", 1879, 326, 126},
    {"vk91FRA", 1, 391, 84},
    {"vk2DFRA", 86, 391, 139},
    {"vk24FRA", 226, 391, 63},
    {"vk21FRA", 290, 391, 63},
    {"vk2EFRA", 354, 391, 162},
    {"vk23FRA", 517, 391, 94},
    {"vk22FRA", 612, 391, 63},
    {"vk90FRA", 676, 391, 82},
    {"vk0DnumFRA", 759, 391, 109},
    {"vkA0FRA", 869, 391, 65},
    {"vkA1FRA", 935, 391, 133},
    {"vkA5FRA", 1069, 391, 159},
    {"vkDFFRA", 1229, 391, 63},
    {"vkE2FRA", 1293, 391, 63},
    // ITA
    {"vk0DITA", 1357, 391, 132},
    {"vk08ITA", 1490, 391, 126},
    {"vk09ITA", 1617, 391, 63},
    {"vk20ITA", 1681, 391, 176},
    {"vkBBITA", 1858, 391, 63},
    {"vkDBITA", 1922, 391, 63},
    {"vkDDITA", 1, 456, 63},
    {"vkBAITA", 65, 456, 63},
    {"vkDEITA", 129, 456, 63},
    {"vkC0ITA", 193, 456, 63},
    {"vkBFITA", 257, 456, 63},
    {"vk14ITA", 321, 456, 126},
    {"vk91ITA", 448, 456, 86},
    {"vk13ITA", 535, 456, 164},
    {"vk24ITA", 700, 456, 140},
    {"vk21ITA", 841, 456, 75},
    {"vk2EITA", 917, 456, 140},
    {"vk23ITA", 1058, 456, 121},
    {"vk22ITA", 1180, 456, 75},
    {"vk90ITA", 1256, 456, 80},
    {"vk0DnumITA", 1337, 456, 84},
    {"vkA0ITA", 1422, 456, 65},
    {"vkA1ITA", 1488, 456, 133},
    {"vkA5ITA", 1622, 456, 159},
    {"vkDFITA", 1782, 456, 63},
    // GER
    {"vk08GER", 1846, 456, 126},
    {"vk09GER", 1973, 456, 63},
    {"vk20GER", 1, 521, 249},
    {"vkBDGER", 251, 521, 63},
    {"vkBBGER", 315, 521, 63},
    {"vkDBGER", 379, 521, 63},
    {"vkDDGER", 443, 521, 63},
    {"vkDCGER", 507, 521, 63},
    {"vkBAGER", 571, 521, 63},
    {"vkDEGER", 635, 521, 63},
    {"vkC0GER", 699, 521, 63},
    {"vkBFGER", 763, 521, 63},
    {"vk14GER", 827, 521, 126},
    {"vk2DGER", 954, 521, 141},
    {"vk24GER", 1096, 521, 156},
    {"vk21GER", 1253, 521, 75},
    {"vk2EGER", 1329, 521, 121},
    {"vk23GER", 1451, 521, 138},
    {"vk22GER", 1590, 521, 75},
    {"vk6EGER", 1666, 521, 80},
    {"vkA2GER", 1747, 521, 126},
    {"vkA0GER", 1874, 521, 65},
    {"vkA3GER", 1, 586, 126},
    {"vkA1GER", 128, 586, 133},
    {"vkA5GER", 262, 586, 159},
    {"vkE2GER", 422, 586, 63},
    // ESP
    {"vk0DESP", 486, 586, 134},
    {"vk08ESP", 621, 586, 126},
    {"vk09ESP", 748, 586, 63},
    {"vk20ESP", 812, 586, 202},
    {"vkBBESP", 1015, 586, 63},
    {"vkDBESP", 1079, 586, 63},
    {"vkDDESP", 1143, 586, 63},
    {"vkBAESP", 1207, 586, 63},
    {"vkDEESP", 1271, 586, 63},
    {"vkC0ESP", 1335, 586, 63},
    {"vkBFESP", 1399, 586, 63},
    {"vk14ESP", 1463, 586, 82},
    {"vk91ESP", 1546, 586, 86},
    {"vk13ESP", 1633, 586, 164},
    {"vk2DESP", 1798, 586, 91},
    {"vk24ESP", 1890, 586, 143},
    {"vk21ESP", 1, 651, 67},
    {"vk2EESP", 69, 651, 134},
    {"vk23ESP", 204, 651, 94},
    {"vk22ESP", 299, 651, 67},
    {"vk90ESP", 367, 651, 80},
    {"vk0DnumESP", 448, 651, 85},
    {"vkA0ESP", 534, 651, 65},
    {"vkA1ESP", 600, 651, 133},
    {"vkA5ESP", 734, 651, 159},
    {"vkDFESP", 894, 651, 63},
    // POR
    {"vkDFPOR", 958, 651, 64},
    // JPN
    {"vkBBJPN", 1023, 651, 63},
    {"vkDCJPN", 1087, 651, 63},
    {"vkBAJPN", 1151, 651, 63},
    {"vkDEJPN", 1215, 651, 63},
    {"vkDFJPN", 1279, 651, 63},
    // SPA
    {"vk0DSPA", 1654, 651, 134},
    {"vk08SPA", 1789, 651, 126},
    {"vk09SPA", 1916, 651, 63},
    {"vk20SPA", 1, 716, 202},
    {"vkBBSPA", 204, 716, 63},
    {"vkDBSPA", 268, 716, 63},
    {"vkDDSPA", 332, 716, 63},
    {"vkBASPA", 396, 716, 63},
    {"vkDESPA", 460, 716, 63},
    {"vkC0SPA", 524, 716, 63},
    {"vkBFSPA", 588, 716, 63},
    {"vk14SPA", 652, 716, 82},
    {"vk91SPA", 735, 716, 86},
    {"vk13SPA", 822, 716, 164},
    {"vk2DSPA", 987, 716, 91},
    {"vk24SPA", 1079, 716, 143},
    {"vk21SPA", 1223, 716, 67},
    {"vk2ESPA", 1291, 716, 134},
    {"vk23SPA", 1426, 716, 94},
    {"vk22SPA", 1521, 716, 67},
    {"vk90SPA", 1589, 716, 80},
    {"vk0DnumSPA", 1670, 716, 85},
    {"vkA0SPA", 1756, 716, 65},
    {"vkA1SPA", 1822, 716, 133},
    {"vkA5SPA", 1, 781, 159},
};

// Rows in the table start 65 pixels apart (1, 66, 131 and so on), which leaves one pixel between
// rows of this height.
constexpr float kGlyphHeight = 64.0f;

// Three tag characters packed into one word, so readers on any thread see a
// whole tag.
uint32_t PackTag(std::string_view tag) {
  // The first character goes into the lowest byte: "INT" is 0x49, 0x4E, 0x54 and packs to
  // 0x544E49. Going through uint8_t first stops a negative char from spreading its sign into the
  // higher bytes. The tag must have at least three characters, which is not checked here; any
  // after the third are ignored.
  return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16;
}

// Holds "INT" until SetLayoutTag() is called, so lookups work before a layout has been chosen.
std::atomic<uint32_t> gLayoutTag{PackTag("INT")};

}  // namespace

// The local static is filled once, on the first call, and the language makes other threads wait
// until that is done. Nothing changes the table afterwards, so it can be read from several threads
// without a lock, and the returned reference stays valid until static objects are destroyed at
// exit.
const std::unordered_map<std::string_view, input::bindings::GlyphRect>& KeyGlyphTable() {
  static const std::unordered_map<std::string_view, input::bindings::GlyphRect> table = [] {
    std::unordered_map<std::string_view, input::bindings::GlyphRect> t;
    // The map key is a view of the literal in the entry, not a copy. With two equal keys emplace
    // would keep the first, so a changed rectangle has to replace the old entry rather than follow
    // it.
    for (const GlyphEntry& e : kGlyphEntries)
      t.emplace(e.key, input::bindings::GlyphRect{e.x, e.y, e.width, kGlyphHeight});
    return t;
  }();
  return table;
}

namespace input::bindings {

// Picks the tag from a Windows language id, whose low byte tells the language and whose high byte
// tells the regional variant here: 0x0407 and 0x0C07 both end in 7 and give "GER".
const char* LayoutTagOfLanguage(uint16_t languageId) {
  // Both Portuguese ids end in 0x16, so they are compared whole before the switch looks at the low
  // byte alone. The glyph table has no "BRA" entries, so with that tag each lookup ends at the
  // "INT" picture.
  if (languageId == 0x0416) return "BRA";
  if (languageId == 0x0816) return "POR";
  switch (languageId & 0xFF) {
    case 7: return "GER";
    // Only a high byte of 8 gives "SPA": 0x080A (Mexico) does, while 0x040A and 0x0C0A (Spain)
    // give "ESP".
    case 10: return (languageId >> 8) == 8 ? "SPA" : "ESP";
    case 12: return "FRA";
    case 16: return "ITA";
    case 17: return "JPN";
    // English and every language without a case of its own end here, as does an id ending in 0x16
    // that matched neither comparison above.
    default: return "INT";
  }
}

std::string GetLayoutTag() {
  // The word is loaded once and taken apart from that copy, so the three characters belong to the
  // same tag even if another thread sets a new one meanwhile. Relaxed order is enough because no
  // other data is published with the tag.
  const uint32_t packed = gLayoutTag.load(std::memory_order_relaxed);
  // Undoes PackTag(): 0x544E49 gives 'I', 'N', 'T'. The last shift needs no mask, since PackTag()
  // leaves the top byte zero.
  return {static_cast<char>(packed & 0xFF), static_cast<char>((packed >> 8) & 0xFF), static_cast<char>(packed >> 16)};
}

// A tag shorter than three characters becomes "INT", which keeps PackTag() within the text; a
// longer one is cut to three. Unknown tags are stored as they are and simply find no pictures of
// their own. Case matters, as the table keys are in capitals.
void SetLayoutTag(std::string_view tag) { gLayoutTag.store(PackTag(tag.size() >= 3 ? tag : "INT")); }

// Takes the position in MouseGlyphNames, not the code itself. Any index outside 0 to 13 gives
// "[none]", in small letters, unlike the "[NONE]" that GlyphNameOfCode() returns for an unbound
// action.
std::string MouseGlyphName(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(MouseGlyphNames.size())) return "[none]";
  return MouseGlyphNames[static_cast<size_t>(index)];
}

std::string GlyphNameOfCode(int32_t code) {
  // Has to come before the mouse test: 300 is also above 256 and would otherwise go on as index 44
  // and come back as "[none]".
  if (code == 300) return "[NONE]";
  if (code >= 256) return MouseGlyphName(code - 256);
  char buf[16];
  // Two capital hex digits match the table keys, so 13 becomes "vk0D" and not "vkD". The "vk0Dnum"
  // entries for the number pad's Enter can't be reached from a code, because that key shares code
  // 13; a caller has to pass the name itself.
  std::snprintf(buf, sizeof buf, "vk%02X", static_cast<unsigned>(code));
  return buf;
}

// Tries the layout's own picture first, then the "INT" one. For "vk08" and "GER" the key "vk08GER"
// is found at once; "vk41GER" is not in the table, so "vk41INT" is returned. Mouse pictures exist
// only under "INT". The result is empty when neither key is found, as for "[NONE]", so callers
// must check it before use.
std::optional<GlyphRect> FindKeyGlyph(std::string_view name, std::string_view tag) {
  const auto& table = KeyGlyphTable();
  std::string key(name);
  key += tag;
  if (auto it = table.find(key); it != table.end()) return it->second;
  // Cutting back to the length of the name removes the tag whatever its length, leaving the bare
  // name for the fallback.
  key.resize(name.size());
  key += "INT";
  if (auto it = table.find(key); it != table.end()) return it->second;
  return std::nullopt;
}

// Reads the layout tag anew on each call, so a change applies from the next lookup, but rectangles
// already handed out are copies and stay as they were. The temporary tag string lives until the
// call returns, which keeps the view passed on valid.
std::optional<GlyphRect> FindKeyGlyph(std::string_view name) { return FindKeyGlyph(name, GetLayoutTag()); }

}  // namespace input::bindings
