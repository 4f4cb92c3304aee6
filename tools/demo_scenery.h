// The demo data's scenery: painted textures (noise and gradients) and the
// plain geometry they lie on, for the demo maps' grounds and backdrops, the
// sky map, the battle stages and the ground effects' dust.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "tools/model_pack_writer.h"
#include "tools/texture_block_writer.h"

namespace tools {

// One painted texel, each channel 0 .. 1.
struct PaintTexel {
  float r, g, b, a;
};
// A width x height BGRA image without mipmaps; `texel` gets each texel
// centre's coordinates, from -1 (left, top) to 1 (right, bottom).
TextureBlockImage PaintImage(const char* name, uint32_t width, uint32_t height,
                             const std::function<PaintTexel(float x, float y)>& texel);
// Four octaves of value noise over the unit square (u, v in 0 .. 1) that
// repeat at its edges (`period` lattice cells across the first octave),
// about 0 .. 1.
float TileNoise(float u, float v, int period, uint32_t seed);

// A square (its corners: position, normal and texture coordinates) on one
// bone, drawn from both sides, on material 10 ("ground") over `image`:
// entries 0-2, 6, 8 and 9 of its pack.
std::array<Bytes, 10> SquareModelEntries(const std::vector<std::vector<float>>& corners, const char* mesh,
                                         const TextureBlockImage& image);

// The demo map dmap00's ground: a square of 2 x `half` units at height 0
// under one 512 x 512 painted map of the town (kDemoTownGroundTexture): a
// trodden earth square about the origin with worn paths out of it north,
// south (to the exit) and west (to the door), in grass.
ModelPackFiles DemoTownGroundPack(float half);
TextureBlockImage DemoTownGroundImage(float half);
constexpr const char* kDemoTownGroundTexture = "DEMO_TOWN_GROUND";
// The path map's ground: a square of 2 x `half` units `y` above the origin
// under one 512 x 512 painted map (kDemoPathGroundTexture): a dirt road
// north and south through the middle with a branch east at z -600, between
// fields of crops and meadow.
ModelPackFiles DemoPathGroundPack(float half, float y);
constexpr const char* kDemoPathGroundTexture = "DEMO_PATH_GROUND";
// The world map's ground: a square of 2 x `half` units at height 0 under
// one 512 x 512 painted map (kDemoWorldGroundTexture): grassland, woods
// and hills over the world's 8000 x 6000 blocks about the origin, an icy bay
// over the drift-ice block (x 0 to 1000, z 0 to 1000) and the sea beyond
// the blocks.
ModelPackFiles DemoWorldGroundPack(float half);
TextureBlockImage DemoWorldGroundImage(float half);
constexpr const char* kDemoWorldGroundTexture = "DEMO_WORLD_GROUND";

// A battle stage's ground: a square of 2 x `half` units at height 0 under
// one 512 x 512 painted meadow (kDemoStageGroundTexture) with a trampled
// earth circle in its middle.
ModelPackFiles DemoStageGroundPack(float half);
constexpr const char* kDemoStageGroundTexture = "DEMO_GROUND";
// The same ground broken by the battle: its material "GROUND_BREAK" has a
// second layer (mode kDemoGroundBreakLayerMode) on the ground-break texture
// kDemoGroundBreakTexture (16 x 16, dark), spanning the ground once, which
// the battle's ground break replaces by its render target; the demo shader
// pack draws such a material as the ground times twice the second layer, so
// that the target's mid-grey leaves the ground as it is.
ModelPackFiles DemoGroundBreakPack(float half);
constexpr const char* kDemoGroundBreakTexture = "B_GB_DEMO_GROUND";
constexpr uint32_t kDemoGroundBreakLayerMode = 2;

// A backdrop: a closed ring of `sides` upright panels `radius` from the
// origin, from `bottom` to `top`, drawn from both sides, on a blended
// material over `image` repeated `repeats` times round the ring (its top
// row at the top).
ModelPackFiles DemoBackdropPack(float radius, float bottom, float top, int sides, float repeats,
                                const TextureBlockImage& image);
// The backdrops' pictures, 512 x 128 with clear sky above their outline:
// the town's houses with their roofs between trees, the path's hedges and
// trees before low hills, and a battle stage's wooded hills.
TextureBlockImage DemoTownBackdropImage();
TextureBlockImage DemoPathBackdropImage();
TextureBlockImage DemoStageBackdropImage();

// A patch of dust: a square of 2 x `half` units lying 1 above the ground,
// facing up, on a soft blended puff of sandy browns (kDemoDustTexture,
// 64 x 64, clear at its edge): the ten entries of a model, for the effect
// packs of the ground break's cracks.
std::array<Bytes, 10> DemoDustEntries(float half);
constexpr const char* kDemoDustTexture = "DEMO_DUST";

// A spark of light: three squares `half` units out from the origin, one in
// each axis plane, so that it shows from every side, drawn from both sides
// on a blended 64 x 64 glow (`texture`): a white core in `colour` (red,
// green, blue 0-255) fading out with four soft rays; the ten entries of a
// model, for the battle's hits and the units' arte auras.
std::array<Bytes, 10> DemoSparkEntries(float half, const char* texture, const std::array<float, 3>& colour);

// The demo sky: a half-sphere dome `half` units out at its rim, its top
// 0.6 x `half` above `height` and its rim 0.4 x `half` below it, drawn
// from both sides, under
// one 256 x 256 painted sky seen from below (kDemoSkyTexture): deep blue
// overhead, paler towards the rim, with drifting clouds; the demo sky map's
// dome.
ModelPackFiles DemoSkyPack(float half, float height);
constexpr const char* kDemoSkyTexture = "DEMO_SKY";

}  // namespace tools
