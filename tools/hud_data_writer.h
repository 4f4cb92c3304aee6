// Writers of the battle HUD's data: the start-information gadget packs
// ("effect/E_A023.dat" for Japanese, "effect/E_A034.dat" for the other
// languages), packed as the game's own.
#pragma once
#include "tools/writer_util.h"

namespace tools {

// The pack for a text language: a "KWZC" zlib block around the three banner
// records (each a name, the display bit it answers and its text id).
Bytes StartInfoPack(int textLanguage);

}  // namespace tools
