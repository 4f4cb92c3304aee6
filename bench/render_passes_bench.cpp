// The main pass at full load on the headless device: 2048 model instances,
// 32 small and 8 large shadow-casting light sets of 8 lights each, a mirror
// and every kind of projected texture, with the feature stages installed.
// One frame is the scene lights' gathering, the shadow maps and the main
// pass (RenderShadowsAndReflections and RenderMainPass). Side by side:
// - BM_MainPass: counter frame_share, the frame's time over 1/60 s (goal at
//   most 0.3);
// - BM_SameDrawsPlainLoop: the draws one frame made (their programs, vertex
//   counts, blend, depth and stencil switches and a world matrix each),
//   issued straight through the device layer in a plain loop, after as
//   many target clears and whole-target copies as the frame made, done on
//   the screen-size target (goal: the main pass at most 1.5x of it).
// On the headless device the clears and copies are memory work on the
// CPU; they are in both sides, so the ratio shows the renderer's own cost.
// The models are stand-ins with opaque meshes that draw one triangle per
// draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "bench/render_device.h"

#include "engine/memory.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/feature_stages.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/passes/scene_lights.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"

namespace {

namespace d11 = platform::d3d11;
using Manager = KW::CRenderModelManager;

constexpr int kInstances = 2048;
constexpr int kSmallSets = 32;
constexpr int kLargeSets = 8;
constexpr int32_t kPrograms[] = {
    0,     1000,  2000,  3000,  5000,  10100, 10200, 12000, 12100, 13000, 14000, 15000, 15010, 15100, 15110,
    16000, 30100, 30300, 30400, 30500, 30600, 30700, 30800, 31000, 40000, 40100, 40200, 40300, 40400, 41000,
    42000, 43000, 43100, 44000, 45000, 46000, 47000, 50000, 50010, 50020, 50030, 50100, 50110, 51000, 51010,
    51020, 51030, 51100, 51110, 51120, 51130, 51200, 51210, 51220, 51230, 52000, 53000, 54000, 54100, 55000,
    55010, 55020, 55030, 57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210, 57220, 58000, 58010, 58020,
    58030, 58040, 58050, 58060, 59000, 60000, 61000, 62000, 62001, 62002, 62003, 63000, 64000, 64010};

const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

struct FakeModel {
  uint32_t group;
};
FakeModel gPlain{4}, gMirror{1024}, gVolume{2048};

ModelDrawHooks Hooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = static_cast<FakeModel*>(model)->group;
    *required = *excluded = 0;
    *pass = 2;  // opaque meshes: the first model set
  };
  h.drawMeshes = [](void*, uint32_t, bool (*)(uint32_t, void*), void*, int32_t) {
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
  };
  h.findMesh = [](void*, uint32_t, const void*) { return int32_t{0}; };
  h.forEachMesh = [](void*, uint32_t, const void*, void (*fn)(int32_t, void*), void* c) { fn(0, c); };
  h.meshNode = [](void*, int32_t) { return int32_t{0}; };
  h.nodeMatrix = [](void*, int32_t, Matrix4* out) {
    MtxIdentity(out);
    return true;
  };
  h.meshTexture = [](void*, int32_t) -> KW::CTextureBase* { return &GetScreenTargets().customScreenCapture; };
  return h;
}

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  MtxTranslation(&m, x, y, z);
  return m;
}

// The device, the renderer, the scene: once per process.
void Start() {
  static bool done = false;
  if (done) return;
  done = true;
  // The headless device: the draws are recorded, never rasterized.
  setenv("KW_D3D11_BACKEND", "headless", 1);
  MainHeapInit();
  SetBenchDisplay();
  GfxInit(reinterpret_cast<HWND>(uintptr_t(0x5150)));
  const tools::Bytes pack =
      tools::WritePlainShaderPack(std::vector<int32_t>(std::begin(kPrograms), std::end(kPrograms)));
  LoadShaderPackFromMemory(pack.data(), pack.size());
  InitFeaturePrograms();
  InitCustomScreenTextures();
  InitModelShader();

  RenderSystem& rs = RenderSystem::Get();
  rs.ResetForTest();
  rs.InitFeatureBlocks();
  rs.InitCommandQueues();
  Manager* m = Manager::Get();
  m->Init(0, kInstances + 2, kSmallSets + kLargeSets);
  SceneLights::Get().Init(&rs, 0);
  SetModelDrawHooks(Hooks());
  SetLightSetBindHook(&SceneLights::BindLightSet);
  InstallFeatureStages();

  // Eight shadow-casting directional lights.
  for (int i = 0; i < SceneLights::kSceneLights; ++i) {
    const float dir[3] = {0.1f * float(i) - 0.35f, -1.0f, 0.05f * float(i)};
    SceneLights::Get().SetDirectionalLight(i, dir, 1.0f, 1.0f, 3);
  }
  // 2048 instances on a 64 x 32 grid; the first 40 each in a light set
  // casting shadows of its 8 lights, 32 small and 8 large.
  for (int i = 0; i < kInstances; ++i) {
    const Manager::Handle h = m->CreateModelInstance(&gPlain, 0, i);
    m->SetMatrix(h, Translation(float(i % 64) - 32.0f, 0.0f, float(i / 64)));
    if (i >= kSmallSets + kLargeSets) continue;
    const Manager::Handle ls = m->CreateLightSet(0);
    m->SetLightSetPosition(ls, float(i % 64) - 32.0f, 0.0f, float(i / 64));
    m->SetLightSetRange(ls, 1.0f);
    m->SetLight(ls, Manager::MainLight{i < kSmallSets ? 1 : 2, {2.0f, 1.0f, 2.0f}, {0.5f, 0.5f, 0.5f}, 8});
    m->AttachToLightSet(ls, h);
  }
  // The mirror (a wall behind the models, facing the camera) and a
  // projection volume.
  m->SetMatrix(m->CreateModelInstance(&gMirror, 0, kInstances), Translation(0, 0, 40));
  m->SetMatrix(m->CreateModelInstance(&gVolume, 0, kInstances + 1), Translation(0, 0, 10));
}

