// The demo scene's textures in the system pack: small procedurally drawn
// BGRA images for the sky's cloud layer (top, alpha map and side band), the
// sun, the moon and the three lens-flare elements, the shadow circles and
// a projected light pattern, written over the blank slots of the same
// names.
#pragma once
#include <vector>

#include "tools/texture_block_writer.h"

namespace tools::demodata {

// Replaces the images of "_SYS_SKY_CLOUD_TOP0", "_SYS_SKY_CLOUD_ALPHA_MAP0",
// "_SYS_SKY_CLOUD_SIDE0", "_SYS_SKY_SUN0", "_SYS_SKY_MOON0",
// "_SYS_SKY_LENS_FLARE0" .. "_SYS_SKY_LENS_FLARE2", "_SYS_SHADOW_CIRCLE",
// "_SYS_FOOT_SHADOW_CIRCLE" and "_SYS_PROJECTION0" in `textures` (entries
// of other names are left as they are).
void DrawDemoSystemTextures(std::vector<TextureBlockImage>* textures);

}  // namespace tools::demodata
