// Water particle streams.
#include "gfx/render/features/water_particles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/render/frame/d3d_values.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"

namespace d3d = gfx::render::d3d;

namespace {

// Entry of the feature start-up list holding program 42000.
constexpr int kParticleEntry = 7;
// The vertex format has to describe WaterParticleVertex, since the array is drawn with it
// directly.
constexpr uint32_t kPointList = 1, kVertexSampler = 257, kVertexFormat = 0x450;

// A permutation of 0..255: the first sixteen fixed, the rest in the order
// that steps of 167 (odd, so every value comes once) give.
std::array<float, 256> MakeTable() {
  // The sixteen values must differ: one repeat would leave 241 others to add, 257 in all, and
  // write past the end of p.
  static constexpr int kHead[16] = {243, 36, 169, 205, 128, 92, 102, 104, 201, 72, 8, 252, 215, 78, 206, 22};
  std::array<bool, 256> used{};
  std::array<int, 256> p{};
  int n = 0;
  for (int v : kHead) {
    p[n++] = v;
    used[v] = true;
  }
  for (int i = 0; i < 256; ++i) {
    const int v = (i * 167 + 11) & 255;
    if (!used[v]) {
      used[v] = true;
      p[n++] = v;
    }
  }
  std::array<float, 256> t{};
  // Rounds to four decimals, so 243 becomes 0.9492. The largest entry is 0.9961, so the table
  // stays below 1.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(std::round(p[i] / 256.0 * 10000.0) / 10000.0);
  return t;
}

// The integer part of v modulo 256, for any finite or infinite v.
uint32_t ByteOf(double v) {
  if (!std::isfinite(v)) return 0;
  // Reducing in double first keeps the cast in range for huge values. -3.7 truncates to -3 and
  // wraps to 253.
  const double m = std::fmod(std::trunc(v), 256.0);
  return static_cast<uint32_t>(m < 0 ? m + 256.0 : m);
}

// D is the moment ages are measured from, L the lifetime, G the gap between spawns and F the first
// spawn still alive. Particle i spawns at F + i * G.
struct Stream {
  double D, L, G, F;
  uint32_t count;
};

// The life window and spawn times of the stream; count 0 for none.
Stream Spawns(const WaterParticleRecord& r, double time, uint32_t max) {
  Stream s{};
  if (!(r.rate >= 0.0f)) return s;
  s.D = time + double(r.life);
  s.L = double(r.life) / 60.0;
  s.G = 1.0 / (double(r.rate) * 60.0);
  const double from = s.D - s.L;
  // Spawns sit on multiples of G, so a particle keeps its spawn time, and with it its random size,
  // from frame to frame. D 70.3, L 1 and G 0.25 give F 69.5 and four spawns up to 70.25.
  s.F = from - std::fmod(from, s.G) + s.G;
  // A rate of 0 makes G and F infinite and ends here with count 0.
  if (!(s.F < s.D)) return s;
  const double n = std::floor((s.D - s.F) / s.G) + 1.0;
  if (!(n >= 1.0)) return s;
  // Compared as doubles, so a huge n is never cast. When capped, the newest spawns are the ones
  // dropped.
  s.count = n < double(max) ? static_cast<uint32_t>(n) : max;
  return s;
}

}  // namespace

float WaterParticleRandom(uint32_t i) {
  // Built on the first call and then only read.
  static const std::array<float, 256> kTable = MakeTable();
  return kTable[i & 255];
}

uint32_t CountWaterParticles(const WaterParticleRecord& r, double time, uint32_t max) {
  return Spawns(r, time, max).count;
}

