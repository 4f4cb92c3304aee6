// The particle worker with its thread: pool capacity and the return of
// retired entries at the next snapshot, owner keys, pause and hide, trail
// children, the batch build (quads, strip indices, groups), the frame
// hand-over between BeginFrame and Draw, and a stress run that overlaps
// requests and compares every drawn batch with a serial build. Also run
// under ThreadSanitizer.
#include "gfx/render/particles/render_worker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "gfx/device/front/render_state.h"

namespace {

struct Spawner {
  Matrix4 identity;
  Vec3 scale{1, 1, 1};
  uint32_t random = 3;
  std::vector<uint8_t> size, color;
  Spawner() {
    MtxIdentity(&identity);
    size.assign(kParticleSizeKeyBytes, 0);
    base::StoreF32LE(size.data(), 2.0f);  // width
    base::StoreF32LE(size.data() + 4, 2.0f);
    color.assign(kParticleColorKeyBytes, 0);
    for (int i = 0; i < 4; ++i) base::StoreF32LE(color.data() + 4 * i, 255.0f);
  }
  ParticleEntry* Spawn(RenderWorker& w, uint32_t key, Vec3 pos, Vec3 vel, float life, uint32_t firstFrame = 0) {
    MutexGuard g(w.ListLock());
    ParticleEntry* e = w.Spawn(firstFrame, life, &pos, &vel, &identity, nullptr, 0, nullptr, key, false, &scale,
                               &identity, false, nullptr);
    if (!e) return nullptr;
    e->SetTint(1, 1, 1, 1);
    e->SetSizeKeys(1, size.data(), &random, 1.0f);
    e->SetColorKeys(1, color.data(), &random);
    e->SetSpeedFalloff(&random, 0.0f, 0.0f);
    return e;
  }
};

void Build(RenderWorker& w, uint32_t frame) {
  w.BeginFrame(frame);
  w.Draw(frame);
}

uint32_t Vertices(const RenderWorker& w) {
  uint32_t n = 0;
  for (const ParticleBatch& b : w.Batches()) n += b.vertexCount;
  return n;
}

class RenderWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GfxResetTransformState();
    ASSERT_TRUE(w.Init(4));
  }
  RenderWorker w;
  Spawner s;
};

TEST_F(RenderWorkerTest, FullPoolRefusesUntilTheSnapshotAfterARetirement) {
  for (int i = 0; i < 4; ++i) EXPECT_NE(s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 1.0f), nullptr);
  EXPECT_EQ(s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 1.0f), nullptr);
  w.Advance(1.0f);  // all retired
  EXPECT_EQ(w.CountByOwner(1), 0);
  EXPECT_EQ(w.LiveCount(), 4u);
  EXPECT_EQ(s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 1.0f), nullptr);
  Build(w, 1);
  EXPECT_EQ(w.LiveCount(), 0u);
  EXPECT_NE(s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 1.0f), nullptr);
}

TEST_F(RenderWorkerTest, OwnerKeysCountPauseHideAndKill) {
  ParticleEntry* paused = s.Spawn(w, 1, {0, 0, 0}, {1, 0, 0}, 1.0f);
  ParticleEntry* hidden = s.Spawn(w, 2, {0, 0, 0}, {1, 0, 0}, 1.0f);
  ASSERT_TRUE(paused && hidden);
  EXPECT_EQ(w.CountByOwner(1), 1);
  EXPECT_EQ(w.CountByOwner(0), 0);  // keys are never 0
  EXPECT_TRUE(w.HasOwner(2));
  w.SetPaused(1, true);
  w.SetHidden(2, true);
  w.Advance(0.5f);
  Build(w, 1);
  EXPECT_EQ(paused->position[0], 0.0f);  // frozen
  EXPECT_FLOAT_EQ(hidden->position[0], 0.5f);
  ASSERT_EQ(w.Batches().size(), 1u);
  EXPECT_EQ(Vertices(w), 4u);  // the hidden one makes no vertices
  w.Advance(0.6f);             // the hidden one reaches its life, the paused one does not age
  EXPECT_EQ(w.CountByOwner(2), 0);
  EXPECT_EQ(w.CountByOwner(1), 1);
  w.SetPaused(1, false);
  w.Advance(0.25f);
  Build(w, 2);
  EXPECT_FLOAT_EQ(paused->position[0], 0.25f);
  w.KillByOwner(0);
  EXPECT_EQ(w.CountByOwner(1), 0);
  Build(w, 3);
  EXPECT_TRUE(w.Batches().empty());
}

