/*
 * Checks the weather simulation, the cell sort and the draw through their public calls; the vector
 * lanes are reached only by way of SimulateWeather. A simulation test takes a dead particle set,
 * lets a first SimulateWeather call spawn it, then steps it again and compares with values worked
 * out from the state before. Results that involve the sway cosine get a tolerance, while several
 * others must match bit for bit. Tests that rely on particular draws seed the shared random
 * generator just before spawning. The draw tests prepare a sky environment and its geometry in a
 * fixture, call RenderWeather and read back the recorded draws.
 */
#include "gfx/render/features/weather.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/crt.h"
#include "gfx/render/features/sky_test_env.h"

namespace gfx::render::features {
namespace {

WeatherLayer Layer() {
  SkyEnvironment env;
  SkyState::Init(&env);
  // Copied by value, as env ends with this function.
  WeatherLayer l = env.current.weather[0];
  l.enabled = 1;
  return l;
}

// The reset matters before the first step: a seed below 0 marks a dead particle, while a zeroed
// one would count as alive and be moved instead of spawned.
std::unique_ptr<WeatherParticles> Fresh() {
  auto p = std::make_unique<WeatherParticles>();
  ResetWeatherParticles(p.get());
  return p;
}

TEST(WeatherSimulationTest, FirstSpawnAndStepFollowTheRecordedTrace) {
  // From sky_anchors.py: the 15-bit generator seeded with 1.
  WeatherLayer l = Layer();
  // With a lifetime of 2 s a step of 0.5 s adds 0.25 to the age, and two cells a side over 1000
  // units make each cell 500 units wide and high.
  l.lifetime = 2.0f;
  l.cellsXZ = 2;
  l.cellsY = 2;
  l.rotationRange = 1.0f;
  l.particleCount = 1;
  auto ps = Fresh();
  const float grid[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
  engine::srand(1);
  SimulateWeather(ps.get(), grid, dir, 0.5f, l);
  const WeatherParticle& p = ps->particles[0];
  const float spawn[6] = {0.001251259f, 0.5635853f, 0.1933042f, 0.5833064f, 0.5850093f, -0.02012696f};
  EXPECT_NEAR(p.seed, spawn[0], 1e-6f);
  EXPECT_NEAR(p.age, spawn[1], 1e-6f);
  EXPECT_NEAR(p.x, spawn[2], 1e-6f);
  EXPECT_NEAR(p.y, spawn[3], 1e-6f);
  EXPECT_NEAR(p.z, spawn[4], 1e-6f);
  EXPECT_NEAR(p.rotation, spawn[5], 1e-6f);
  EXPECT_EQ(ps->activeCount, 1u);
  // Slots past particleCount stay dead.
  EXPECT_EQ(ps->particles[1].seed, -1.0f);
  // Origin: the grid's corner, half a volume ahead along the view.
  EXPECT_EQ(ps->origin[0], -500.0f);
  EXPECT_EQ(ps->origin[1], -500.0f);
  EXPECT_EQ(ps->origin[2], 0.0f);

  SimulateWeather(ps.get(), grid, dir, 0.5f, l);
  // Age goes from 0.5635853 to 0.8135853 and y falls by 0.1 of a cell. The rotation is lifted by
  // 20 pi before its fmod by 2 pi, so -0.02012696 comes out as 6.263058. Only x and z carry the
  // sway cosine, hence their wider tolerance.
  const float step[5] = {0.8135853f, 0.5323491f, 0.4833064f, 0.9240542f, 6.263058f};
  EXPECT_NEAR(p.age, step[0], 1e-6f);
  EXPECT_NEAR(p.x, step[1], 1e-4f);
  EXPECT_NEAR(p.y, step[2], 1e-5f);
  EXPECT_NEAR(p.z, step[3], 1e-4f);
  EXPECT_NEAR(p.rotation, step[4], 1e-5f);
}

TEST(WeatherSimulationTest, LifetimeWrapAndWind) {
  const float grid[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
  // The third case expects a fall although its y wind is positive. It runs without the wrap: the
  // fall is exactly 30 cells, which a wrap would bring back to the start, making it look like no
  // move at all.
  struct Case {
    const char* name;
    float lifetime;
    float windY;
    bool noWrap;
  } cases[] = {{"lifetime 0 never ages", 0.0f, -100.0f, false},
               {"no vertical wrap", 0.0f, -100.0f, true},
               {"wind (0, 4000, 0) falls", 0.0f, 4000.0f, true}};
  for (const Case& c : cases) {
    WeatherLayer l = Layer();
    l.lifetime = c.lifetime;
    l.wind[1] = c.windY;
    l.noVerticalWrap = c.noWrap;
    l.swayAmplitude = 0.0f;
    l.particleCount = 64;
    auto ps = Fresh();
    // A step of 0 s spawns the particles without moving them on, so the copy taken next is the
    // true starting point.
    SimulateWeather(ps.get(), grid, dir, 0.0f, l);
    const WeatherParticle before = ps->particles[7];
    for (int i = 0; i < 30; ++i) SimulateWeather(ps.get(), grid, dir, 0.25f, l);
    const WeatherParticle& after = ps->particles[7];
    EXPECT_EQ(after.age, before.age) << c.name;
    EXPECT_EQ(after.seed, before.seed) << c.name << ": never respawned";
    // 30 steps of 0.25 s at 100 (4000) units per second over a 1000 cell.
    const float fall = (c.windY == 4000.0f ? 4000.0f : 100.0f) * 7.5f / 1000.0f;
    // The tolerance covers the rounding gathered over 30 float additions. Adding 10 keeps the fmod
    // argument positive: a start of 0.2 with a fall of 0.75 gives 9.45, so 0.45.
    if (c.noWrap)
      EXPECT_NEAR(after.y, before.y - fall, 1e-3f) << c.name;
    else
      EXPECT_NEAR(after.y, std::fmod(before.y - fall + 10.0f, 1.0f), 1e-3f) << c.name;
    for (const WeatherParticle& p : ps->particles) {
      // Slots past the 64 particles in use keep the seed of the reset.
      if (p.seed < 0) continue;
      EXPECT_GE(p.x, 0.0f);
      EXPECT_LT(p.x, 1.0f);
    }
  }
}

// The step of every particle, whether it is taken on vector lanes (blocks
// of 16 and of 4) or one at a time (the last 3), against the step written
// out here: the same bits for age, y and the rotation's fmod (negative
// arguments and ones far outside the lanes' range included), x and z
// within float rounding of std::cos.
TEST(WeatherSimulationTest, EveryParticleTakesTheSameStep) {
  // Each case steers the rotation sum for dt 0.5. Spin 3 adds 1.5 and stays within the quick
  // fmod's limit of 64 pi, about 201. Spin -150 adds -75, more than the 20 pi lift makes up for,
  // so the sum is negative. Spin 3.0e7 adds 1.5e7, far past the limit. Frequency 7 differs from
  // the z frequency of 10, so the lanes need a second cosine instead of reusing the one for z.
  struct Case {
    const char* name;
    float spinSpeed;
    uint32_t frequencyX;
    bool noWrap;
  } cases[] = {{"spin and equal frequencies", 3.0f, 10, false},
               {"negative rotations", -150.0f, 7, true},
               {"rotations beyond the lanes' range", 3.0e7f, 10, true}};
  for (const Case& c : cases) {
    WeatherLayer l = Layer();
    // 75 particles: four blocks of 16, two of 4 and three singles, so each path gets some.
    l.particleCount = 16 * 4 + 4 * 2 + 3;
    l.lifetime = 10.0f;
    l.swayAmplitude = 1.0f;
    l.cellsXZ = 8;
    l.cellsY = 4;
    l.wind[0] = 30.0f;
    l.wind[2] = -20.0f;
    l.rotationRange = 6.0f;
    l.spinSpeed = c.spinSpeed;
    l.swayFrequencyX = c.frequencyX;
    l.swayFrequencyZ = 10;
    l.noVerticalWrap = c.noWrap;
    auto ps = Fresh();
    const float dir[3] = {0, 0, 1};
    const float first[3] = {0, 0, 0}, moved[3] = {37.0f, -12.0f, 5.0f};
    engine::srand(7);
    SimulateWeather(ps.get(), first, dir, 0.0f, l);
    const WeatherParticles before = *ps;
    const float dt = 0.5f;
    SimulateWeather(ps.get(), moved, dir, dt, l);

    const float cellW = 1000.0f / 8, cellH = 1000.0f / 4;
    // fmod(fmod(v, 1) + 1, 1) without rounding before the end, in [0, 1).
    auto wrap = [](float v) {
      // Working in double keeps tiny negatives: -1e-10 becomes 0.9999999999, which turns into 1
      // only on the way back to float and is then taken as 0, keeping the result below 1.
      const float r = float(std::fmod(std::fmod(double(v), 1.0) + 1.0, 1.0));
      return r == 1.0f ? 0.0f : r;
    };
    // Particles are stored relative to the grid, so they shift against its motion: an origin that
    // moves 37 units along x shifts them by -37 / 125 = -0.296 cells.
    const float shift[3] = {(before.origin[0] - ps->origin[0]) / cellW, (before.origin[1] - ps->origin[1]) / cellH,
                            (before.origin[2] - ps->origin[2]) / cellW};
    const float sway = dt * l.swayAmplitude * 60.0f;
    for (uint32_t i = 0; i < l.particleCount; ++i) {
      const WeatherParticle& p = before.particles[i];
      const WeatherParticle& q = ps->particles[i];
      if (p.age + dt / l.lifetime >= 1.0f) continue;  // respawned
      EXPECT_EQ(q.seed, p.seed) << c.name << " " << i;
      EXPECT_EQ(q.age, p.age + dt / l.lifetime) << c.name << " " << i;
      // The wind and the grid's shift are summed first and then added to y, as in the lanes'
      // single move value. Another grouping could round differently and break the exact
      // comparison.
      const float y = p.y + (l.wind[1] * dt / cellH + shift[1]);
      EXPECT_EQ(q.y, c.noWrap ? y : wrap(y)) << c.name << " " << i;
      // The sway phase uses y after the fall but before the wrap.
      const double turns = double(y) + double(p.seed);
      const double swayX = std::cos(2 * 3.14159265358979 * c.frequencyX * turns) * sway / cellW;
      const double swayZ = std::cos(2 * 3.14159265358979 * 10 * turns) * sway / cellW;
      const double x = std::fmod(std::fmod(p.x + swayX + l.wind[0] * dt / cellW + shift[0], 1.0) + 1.0, 1.0);
      const double z = std::fmod(std::fmod(p.z + swayZ + l.wind[2] * dt / cellW + shift[2], 1.0) + 1.0, 1.0);
      EXPECT_NEAR(q.x, x, 2e-5) << c.name << " " << i;
      EXPECT_NEAR(q.z, z, 2e-5) << c.name << " " << i;
      // fmod keeps the sign of its argument, so a negative sum leaves a negative rotation: -12.168
      // gives -5.885.
      EXPECT_EQ(q.rotation, std::fmod(p.rotation + dt * l.spinSpeed + 20 * kPi, 2 * kPi)) << c.name << " " << i;
    }
  }
}

// Particles the vector lanes leave for the general step (dead, due to
// respawn, a negative rotation sum, a sway beyond the quick range) sit in
// the same blocks as particles the lanes take: each must take its step
// once, from the values it had.
TEST(WeatherSimulationTest, ParticlesLeftAmongLaneParticlesStepOnce) {
  WeatherLayer l = Layer();
  // 53 particles: three blocks of 16, one block of 4 (48 to 51) and a single one.
  l.particleCount = 16 * 3 + 4 + 1;
  l.lifetime = 4.0f;
  l.cellsXZ = 8;
  l.cellsY = 4;
  l.rotationRange = 6.0f;
  l.spinSpeed = 3.0f;
  l.swayFrequencyX = 10;
  l.swayFrequencyZ = 10;
  auto ps = Fresh();
  const float grid[3] = {0, 0, 0}, dir[3] = {0, 0, 1};
  engine::srand(11);
  SimulateWeather(ps.get(), grid, dir, 0.0f, l);
  // Each edit spoils one particle inside a block whose neighbours stay ordinary. The rotation sum
  // is about -200 + 1.5 + 62.8 = -135.7. A y of 3.0e6 times the frequency 10 is 3.0e7 turns, above
  // the quick limit of 4194304.
  ps->particles[5].seed = -1.0f;         // dead: born again
  ps->particles[20].rotation = -200.0f;  // a rotation sum below 0
  ps->particles[33].y = 3.0e6f;          // turns beyond the quick range
  ps->particles[40].age = 0.99f;         // due to respawn
  ps->particles[49].y = 3.0e6f;          // the same on four lanes
  ps->particles[50].age = 0.99f;
  // Copied after the edits, as the expected values must start from what the step really saw.
  const WeatherParticles before = *ps;
  const float dt = 0.5f, step = dt / l.lifetime;
  SimulateWeather(ps.get(), grid, dir, dt, l);

  const float move = l.wind[1] * dt / (1000.0f / 4);
  auto wrap = [](float v) {
    const float r = float(std::fmod(std::fmod(double(v), 1.0) + 1.0, 1.0));
    return r == 1.0f ? 0.0f : r;
  };
  int respawned = 0;
  for (uint32_t i = 0; i < l.particleCount; ++i) {
    const WeatherParticle& p = before.particles[i];
    const WeatherParticle& q = ps->particles[i];
    EXPECT_GE(q.seed, 0.0f) << i;
    EXPECT_LE(q.seed, 1.0f) << i;
    EXPECT_GE(q.x, 0.0f) << i;
    EXPECT_LT(q.x, 1.0f) << i;
    if (p.seed < 0.0f) continue;  // born: every field drawn
    if (p.age + step >= 1.0f) {
      ++respawned;
      // A respawn carries the excess age over: 0.99 + 0.125 leaves 0.115.
      EXPECT_EQ(q.age, std::fmod(p.age + step, 1.0f)) << i;
      continue;
    }
    EXPECT_EQ(q.seed, p.seed) << i;
    EXPECT_EQ(q.age, p.age + step) << i;
    // At 3.0e6 floats lie 0.25 apart, so equality holds only because the expected value goes
    // through the same rounded float sum before its wrap.
    EXPECT_EQ(q.y, wrap(p.y + move)) << i;
    EXPECT_EQ(q.rotation, std::fmod(p.rotation + dt * l.spinSpeed + 20 * kPi, 2 * kPi)) << i;
  }
  // Particles 40 and 50 are certain to be due; others may be by their drawn age. The dead particle
  // 5 is skipped above and not counted.
  EXPECT_GE(respawned, 2);
  EXPECT_GE(ps->particles[5].seed, 0.0f);
}

TEST(WeatherSimulationTest, CellsSortFarthestFirstKeepingTies) {
  WeatherCell cells[8];
  const float alongX[3] = {1, 0, 0};
  SortWeatherCells(2, 1, 10.0f, 10.0f, alongX, cells);
  // Looking along +x, the cells with ix 1 are farther and come first; cells that differ only in iz
  // have equal keys and keep their order.
  const uint8_t wantX[4] = {1, 1, 0, 0}, wantZ[4] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i].ix, wantX[i]) << i;
    EXPECT_EQ(cells[i].iz, wantZ[i]) << i;
  }
  const float down[3] = {0, -1, 0};
  SortWeatherCells(1, 2, 10.0f, 10.0f, down, cells);
  EXPECT_EQ(cells[0].iy, 0);
  EXPECT_EQ(cells[1].iy, 1);
}

class RenderWeatherTest : public SkyDrawTest {
 protected:
  void SetUp() override {
    SkyDrawTest::SetUp();
    env_ = std::make_unique<SkyEnvironment>();
    SkyState::Init(env_.get());
    geo_ = std::make_unique<SkyGeometry>();
    SkyGeometry::Init(geo_.get());
    // Both states get the same layer, as the cross-fade may show either. Its 2 x 2 x 1 cells give
    // four draws, one a cell.
    for (SkyState* s : {&env_->current, &env_->previous}) {
      WeatherLayer l = s->weather[0];
      l.cellsXZ = 2;
      l.cellsY = 1;
      l.particleCount = 10;
      l.texture = 1;
      l.colorA[3] = 0.8f;
      s->SetWeatherLayer(0, l);
      s->weather[0].enabled = 1;
    }
  }
  const float camera_[3] = {0, 0, 0};
  const float dir_[3] = {0, 0, 1};
  std::unique_ptr<SkyEnvironment> env_;
  std::unique_ptr<SkyGeometry> geo_;
};

TEST_F(RenderWeatherTest, CrossFadePicksTheStateAndStrength) {
  env_->previous.weather[0].colorA[3] = 0.4f;
  struct Case {
    float crossFade;
    float alpha;  // c129.w
  } cases[] = {{0.0f, 0.8f}, {0.25f, 0.4f}, {0.5f, 0.0f}, {0.75f, 0.2f}, {1.0f, 0.4f}};
  for (const Case& c : cases) {
    env_->crossFade = c.crossFade;
    d11::ClearDraws(ctx_);
    RenderWeather(*env_, camera_, dir_, 1.0, geo_.get(), nullptr);
    ASSERT_EQ(Draws().size(), 4u) << c.crossFade;
    const auto& d = Draws()[0];
    EXPECT_EQ(d.tag[0], 15000u);
    EXPECT_EQ(d.topology, D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    EXPECT_EQ(d.count, 10u);
    EXPECT_NEAR(VS(d, 129)[3], c.alpha, 1e-6f) << c.crossFade;
    EXPECT_EQ(VS(d, 140), (std::vector<float>{0.5f, -0.5f, 0.5f, 0.5f}));
    EXPECT_NEAR(VS(d, 128)[0], 1.0f / 9000.0f, 1e-9f);
  }
}

TEST_F(RenderWeatherTest, SoftLayersOnlyWithDepthAndStepsClamped) {
  // A normal layer never draws in the post-effect phase, a soft one never
  // in the full pass.
  KW::CTextureBase* depth = GetSysWeatherTexture(0);
  RenderWeather(*env_, camera_, dir_, 1.0, geo_.get(), depth);
  EXPECT_TRUE(Draws().empty());
  env_->current.weather[0].soft = 1;
  RenderWeather(*env_, camera_, dir_, 1.0, geo_.get(), nullptr);
  EXPECT_TRUE(Draws().empty());
  // A long lifetime makes the clamp measurable: 2 s add 0.002 to the age where 10 s would add
  // 0.01.
  env_->current.weather[0].lifetime = 1000.0f;
  RenderWeather(*env_, camera_, dir_, 100.0, geo_.get(), depth);
  // No clearing is needed before this count, as the calls above drew nothing.
  ASSERT_EQ(Draws().size(), 4u);
  EXPECT_EQ(Draws()[0].tag[0], 15010u);
  EXPECT_FALSE(Draws()[0].depthStencil.DepthEnable);
  EXPECT_NE(Draws()[0].vsResources[0], nullptr);
  const float age = geo_->weather[0].particles[3].age;
  RenderWeather(*env_, camera_, dir_, 110.0, geo_.get(), depth);
  EXPECT_NEAR(geo_->weather[0].particles[3].age, age + 2.0f / 1000.0f, 1e-6f) << "a 10 s step is taken as 2 s";

  // A new serial respawns every particle at the next drawn frame.
  const float seed = geo_->weather[0].particles[3].seed;
  env_->current.NewLayerSerial(0);
  RenderWeather(*env_, camera_, dir_, 110.5, geo_.get(), depth);
  // Ageing by half a second leaves the seed alone, so a changed seed shows a respawn.
  EXPECT_NE(geo_->weather[0].particles[3].seed, seed);
  EXPECT_EQ(geo_->weather[0].lastSerial, env_->current.weather[0].serial);
}

TEST_F(RenderWeatherTest, QuadTypesAndUnmetScratchAndBadTexture) {
  // A reference into the state, so the edits below reach the draw without passing through the
  // setter.
  WeatherLayer& l = env_->current.weather[0];
  struct Case {
    uint32_t type;
    uint32_t program;
  } cases[] = {{1, 15100}, {2, 15100}};
  for (const Case& c : cases) {
    l.type = c.type;
    d11::ClearDraws(ctx_);
    RenderWeather(*env_, camera_, dir_, 1.0, geo_.get(), nullptr);
    ASSERT_EQ(Draws().size(), 4u);
    EXPECT_EQ(Draws()[0].tag[0], c.program);
    EXPECT_EQ(Draws()[0].topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Ten particles with two triangles each.
    EXPECT_EQ(Draws()[0].count, 60u);
    const auto v = Vertices<SkyVertex>(Draws()[0]);
    ASSERT_EQ(v.size(), 60u);
    // Six corners round each particle's cell position, in cell units.
    const WeatherParticle& p = geo_->weather[0].particles[0];
    // The two corners that the triangles share lie on a diagonal, so counting them twice leaves
    // the mean at the quad's centre.
    float cx = 0, cy = 0;
    for (int k = 0; k < 6; ++k) {
      cx += v[k].x / 6;
      cy += v[k].y / 6;
    }
    EXPECT_NEAR(cx, p.x, 0.02f);
    EXPECT_NEAR(cy, p.y, 0.02f);
  }
  // 255 x 255 x 255 cells do not fit the frame scratch: the layer is
  // skipped and the scratch given back.
  l.type = 0;
  // That is 16,581,375 cells of 8 bytes each, about 133 MB for the sort alone.
  l.cellsXZ = 255;
  l.cellsY = 255;
  const size_t used = GfxGetScratchUsed();
  d11::ClearDraws(ctx_);
  RenderWeather(*env_, camera_, dir_, 2.0, geo_.get(), nullptr);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(GfxGetScratchUsed(), used);
  // Values past the setter are held in range by the draw too.
  l.cellsXZ = 0;
  l.cellsY = 1;
  l.particleCount = 5000;
  RenderWeather(*env_, camera_, dir_, 3.0, geo_.get(), nullptr);
  // A cell count of 0 is held at 1, giving one draw, and 5000 particles are held at 1024.
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 1024u);
  l.texture = 10;
  d11::ClearDraws(ctx_);
  RenderWeather(*env_, camera_, dir_, 4.0, geo_.get(), nullptr);
  EXPECT_TRUE(Draws().empty());
}

}  // namespace
}  // namespace gfx::render::features