// Hands a frame over to the draw side and switches every projection on.
void PrepareFrame() {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(1.0f / 60.0f);
  Manager::Get()->EndFrame();
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
  Manager::Get()->SetDrawnFrame(rs.GetDrawnSceneRecord().frameNumber);
  Manager::Get()->RefreshMasks();
  FeatureBlocks& b = rs.GetDrawnSceneRecord().featureBlocks;
  ProjectionRecord p = ReadFeatureRecord<ProjectionRecord>(b.projection);
  p.volume.enabled = p.light.enabled = p.animated.enabled = 1;
  WriteFeatureRecord(b.projection, p);
  Matrix4 view, projection;
  const Vec3 eye{0, 12, -30}, at{0, 0, 10}, up{0, 1, 0};
  MtxLookAt(&view, &eye, &at, &up);
  MtxPerspectiveFov(&projection, 1.0f, 16.0f / 9.0f, 0.5f, 500.0f);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
  const RenderStateCache defaults = GfxMakeDefaultRenderStates();
  GfxApplyRenderStateBlock(&defaults);
  GfxResetStencilBits();
}

void RenderOneFrame() {
  RenderSystem& rs = RenderSystem::Get();
  SceneLights::Get().Gather();
  rs.RenderShadowsAndReflections();
  rs.RenderMainPass();
}

ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }

// What the plain loop issues per draw.
struct PlainDraw {
  uint32_t program;  // index in the pack
  uint32_t type;     // 4 list, 5 strip
  uint32_t vertices;
  bool blend, depth, stencil;
  uint32_t stencilRef;
  float blendFactor[4];
};

// The clears and whole-target copies of one frame (its captures).
struct TargetWork {
  uint64_t colorClears, depthClears, copies;
};
TargetWork gTargetWork{};

// The draws of one frame, recorded once.
const std::vector<PlainDraw>& FrameDraws() {
  static std::vector<PlainDraw> draws;
  if (!draws.empty()) return draws;
  Start();
  PrepareFrame();
  d11::ClearDraws(Ctx());
  d11::SetDrawRecording(Ctx(), true);
  d11::ResetCounters();
  RenderOneFrame();
  gTargetWork = TargetWork{d11::CallCount(d11::Call::kClearRenderTargetView),
                           d11::CallCount(d11::Call::kClearDepthStencilView), d11::CallCount(d11::Call::kCopyResource)};
  for (const d11::DrawRecord& d : d11::Draws(Ctx())) {
    PlainDraw p{};
    p.program = FindShaderProgram(static_cast<int32_t>(d.tag[0]));
    p.type = d.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP ? 5 : 4;
    p.vertices = p.type == 4 ? d.count - d.count % 3 : d.count;
    p.blend = d.hasBlend && d.blend.RenderTarget[0].BlendEnable;
    p.depth = d.hasDepthStencil && d.depthStencil.DepthEnable;
    p.stencil = d.hasDepthStencil && d.depthStencil.StencilEnable;
    p.stencilRef = d.stencilRef;
    for (int k = 0; k < 4; ++k) p.blendFactor[k] = d.blendFactor[k];
    draws.push_back(p);
  }
  d11::ClearDraws(Ctx());
  d11::SetDrawRecording(Ctx(), false);
  return draws;
}

void BM_MainPass(benchmark::State& state) {
  const size_t draws = FrameDraws().size();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PrepareFrame();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RenderOneFrame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) * 60.0;
  state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_MainPass)->Unit(benchmark::kMicrosecond);

void BM_SameDrawsPlainLoop(benchmark::State& state) {
  const std::vector<PlainDraw>& draws = FrameDraws();
  std::vector<float> vertices(3 * 65536, 0.0f);
  std::vector<Matrix4> worlds(kInstances);
  for (int i = 0; i < kInstances; ++i) worlds[size_t(i)] = Translation(float(i % 64), 0, float(i / 64));
  KW::CCaptureTexture& capture = GetScreenTargets().screenColorCapture;
  for (auto _ : state) {
    // The frame's clears and captures, on the screen-size target.
    for (uint64_t c = 0; c < gTargetWork.colorClears; ++c) GfxClear(1);
    for (uint64_t c = 0; c < gTargetWork.depthClears; ++c) GfxClear(6);
    for (uint64_t c = 0; c < gTargetWork.copies; ++c) capture.Capture(0);
    size_t i = 0;
    for (const PlainDraw& d : draws) {
      SetShaderProgram(d.program);
      GfxSetAlphaBlendEnable(d.blend);
      GfxSetZEnable(d.depth);
      GfxSetStencilEnable(d.stencil);
      GfxSetStencilFunc(3, d.stencilRef, 0xFF);
      GfxSetBlendFactor(d.blendFactor[0], d.blendFactor[1], d.blendFactor[2], d.blendFactor[3]);
      GfxSetWorldMatrix(&worlds[i++ % worlds.size()]);
      SetVertexFormat(0x10);
      ApplyShaderConstants();
      GfxDrawPrimitiveUP(vertices.data(), d.type, d.vertices, 12);
    }
  }
  state.counters["draws"] = static_cast<double>(draws.size());
  state.counters["clears"] = static_cast<double>(gTargetWork.colorClears + gTargetWork.depthClears);
  state.counters["copies"] = static_cast<double>(gTargetWork.copies);
}
BENCHMARK(BM_SameDrawsPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
