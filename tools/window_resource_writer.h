// Writer of the window resources: the 29 model pairs of the window system
// (the demo model under each name) and the window texture dictionary with
// the frame, cursor, bar and icon textures, each drawn as a simple frame
// whose corner, edge and centre texels differ, so that a picture tells the
// nine slices apart, and the system windows' body panel (see-through but
// for white corner patches, which the agreement's scroll thumb shows) and
// tiled background (see-through).
#pragma once
#include <string>
#include <vector>

#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools {

// Texture names in the dictionary.
extern const std::vector<std::string> kWindowTextureNames;
// Colors (BGRA bytes in memory order B, G, R, A) of the frame texture's
// slices: index row x 3 + column of the nine-slice grid.
uint32_t WindowFrameSliceColor(int slice);
TextureBlockFiles WriteWindowTextures();
// Writes UI/<name>.dat/.dav for the 29 models and
// UI/WindowFukidashiTexture.txm/.txv under `folder`; false on a write error.
bool WriteWindowResources(const std::string& folder);

}  // namespace tools
