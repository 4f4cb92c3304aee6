// The Direct3D 9 state values the feature renderers pass to the render-state
// setters: blend factors and operations, comparison functions, stencil
// operations, cull modes, texture address modes, clear flags and primitive
// types.
#pragma once
#include <cstdint>

namespace gfx::render::d3d {

// Blend factors.
constexpr uint32_t kZero = 1, kOne = 2, kSrcColor = 3, kInvSrcColor = 4, kSrcAlpha = 5, kInvSrcAlpha = 6,
                   kDestAlpha = 7, kDestColor = 9, kBlendFactor = 14, kInvBlendFactor = 15;
// Blend operations.
constexpr uint32_t kAdd = 1, kSubtract = 2, kRevSubtract = 3, kMin = 4, kMax = 5;
// Comparison functions.
constexpr uint32_t kCmpEqual = 3, kCmpGreater = 5, kCmpAlways = 8;
// Stencil operations.
constexpr uint32_t kStencilKeep = 1, kStencilReplace = 3;
// Cull modes.
constexpr uint32_t kCullNone = 1, kCullCW = 2, kCullCCW = 3;
// Texture address modes.
constexpr uint32_t kWrap = 1, kClamp = 3, kBorder = 4;
// Clear flags.
constexpr uint32_t kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4;
// Primitive types.
constexpr uint32_t kLineList = 2, kTriangleList = 4, kTriangleStrip = 5;

}  // namespace gfx::render::d3d
