// Arbitrary bytes as the water records of a frame: the bytes overwrite the
// three water records, the six side records and the three particle
// streams (so every texture number,
// period, scale and on-byte takes any value), then give the time and the
// view, then the reflection record (colours, heights, clip offsets, filter
// types and strengths); every water layer, side, depth draw and stream
// runs on the headless device, then the mirrored and the under-surface
// views with their clip planes and filters.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/feature_fuzz_env.h"
#include "gfx/device/front/render_target.h"
#include "gfx/render/features/reflections.h"
#include "gfx/render/features/water.h"
#include "gfx/render/features/water_particles.h"

namespace {

const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

void DrawTriangle(const KW::CRenderModelManager::DrawRequest&, void*) {
  SetVertexFormat(0x10);
  ApplyShaderConstants();
  GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
}

// A full pass that draws one triangle inside each entry's callbacks, with
// the surface model's node matrix taken from the input.
Matrix4 gSurface;
bool FindSurface(Matrix4* out, void*) {
  *out = gSurface;
  return true;
}
void FullPass(const ReflectionFullPass& pass, void*) {
  for (const ReflectionEntry* list : {pass.entries, pass.skyEntries}) {
    if (!list) continue;
    for (int i = 0; i < pass.entryCount; ++i) {
      list[i].pre(list[i].data);
      DrawTriangle({}, nullptr);
      list[i].post(list[i].data);
    }
  }
}

template <class T>
void Fill(T* record, const uint8_t** p, size_t* left) {
  record->Reset();
  const size_t n = *left < sizeof(T) ? *left : sizeof(T);
  std::memcpy(static_cast<void*>(record), *p, n);
  *p += n;
  *left -= n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fuzz::StartFeatureDevice({1000,  40000, 41000, 40100, 40200, 40300, 40400, 43000, 43100, 44000,
                              42000, 57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210, 57220});
    fuzz::LoadSysPack(fuzz::WriteFullSysPack());
    return true;
  }();
  (void)ready;
  const uint8_t* p = data;
  size_t left = size;
  WaterRecord waters[3];
  WaterSideRecord sides[6];
  WaterParticleRecord streams[3];
  for (WaterRecord& w : waters) Fill(&w, &p, &left);
  for (WaterSideRecord& s : sides) Fill(&s, &p, &left);
  for (WaterParticleRecord& s : streams) Fill(&s, &p, &left);
  WaterDrawInputs in;
  float values[3] = {0, 1, 0};
  const size_t valueBytes = left < sizeof values ? left : sizeof values;
  std::memcpy(values, p, valueBytes);
  p += valueBytes;
  left -= valueBytes;
  in.time = values[0];
  in.projectionYScale = values[1];
  in.viewPitchTerm = values[2];
  in.reflection = GetSysWeatherTexture(0);
  in.refraction = GetSysWeatherTexture(1);
  in.drawModels = DrawTriangle;
  for (int32_t n = 0; n < 3; ++n) {
    RenderWaterDepth(waters[n], n, in);
    RenderWaterRecord(waters[n], n, in);
  }
  for (int32_t n = 0; n < 6; ++n) RenderWaterSide(sides[n], n, in);
  for (const WaterParticleRecord& s : streams) RenderWaterParticles(s, in.time, in.reflection, 1.0f, 2.0f);

  static RenderTarget target;
  static KW::CCaptureTexture capture;
  static bool targets = RenderTarget::Create(&target, 64, 32, 256) && capture.Create(0, 64, 32, 21);
  (void)targets;
  ReflectionRecord reflections;
  Fill(&reflections, &p, &left);
  MtxIdentity(&gSurface);
  std::memcpy(&gSurface, p, left < sizeof gSurface ? left : sizeof gSurface);
  ReflectionRenderer renderer;
  renderer.findWaterSurface = FindSurface;
  renderer.renderFullPass = FullPass;
  renderer.cameraPosition = Vec3{values[0], values[1], values[2]};
  RenderReflectWorld(reflections, renderer, &target, &capture);
  RenderUnderSurface(reflections, renderer, &target, &capture);
  return 0;
}
