// The system textures: the texture pack "common/texture.dat" (the spinner's
// and other always-present textures) loaded into the system texture
// dictionary at start-up.
#pragma once

#include "gfx/device/texture/texture_dictionary.h"

// Loads "common/texture.dat" whole (unpacked) and builds the system texture
// dictionary from its two entries (dictionary header, texture data); a
// missing or malformed file leaves it empty.
void SystemTexturesInit();
// The system texture dictionary.
CSysTexDic& GetSystemTexDic();
