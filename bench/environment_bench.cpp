// A frame with every map-environment feature on, drawn by the renderer on
// the headless device: both sky states with the dome, clouds, sides, sun,
// moon and lens flare; four weather layers of 1024 particles over
// 8 x 8 x 4 cells; the five distance fogs; three waters with every layer,
// their six side strips and three particle streams; and both reflection
// views with their screen filters. A scene model and a water model stand
// in for the map's geometry. Side by side: the same frame with every
// environment feature off. Counter: the share of a 16.7 ms frame (goal at
// most 0.3 with every feature on), update frame, hand-over and drawn frame
// together. The frame is drawn by the Vulkan back end (lavapipe where no
// GPU is) and presented off screen, so that the renderer's drawing is in
// the figure; KW_D3D11_BACKEND=headless gives the headless device's figure
// (recorded draws, no present), and the label names the device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/render_device.h"
#include "bench/sky_setup.h"
#include "engine/math.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/gfx_helpers.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/fog_records.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/frame/water_records.h"
#include "gfx/render/render_system.h"
#include "platform/d3d11/standin.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr uint32_t kSizes[RenderSystem::kSizeCount] = {0x40000, 0x40000, 0x200000, 0x100000, 0x40000,
                                                       0x80000, 0x80000, 1024,     512};

// A stand-in model: its group, the flag word its meshes require, and a
// grid of 32 triangles drawn for every mesh pass.
struct BenchModel {
  uint32_t group;
  uint32_t required;
};
BenchModel gScene{4, 64};
BenchModel gWater{32 | 64, 0};

ModelDrawHooks BenchHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    const BenchModel* m = static_cast<const BenchModel*>(model);
    *group = m->group;
    *required = m->required;
    *excluded = 0;
    *pass = 0xFFFF;
  };
  h.drawMeshes = [](void*, uint32_t, bool (*)(uint32_t, void*), void*, int32_t) {
    static const std::vector<float> grid = [] {
      std::vector<float> v;
      for (int i = 0; i < 32; ++i)
        for (float p : {0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f}) v.push_back(p + float(i));
      return v;
    }();
    SetVertexFormat(0x10);
    ApplyShaderConstants();
    GfxDrawPrimitiveUP(grid.data(), 4, 32 * 3, 12);
  };
  return h;
}

std::vector<int32_t> AllFeaturePrograms() {
  std::vector<int32_t> ids{0};
  for (int e = 0; e < kFeatureProgramEntries; ++e) {
    const FeatureProgramEntry& entry = GetFeatureProgramEntry(e);
    ids.insert(ids.end(), entry.ids, entry.ids + entry.count);
  }
  return ids;
}

// The fogs, waters, sides, particle streams and reflections on the write
// copy; the scene record carries them from frame to frame.
void FillEnvironmentBlocks(FeatureBlocks* b) {
  namespace frame = gfx::render::frame;
  SetPostFogParams(b, 0.6f, 0.7f, 0.8f, 100.0f, 5000.0f, 0, 1.0f, false);
  SetHsvFogParamsA(b, 0.1f, 0.8f, 0.9f, 200.0f, 6000.0f, 1, 1.0f, true);
  SetHsvFogParamsB(b, 0.2f, 0.7f, 0.9f, 200.0f, 6000.0f, 1, 1.0f, false);
  SetSoftFogParams(b, true, 2.5f, true, 1.5f, 300.0f, 8000.0f, 2, 1.0f, false);
  SetAlphaFogParams(b, 1000.0f, 20000.0f, 3, 1.0f, true);
  frame::SetPostFogEnabled(b, true);
  frame::SetHsvFogEnabledA(b, true);
  frame::SetHsvFogEnabledB(b, true);
  frame::SetSoftFogEnabled(b, true);
  frame::SetAlphaFogEnabled(b, true);
  for (auto& block : b->waterSurfaceA) {
    WaterRecord w;
    w.Reset();
    w.enabled = w.reflectionOn = w.refractionOn = 1;
    w.addLayerOn = w.modulateLayerOn = w.heightLayerOn = 1;
    WriteFeatureRecord(block, w);
  }
  for (auto& block : b->waterSurfaceB) {
    WaterSideRecord s;
    s.Reset();
    s.enabled = 1;
    WriteFeatureRecord(block, s);
  }
  for (auto& block : b->waterSurfaceC) {
    WaterParticleRecord p;
    p.Reset();
    p.Set(0, 0.5f, 0.0f, 50.0f, 500.0f, 100.0f, 2.0f, 2.0f, 4.0f, 2.0f, 1, 1, 1, 1);
    p.enabled = 1;
    WriteFeatureRecord(block, p);
  }
  ReflectionRecord r = ReadFeatureRecord<ReflectionRecord>(b->waterFog);
  r.SetA(0.5f, 0.6f, 0.7f, 0.0f, 1.0f, 0, 2.0f, 1, 0);
  r.SetB(0.5f, 0.6f, 0.7f, 0.0f, 0.0f, 0, 2.0f, 1, 0);
  WriteFeatureRecord(b->waterFog, r);
}

