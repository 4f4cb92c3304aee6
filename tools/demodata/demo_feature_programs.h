// The demo shader pack's pixel programs for the scene renderer's features:
// the screen filter passes, the shadow receivers, the outline, the mirror's
// clear, the projected textures, the screen blends, the bright pass and the
// solid colour of the glow. Each reads the constants and textures
// the renderer binds for it; the vertex side is one of the pack's plain
// pairs (position only, or position and texture coordinate).
#pragma once
#include <cstdint>

#include "tools/dxbc_writer.h"

namespace tools::demodata {

// A filter pass of `tapRegisters` registers of two taps each (PS c128
// onward, offsets from the texture coordinate) weighted per channel by PS
// c136 onward, summed over texture t0.
DxbcProgram FilterPassPixelProgram(int tapRegisters);
// A shadow receiver for shadow-texture channel `channel` (0..3): the
// pixel's depth (t0, at its screen position) taken back through PS
// c128..c131 into shadow-texture space; its texel of t1 in that channel
// scales (c134.rgb) into the factor the picture is multiplied by.
DxbcProgram ShadowReceiverPixelProgram(int channel);
// The outline's edge measure: view depths from PS c128 at the pixel and its
// right and lower neighbours in t0, their difference ramped by c129 and
// faded by distance; written as the amount to subtract.
DxbcProgram OutlinePixelProgram();
// The constant colour of PS c128 (the mirror's clear).
DxbcProgram ConstantColorPixelProgram();
// Texture t0 times the colour of PS c128 (the screen blends and the post
// effect's overlay).
DxbcProgram TextureTimesColorPixelProgram();
// The bright pass: texture t0 ramped per channel by PS c128 (scale x,
// offset y) to 0..1, times the colour c129; alpha 1.
DxbcProgram BrightPassPixelProgram();
// A projected texture: the pixel's depth (t0) taken back through PS
// c128..c131 into the texture's space, shifted by the first wave layer's
// offset (PS c132.zw) when `waves`, its texel of t1 times the colour c139;
// nothing where the depth is still 1 (no surface drawn).
DxbcProgram ProjectionPixelProgram(bool waves);
// The colour fog: the pixel's view depth from its depth (t0; 1 / z = d
// c128.z + c128.w) ramped from the fog's near distance (c128.x) over its
// range (c128.y) into the alpha the fog colour (c129.rgb) is blended in
// with; nothing where the depth is still 1 (the sky). The ramp texture the
// game binds on t1 is not read: the demo fog thickens linearly.
DxbcProgram PostFogPixelProgram();
// A water surface's plain layer, vertex side: the position through the
// world-view-projection rows c0..c3 and the water's first colour (VS c141)
// handed on as the vertex colour, which the vertex-colour pixel program
// shows.
DxbcProgram WaterSurfaceVertexProgram();

}  // namespace tools::demodata
