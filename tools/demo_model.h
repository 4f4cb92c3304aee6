// The demo model: a small skinned, morphed and animated model pack (two
// bones, a skinned quad, a morphed triangle and a blended triangle, two
// materials on one texture, a morph target and a one-second clip) for the
// demo data folder, tests, fuzz seeds and benchmarks.
#pragma once
#include <array>

#include "tools/model_pack_writer.h"

namespace tools {

// The ten entries (8 and 9: the texture block).
std::array<Bytes, 10> DemoModelEntries();
ModelPackFiles DemoModelPack();
// Names the demo model uses.
constexpr const char* kDemoModelTexture = "DEMO_TEX";
constexpr const char* kDemoMorphName = "smile";
// Paths in the demo data folder.
constexpr const char* kDemoModelPath = "model/demo_model.dat";
constexpr const char* kDemoModelTexturePath = "model/demo_model.txd";

}  // namespace tools
