// The demo data's texts and fonts: the ENG, KOR and FRA dictionaries and the
// fallback dictionary, glyph maps of font rows 0, 3, 6 and 9 holding every
// character of those texts, the font textures of those rows (blank cells)
// and the three icon textures.
#pragma once
#include <string>

namespace tools::demodata {
// Writes the files under `folder` (the data folder); false on failure.
bool WriteDemoText(const std::string& folder);
}  // namespace tools::demodata
