// Writer of the window resources: the 29 model pairs of the window system
// (the demo model under each name) and the window texture dictionary with
// the frame, cursor, bar and icon textures, each drawn as a framed panel
// (rounded corners, a dark rim, a gold border, a title band in the top row
// and a parchment body below it), and the system windows' body panel (see-through but
// for white corner patches, which the agreement's scroll thumb shows) and
// tiled background (see-through).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools {

// Texture names in the dictionary.
extern const std::vector<std::string> kWindowTextureNames;
// The frame's colours (R, G, B): its rim and border, the title band (top
// of the band, and where its gradient would reach at the band's foot) and
// the body (top of the middle row, and the bottom row); the list bar's
// inset.
struct WindowFrameLook {
  uint8_t rim[3], border[3], band[3], bandLow[3], body[3], bodyLow[3], bar[3];
};
inline constexpr WindowFrameLook kWindowFrameLook = {{58, 36, 24},    {204, 164, 88},  {120, 72, 50}, {80, 44, 32},
                                                     {248, 240, 220}, {230, 214, 182}, {150, 104, 60}};
// The texel (BGRA bytes in memory order B, G, R, A) in the middle of each
// slice of the frame texture: index row x 3 + column of the nine-slice grid.
uint32_t WindowFrameSliceColor(int slice);
TextureBlockFiles WriteWindowTextures();
// The scale that shrinks the demo model to a speck: the stand-in of the
// menu cursor's effect models ("MenuParticle1" to "4").
inline constexpr float kDemoEffectSpeck = 0.01f;
// Writes UI/<name>.dat/.dav for the 29 models and
// UI/WindowFukidashiTexture.txm/.txv under `folder`; false on a write error.
bool WriteWindowResources(const std::string& folder);

}  // namespace tools
