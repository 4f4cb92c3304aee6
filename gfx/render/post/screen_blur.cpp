// The after-image blur: transitions, the per-frame draw parameters, and the
// draw-side blend and capture.
#include "gfx/render/post/screen_blur.h"

#include <algorithm>
#include <cstring>

#include "engine/sysflag.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/render/frame/d3d_values.h"

namespace {
namespace d3d = gfx::render::d3d;
// Share of the kept picture in the blend: 0.75 old and 0.25 new.
constexpr float kDefaultStrength = 0.75f;
constexpr int kRender2DQueue = 1;
constexpr uint32_t kFormatA8R8G8B8 = 21;

CScreenBlur gScreenBlur;
// Set once Init has run; until then GetScreenBlur returns null, although the object itself already
// exists.
bool gScreenBlurReady = false;

void UpdateTask(TaskHandle) { gScreenBlur.Update(); }
void DrawTask(TaskHandle) { gScreenBlur.DrawCommand(); }
// `data` is the copy DrawCommand made, not params_, so a later Update cannot change a frame that
// is still waiting to be drawn.
void DrawCallback(void* data) { gScreenBlur.Draw(*static_cast<const CScreenBlur::DrawParams*>(data)); }
}  // namespace

void InitScreenBlur() {
  gScreenBlur.Reset();
  gScreenBlur.Init();
  gScreenBlurReady = true;
}

CScreenBlur* GetScreenBlur() { return gScreenBlurReady ? &gScreenBlur : nullptr; }

// Starts from the current value, so a new target given in mid-transition causes no jump.
template <int N>
void CScreenBlur::Track<N>::Set(int32_t frames, const float* value) {
  for (int i = 0; i < N; ++i) {
    start[i] = cur[i];
    target[i] = value[i];
  }
  count = 0;
  // A negative frame count becomes 0 here; cast directly it would turn into a huge duration.
  duration = frames > 0 ? static_cast<uint32_t>(frames) : 0;
  if (!duration) Complete();
}

// Interpolates from the start value instead of adding up steps, so rounding errors do not build
// up. From 0.75 to 0.1 in 4 frames, the first step gives 0.75 - 0.65 * 1/4 = 0.5875.
template <int N>
void CScreenBlur::Track<N>::Step() {
  if (!duration) return;
  count = std::min(count + 1, duration);
  // The last step copies the target, since the interpolation could miss it by a rounding error.
  if (count == duration) {
    Complete();
    return;
  }
  const float t = static_cast<float>(count) / static_cast<float>(duration);
  for (int i = 0; i < N; ++i) cur[i] = start[i] + (target[i] - start[i]) * t;
}

// A duration of 0 marks the track as idle, which Step and CompleteAll test for.
template <int N>
void CScreenBlur::Track<N>::Complete() {
  for (int i = 0; i < N; ++i) cur[i] = target[i];
  count = duration = 0;
}

CScreenBlur::CScreenBlur() {
  const float strength = kDefaultStrength, one[2] = {1, 1}, zero[2] = {0, 0}, white[3] = {255, 255, 255};
  // The value arrays of a track have no initialisers, so all three are filled; a getter or a
  // Complete would otherwise read garbage.
  auto fill = [](auto& track, const float* v, int n) {
    for (int i = 0; i < n; ++i) track.cur[i] = track.start[i] = track.target[i] = v[i];
  };
  fill(strength_, &strength, 1);
  fill(fade_, zero, 1);
  fill(scale_, one, 2);
  fill(rotation_, zero, 1);
  fill(offset_, zero, 2);
  fill(tint_, white, 3);
  BuildParams();
  params_.enabled = 0;
}

void CScreenBlur::Init() {
  TaskCreate(&updateTask_, 1, &UpdateTask, 5, nullptr, "CScreenBlur::Update");
  TaskCreate(&drawTask_, 6, &DrawTask, 128, nullptr, "CScreenBlur::DrawCommand");
  // The quad uses the display size and the capture the render size, so both must be known before
  // Init runs.
  BuildQuad();
  capture_.Create(0, static_cast<uint32_t>(GetRenderWidth()), static_cast<uint32_t>(GetRenderHeight()),
                  kFormatA8R8G8B8);
}

