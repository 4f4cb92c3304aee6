// The demo's boot logos: "map/titletex.dat", an FPS4 pack (packed) whose
// entry 0 is a texture-dictionary header and entry 1 its data, holding a
// picture of our own for each logo label: a pattern of its own (rings,
// checks, bands, stripes, rays) with the label written across it.
#pragma once
#include "tools/writer_util.h"

namespace tools::demodata {

// The labels: LOGO_QN, LOGO_KRG, LOGO_TZ, LOGO_CRI and LOGO_SF.
Bytes DemoTitleTexturePack();

}  // namespace tools::demodata
