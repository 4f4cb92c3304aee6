// Arbitrary bytes as the setter values of the fog set (the map's fog data:
// colours, distances, ramp rows and offsets, filter radii, HSV values and
// the switches) under an arbitrary projection: every fog effect is drawn
// once on the Direct3D 11 stand-in, with and without the "_SYS_FOG" ramp.
// Afterwards the stencil bits must be released.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "fuzz/feature_fuzz_env.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/post/fog.h"

namespace {

// One texture serves as every input of every effect, and it may be null. The blocks are only read,
// so two calls in a row draw from the same settings.
void Draw(const FeatureBlocks& b, KW::CTextureBase* capture) {
  namespace frame = gfx::render::frame;
  RenderSoftFog(frame::GetSoftFog(b), capture, capture, capture);
  RenderHsvFogA(frame::GetHsvFogA(b), capture, capture);
  RenderHsvFogB(frame::GetHsvFogB(b), capture, capture);
  RenderPostFog(frame::GetPostFog(b), capture);
  RenderAlphaFog(frame::GetAlphaFog(b), capture, capture);
  CHECK(GfxGetStencilBits().testMask == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static KW::CCaptureTexture* capture = nullptr;
  static tools::SysPackFiles sys;
  // The static initialiser runs its body on the first input only; the device, the texture and the
  // pack files then serve every later run. The device has to be started before the texture is
  // created.
  static bool ready = [] {
    fuzz::StartFeatureDevice({51000, 51010, 51020, 51030, 51100, 51110, 51120, 51130, 51200, 51210,
                              51220, 51230, 52000, 53000, 54000, 54100, 55000, 55010, 55020, 55030});
    capture = new KW::CCaptureTexture;
    capture->Create(0, 32, 16, 21);
    sys = fuzz::WriteFullSysPack();
    return true;
  }();
  (void)ready;
  fuzz::FuzzInput in{data, size};
  // Starts each run with no stencil bits held, so the check in Draw depends on this input alone.
  GfxResetStencilBits();
  const Matrix4 projection = in.Take<Matrix4>();
  GfxSetProjectionMatrix(&projection);

  auto blocks = std::make_unique<FeatureBlocks>();
  FeatureBlocks* b = blocks.get();
  RunFeatureBlockResets(b);
  namespace frame = gfx::render::frame;
  // The low five bits each switch one effect, so 0x1F turns all of them on and 0x05 only soft fog
  // and HSV fog A.
  const uint8_t switches = in.Take<uint8_t>();
  frame::SetSoftFogEnabled(b, switches & 1);
  frame::SetHsvFogEnabledA(b, switches & 2);
  frame::SetHsvFogEnabledB(b, switches & 4);
  frame::SetPostFogEnabled(b, switches & 8);
  frame::SetAlphaFogEnabled(b, switches & 16);
  auto f = [&] { return in.Take<float>(); };
  auto i = [&] { return in.Take<int32_t>(); };
  auto flag = [&] { return (in.Take<uint8_t>() & 1) != 0; };
  {
    // C++ leaves the order in which call arguments are evaluated open, so the values are read into
    // locals first, which ties each input byte to a fixed parameter. The last flag() may stay
    // inside the call because it is the only read there. Moving or adding a read shifts the
    // meaning of all bytes after it, seeds included.
    const bool keepEdge = flag();
    const float keepRadius = f();
    const bool median = flag();
    const float medianRadius = f(), n = f(), fa = f();
    const int32_t row = i();
    const float offset = f();
    SetSoftFogParams(b, keepEdge, keepRadius, median, medianRadius, n, fa, row, offset, flag());
  }
  // The first pass fills set A and the second set B, each from its own stretch of input; once the
  // input runs out, the remaining values are 0 and the flags false.
  for (int k = 0; k < 2; ++k) {
    const float h = f(), s = f(), v = f(), n = f(), fa = f();
    const int32_t row = i();
    const float offset = f();
    (k ? SetHsvFogParamsB : SetHsvFogParamsA)(b, h, s, v, n, fa, row, offset, flag());
  }
  {
    const float r = f(), g = f(), bl = f(), n = f(), fa = f();
    const int32_t row = i();
    const float offset = f();
    SetPostFogParams(b, r, g, bl, n, fa, row, offset, flag());
  }
  {
    const float n = f(), fa = f();
    const int32_t row = i();
    const float offset = f();
    SetAlphaFogParams(b, n, fa, row, offset, flag());
  }
  // Without the ramp, then with it.
  Draw(*b, flag() ? capture : nullptr);
  // The pack is released again after the draw, so the next run's first Draw starts without the
  // ramp.
  if (fuzz::LoadSysPack(sys)) {
    Draw(*b, capture);
    ReleaseSysPack();
  }
  // Validation errors raised by the draws are dropped unread: they neither fail the run nor pile
  // up for the next one.
  platform::d3d11::ClearValidationErrors();
  return 0;
}