// Completes the running transitions (a parameter that is not moving keeps
// its current value).
void CScreenBlur::CompleteAll() {
  if (strength_.duration) strength_.Complete();
  if (scale_.duration) scale_.Complete();
  if (rotation_.duration) rotation_.Complete();
  if (offset_.duration) offset_.Complete();
  if (tint_.duration) tint_.Complete();
}

// The strength is not restored: after a finished fade-out it stays 0 until SetTarget or
// ResetStrength changes it.
void CScreenBlur::Reset(bool enable) {
  fadeStart_ = 0;
  fade_.count = fade_.duration = 0;
  params_.enabled = enable ? 1 : 0;
  CompleteAll();
}

// The blur stays enabled while the fade runs, and Update disables it on the last frame. With 0
// frames it is disabled here and the strength is not faded.
void CScreenBlur::FadeOut(uint32_t frames) {
  fadeStart_ = strength_.cur[0];
  fade_.count = 0;
  fade_.duration = frames;
  if (!frames) {
    params_.enabled = 0;
    CompleteAll();
  }
}

void CScreenBlur::SetTarget(int32_t frames, float strength) {
  const float v = std::clamp(strength, 0.0f, 1.0f);
  strength_.Set(frames, &v);
}
void CScreenBlur::SetParamPairA(int32_t frames, float x, float y) {
  const float v[2] = {x, y};
  scale_.Set(frames, v);
}
void CScreenBlur::SetParamB(int32_t frames, float angle) { rotation_.Set(frames, &angle); }
void CScreenBlur::SetParamPairC(int32_t frames, float x, float y) {
  const float v[2] = {x, y};
  offset_.Set(frames, v);
}
void CScreenBlur::SetTint(int32_t frames, float r, float g, float b) {
  // Clamping matters because BuildParams keeps just the low 8 bits of a channel: 300 would come
  // out as 44.
  const float v[3] = {std::clamp(r, 0.0f, 255.0f), std::clamp(g, 0.0f, 255.0f), std::clamp(b, 0.0f, 255.0f)};
  tint_.Set(frames, v);
}
// Returns every parameter to its default, not the strength alone. The enabled flag and a running
// fade-out are left as they are.
void CScreenBlur::ResetStrength(int32_t frames) {
  SetTarget(frames, kDefaultStrength);
  SetParamPairA(frames, 1, 1);
  SetParamB(frames, 0);
  SetParamPairC(frames, 0, 0);
  SetTint(frames, 255, 255, 255);
}

void CScreenBlur::GetParamPairA(bool current, float* x, float* y) const {
  *x = current ? scale_.cur[0] : scale_.target[0];
  *y = current ? scale_.cur[1] : scale_.target[1];
}
void CScreenBlur::GetParamPair(bool current, float* x, float* y) const {
  *x = current ? offset_.cur[0] : offset_.target[0];
  *y = current ? offset_.cur[1] : offset_.target[1];
}

void CScreenBlur::Update() {
  if (GetSystemFlag(kFlagPaused)) return;
  strength_.Step();
  scale_.Step();
  rotation_.Step();
  offset_.Step();
  tint_.Step();
  // Runs after the strength track has stepped, so the fade overrides a strength transition. From
  // 0.75 in 3 frames it gives 0.5, 0.25 and 0.
  if (fade_.duration) {
    fade_.count = std::min(fade_.count + 1, fade_.duration);
    strength_.cur[0] = fadeStart_ - fadeStart_ * static_cast<float>(fade_.count) / static_cast<float>(fade_.duration);
    if (fade_.count == fade_.duration) {
      strength_.cur[0] = 0;
      fade_.count = fade_.duration = 0;
      fadeStart_ = 0;
      params_.enabled = 0;
      CompleteAll();
    }
  }
  // Comes last so that the draw parameters pick up the faded strength. BuildParams does not touch
  // the enabled flag.
  BuildParams();
}

void CScreenBlur::BuildParams() {
  Matrix4 s, r, t, sr;
  MtxScaling(&s, scale_.cur[0], scale_.cur[1], 1);
  MtxRotationZ(&r, rotation_.cur[0]);
  MtxTranslation(&t, offset_.cur[0], offset_.cur[1], 0);
  // With row vectors this scales, then rotates, then moves, so the offset is neither scaled nor
  // turned: x = 10 with scale 2, no rotation and offset 40 lands at 60.
  MtxMultiply(&sr, &s, &r);
  MtxMultiply(&params_.transform, &sr, &t);
  params_.strength = strength_.cur[0];
  auto channel = [](float v) { return static_cast<uint32_t>(static_cast<int>(v)) & 0xFF; };
  // Packs alpha, red, green and blue from the top byte down, with alpha fixed at 255; fractions of
  // a channel are cut off.
  params_.color = 0xFF000000u | channel(tint_.cur[0]) << 16 | channel(tint_.cur[1]) << 8 | channel(tint_.cur[2]);
}

