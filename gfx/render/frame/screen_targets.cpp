/*
 * Makes, remakes and releases the captures and render targets, all held in one static
 * ScreenTargets. InitCustomScreenTextures builds everything and registers two textures by name.
 * After a display change RecreateScreenCaptures rebuilds the screen-size objects and marks the
 * custom half target pending, and RecreateCustomHalfTarget later rebuilds that one and clears the
 * mark. Shadow maps have their own path, since their size comes from a setting and not from the
 * render size. Objects are remade in place, so the registered addresses and the capture set
 * pointers stay valid.
 */
#include "gfx/render/frame/screen_targets.h"

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/texture/texture_dictionary.h"

namespace {

constexpr const char* kCustomScreenName = "KW_RI_CUSTOM_SCREEN_COLOR";
constexpr const char* kCustomHalfName = "KW_RI_CUSTOM_HALF_COLOR";
// One entry per element of captureSet0Textures, in the same order; the loop in MakeScreenCaptures
// indexes both with the same counter.
constexpr uint32_t kCaptureSet0Flags[5] = {512, 512, 512, 513, 513};
constexpr uint32_t kCaptureSet1Flags[3] = {0, 0, 1};

void MakeCapture(KW::CCaptureTexture* t, uint32_t flags, uint32_t w, uint32_t h) {
  t->Create(flags, w, h, ScreenTargets::kColorFormat);
}

void MakeTarget(RenderTarget* t, uint32_t w, uint32_t h, uint32_t flags) {
  // Remakes pass through here too, so the old target is let go before Create fills the same
  // object.
  RenderTarget::Release(t);
  RenderTarget::Create(t, w, h, flags);
}

// A negative size is turned into 0 before the cast; -1 would otherwise become 4294967295.
uint32_t RenderW() { return static_cast<uint32_t>(GetRenderWidth() > 0 ? GetRenderWidth() : 0); }
uint32_t RenderH() { return static_cast<uint32_t>(GetRenderHeight() > 0 ? GetRenderHeight() : 0); }

void MakeShadowMaps(uint32_t small, uint32_t large) {
  ScreenTargets& s = GetScreenTargets();
  MakeTarget(&s.shadowTargetSmall, small, small, ScreenTargets::kShadowTargetFlags);
  MakeTarget(&s.shadowTargetLarge, large, large, ScreenTargets::kShadowTargetFlags);
  for (KW::CCaptureTexture& c : s.smallShadowCaptures) MakeCapture(&c, 0, small, small);
  for (KW::CCaptureTexture& c : s.largeShadowCaptures) MakeCapture(&c, 0, large, large);
}

// Every screen-size object but the custom half target and the shadow maps.
void MakeScreenCaptures() {
  ScreenTargets& s = GetScreenTargets();
  // Half and quarter sizes use integer division and round down: a width of 1366 gives 683 and 341.
  const uint32_t w = RenderW(), h = RenderH();
  MakeCapture(&s.screenColorCapture, 0, w, h);
  MakeCapture(&s.screenDepthCapture, 1, w, h);
  MakeCapture(&s.customScreenCapture, 0, w, h);
  for (int i = 0; i < 5; ++i) MakeCapture(&s.captureSet0Textures[i], kCaptureSet0Flags[i], w, h);
  for (int i = 0; i < 3; ++i) MakeCapture(&s.captureSet1Textures[i], kCaptureSet1Flags[i], w / 2, h / 2);
  MakeTarget(&s.postHalfTarget, w / 2, h / 2, ScreenTargets::kTargetFlags);
  MakeCapture(&s.quarterCapture, 0, w / 4, h / 4);
  MakeTarget(&s.postQuarterTarget, w / 4, h / 4, ScreenTargets::kTargetFlags);
  MakeTarget(&s.reflectionTargetA, w / 2, h / 2, ScreenTargets::kTargetFlags);
  MakeTarget(&s.reflectionTargetB, w / 2, h / 2, ScreenTargets::kTargetFlags);
}

// Slots 1 and 2 both point at the second texture, so the third texture lands in slot 3 and not in
// slot 2. ReleaseScreenTargets nulls these pointers, so every path that makes the captures again
// calls this as well.
void FillCaptureSets() {
  ScreenTargets& s = GetScreenTargets();
  for (int i = 0; i < 5; ++i) s.captureSet0[i] = &s.captureSet0Textures[i];
  s.captureSet1[0] = &s.captureSet1Textures[0];
  s.captureSet1[1] = &s.captureSet1Textures[1];
  s.captureSet1[2] = &s.captureSet1Textures[1];
  s.captureSet1[3] = &s.captureSet1Textures[2];
  s.captureSet1[4] = nullptr;
}

}  // namespace