TEST_F(RenderWorkerTest, TrailChildStartsAtItsParentsColourAndFadesOverItsLife) {
  ParticleEntry* parent = s.Spawn(w, 1, {1, 2, 3}, {1, 0, 0}, 10.0f);
  ASSERT_NE(parent, nullptr);
  parent->SetEmitting(true, 6.0f, 2.0f);  // a child every 0.1 s living 2 s
  parent->color[0] = 0.5f;
  Build(w, 1);  // simulated once: now it may emit
  w.Advance(0.2f);
  EXPECT_EQ(w.CountByOwner(1), 2);
  w.KillByOwner(0);
  Build(w, 2);
  EXPECT_EQ(w.CountByOwner(1), 0);

  ParticleEntry* p = s.Spawn(w, 5, {1, 2, 3}, {0, 0, 0}, 10.0f);
  p->SetEmitting(true, 6.0f, 2.0f);
  Build(w, 3);
  w.Advance(0.2f);  // one child
  ASSERT_EQ(w.CountByOwner(5), 2);
  Build(w, 4);
  ASSERT_EQ(w.Batches().size(), 1u);
  EXPECT_EQ(Vertices(w), 8u);
  // The child: at its parent's colour, fading to alpha 0 at its life,
  // neither moving nor changing size.
  p->SetEmitting(false, 0, 0);
  p->emitting = 0;
  w.SetHidden(5, true);
  w.Advance(1.0f);
  Build(w, 5);
  const ParticleBatch& b = w.Batches()[0];
  EXPECT_EQ(b.vertexCount, 0u);
  w.SetHidden(5, false);
  w.Advance(0.5f);
  Build(w, 6);
  const ParticleVertex* v = static_cast<const ParticleVertex*>(w.Batches()[0].vertices);
  // Most recently spawned first: the child's quad, alpha 255 x 0.25.
  EXPECT_EQ(v[0].color >> 24, uint32_t(255 * 0.25f));
  EXPECT_EQ(v[0].x, 0.0f);
  EXPECT_EQ(v[0].y, 3.0f);
  EXPECT_EQ(v[4].color >> 24, 255u);
  w.Advance(0.5f);  // the child reaches its life
  EXPECT_EQ(w.CountByOwner(5), 1);
}

TEST_F(RenderWorkerTest, BuildsCameraFacingQuadsInStripsPerGroup) {
  ParticleEntry* a = s.Spawn(w, 1, {1, 2, 3}, {0, 0, 0}, 5.0f);
  ParticleEntry* b = s.Spawn(w, 1, {10, 0, 0}, {0, 0, 0}, 5.0f);
  ParticleEntry* over = s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 5.0f);
  ASSERT_TRUE(a && b && over);
  over->overlay = 1;
  Build(w, 1);
  const std::vector<ParticleBatch>& batches = w.Batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].depthTest, 1u);
  EXPECT_EQ(batches[1].depthTest, 0u);
  EXPECT_EQ(batches[0].drawMode, 2u);  // draw mode 0 is drawn as 2
  EXPECT_EQ(batches[0].texture, nullptr);
  EXPECT_EQ(batches[0].vertexCount, 8u);
  ASSERT_EQ(batches[0].indexCount, 12u);
  const uint16_t strip[12] = {0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7};
  EXPECT_EQ(std::memcmp(batches[0].indices, strip, sizeof strip), 0);
  // b was inserted last, so it leads; a follows with corners
  // (-W, H), (W, H), (-W, -H), (W, -H).
  const ParticleVertex* v = static_cast<const ParticleVertex*>(batches[0].vertices);
  EXPECT_EQ(v[0].x, 9.0f);
  const ParticleVertex expect[4] = {{0, 3, 3, 0xFFFFFFFFu, 0, 0},
                                    {2, 3, 3, 0xFFFFFFFFu, 1, 0},
                                    {0, 1, 3, 0xFFFFFFFFu, 0, 1},
                                    {2, 1, 3, 0xFFFFFFFFu, 1, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(v[4 + k].x, expect[k].x) << k;
    EXPECT_EQ(v[4 + k].y, expect[k].y) << k;
    EXPECT_EQ(v[4 + k].z, expect[k].z) << k;
    EXPECT_EQ(v[4 + k].color, expect[k].color) << k;
    EXPECT_EQ(v[4 + k].u, expect[k].u) << k;
    EXPECT_EQ(v[4 + k].v, expect[k].v) << k;
  }
}