uint32_t BuildWaterParticles(const WaterParticleRecord& r, double time, float cameraX, float cameraZ,
                             WaterParticleVertex* out, uint32_t max) {
  const Stream s = Spawns(r, time, max);
  const float sn = std::sin(r.angle), cs = std::cos(r.angle);
  // The absolute value keeps half from going negative, as std::clamp needs low <= high. Distances
  // 10 and 30 give mid 20 and half 10.
  const float mid = (r.nearDistance + r.farDistance) / 2, half = std::fabs(r.farDistance - r.nearDistance) / 2;
  const float startX = cameraX - mid * sn, startZ = cameraZ - mid * cs;
  for (uint32_t i = 0; i < s.count; ++i) {
    const double spawn = s.F + double(i) * s.G;
    const double age = s.D - spawn;
    // Rises from 0 to 1 at half the lifetime and falls back to 0; its root scales both size and
    // alpha. At a quarter of the lifetime w is 0.5 and k about 0.707.
    const double w = age < s.L / 2 ? 2 * age / s.L : 2 - 2 * age / s.L;
    const float k = static_cast<float>(std::sqrt(std::max(w, 0.0)));
    const double a = WaterParticleRandom(ByteOf(spawn * 257.00392 * 3.983906));
    const double b = WaterParticleRandom(ByteOf(spawn * 257.00392 * 3.98));
    const float rnd = static_cast<float>(std::fmod(a + b, 1.0));
    // A particle that reaches the end of the range stays there until its life runs out.
    const float along = std::clamp(static_cast<float>(r.speed * age), -half, half);
    out[i] = {startX + sn * along, r.height, startZ + cs * along, (r.sizeBase + rnd * r.sizeRange) * k,
              GfxColorFromFloat4(r.color[0], r.color[1], r.color[2], r.color[3] * k)};
  }
  return s.count;
}

void RenderWaterParticles(const WaterParticleRecord& r, double time, KW::CTextureBase* depth, float cameraX,
                          float cameraZ) {
  if (!r.enabled) return;
  KW::CTextureBase* texture = GetSysWaterParticleTexture(int(r.texture));
  if (!texture) return;
  // The min keeps the unsigned subtraction from wrapping when the scratch use exceeds the limit.
  const size_t room =
      (kGfxScratchBytes - std::min(GfxGetScratchUsed(), kGfxScratchBytes)) / sizeof(WaterParticleVertex);
  const uint32_t max = static_cast<uint32_t>(std::min<size_t>(room, 0xFFFFFFFFu));
  const uint32_t count = CountWaterParticles(r, time, max);
  if (count == 0) return;
  const size_t bytes = size_t(count) * sizeof(WaterParticleVertex);
  auto* vertices = static_cast<WaterParticleVertex*>(GfxFrameAlloc(bytes));
  if (!vertices) return;
  // Passing count as the limit yields the same count again, so the allocation is filled exactly.
  BuildWaterParticles(r, time, cameraX, cameraZ, vertices, count);
  const RenderStateCache saved = GfxGetRenderStateCache();
  Matrix4 identity;
  MtxIdentity(&identity);
  // The vertices are already in world space, so both world matrices are identity.
  GfxSetWorldMatrix(&identity);
  GfxSetWorldInverseMatrix(&identity);
  GfxSetTexture(0, texture);
  GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  GfxSetTexture(kVertexSampler, depth);
  GfxApplySamplerAddress(kVertexSampler, d3d::kClamp, d3d::kClamp, d3d::kClamp);
  const float c128[4] = {0.5f, -0.5f, 0.5f, 0.5f};
  GfxSetVertexShaderConstantF(128, c128, 1);
  GfxSetAlphaBlendEnable(1);
  // Additive colour makes the result independent of the order the particles are drawn in.
  GfxSetBlendFunc(d3d::kSrcAlpha, d3d::kAdd, d3d::kOne, d3d::kZero, d3d::kAdd, d3d::kOne);
  GfxSetCullMode(d3d::kCullNone);
  // With depth test and writes off, depth reaches the program only as the texture bound above.
  GfxSetZEnable(0);
  GfxSetZWriteEnable(0);
  GfxSetAlphaTestEnable(false);
  SetShaderProgram(GetFeatureProgram(kParticleEntry, 0));
  SetVertexFormat(kVertexFormat);
  ApplyShaderConstants();
  GfxDrawPrimitiveUP(vertices, kPointList, count, sizeof(WaterParticleVertex));
  GfxSetTexture(0, nullptr);
  GfxSetTexture(kVertexSampler, nullptr);
  // Freed only after the draw has read the vertices, with the same size as allocated.
  GfxFrameFree(bytes);
  GfxApplyRenderStateBlock(&saved);
}
