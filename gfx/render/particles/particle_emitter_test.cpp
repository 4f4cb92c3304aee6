// Emitters: refused definition records, the fixed parts of versions 2 and
// 3, owner keys, bursts and intervals, the point list, and a burst traced
// against the definition's random sequence drawn in order.
#include "gfx/render/particles/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gfx/device/front/render_state.h"
#include "gfx/render/particles/render_worker.h"
#include "tools/particle_emitter_writer.h"

namespace {

using gfx::render::particles::EmitterState;
using gfx::render::particles::ParticleRandom;

// Runs emitters built from written definition records against a render worker and checks the
// particles that come out. Emitter joins a record to the state set up over it, and the fixture
// gives each test its own worker. Most tests follow one path: fill a descriptor, construct an
// Emitter, call Update, then read the worker's live entries. The record tests call
// ReadEmitterRecord directly instead, and the burst test draws the random sequence a second time
// to predict each field.
struct Emitter {
  // The state points into these bytes, and a burst writes the advanced random state back at offset
  // 96. The buffer must therefore outlive the state, and a copied Emitter would still point into
  // the first one's record.
  std::vector<uint8_t> record;
  alignas(16) EmitterState state{};
  Emitter(const tools::ParticleEmitterDesc& d, RenderWorker* worker) : record(tools::WriteParticleEmitter(d)) {
    ParticleEmitter::Init(&state, record.data(), d.version);
    ParticleEmitter::SetSystem(&state, worker);
  }
  void Update(float dt, uint32_t frame = 1) {
    Matrix4 world;
    // With an identity world and no skeleton or material set, expected positions can be written
    // down without a transform.
    MtxIdentity(&world);
    ParticleEmitter::Update(&state, dt, &world, nullptr, 0, nullptr, 0, frame);
  }
};

class EmitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GfxResetTransformState();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a worker that
    // failed to initialise.
    ASSERT_TRUE(w.Init(64));
  }
  RenderWorker w;
};

TEST(EmitterRecord, DamagedRecordsAreRefused) {
  struct Case {
    const char* name;
    uint32_t version;
    int32_t points, sizes, colors;  // written counts
    size_t cut;                     // bytes cut off the record's end (its size word kept)
    bool ok;
  };
  // One count or size is wrong in each refused row. Two points claim 48 bytes the record does not
  // hold, two size keys over one written key claim 24 too many, and the last row keeps its size
  // word while the view ends 4 bytes earlier.
  const Case cases[] = {
      {"sound v3", 3, 0, 1, 1, 0, true},
      {"sound v2", 2, 0, 5, 5, 0, true},
      {"no size keys", 3, 0, 0, 1, 0, false},
      {"six size keys", 3, 0, 6, 1, 0, false},
      {"no colour keys", 3, 0, 1, 0, 0, false},
      {"six colour keys", 3, 0, 1, 6, 0, false},
      {"negative points", 3, -1, 1, 1, 0, false},
      {"points past the record", 3, 2, 1, 1, 0, false},
      {"keys past the record", 2, 0, 2, 1, 0, false},
      {"size word past the block", 3, 0, 1, 1, 4, false},
  };
  for (const Case& c : cases) {
    tools::ParticleEmitterDesc d;
    d.version = c.version;
    // Counts outside 1..5 are written with a single real key, so the count word is what has to be
    // refused, not a table of the wrong length.
    d.sizeKeys.resize(c.sizes > 0 && c.sizes <= 5 ? size_t(c.sizes) : 1);
    d.colorKeys.resize(c.colors > 0 && c.colors <= 5 ? size_t(c.colors) : 1);
    d.overrideCounts = true;
    d.pointCount = c.points;
    d.sizeKeyCount = c.sizes;
    d.colorKeyCount = c.colors;
    // The count stays 2 while one key is written, which leaves the claimed tables 24 bytes longer
    // than the record.
    if (std::string(c.name) == "keys past the record") d.sizeKeys.resize(1);
    std::vector<uint8_t> rec = tools::WriteParticleEmitter(d);
    rec.resize(rec.size() - c.cut);
    const auto r = gfx::render::particles::ReadEmitterRecord(base::ByteView(rec.data(), rec.size()), c.version);
    EXPECT_EQ(r.ok(), c.ok) << c.name;
  }
  // A version-3 record cut to the version-2 fixed part.
  tools::ParticleEmitterDesc v2;
  v2.version = 2;
  std::vector<uint8_t> rec = tools::WriteParticleEmitter(v2);
  EXPECT_TRUE(gfx::render::particles::ReadEmitterRecord(base::ByteView(rec.data(), rec.size()), 2).ok());
  // Read as version 3, the same bytes would need a 404-byte fixed part before the first key.
  EXPECT_FALSE(gfx::render::particles::ReadEmitterRecord(base::ByteView(rec.data(), rec.size()), 3).ok());
}

