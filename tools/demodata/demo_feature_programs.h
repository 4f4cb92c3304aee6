// The demo shader pack's pixel programs for the scene renderer's features:
// the screen filter passes, the shadow receivers, the outline, the mirror's
// clear and the projected textures. Each reads the constants and textures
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
// A projected texture: the pixel's depth (t0) taken back through PS
// c128..c131 into the texture's space, shifted by the first wave layer's
// offset (PS c132.zw) when `waves`, its texel of t1 times the colour c139;
// nothing where the depth is still 1 (no surface drawn).
DxbcProgram ProjectionPixelProgram(bool waves);

}  // namespace tools::demodata