TEST_F(RenderWorkerTest, LaterFramesAndTrailsShowUpOnlyWhenDue) {
  s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 5.0f, 7);  // spawned in update frame 7
  ParticleEntry* trail = s.Spawn(w, 2, {0, 0, 0}, {1, 0, 0}, 5.0f);
  trail->trailAligned = 1;
  w.Advance(0.1f);
  Build(w, 6);  // an older frame: not the first; the trail draws nothing yet
  EXPECT_EQ(Vertices(w), 0u);
  w.Advance(0.1f);
  Build(w, 7);
  EXPECT_EQ(Vertices(w), 8u);
}

TEST_F(RenderWorkerTest, DrawOfAnotherFrameNeitherDrawsNorWaits) {
  s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 5.0f);
  {
    // The worker cannot take its snapshot while the list lock is held, so a
    // Draw that waited would never return.
    MutexGuard g(w.ListLock());
    w.BeginFrame(5);
    w.Draw(4);
  }
  w.Draw(5);
  EXPECT_EQ(Vertices(w), 4u);
}

// A draw with no build asked for since the worker started (its first frame,
// or the frame the worker was last stopped in) has nothing to wait for: it
// returns at once and draws nothing.
TEST_F(RenderWorkerTest, ADrawWithNoBuildAskedSinceTheStartReturnsEmpty) {
  s.Spawn(w, 1, {0, 0, 0}, {0, 0, 0}, 5.0f);
  w.Draw(0);
  EXPECT_EQ(Vertices(w), 0u);
  Build(w, 3);
  EXPECT_EQ(Vertices(w), 4u);
  w.Term();
  ASSERT_TRUE(w.Init(4));
  w.Draw(3);
  EXPECT_EQ(Vertices(w), 0u);
}

// Requests overlap (BeginFrame of the next frame while the previous one may
// still be building): Draw must see the build of its own frame, equal to
// that of a worker driven one request at a time.
TEST(RenderWorkerStress, OverlappingRequestsDrawTheBuildOfTheirOwnFrame) {
  GfxResetTransformState();
  RenderWorker stressed, serial;
  ASSERT_TRUE(stressed.Init(600));
  ASSERT_TRUE(serial.Init(600));
  Spawner a, b;
  uint32_t frame = 1;
  for (int round = 0; round < 60; ++round) {
    for (int i = 0; i < 10; ++i) {
      const Vec3 pos{float(i), float(round % 7), 0};
      const Vec3 vel{0.5f, float(i % 3), -1.0f};
      const float life = 0.2f + 0.05f * float((i + round) % 9);
      ParticleEntry* x = a.Spawn(stressed, 1 + uint32_t(i % 3), pos, vel, life);
      ParticleEntry* y = b.Spawn(serial, 1 + uint32_t(i % 3), pos, vel, life);
      ASSERT_EQ(x == nullptr, y == nullptr);
      if (x && i % 4 == 0) x->overlay = y->overlay = 1;
    }
    stressed.Advance(1.0f / 60);
    serial.Advance(1.0f / 60);
    stressed.BeginFrame(frame);
    stressed.BeginFrame(frame + 1);  // overtakes a build that may be running
    stressed.Draw(frame);            // not its frame any more: nothing
    stressed.Draw(frame + 1);
    serial.BeginFrame(frame + 1);
    serial.Draw(frame + 1);
    frame += 2;
    const std::vector<ParticleBatch>& x = stressed.Batches();
    const std::vector<ParticleBatch>& y = serial.Batches();
    ASSERT_EQ(x.size(), y.size()) << round;
    for (size_t k = 0; k < x.size(); ++k) {
      ASSERT_EQ(x[k].vertexCount, y[k].vertexCount) << round;
      ASSERT_EQ(x[k].indexCount, y[k].indexCount) << round;
      EXPECT_EQ(x[k].depthTest, y[k].depthTest);
      EXPECT_EQ(std::memcmp(x[k].vertices, y[k].vertices, x[k].vertexCount * sizeof(ParticleVertex)), 0) << round;
      EXPECT_EQ(std::memcmp(x[k].indices, y[k].indices, x[k].indexCount * 2), 0) << round;
    }
  }
}

