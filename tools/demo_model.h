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
// times; the demo battle stages lay it out as their ground.
ModelPackFiles DemoGroundPack(float half);
constexpr const char* kDemoGroundTexture = "DEMO_GROUND";
// The same ground broken by the battle: its material "GROUND_BREAK" has a
// second layer (mode kDemoGroundBreakLayerMode) on the ground-break texture
// kDemoGroundBreakTexture (16 x 16, dark), spanning the ground once, which
// the battle's ground break replaces by its render target; the demo shader
// pack draws such a material as the ground times twice the second layer, so
// that the target's mid-grey leaves the ground as it is.
ModelPackFiles DemoGroundBreakPack(float half);
constexpr const char* kDemoGroundBreakTexture = "B_GB_DEMO_GROUND";
constexpr uint32_t kDemoGroundBreakLayerMode = 2;
// A patch of dust: a square of 2 x `half` units lying 1 above the ground,
// facing up, on a 2 x 2 checker of sandy browns (kDemoDustTexture): the ten
// entries of a model, for the effect packs of the ground break's cracks.
std::array<Bytes, 10> DemoDustEntries(float half);
constexpr const char* kDemoDustTexture = "DEMO_DUST";
// The demo sky: a square of 2 x `half` units at `height` above the ground,
// facing down, on a 2 x 2 checker of pale blues; the demo sky map's dome.
ModelPackFiles DemoSkyPack(float half, float height);
constexpr const char* kDemoSkyTexture = "DEMO_SKY";
// The path map's ground: a square of 2 x `half` units lying `y` above the
// origin, facing up, on an 8 x 8 checker of sandy earth browns
// (kDemoPathGroundTexture) repeated four times across.
ModelPackFiles DemoPathGroundPack(float half, float y);
constexpr const char* kDemoPathGroundTexture = "DEMO_PATH_GROUND";
// Paths in the demo data folder.
constexpr const char* kDemoModelPath = "model/demo_model.dat";
constexpr const char* kDemoModelTexturePath = "model/demo_model.txd";
constexpr const char* kDemoPlatePath = "model/demo_plate.dat";
constexpr const char* kDemoPlateTexturePath = "model/demo_plate.txd";

}  // namespace tools
