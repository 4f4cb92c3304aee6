// Arbitrary bytes as the parameters of the feature renderers: the outline,
// refraction, projection, model shading, mirror, post-filter and glow
// records (and a ramp table, volume and mirror matrices, shading values and
// times) are filled from the input and every feature is drawn once on the
// Direct3D 11 stand-in. Afterwards every feature must have put back what it
// changed: stencil bits, material blending, the standard-constant word and
// the mesh hooks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/feature_fuzz_env.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/texture/texture.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/mirror.h"
#include "gfx/render/features/model_shading.h"
#include "gfx/render/features/outline.h"
#include "gfx/render/features/projection.h"
#include "gfx/render/features/refraction.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/post/post_entries.h"

namespace {

// Runs after every feature instead of once at the end, so a failed check points at the feature
// just drawn and the next one starts from the resting state.
void CheckPutBack() {
  CHECK(GfxGetStencilBits().testMask == 0);
  CHECK(GfxGetStencilBits().writeMask == 0);
  CHECK(GfxGetRenderStateCache().modelDrawModeEnable == 1);
  CHECK(gShaderConstantFlags == 0xFFFFFFFFu);
  // At rest there is one mesh pass and its hook is null; a second pass or a hook left behind fails
  // here.
  CHECK(GetModelDrawPassCount() == 1 && GetModelDrawPass(0) == nullptr);
}

// Context for the RenderMirror callbacks: Find always reports success and hands out a node matrix
// taken from the input.
struct Mirror {
  Matrix4 node;
  static bool Find(Matrix4* out, void* c) {
    *out = static_cast<Mirror*>(c)->node;
    return true;
  }
  // Each MirrorBeginView is closed by its MirrorEndView before the next view opens; the screen is
  // drawn only in the first view.
  static void FullPass(const MirrorFullPass& p, void*) {
    MirrorBeginView(p.entry);
    GfxRenderScreen(0.5f);
    MirrorEndView(p.entry);
    MirrorBeginView(p.skyEntry);
    MirrorEndView(p.skyEntry);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static KW::CCaptureTexture* capture = nullptr;
  // The initializer of a static runs once per process, so all inputs share one device and one
  // capture texture.
  static bool ready = [] {
    fuzz::StartFeatureDevice({1000,  2000,  3000,  5000,  45000, 46000, 50100, 50110, 57000, 57010, 57020,
                              57100, 57110, 57120, 57200, 57210, 57220, 59000, 61000, 64000, 64010, 30300,
                              30400, 30500, 30600, 30700, 30800, 31000, 54000, 54100, 55000, 55010, 55020,
                              55030, 58000, 58010, 58040, 58020, 58030, 58050, 58060, 60000});
    InitModelShader();
    InitCustomScreenTextures();
    capture = new KW::CCaptureTexture;
    capture->Create(0, 32, 16, 21);
    return true;
  }();
  (void)ready;
  fuzz::FuzzInput in{data, size};
  GfxResetStencilBits();

  const OutlineParams outline = in.Take<OutlineParams>();
  // The low bit of one byte decides whether the second texture is the capture or null.
  RenderOutline(outline, capture, in.Take<uint8_t>() & 1 ? capture : nullptr);
  CheckPutBack();

  const RefractionParams refraction = in.Take<RefractionParams>();
  BeginRefraction(refraction, capture);
  EndRefraction(refraction);
  CheckPutBack();

  const ProjectionRecord projection = in.Take<ProjectionRecord>();
  // Braced lists evaluate left to right, so the order of the takes, and with it the input layout,
  // is fixed; as plain call arguments their order would be unspecified.
  const ProjectionVolume volumes[2] = {{in.Take<Matrix4>(), capture}, {in.Take<Matrix4>(), capture}};
  const double time = in.Take<double>();
  const float camera[3] = {in.Take<float>(), in.Take<float>(), in.Take<float>()};
  RenderProjection(projection, time, capture, camera[0], camera[1], camera[2], volumes);
  CheckPutBack();

  const ModelShadingRecord shading = in.Take<ModelShadingRecord>();
  SetModelShadingValues(in.Take<ModelShadingValues>());
  // The table holds 0, 18, 36 or 54 floats: a byte of 6 gives 6 % 4 = 2 and so 36. Zero leaves it
  // empty.
  std::vector<float> table(size_t(in.Take<uint8_t>() % 4) * 18);
  for (float& f : table) f = in.Take<float>();
  SetModelDrawPass(nullptr);
  BeginModelSetShadingWith(shading, {capture, capture, &table});
  // The hook is called without a null test, so BeginModelSetShadingWith must have installed one
  // whatever the record holds.
  GetModelDrawPass(0)(nullptr, 0);
  EndModelSetShading(shading);
  (void)ComputeRampTableConstants(table, in.Take<uint32_t>(), GetModelShadingValues());
  RenderFresnelBeginWith(capture);
  GetModelDrawPass(0)(nullptr, 0);
  RenderFresnelEnd();
  InstallTwoPassMeshHooks();
  GetModelDrawPass(0)(nullptr, 0);
  GetModelDrawPass(1)(nullptr, 0);
  RestoreMeshHooks();
  CheckPutBack();

  Mirror mirror{in.Take<Matrix4>()};
  RenderMirror(in.Take<MirrorRecord>(), {Mirror::Find, Mirror::FullPass, &mirror});
  CheckPutBack();

  ScreenTargets& s = GetScreenTargets();
  PostEntryTargets targets;
  targets.halfTarget = &s.postHalfTarget;
  targets.quarterTarget = &s.postQuarterTarget;
  targets.screenColor = &s.screenColorCapture;
  targets.filterCapture = &s.captureSet1Textures[0];
  targets.secondCapture = &s.captureSet1Textures[1];
  targets.quarterCapture = &s.quarterCapture;
  RenderPostFilterEntry(in.Take<PostFilterEntry>(), targets);
  const GlowEntry glows[3] = {in.Take<GlowEntry>(), in.Take<GlowEntry>(), in.Take<GlowEntry>()};
  RenderGlowEntries(glows, targets);
  CheckPutBack();
  platform::d3d11::ClearValidationErrors();
  return 0;
}
