// Arbitrary bytes as the water records of a frame: the bytes overwrite the
// three water records, the six side records and the three particle
// streams (so every texture number,
// period, scale and on-byte takes any value), the rest gives the time and
// the view, then every water layer, side, depth draw and stream runs on the
// headless device.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bytes.h"
#include "gfx/device/d3d9on11/resources.h"
#include "gfx/device/front/device.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/features/water.h"
#include "gfx/render/features/water_particles.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"
#include "tools/sys_pack_writer.h"

namespace {

const float kTriangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

void DrawTriangle(const KW::CRenderModelManager::DrawRequest&, void*) {
  SetVertexFormat(0x10);
  ApplyShaderConstants();
  GfxDrawPrimitiveUP(kTriangle, 4, 3, 12);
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
    platform::d3d11::GetConfig().backEnd = platform::d3d11::BackEnd::kHeadless;
    gfx::device::d3d9on11::SetD3DDebugOutput([](const char*) {});
    GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(1)));
    platform::d3d11::SetDrawRecording(GfxGetDevice()->context, false);
    const tools::Bytes pack =
        tools::WritePlainShaderPack({1000, 40000, 41000, 40100, 40200, 40300, 40400, 43000, 43100, 44000, 42000});
    LoadShaderPackFromMemory(pack.data(), pack.size());
    InitFeaturePrograms();
    tools::SysPackDesc desc;
    desc.textures = tools::AllSysPackTextures();
    const tools::SysPackFiles f = tools::WriteSysPack(desc);
    (void)LoadSysPackFrom({f.dat.begin(), f.dat.end()}, {f.dav.begin(), f.dav.end()});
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
  std::memcpy(values, p, left < sizeof values ? left : sizeof values);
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
  return 0;
}