void CScreenBlur::DrawCommand() {
  // Posted even while the blur is disabled, because Draw must see the cleared flag to forget its
  // old picture. If no copy can be made, the frame gets no command.
  void* copy = RenderQueueCopyData(kRender2DQueue, &params_, sizeof params_);
  if (copy) PostRenderDataCallback(kRender2DQueue, -16, &DrawCallback, copy);
}

void CScreenBlur::BuildQuad() {
  // The origin is the screen centre, so scale and rotation work about it. A 1280 x 720 display
  // gives x from -640 to 640 and y from -360 to 360.
  const float w = GetDisplayWidth() / 2, h = GetDisplayHeight() / 2;
  MtxOrthoOffCenter(&projection_, -w, w, -h, h, 0.0f, 1.0f);
  const Vertex quad[4] = {{-w, -h, 0, 0, 0, 0}, {w, -h, 0, 0, 1, 0}, {-w, h, 0, 0, 0, 1}, {w, h, 0, 0, 1, 1}};
  std::memcpy(quad_, quad, sizeof quad_);
}

void CScreenBlur::Draw(const DrawParams& p) {
  // Handled before the enabled test, so a request is also served while the blur is off.
  if (updateRequested_) {
    BuildQuad();
    capture_.Release();
    capture_.Create(0, static_cast<uint32_t>(GetRenderWidth()), static_cast<uint32_t>(GetRenderHeight()),
                    kFormatA8R8G8B8);
    updateRequested_ = false;
  }
  if (!p.enabled) {
    // Forgetting the picture keeps a stale one from flashing up when the blur is enabled again;
    // the first enabled frame then only captures.
    hasPrevious_ = 0;
    return;
  }
  if (hasPrevious_) {
    for (Vertex& v : quad_) v.color = p.color;
    // States and matrices are read before the defaults replace them and are put back after the
    // draw, so later draws are unaffected.
    const RenderStateCache saved = GfxGetRenderStateCache();
    const Matrix4 world = *GfxGetWorldMatrix();
    Matrix4 view, projection, identity;
    GfxGetViewMatrix(&view);
    GfxGetProjectionMatrix(&projection);
    const RenderStateCache defaults = GfxMakeDefaultRenderStates();
    GfxApplyRenderStateBlock(&defaults);
    MtxIdentity(&identity);
    GfxSetProjectionMatrix(&projection_);
    GfxSetViewMatrix(&identity);
    GfxSetWorldMatrix(&p.transform);
    GfxSetCullMode(d3d::kCullNone);
    GfxSetZEnable(0);
    GfxSetZWriteEnable(0);
    GfxSetAlphaTestEnable(false);
    GfxSetAlphaBlendEnable(1);
    // Colour becomes old * strength + new * (1 - strength): old 1.0 and new 0.2 at 0.75 give 0.8.
    // The screen's alpha is kept.
    GfxSetBlendFunc(d3d::kBlendFactor, d3d::kAdd, d3d::kInvBlendFactor, d3d::kZero, d3d::kAdd, d3d::kOne);
    GfxSetBlendFactor(p.strength, p.strength, p.strength, p.strength);
    GfxSetTexture(0, &capture_);
    GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
    DrawWithProgram(quad_, 1, 4, 0x51, sizeof(Vertex), 5);  // triangle strip
    // Unbound before the capture below writes to the same texture.
    GfxSetTexture(0, nullptr);
    GfxSetWorldMatrix(&world);
    GfxSetViewMatrix(&view);
    GfxSetProjectionMatrix(&projection);
    GfxApplyRenderStateBlock(&saved);
  }
  // Taken after the blend, so trails build up: at strength 0.75 a frame's own share is 0.25, then
  // 0.1875, then about 0.14.
  capture_.Capture(0);
  hasPrevious_ = 1;
}