// Init returns nothing, so a refusal shows only in what Update spawns: an accepted record would
// have put three particles in the pool.
TEST_F(EmitterTest, RefusedRecordEmitsNothing) {
  tools::ParticleEmitterDesc d;
  d.perBurst = 3;
  d.overrideCounts = true;
  d.sizeKeyCount = 9;
  d.colorKeyCount = 1;
  Emitter e(d, &w);
  e.Update(1.0f / 60);
  EXPECT_EQ(w.LiveCount(), 0u);
}

TEST_F(EmitterTest, OwnerKeysStartAtOneAndSkipZero) {
  tools::ParticleEmitterDesc d;
  gfx::render::particles::SetOwnerKeyCounter(0);
  Emitter first(d, &w);
  EXPECT_EQ(first.state.ownerKey, 1u);
  // From 0xFFFFFFFE the next key is 0xFFFFFFFF. The one after would wrap to 0, which is skipped,
  // so the second emitter gets 1. The declaration below constructs them in that order.
  gfx::render::particles::SetOwnerKeyCounter(0xFFFFFFFEu);
  Emitter last(d, &w), wrapped(d, &w);
  EXPECT_EQ(last.state.ownerKey, 0xFFFFFFFFu);
  EXPECT_EQ(wrapped.state.ownerKey, 1u);
}