// A mixed scene (keys with spreads, tints, spin, trails, hidden entries,
// overlay, orbit, falloff) over several builds, for particle counts around
// the widths that the build steps at once: every byte of the batches must
// equal what the build wrote when it stepped one particle at a time (the
// recorded FNV-1a digests).
uint64_t Digest(uint64_t h, const void* data, size_t n) {
  const auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

uint64_t MixedSceneDigest(int count) {
  GfxResetTransformState();
  Matrix4 view;
  MtxRotationY(&view, 0.7f);
  view.m[3][0] = 3.0f;
  GfxSetViewMatrix(&view);
  RenderWorker w;
  if (!w.Init(64)) return 0;
  Matrix4 identity;
  MtxIdentity(&identity);
  const Vec3 scale{1, 1, 1};
  std::vector<uint8_t> size(kParticleSizeKeyBytes * 3, 0), color(kParticleColorKeyBytes * 3, 0);
  const float sizes[3][5] = {{1, 2, 0.5f, 0.25f, 0}, {3, 1, 0.5f, -1, 0.4f}, {0.5f, 0.5f, 0, 0, 1}};
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 5; ++f) base::StoreF32LE(size.data() + kParticleSizeKeyBytes * k + 4 * f, sizes[k][f]);
  const float colors[3][9] = {
      {255, 128, 64, 255, 10, 20, 30, 0, 0}, {20, 250, 90, 180, 5, 5, 5, 40, 0.3f}, {300, 0, 255, 0, 0, 0, 0, 0, 1}};
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 9; ++f) base::StoreF32LE(color.data() + kParticleColorKeyBytes * k + 4 * f, colors[k][f]);
  uint32_t random = 11;
  uint64_t h = 14695981039346656037ull;
  uint32_t frame = 0;
  for (int build = 0; build < 4; ++build) {
    {
      MutexGuard g(w.ListLock());
      for (int i = 0; i < (build == 0 ? count : count / 3); ++i) {
        const Vec3 pos{float(i % 5), float(i / 5) * 0.5f, -float(i % 3)};
        const Vec3 vel{0.5f * float(i % 4), 1.0f - 0.25f * float(i % 3), 0.125f * float(i)};
        ParticleEntry* e = w.Spawn(frame, 1.0f + 0.25f * float(i % 4), &pos, &vel, &identity, nullptr, 0, nullptr,
                                   1 + uint32_t(i % 2), false, &scale, &identity, false, nullptr);
        if (!e) break;
        e->SetTint(1.0f, 0.5f + 0.125f * float(i % 4), 1.0f, 0.75f);
        e->SetSizeKeys(1 + i % 3, size.data(), &random, 1.0f + 0.5f * float(i % 2));
        e->SetColorKeys(1 + (i + 1) % 3, color.data(), &random);
        e->SetSpeedFalloff(&random, i % 5 == 0 ? -1.5f : 0.0f, 0.5f);
        e->SetOrbit(i % 6 == 4, i % 12 == 4, &random, 90, 10, -5, 1, 2, 0.5f, 1, 0.5f);
        if (i % 3 == 0) e->SetSpin(0.75f * float(i % 4) - 1.0f);
        e->trailAligned = i % 5 == 1;
        e->overlay = i % 4 == 2;
        e->acceleration = Vec3{0, -2.0f, 0};
        if (i % 7 == 3) e->hidden = 1;
      }
    }
    w.Advance(0.05f + 0.03f * float(build));
    w.BeginFrame(++frame);
    w.WaitBuilt();
    for (const ParticleBatch& b : w.Batches()) {
      const uint64_t head[4] = {b.vertexCount, b.indexCount, b.drawMode, b.depthTest};
      h = Digest(h, head, sizeof head);
      h = Digest(h, b.vertices, b.vertexCount * sizeof(ParticleVertex));
      h = Digest(h, b.indices, b.indexCount * sizeof(uint16_t));
    }
  }
  return h;
}

TEST(RenderWorkerBuild, MixedSceneBuildsTheSameBytesForEveryCount) {
  const struct {
    int count;
    uint64_t digest;
  } cases[] = {{1, 0x2756fa3f12d23e52ull},  {3, 0x854afe12850726eaull},  {4, 0x2bef390088a45082ull},
               {5, 0x97127a9812111900ull},  {7, 0x737ce0eef6c2261bull},  {8, 0x607f374fcdec4004ull},
               {9, 0x46e2c46fdcabe11aull},  {15, 0x53e57718ce07963dull}, {17, 0x6221d4a2918bc7e5ull},
               {31, 0xde2d0ea6c0820b1eull}, {40, 0x5cec28e673a6f2d5ull}};
  for (const auto& c : cases) EXPECT_EQ(MixedSceneDigest(c.count), c.digest) << c.count;
}

}  // namespace