// Built on the first call and the same object from then on, which is what lets others keep
// pointers to its members.
ScreenTargets& GetScreenTargets() {
  static ScreenTargets targets;
  return targets;
}

void ShadowMapSizes(int32_t level, uint32_t* small, uint32_t* large) {
  uint32_t s = 64;
  if (level == 1) s = 128;
  if (level == 2) s = 256;
  *small = s;
  *large = s * 2;
}

void InitCustomScreenTextures() {
  ScreenTargets& s = GetScreenTargets();
  s.customHalfPending = false;
  GfxMemoryMarkBegin();
  MakeScreenCaptures();
  MakeTarget(&s.customHalfTarget, RenderW() / 2, RenderH() / 2, ScreenTargets::kTargetFlags);
  MakeShadowMaps(64, 128);
  // Without a shared dictionary the textures are still made, but cannot be found by name.
  if (KW::UTIL::TexDic* dic = GetSharedTexDic()) {
    dic->Register(kCustomScreenName, &s.customScreenCapture);
    dic->Register(kCustomHalfName, &s.customHalfTarget.texture);
  }
  FillCaptureSets();
  GfxMemoryMarkEnd();
}

void RecreateScreenCaptures() {
  GetScreenTargets().customHalfPending = true;
  MakeScreenCaptures();
  FillCaptureSets();
}

void RecreateShadowMaps() {
  // May start uninitialised because ShadowMapSizes writes both on every path.
  uint32_t small, large;
  ShadowMapSizes(GetDisplaySettings().shadow, &small, &large);
  MakeShadowMaps(small, large);
}

void RecreateCustomHalfTarget() {
  ScreenTargets& s = GetScreenTargets();
  MakeTarget(&s.customHalfTarget, RenderW() / 2, RenderH() / 2, ScreenTargets::kTargetFlags);
  s.customHalfPending = false;
}

bool IsCustomHalfTargetPending() { return GetScreenTargets().customHalfPending; }

void ReleaseScreenTargets() {
  ScreenTargets& s = GetScreenTargets();
  // Names are withdrawn before the textures are released, so the dictionary does not lead to
  // released ones.
  if (KW::UTIL::TexDic* dic = GetSharedTexDic()) {
    dic->Unregister(kCustomScreenName, &s.customScreenCapture);
    dic->Unregister(kCustomHalfName, &s.customHalfTarget.texture);
  }
  for (KW::CCaptureTexture* c :
       {&s.screenColorCapture, &s.screenDepthCapture, &s.customScreenCapture, &s.quarterCapture})
    c->Release();
  for (KW::CCaptureTexture& c : s.captureSet0Textures) c.Release();
  for (KW::CCaptureTexture& c : s.captureSet1Textures) c.Release();
  for (KW::CCaptureTexture& c : s.smallShadowCaptures) c.Release();
  for (KW::CCaptureTexture& c : s.largeShadowCaptures) c.Release();
  // This list is kept by hand: a render target added to ScreenTargets must be added here too.
  for (RenderTarget* t : {&s.customHalfTarget, &s.postHalfTarget, &s.postQuarterTarget, &s.reflectionTargetA,
                          &s.reflectionTargetB, &s.shadowTargetSmall, &s.shadowTargetLarge})
    RenderTarget::Release(t);
  // Keeps the sets from pointing at released textures until FillCaptureSets runs again.
  for (auto& p : s.captureSet0) p = nullptr;
  for (auto& p : s.captureSet1) p = nullptr;
  s.customHalfPending = false;
}
