// The demo model: a small skinned, morphed and animated model pack (two
// bones, a skinned quad, a morphed triangle and a blended triangle, two
// materials on one texture, a morph target and a one-second clip) for the
// demo data folder, tests, fuzz seeds and benchmarks.
#pragma once
#include <array>

#include "tools/demo_figures.h"
#include "tools/model_pack_writer.h"

namespace tools {

// The ten entries (8 and 9: the texture block), `scale` times as large
// (bone translations, bind matrices, positions, morph deltas, bounds, light
// range and particles): the battle's bodies stand at a person's height in
// the battle's units.
std::array<Bytes, 10> DemoModelEntries(float scale = 1.0f);
// The same with a sword's trail node on the arm: node kDemoSwordTrailKey,
// two points from the arm (faint) to a blade tip (bright), U 0 and 1, on
// material kDemoTrailMaterial (blended, blend kind 2) and its own texture
// kDemoTrailTexture (16 x 2, a light blue gradient) in the pack's texture
// block; without the texture (`withTexture` false) the material names a
// texture the pack lacks.
std::array<Bytes, 10> DemoSwordModelEntries(float scale, bool withTexture);
constexpr int32_t kDemoSwordTrailKey = 7;
constexpr uint32_t kDemoTrailMaterial = 12;
constexpr const char* kDemoTrailTexture = "DEMO_TRAIL";
ModelPackFiles DemoModelPack();
// The same model (skeleton, meshes "quad", "face" and "glow", light,
// emitter, morph and clip, the texture kDemoModelTexture at 4 x 4) drawn
// as `look`: its parts "body" on the root and "limb" on the arm, its quad,
// face and glow reshaped, its texture the look's palette.
std::array<Bytes, 10> DemoModelEntries(float scale, const DemoModelLook& look);
std::array<Bytes, 10> DemoSwordModelEntries(float scale, bool withTexture, const DemoModelLook& look);
// Names the demo model uses.
constexpr const char* kDemoModelTexture = "DEMO_TEX";
constexpr const char* kDemoMorphName = "smile";
// The demo plate: one unit square in the x-y plane facing -z (its
// centre at the origin, drawn from both sides, on one bone), on a grey
// green checker texture repeated four times; the demo scene lays it down as
// its ground and stands it up as its mirror.
ModelPackFiles DemoPlatePack();
constexpr const char* kDemoPlateTexture = "DEMO_PLATE";
// The demo ground: a square of 2 x `half` units lying in the x-z plane at
// height 0, facing up, on an 8 x 8 checker of olive greys repeated four
// times; the map tests lay it out as their ground.
ModelPackFiles DemoGroundPack(float half);
constexpr const char* kDemoGroundTexture = "DEMO_GROUND";
// Paths in the demo data folder.
constexpr const char* kDemoModelPath = "model/demo_model.dat";
constexpr const char* kDemoModelTexturePath = "model/demo_model.txd";
constexpr const char* kDemoPlatePath = "model/demo_plate.dat";
constexpr const char* kDemoPlateTexturePath = "model/demo_plate.txd";

}  // namespace tools
