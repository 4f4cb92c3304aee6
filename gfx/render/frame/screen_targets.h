// The renderer's screen-size capture textures and render targets: made at
// start-up, made again at the current render size after a display-mode
// change. The half-size custom target keeps the picture captured before a
// change while the game is paused, so it is remade at the first present
// after the pause ends. The shadow maps follow the "shadow" display setting
// from the first display reset on.
#pragma once
#include <cstdint>

#include "gfx/device/front/render_target.h"
#include "gfx/device/texture/texture.h"

struct ScreenTargets {
  static constexpr uint32_t kColorFormat = 21;  // A8R8G8B8
  static constexpr uint32_t kTargetFlags = 256;
  static constexpr uint32_t kShadowTargetFlags = 0x2200;
  static constexpr int kSmallShadowCaptures = 8;
  static constexpr int kLargeShadowCaptures = 2;

  KW::CCaptureTexture screenColorCapture;
  KW::CCaptureTexture screenDepthCapture;
  KW::CCaptureTexture customScreenCapture;
  KW::CCaptureTexture captureSet0Textures[5];  // colour x 3, depth x 2
  KW::CCaptureTexture captureSet1Textures[3];  // colour x 2, depth
  KW::CTextureBase* captureSet0[5] = {};
  KW::CTextureBase* captureSet1[5] = {};  // colour, colour, the second colour again, depth, none
  RenderTarget customHalfTarget;
  RenderTarget postHalfTarget;
  KW::CCaptureTexture quarterCapture;
  RenderTarget postQuarterTarget;
  RenderTarget reflectionTargetA;
  RenderTarget reflectionTargetB;
  RenderTarget shadowTargetSmall;
  RenderTarget shadowTargetLarge;
  KW::CCaptureTexture smallShadowCaptures[kSmallShadowCaptures];
  KW::CCaptureTexture largeShadowCaptures[kLargeShadowCaptures];
  bool customHalfPending = false;
};

ScreenTargets& GetScreenTargets();

// Shadow map sizes of a "shadow" level: 0 -> 64/128, 1 -> 128/256,
// 2 -> 256/512, anything else 64/128.
void ShadowMapSizes(int32_t level, uint32_t* small, uint32_t* large);

// Start-up: every screen target at the render size, the shadow maps at
// 64/128, and the custom captures registered in the shared texture
// dictionary as "KW_RI_CUSTOM_SCREEN_COLOR" and "KW_RI_CUSTOM_HALF_COLOR".
void InitCustomScreenTextures();
// After a display change: every screen target but the custom half target
// again at the render size; the half target is marked pending.
void RecreateScreenCaptures();
// The shadow maps at the sizes of the stored "shadow" level.
void RecreateShadowMaps();
// The custom half target again at half the render size; clears the mark.
void RecreateCustomHalfTarget();
bool IsCustomHalfTargetPending();
// Releases everything (tests).
void ReleaseScreenTargets();
