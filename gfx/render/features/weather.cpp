// Weather particle simulation and drawing.
#include "gfx/render/features/weather.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/crt.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/sky_draw.h"
#include "gfx/render/features/weather_lanes.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/sys_pack.h"

namespace {

namespace d3d = gfx::render::d3d;

// Longest time step, in seconds, that a layer simulates at once. After a longer gap, such as a
// layer that was switched off for a minute, particles move by two seconds' worth only.
constexpr double kMaxStep = 2.0;

// Entry of the feature start-up list holding 15000, 15010, 15100, 15110.
constexpr int kWeatherProgramEntry = 10;

// Random values in [0, 1] from a run of rand() results drawn beforehand.
struct Randoms {
  // Points into a buffer the caller owns and moves on by one per call. The caller must have drawn
  // as many values as the steps will take, and the object is passed by reference so that the
  // position carries over from particle to particle.
  const int* next;
  float operator()() { return static_cast<float>(*next++) / 32767.0f; }
};

// v wrapped into [0, 1): the exact value of fmod(fmod(v, 1) + 1, 1), which
// evaluated in float would round v + 1 for positive v; v - floor(v) keeps
// it, and a result rounded up to 1 wraps to 0.
float Wrap(float v) {
  // Negative input wraps upwards: -0.25 - (-1) = 0.75. A tiny negative such as -1e-9 rounds to
  // exactly 1 here, which is the case the next line turns into 0.
  const float r = v - std::floor(v);
  return r >= 1.0f ? 0.0f : r;
}

// The cell counts and particle count a layer can use: the setter limits
// them, and this keeps values written past the setter in range too.
uint32_t CellsXZ(const WeatherLayer& l) { return std::clamp<uint32_t>(l.cellsXZ, 1, WeatherLayer::kMaxCells); }
uint32_t CellsY(const WeatherLayer& l) { return std::clamp<uint32_t>(l.cellsY, 1, WeatherLayer::kMaxCells); }
uint32_t ParticleCount(const WeatherLayer& l) { return std::min(l.particleCount, WeatherLayer::kMaxParticles); }

// A wind straight up at 4000 units per second is taken as straight down.
void LayerWind(const WeatherLayer& l, float out[3]) {
  out[0] = l.wind[0];
  out[1] = l.wind[1];
  out[2] = l.wind[2];
  if (out[0] == 0.0f && out[1] == 4000.0f && out[2] == 0.0f) out[1] = -4000.0f;
}

// Low corner of the box of cells, pushed towards the view. On an axis where dir is 0 the box is
// centred on the grid point; where dir is 1 it starts there and lies wholly ahead; where dir is -1
// it ends there. With W = 100 the corner is at -50, 0 or -100 from the grid point.
void Origin(const float grid[3], const float dir[3], float W, float H, float out[3]) {
  out[0] = grid[0] + (dir[0] - 1.0f) * (W / 2);
  out[1] = grid[1] + (dir[1] - 1.0f) * (H / 2);
  out[2] = grid[2] + (dir[2] - 1.0f) * (W / 2);
}

void Normalise(float v[3]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero instead of becoming NaN. This happens when the view runs exactly
  // along the wind and their cross product vanishes.
  if (len == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= len;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Alpha of a particle. Age is a fraction of the lifetime, so age × lifetime is in seconds: with a
// lifetime of 10 and a fade-in of 2, age 0.1 is 1 s and gives 0.5. Lifetimes and fade times under
// 0.0001 skip their fade, which also avoids dividing by zero.
float Fade(const WeatherParticle& p, const WeatherLayer& l) {
  float a = 1.0f;
  if (l.lifetime >= 0.0001f) {
    if (l.fadeInTime >= 0.0001f) a = std::min(1.0f, p.age * l.lifetime / l.fadeInTime);
    if (l.fadeOutTime >= 0.0001f) a *= std::min(1.0f, (1.0f - p.age) * l.lifetime / l.fadeOutTime);
  }
  return a;
}

// Takes four random values in a fixed order; RandomsOfStep relies on that number. The rotation is
// spread evenly around 0, so a range of 2 gives -1 to 1. Seed and age are left to the caller.
void Respawn(WeatherParticle* p, float range, Randoms& random) {
  p->x = random();
  p->y = random();
  p->z = random();
  p->rotation = random() * range - range / 2;
}

// Used both for counting random values and for stepping, so that the two agree on which particles
// respawn.
float AgeAfterStep(const WeatherParticle& p, const WeatherStepValues& s) { return s.ages ? p.age + s.ageStep : p.age; }

// The random values StepOne takes for the particle: six for a birth, five
// for a respawn.
uint32_t RandomsOfStep(const WeatherParticle& p, const WeatherStepValues& s) {
  // The negated comparison makes a NaN seed count as dead, which matches the branch StepOne takes
  // for it.
  if (!(p.seed >= 0.0f)) return 6;
  return AgeAfterStep(p, s) >= 1.0f ? 5 : 0;
}

// One particle: ages, respawns, falls, sways, spins and wraps; a dead one
// is born.
void StepOne(WeatherParticle* p, const WeatherStepValues& s, const WeatherLayer& l, float cellH, Randoms& random) {
  const float range = l.rotationRange;
  if (p->seed >= 0.0f) {
    p->age = AgeAfterStep(*p, s);
    if (p->age >= 1.0f) {
      // A particle at the end of its life restarts at once with a new seed and keeps the time it
      // ran over: age 1.2 becomes 0.2.
      p->seed = random();
      p->age -= std::trunc(p->age);  // fmod(age, 1), exact for age >= 1
      Respawn(p, range, random);
      return;
    }
    p->y += s.move;
    // Positions are in units of one cell. The seed shifts the phase, so particles at the same
    // height sway out of step, and the height used is the one after this step's fall.
    const float phase = (p->y + p->seed) * kPi;
    // Equal frequencies (the usual case) share one cosine.
    const float swayZ = std::cos(s.frequencyZ * 2 * phase);
    const float swayX = s.frequencyX == s.frequencyZ ? swayZ : std::cos(s.frequencyX * 2 * phase);
    p->z += swayZ * s.sway / s.cellW + s.windZ + s.shiftZ;
    // Adding 20π, ten whole turns, does not change the angle but keeps the sum positive for
    // backward spin, so that fmod returns a value from 0 up to 2π.
    p->rotation = std::fmod(p->rotation + s.spin + 20 * kPi, weather_lanes::kTwoPi);
    p->x = Wrap(p->x + swayX * s.sway / s.cellW + s.windX + s.shiftX);
    if (s.wrapY) p->y = Wrap(p->y);
    p->z = Wrap(p->z);
  } else {
    p->seed = random();
    // A random age at birth spreads a fresh layer over all stages of life, so its particles do not
    // fade and respawn together.
    p->age = random();
    Respawn(p, range, random);
    // Spread over the fall a particle of this age has behind it (the
    // layer's wind as set, not the turned one).
    p->y += l.lifetime * p->age * l.wind[1] / cellH;
    if (s.wrapY) p->y = Wrap(p->y);
  }
}

#if defined(__SSE2__)
// Four-lane operations for weather_lanes::Lanes. A mask has the same type as a value, with each
// lane all ones or all zeros, so a bitwise AND keeps or clears whole lanes.
struct Sse2Ops {
  using V = __m128;
  using M = __m128;
  static constexpr int kLanes = 4;
  // SSE2 has no instruction that rounds floats to whole numbers; that belongs to SSE4.1.
  static constexpr bool kRounds = false;
  static V Set(float v) { return _mm_set1_ps(v); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
  static V BitAnd(V a, V b) { return _mm_and_ps(a, b); }
  // The intrinsic inverts its first operand, (~a) & b, so the arguments cannot be swapped.
  static V BitAndNot(V a, V b) { return _mm_andnot_ps(a, b); }
  static V BitOr(V a, V b) { return _mm_or_ps(a, b); }
  static V Keep(M m, V v) { return _mm_and_ps(m, v); }
  static M Lt(V a, V b) { return _mm_cmplt_ps(a, b); }
  // True for NaN as well, unlike Lt, which is the lane form of the scalar test !(seed >= 0).
  static M NotGe(V a, V b) { return _mm_cmpnge_ps(a, b); }
  static M Ge(V a, V b) { return _mm_cmpge_ps(a, b); }
  static M Gt(V a, V b) { return _mm_cmpgt_ps(a, b); }
  static M Both(M a, M b) { return _mm_and_ps(a, b); }
  static uint32_t Bits(M m) { return uint32_t(_mm_movemask_ps(m)); }
  template <int imm>
  static V Shuffle(V a, V b) {
    return _mm_shuffle_ps(a, b, imm);
  }
  static V UnpackLo(V a, V b) { return _mm_unpacklo_ps(a, b); }
  static V UnpackHi(V a, V b) { return _mm_unpackhi_ps(a, b); }
  // Four particles of six floats are 24 floats, read as six rows of four. This relies on
  // WeatherParticle being exactly six floats without padding; the unaligned load puts no demand on
  // the address.
  static void LoadRows(const float* f, V r[6]) {
    for (int k = 0; k < 6; ++k) r[k] = _mm_loadu_ps(f + 4 * k);
  }
  static void StoreRows(float* f, const V r[6]) {
    for (int k = 0; k < 6; ++k) _mm_storeu_ps(f + 4 * k, r[k]);
  }
};
#endif

// StepOne for the listed particles in list order, their random values
// drawn a run at a time.
void StepInOrder(WeatherParticle* particles, const uint16_t* list, uint32_t count, const WeatherStepValues& s,
                 const WeatherLayer& l, float cellH) {
  // Particles per run. A birth takes the most values, six, so 6 × 128 = 768 integers hold the
  // worst case.
  constexpr uint32_t kRun = 128;
  int values[6 * kRun];
  for (uint32_t first = 0; first < count; first += kRun) {
    const uint32_t end = std::min(count, first + kRun);
    uint32_t needed = 0;
    // The count has to be complete before any particle of the run is stepped, because stepping
    // changes the seed and age it depends on. Drawing exactly this many keeps the random sequence
    // the same as drawing one at a time.
    for (uint32_t k = first; k < end; ++k) needed += RandomsOfStep(particles[list[k]], s);
    engine::rand_fill(values, needed);
    Randoms random{values};
    for (uint32_t k = first; k < end; ++k) StepOne(&particles[list[k]], s, l, cellH, random);
  }
}

#if defined(__x86_64__)
bool WeatherSixteenAvailableHere() {
  static const bool available = __builtin_cpu_supports("avx512f");
  return available;
}
#endif

// Builds the vertices of the listed particles; returns the vertex count.
uint32_t BuildVertices(const WeatherParticles& ps, const uint16_t* list, uint32_t count, const WeatherLayer& l,
                       const float dir[3], float cellW, float cellH, void* out) {
  if (l.type == 0) {
    WeatherSpriteVertex* v = static_cast<WeatherSpriteVertex*>(out);
    for (uint32_t i = 0; i < count; ++i) {
      const WeatherParticle& p = ps.particles[list[i]];
      // The widths are half extents, as the quads below run from -w to w, so the point size is
      // doubled.
      v[i] = {p.x, p.y, p.z, GfxColorFromFloat4(1, 1, 1, Fade(p, l)), 2 * (l.baseWidth + p.seed * l.widthRange)};
    }
    return count;
  }
  const float cell[3] = {cellW, cellH, cellW};
  float a[3], b[3];  // type 1: s and v; type 2: right and up
  if (l.type == 1) {
    // The quad is stretched along the wind, and its other axis is perpendicular to both view and
    // wind, which turns its flat side towards the viewer.
    LayerWind(l, b);
    Normalise(b);
    Cross(dir, b, a);
    Normalise(a);
  } else {
    const float y[3] = {0, 1, 0};
    Cross(y, dir, a);
    Normalise(a);
    Cross(dir, a, b);
  }
  // The world matrix later scales by the cell size, so the axes are divided by it here. In a cell
  // 50 high, a length of 10 becomes 0.2 and is drawn as 10 again.
  for (int k = 0; k < 3; ++k) {
    a[k] /= cell[k];
    b[k] /= cell[k];
  }
  SkyVertex* v = static_cast<SkyVertex*>(out);
  for (uint32_t i = 0; i < count; ++i) {
    const WeatherParticle& p = ps.particles[list[i]];
    const uint32_t colour = GfxColorFromFloat4(1, 1, 1, Fade(p, l));
    // One seed sets both width and length, so the two vary together and stay fixed until a respawn
    // brings a new seed.
    const float w = l.baseWidth + p.seed * l.widthRange, len = l.baseLength + p.seed * l.lengthRange;
    const float pos[3] = {p.x, p.y, p.z};
    SkyVertex* q = v + 6 * i;
    auto put = [&](SkyVertex* o, float ca, float cb, float u, float vv) {
      *o = {pos[0] + a[0] * ca + b[0] * cb,
            pos[1] + a[1] * ca + b[1] * cb,
            pos[2] + a[2] * ca + b[2] * cb,
            colour,
            u,
            vv};
    };
    if (l.type == 1) {
      put(q + 0, -w, len, 0, 1);
      put(q + 1, w, len, 1, 1);
      put(q + 2, w, -len, 1, 0);
      put(q + 3, -w, len, 0, 1);
      put(q + 4, w, -len, 1, 0);
      put(q + 5, -w, -len, 0, 0);
    } else {
      static constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
      static constexpr float X[4] = {-1, 1, 1, -1}, Y[4] = {-1, -1, 1, 1}, U[4] = {0, 1, 1, 0}, V[4] = {1, 1, 0, 0};
      const float c = std::cos(p.rotation), s = std::sin(p.rotation);
      for (int k = 0; k < 6; ++k) {
        const int n = kCorners[k];
        const float ca = w * X[n], cb = len * Y[n];
        // The corner is turned while still in world units, before the axes apply the cell scale,
        // so a spinning quad keeps its shape in cells that are not cubes.
        put(q + k, ca * c + cb * s, cb * c - ca * s, U[n], V[n]);
      }
    }
  }
  return 6 * count;
}

}  // namespace

// A seed of -1 marks a particle dead, so the next simulation step gives birth to it. The zeroed
// origin makes that step's shift large, but newborn particles do not use the shift, and an active
// count of 0 keeps DrawWeather from drawing until then.
void ResetWeatherParticles(WeatherParticles* ps) {
  ps->activeCount = 0;
  ps->origin[0] = ps->origin[1] = ps->origin[2] = 0.0f;
  for (WeatherParticle& p : ps->particles) p = {-1.0f, 0, 0, 0, 0, 0};
}

void SimulateWeather(WeatherParticles* ps, const float grid[3], const float dir[3], float dt, const WeatherLayer& l) {
  float wind[3];
  LayerWind(l, wind);
  const float W = l.volumeWidth, H = l.volumeHeight;
  const uint32_t N = ParticleCount(l);
  float O[3];
  Origin(grid, dir, W, H, O);
  // The previous origin is kept before it is overwritten, since the shifts below are the
  // difference between the two.
  const float old[3] = {ps->origin[0], ps->origin[1], ps->origin[2]};
  for (int i = 0; i < 3; ++i) ps->origin[i] = O[i];
  const float cellW = W / float(CellsXZ(l)), cellH = H / float(CellsY(l));
  WeatherStepValues s;
  s.ages = l.lifetime >= 0.0001f;
  // With a lifetime of 0 this quotient means nothing; s.ages is false then, and AgeAfterStep
  // leaves it out.
  s.ageStep = dt / l.lifetime;
  // The second term cancels the movement of the box, so particles stay in place in the world while
  // the camera moves. If the box rises by 10 and cells are 50 high, y drops by 0.2.
  s.move = wind[1] * dt / cellH + (old[1] - O[1]) / cellH;
  // The factor 60 makes the amplitude a distance per sixtieth of a second: at dt = 1/60 the sway
  // equals the amplitude.
  s.sway = dt * l.swayAmplitude * 60.0f;
  s.swayPerCell = s.sway / cellW;
  s.cellW = cellW;
  s.windX = wind[0] * dt / cellW;
  s.windZ = wind[2] * dt / cellW;
  s.shiftX = (old[0] - O[0]) / cellW;
  s.shiftZ = (old[2] - O[2]) / cellW;
  s.spin = dt * l.spinSpeed;
  s.frequencyX = float(l.swayFrequencyX);
  s.frequencyZ = float(l.swayFrequencyZ);
  s.wrapY = !l.noVerticalWrap;
  // Particles beyond the count are marked dead, so a count raised later has them born anew instead
  // of resuming at old positions.
  for (uint32_t i = N; i < WeatherLayer::kMaxParticles; ++i) ps->particles[i].seed = -1.0f;
  // The lane steps first; the particles they leave (dead, due to respawn
  // or out of their range) then take the general step in order, so that
  // the random numbers go out in particle order.
  uint16_t general[WeatherLayer::kMaxParticles];
  uint32_t count = 0;
  // Adds one index for each set bit, lowest first: first = 16 with bits 101 in binary adds 16 and
  // 18. Clearing the lowest bit each time ends the loop when none remain.
  auto leave = [&](uint32_t first, uint32_t bits) {
    for (; bits != 0; bits &= bits - 1) general[count++] = uint16_t(first + uint32_t(__builtin_ctz(bits)));
  };
  uint32_t i = 0;
#if defined(__x86_64__)
  if (WeatherSixteenAvailableHere()) {
    static_assert(WeatherLayer::kMaxParticles / 16 <= 64, "a bit per block in the sixteen-lane step's answer");
    uint16_t left[WeatherLayer::kMaxParticles / 16];
    const uint32_t blocks = N / 16;
    // Only the blocks with particles left: few, and no branch per block.
    for (uint64_t any = StepWeatherSixteens(ps->particles, blocks, s, left); any != 0; any &= any - 1) {
      const uint32_t b = uint32_t(__builtin_ctzll(any));
      leave(16 * b, left[b]);
    }
    // The narrower loops go on from here. For N = 103, six blocks cover 0..95, one group of four
    // covers 96..99, and 100..102 go to the general step.
    i = 16 * blocks;
  }
#endif
#if defined(__SSE2__)
  for (; i + 4 <= N; i += 4) leave(i, weather_lanes::Lanes<Sse2Ops>::Step(&ps->particles[i], s));
#endif
  for (; i < N; ++i) general[count++] = uint16_t(i);
  StepInOrder(ps->particles, general, count, s, l, cellH);
  ps->activeCount = N;
}

// Fills out with cellsXZ × cellsXZ × cellsY cells, so it must have room for that many, and orders
// them farthest first along dir. The key uses a cell's low corner; measuring from the centre would
// add the same amount to each and not change the order. The stable sort keeps equal keys in
// generation order. Indices are stored in eight bits, which limits the counts to 256.
void SortWeatherCells(uint32_t cellsXZ, uint32_t cellsY, float cellW, float cellH, const float dir[3],
                      WeatherCell* out) {
  size_t n = 0;
  for (uint32_t iy = 0; iy < cellsY; ++iy)
    for (uint32_t iz = 0; iz < cellsXZ; ++iz)
      for (uint32_t ix = 0; ix < cellsXZ; ++ix)
        out[n++] = {float(ix) * cellW * dir[0] + float(iy) * cellH * dir[1] + float(iz) * cellW * dir[2], uint8_t(ix),
                    uint8_t(iy), uint8_t(iz)};
  std::stable_sort(out, out + n, [](const WeatherCell& a, const WeatherCell& b) { return a.key > b.key; });
}

void DrawWeather(const WeatherParticles& ps, const float grid[3], const float dir[3], const WeatherLayer& l,
                 float strength, KW::CTextureBase* texture, KW::CTextureBase* depth) {
  const uint32_t active = std::min(ps.activeCount, WeatherLayer::kMaxParticles);
  if (active == 0) return;
  float fadeNear = l.fadeNear, fadeFar = l.fadeFar;
  // An empty fade range would mean dividing by zero in c128 below, so it is widened to one unit:
  // 500 and 500 become 499 and 500.
  if (fadeNear == fadeFar) fadeNear = fadeFar - 1.0f;
  const uint32_t cellsXZ = CellsXZ(l), cellsY = CellsY(l);
  const float cellW = l.volumeWidth / float(cellsXZ), cellH = l.volumeHeight / float(cellsY);
  float O[3];
  Origin(grid, dir, l.volumeWidth, l.volumeHeight, O);

  // The live particles, back to front when the layer asks.
  uint16_t list[WeatherLayer::kMaxParticles];
  uint32_t count = 0;
  for (uint32_t i = 0; i < active; ++i)
    if (ps.particles[i].seed >= 0.0f) list[count++] = uint16_t(i);
  if (count == 0) return;
  if (l.sortByDepth) {
    // Distance along the view inside one cell. Positions are fractions of a cell, so they are
    // scaled to world units first; otherwise flat or tall cells would sort wrongly.
    auto key = [&](uint16_t i) {
      const WeatherParticle& p = ps.particles[i];
      return p.x * cellW * dir[0] + p.y * cellH * dir[1] + p.z * cellW * dir[2];
    };
    std::stable_sort(list, list + count, [&](uint16_t a, uint16_t b) { return key(a) > key(b); });
  }

  // Scratch memory: the vertex set, then the cells. A request that cannot
  // be met skips the layer for this frame.
  const size_t vertexBytes = l.type == 0 ? count * sizeof(WeatherSpriteVertex) : 6 * count * sizeof(SkyVertex);
  const size_t cells = size_t(cellsXZ) * cellsXZ * cellsY;
  void* vertices = GfxFrameAlloc(vertexBytes);
  if (!vertices) return;
  WeatherCell* cellList = static_cast<WeatherCell*>(GfxFrameAlloc(cells * sizeof(WeatherCell)));
  if (!cellList) {
    // The vertex memory was already taken, so it is given back before leaving. The end of the
    // function likewise frees in the reverse order of allocation, with the same sizes.
    GfxFrameFree(vertexBytes);
    return;
  }
  const uint32_t vertexCount = BuildVertices(ps, list, count, l, dir, cellW, cellH, vertices);
  SortWeatherCells(cellsXZ, cellsY, cellW, cellH, dir, cellList);
  {
    SkyDrawScope scope(false);
    GfxSetCullMode(d3d::kCullNone);
    GfxSetZWriteEnable(0);
    ApplyModelDrawMode(static_cast<int>(l.drawMode), 1.0f, 0);
    GfxSetTexture(0, texture);
    GfxSetSamplerAddress(0, d3d::kClamp, d3d::kClamp, d3d::kClamp);
    if (depth) {
      GfxSetTexture(kVertexSampler, depth);
      GfxApplySamplerAddress(kVertexSampler, d3d::kClamp, d3d::kClamp, d3d::kClamp);
      // With a depth texture bound to the vertex sampler, the fixed depth test is turned off;
      // without one, the depth test does the hiding.
      GfxSetZEnable(0);
    } else {
      GfxSetZEnable(1);
    }
    // Index into the entry's four programs: point sprites use 0 and 1, both quad types share 2 and
    // 3, and the odd ones go with a depth texture. Type 2 with depth gives 3.
    const int program = (l.type == 0 ? 0 : 2) + (depth ? 1 : 0);
    SetShaderProgram(GetFeatureProgram(kWeatherProgramEntry, program));
    SetVertexFormat(l.type == 0 ? 1104 : 81);
    const float range = fadeFar - fadeNear;
    // Scale and offset of a ramp that is 0 at fadeNear and 1 at fadeFar. For 100 and 300 they are
    // 0.005 and -0.5, so a distance of 200 gives 0.5.
    const float c128[4] = {1.0f / range, -fadeNear / range, 0.0f, 0.0f};
    const float c129[4] = {l.colorA[0], l.colorA[1], l.colorA[2], l.colorA[3] * strength};
    const float c130[4] = {l.colorB[0], l.colorB[1], l.colorB[2], l.colorB[3] * strength};
    const float c140[4] = {0.5f, -0.5f, 0.5f, 0.5f};
    GfxSetVertexShaderConstantF(128, c128, 1);
    GfxSetVertexShaderConstantF(129, c129, 1);
    GfxSetVertexShaderConstantF(130, c130, 1);
    GfxSetVertexShaderConstantF(140, c140, 1);
    // The one vertex set is repeated in every cell and only the world matrix changes, so the cost
    // grows with the cells: 500 particles in 3 × 3 × 2 cells are drawn 9000 times. As the cells
    // are alike, a particle that wraps out of one side reappears where its neighbour's copy
    // enters.
    for (size_t c = 0; c < cells; ++c) {
      const WeatherCell& cell = cellList[c];
      Matrix4 world;
      MtxScaling(&world, cellW, cellH, cellW);
      const float t[3] = {O[0] + float(cell.ix) * cellW, O[1] + float(cell.iy) * cellH, O[2] + float(cell.iz) * cellW};
      SetTranslation(&world, t);
      GfxSetWorldMatrix(&world);
      ApplyShaderConstants();
      if (l.type == 0)
        GfxDrawPrimitiveUP(vertices, kPointList, vertexCount, sizeof(WeatherSpriteVertex));
      else
        GfxDrawPrimitiveUP(vertices, kTriangleList, vertexCount, sizeof(SkyVertex));
    }
  }
  GfxSetTexture(0, nullptr);
  GfxSetTexture(kVertexSampler, nullptr);
  GfxFrameFree(cells * sizeof(WeatherCell));
  GfxFrameFree(vertexBytes);
}

void RenderWeather(const SkyEnvironment& env, const float camera[3], const float dir[3], double time,
                   SkyGeometry* geometry, KW::CTextureBase* depth) {
  const float f = env.crossFade;
  const SkyState& state = f < 0.5f ? env.current : env.previous;
  // Only one of the two states is drawn at a time. Current fades out over the first half and
  // previous fades in over the second: f = 0.25 gives 0.5, f = 0.5 gives 0 and f = 1 gives 1, so
  // the switch falls where nothing is visible.
  const float strength = f < 0.5f ? 1.0f - 2.0f * f : 2.0f * f - 1.0f;
  for (int k = 0; k < SkyState::kWeatherLayers; ++k) {
    const WeatherLayer& l = state.weather[k];
    // Soft layers are handled only in a call with a depth texture and the others only in a call
    // without, so calling once each way steps no layer twice.
    if (!l.enabled || (l.soft != 0) != (depth != nullptr)) continue;
    KW::CTextureBase* texture = GetSysWeatherTexture(l.texture);
    if (!texture) continue;
    WeatherParticles& ps = geometry->weather[k];
    // The subtraction is done in double and only the small difference is narrowed to float, which
    // keeps short steps exact at large times.
    const double dt = std::min(time - ps.lastTime, kMaxStep);
    ps.lastTime = time;
    const float grid[3] = {camera[0], (l.absoluteHeight ? 0.0f : camera[1]) + l.height, camera[2]};
    // A changed serial restarts the layer with dead particles, so none carry over from the earlier
    // settings. It has to come before the simulation, which then fills the layer in the same
    // frame.
    if (l.serial != ps.lastSerial) {
      ResetWeatherParticles(&ps);
      ps.lastSerial = l.serial;
    }
    SimulateWeather(&ps, grid, dir, static_cast<float>(dt), l);
    DrawWeather(ps, grid, dir, l, strength, texture, depth);
  }
}