// The environment blocks the update frames write: with every feature on,
// and at their start-up values with the fogs off.
std::unique_ptr<FeatureBlocks> gEnvironmentOn, gEnvironmentOff;
BenchDevice gDevice;

void SetUpEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  // The Vulkan back end unless KW_D3D11_BACKEND asks for another.
  if (!std::getenv("KW_D3D11_BACKEND")) platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kVulkan;
  SetBenchDisplay();
  InstallRenderHooks();
  RenderSystem& rs = RenderSystem::Get();
  rs.Init(nullptr, 1, kSizes);
  platform::d3d11::SetDrawRecording(GfxGetDevice()->context, false);
  gDevice = ReadBenchDevice();
  LoadBenchPacks(AllFeaturePrograms());
  InitCustomScreenTextures();
  rs.SetGamePhaseSource([] { return int32_t{1}; });
  SetModelDrawHooks(BenchHooks());
  KW::CRenderModelManager* m = KW::CRenderModelManager::Get();
  for (int i = 0; i < 16; ++i) m->CreateModelInstance(&gScene, 0, i);
  m->CreateModelInstance(&gWater, 0, 100);
  gEnvironmentOff = std::make_unique<FeatureBlocks>(rs.GetSceneRecord().featureBlocks);
  SkyState::Init(&gEnvironmentOff->skyParams);
  gEnvironmentOn = std::make_unique<FeatureBlocks>(*gEnvironmentOff);
  FillBenchSky(&gEnvironmentOn->skyParams);
  FillEnvironmentBlocks(gEnvironmentOn.get());
}

// One update frame (the environment written as the map layer writes it
// every frame, the camera looking along +z from 50 above the water), its
// hand-over and the drawn frame.
void Frame(const FeatureBlocks& environment) {
  RenderSystem& rs = RenderSystem::Get();
  rs.BeginUpdateFrame(float(kFrameSeconds));
  rs.SetPassFlags(SceneRecord::kDraw3D);
  rs.GetSceneRecord().featureBlocks = environment;
  Matrix4 view, projection;
  MtxIdentity(&view);
  view.m[3][1] = -50.0f;
  MtxPerspectiveFov(&projection, 1.0f, 16.0f / 9.0f, 1.0f, 20000.0f);
  rs.SetViewMatrix(view);
  rs.SetProjectionMatrix(projection);
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  AcquireRenderFrame(3);
  rs.RenderFrame();
  // On a drawing device the frame goes to it as the draw thread hands it
  // over (frames in flight wait for the device, so its drawing is timed).
  PresentOnDevice(gDevice);
}

// state.range(0): 1 with every environment feature, 0 without any (the
// same scene and device work otherwise).
void BM_EnvironmentFrame(benchmark::State& state) {
  SetUpEnvironment();
  state.SetLabel(gDevice.label);
  const FeatureBlocks& environment = state.range(0) != 0 ? *gEnvironmentOn : *gEnvironmentOff;
  Frame(environment);
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Frame(environment);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frame_share"] = seconds / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_EnvironmentFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