TEST_F(EmitterTest, BurstsFollowTheIntervalAndTheCount) {
  struct Case {
    const char* name;
    int32_t perBurst;
    float interval, intervalSpread;
    int updates;
    uint32_t live;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Six updates of 1/60 s cover 0.1 s, which has room for bursts at 0, 0.04 and 0.08 s: three
  // particles. With interval 0, three updates of two particles give six.
  const Case cases[] = {
      {"interval 0: a burst every update", 2, 0, 0, 3, 6},
      {"count 0 uses no entry", 0, 0, 0, 3, 0},
      {"negative count uses no entry", -4, 0, 0, 3, 0},
      {"interval 0.04 s", 1, 0.04f, 0, 6, 3},
      {"negative interval ends as interval 0", 1, -1.0f, 0, 3, 3},
      {"NaN interval ends as interval 0", 1, nan, 0, 3, 3},
  };
  for (const Case& c : cases) {
    RenderWorker pool;
    // A new pool for each row keeps the particles of earlier rows out of the live count.
    ASSERT_TRUE(pool.Init(64));
    tools::ParticleEmitterDesc d;
    d.perBurst = c.perBurst;
    d.interval = c.interval;
    d.intervalSpread = c.intervalSpread;
    // Far longer than the simulated time, so no particle can expire and lower the count.
    d.life = 10;
    Emitter e(d, &pool);
    e.Update(0.0f);  // dt 0: nothing at all
    EXPECT_EQ(pool.LiveCount(), 0u) << c.name;
    for (int i = 0; i < c.updates; ++i) e.Update(1.0f / 60);
    EXPECT_EQ(pool.LiveCount(), c.live) << c.name;
    EXPECT_EQ(ParticleEmitter::CountParticles(&e.state), int(c.live)) << c.name;
  }
}

TEST_F(EmitterTest, VersionTwoReadsNoVersionThreeFields) {
  for (uint32_t version : {2u, 3u}) {
    tools::ParticleEmitterDesc d;
    d.version = version;
    d.overlay = 1;
    d.shape = 3;  // point list: the points follow the fixed part
    d.points = {{{100, 100, 100}, {0, 0, 0}}, {{5, 6, 7}, {0, 0, 0}}};
    d.randomState = 1;
    Emitter e(d, &w);
    // Both versions ask for the overlay in the descriptor, but only version 3 may report it.
    EXPECT_EQ(ParticleEmitter::GetOverlay(&e.state), version == 3) << version;
    EXPECT_EQ(e.state.points, e.record.data() + (version == 3 ? 404 : 276));
  }
}

TEST_F(EmitterTest, PointZeroIsNeverUsed) {
  tools::ParticleEmitterDesc d;
  d.shape = 3;
  // The list holds nothing but point 0, far out at 100, so a particle started from it would fail
  // the bounds below.
  d.points = {{{100, 100, 100}, {0, 0, 0}}};
  d.perBurst = 8;
  d.life = 10;
  Emitter e(d, &w);
  e.Update(1.0f / 60);
  ASSERT_EQ(w.LiveCount(), 8u);
  for (ParticleEntry* p : w.LiveEntries()) {
    EXPECT_LT(std::fabs(p->origin.x), 1.0f);
    EXPECT_LT(std::fabs(p->origin.y), 1.0f);
    EXPECT_LT(std::fabs(p->origin.z), 1.0f);
  }
}

// The draws of one burst of a box emitter, in the written order: the burst
// size, then per particle three direction jitters, three box draws, the
// speed, the life, two size draws, one colour draw and the falloff draw.
TEST_F(EmitterTest, BurstDrawsTheSequenceInTheWrittenOrder) {
  tools::ParticleEmitterDesc d;
  d.randomState = 12345;
  d.perBurst = 2;
  // No spread, so the burst is exactly two particles, yet its size still takes one draw from the
  // sequence.
  d.perBurstSpread = 0;
  d.directionBase[1] = 1;
  d.directionExtent[0] = 0.5f;
  d.speed = 4;
  d.speedSpread = 1;
  d.life = 3;
  d.lifeSpread = 2;
  d.sizeKeys = {{2, 4, 1, 1, 0}};
  d.colorKeys = {{{200, 100, 50, 255}, {10, 10, 10, 0}, 0}};
  d.falloff = 0.5f;
  d.falloffSpread = 0.25f;
  Emitter e(d, &w);
  e.Update(1.0f / 60);
  const std::vector<ParticleEntry*> live = w.LiveEntries();
  ASSERT_EQ(live.size(), 2u);

  // A separate copy of the seed, advanced in step with the emitter: one draw too many or too few
  // shifts every later expectation.
  uint32_t s = 12345;
  auto u = [&s] { return ParticleRandom(&s); };
  u();  // burst size
  // The comparison relies on LiveEntries returning the particles in spawn order, because the
  // second one continues the sequence where the first stopped.
  for (ParticleEntry* p : live) {
    const float r0 = u() * 0.5f;
    // The y and z jitters have no extent here, but their draws are still taken and must be
    // skipped.
    u();
    u();
    const float bx = u(), by = u(), bz = u();
    const float speed = u() * 1 + 4;
    // Half the life spread is applied to either side: spread 2 around 3 gives lives from 2 to 4.
    const float life = u() * (2 * 0.5f) + 3;
    const float w0 = 2 + u() * 1, h0 = 4 + u() * 1;
    // One draw serves all four colour channels; a draw per channel would put the falloff out of
    // step.
    const float c = u();
    const float falloff = 0.5f - std::fabs(u()) * 0.25f;
    EXPECT_FLOAT_EQ(p->origin.x, bx);
    EXPECT_FLOAT_EQ(p->origin.y, by);
    EXPECT_FLOAT_EQ(p->origin.z, bz);
    // Velocity gets a tolerance because Setup can turn it and scale it back to its length, which
    // costs some rounding.
    EXPECT_NEAR(p->velocity[0], r0 * speed, 1e-5f);
    EXPECT_NEAR(p->velocity[1], 1 * speed, 1e-5f);
    EXPECT_FLOAT_EQ(p->life, life);
    EXPECT_FLOAT_EQ(p->halfWidth, w0 * 0.5f);
    EXPECT_FLOAT_EQ(p->halfHeight, h0 * 0.5f);
    EXPECT_FLOAT_EQ(p->color[0], (200 + c * 10) / 255);
    EXPECT_FLOAT_EQ(p->speedMultiplierRate, falloff);
    EXPECT_EQ(p->firstFrame, 1u);
  }
  // The sequence goes on from where the burst left it.
  EXPECT_EQ(base::LoadU32LE(e.record.data() + 96), s);
}

TEST_F(EmitterTest, OwnerOperationsReachOnlyTheirParticles) {
  tools::ParticleEmitterDesc d;
  d.life = 10;
  Emitter a(d, &w), b(d, &w);
  a.Update(1.0f / 60);
  b.Update(1.0f / 60);
  EXPECT_EQ(ParticleEmitter::CountParticles(&a.state), 1);
  ParticleEmitter::KillParticles(&a.state);
  EXPECT_FALSE(ParticleEmitter::HasParticles(&a.state));
  EXPECT_TRUE(ParticleEmitter::HasParticles(&b.state));
  EXPECT_EQ(a.state.stopped, 1u);
  ParticleEmitter::Pause(&b.state);
  // 20 s is past the 10 s life, so the particle survives only because it is paused. The same
  // advance after Resume ends it.
  w.Advance(20.0f);
  EXPECT_TRUE(ParticleEmitter::HasParticles(&b.state));
  ParticleEmitter::Resume(&b.state);
  w.Advance(20.0f);
  EXPECT_FALSE(ParticleEmitter::HasParticles(&b.state));
}

}  // namespace
