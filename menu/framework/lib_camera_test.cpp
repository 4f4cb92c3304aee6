#include "menu/framework/lib_camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/bytes.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/front/render_state.h"
#include "gfx/render/particles/particle_pools.h"
#include "menu/framework/menu_system.h"

namespace {

std::vector<float> gSeen;  // world x translation at each probe
void Probe(void*) { gSeen.push_back(GfxGetWorldMatrix()->m[3][0]); }

Matrix4 Translation(float x) {
  Matrix4 m;
  MtxIdentity(&m);
  m.m[3][0] = x;
  return m;
}

TEST(LibCamera, WorldPostedAsACopyBeforeLaterCommandsOfTheKey) {
  FrameHandOverResetForTest();
  ASSERT_TRUE(RenderQueuesInit());
  CreateLibCamera();
  CLibCamera* camera = GetLibCamera();
  ASSERT_NE(camera, nullptr);
  CreateLibCamera();
  EXPECT_EQ(GetLibCamera(), camera);

  uint32_t frame = 0;
  for (int queue : {1, 7}) {
    SCOPED_TRACE(queue);
    gSeen.clear();
    RenderQueuesBeginFrame(++frame);
    ASSERT_TRUE(camera->Apply(queue, 16, Translation(3)));
    PostRenderDataCallback(queue, 16, &Probe, nullptr);
    ASSERT_TRUE(camera->Apply(queue, 16, Translation(5)));
    PostRenderDataCallback(queue, 16, &Probe, nullptr);
    EXPECT_EQ(camera->world().m[3][0], 5.0f);
    RenderQueuesEndFrame();
    FrameHandOverAcquire(FrameHandOverSubmit());
    GetRenderRing()->RunAll();
    for (int i = 0; i < 6; ++i) GetRenderList(i)->RunAll();
    EXPECT_EQ(gSeen, (std::vector<float>{3, 5}));
  }
  EXPECT_FALSE(camera->Apply(9, 0, Translation(1)));  // no such queue
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

// What a probe command saw on the draw side: the layout points
// (640, 360), (1280, 0) and (0, 720) through view and projection (x / w,
// y / w), and the depth, cull and blend states.
struct Seen {
  float ndc[3][2];
  uint32_t zEnable, cullMode, blend;
};
std::vector<Seen> gSetups;

void ProbeSetup(void*) {
  Matrix4 view, projection, vp;
  GfxGetViewMatrix(&view);
  GfxGetProjectionMatrix(&projection);
  MtxMultiply(&vp, &view, &projection);
  Seen s{};
  const float points[3][2] = {{640, 360}, {1280, 0}, {0, 720}};
  for (int i = 0; i < 3; ++i) {
    float c[4];
    for (int k = 0; k < 4; ++k) c[k] = points[i][0] * vp.m[0][k] + points[i][1] * vp.m[1][k] + vp.m[3][k];
    s.ndc[i][0] = c[0] / c[3];
    s.ndc[i][1] = c[1] / c[3];
  }
  const RenderStateCache& cache = GfxGetRenderStateCache();
  s.zEnable = cache.zEnable;
  s.cullMode = cache.cullMode;
  s.blend = cache.alphaBlendEnable;
  gSetups.push_back(s);
}

// The menu draw set-up puts later commands of queues 6 and 1 into the
// layout space: its centre on the screen's centre, y down, scaled by the
// render aspect over 2.4 (the eye 1173.3 units away at 16:9), with depth
// test off, no culling and blending on. A command before the set-up keeps
// the earlier camera.
TEST(MenuRenderSetup, MapsTheLayoutForLaterCommandsOfQueues6And1) {
  FrameHandOverResetForTest();
  ASSERT_TRUE(RenderQueuesInit());
  CreateLibCamera();
  DisplaySettings& ds = GetDisplaySettings();
  const DisplaySettings saved = ds;
  ds.resX = 1920;
  ds.resY = 1080;
  gSetups.clear();

  RenderQueuesBeginFrame(1);
  PostRenderDataCallback(1, -64, &ProbeSetup, nullptr);
  MenuSystemDraw();
  EXPECT_NEAR(GetLibCamera()->view().m[3][2], 1173.3f, 0.1f);
  PostRenderDataCallback(6, -48, &ProbeSetup, nullptr);
  PostRenderDataCallback(1, 128, &ProbeSetup, nullptr);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  for (int i = 0; i < 6; ++i) {
    // The renderer starts every list from the scene camera and its states.
    Matrix4 identity;
    MtxIdentity(&identity);
    GfxSetViewMatrix(&identity);
    GfxSetProjectionMatrix(&identity);
    GfxSetZEnable(1);
    GetRenderList(i)->RunAll();
  }

  ASSERT_EQ(gSetups.size(), 3u);  // list 1 (queue 6) runs before list 2 (queue 1)
  const float k = (16.0f / 9.0f) / 2.4f;
  EXPECT_EQ(gSetups[1].ndc[1][0], 1280.0f) << "the probe before the set-up keeps the identity camera";
  EXPECT_EQ(gSetups[1].zEnable, 1u);
  for (size_t i : {size_t(0), size_t(2)}) {
    SCOPED_TRACE(i);
    const Seen& s = gSetups[i];
    EXPECT_NEAR(s.ndc[0][0], 0.0f, 1e-4f);
    EXPECT_NEAR(s.ndc[0][1], 0.0f, 1e-4f);
    EXPECT_NEAR(s.ndc[1][0], k, 1e-4f);
    EXPECT_NEAR(s.ndc[1][1], k, 1e-4f);
    EXPECT_NEAR(s.ndc[2][0], -k, 1e-4f);
    EXPECT_NEAR(s.ndc[2][1], -k, 1e-4f);
    EXPECT_EQ(s.zEnable, 0u);
    EXPECT_EQ(s.cullMode, 1u);
    EXPECT_EQ(s.blend, 1u);
  }
  ds = saved;
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

// Another camera adopted by a command of the list (the identity: y up).
Matrix4 gOtherView;
void SetOtherView(void*) { GfxSetViewMatrix(&gOtherView); }

// Whether pool A had drawn when a probe of the list ran.
std::vector<bool> gPoolDrawn;
void ProbePoolDrawn(void*) { gPoolDrawn.push_back(!GetScreenEffectPoolA()->Batches().empty()); }

// The screen-effect pool A draws in queue 1 at key 128 right after the
// set-up of that key, so its quads face the menu camera (x right, y down)
// even when an earlier command of the key took another camera. A probe at
// (1, 127) posted after the menu draw and one at (1, 129) posted before it
// catch a draw at another key or in another list.
TEST(MenuRenderSetup, ScreenEffectPoolADrawsUnderTheMenuCameraAtQueue1Key128) {
  FrameHandOverResetForTest();
  ASSERT_TRUE(RenderQueuesInit());
  CreateLibCamera();
  RenderWorker* pool = GetScreenEffectPoolA();
  const bool started = !pool->IsInitialised();
  if (started) InitScreenEffectPools();
  ASSERT_TRUE(pool->IsInitialised());
  {
    Matrix4 identity;
    MtxIdentity(&identity);
    const Vec3 position{640, 360, 0}, velocity{0, 0, 0}, scale{1, 1, 1};
    std::vector<uint8_t> size(kParticleSizeKeyBytes, 0), color(kParticleColorKeyBytes, 0);
    base::StoreF32LE(size.data(), 8.0f);
    base::StoreF32LE(size.data() + 4, 8.0f);
    for (int i = 0; i < 4; ++i) base::StoreF32LE(color.data() + 4 * i, 255.0f);
    uint32_t random = 1;
    MutexGuard g(pool->ListLock());
    ParticleEntry* e = pool->Spawn(0, 5.0f, &position, &velocity, &identity, nullptr, 0, nullptr, 1, false, &scale,
                                   &identity, false, nullptr);
    ASSERT_NE(e, nullptr);
    e->SetTint(1, 1, 1, 1);
    e->SetSizeKeys(1, size.data(), &random, 1.0f);
    e->SetColorKeys(1, color.data(), &random);
    e->SetSpeedFalloff(&random, 0, 0);
  }
  MtxIdentity(&gOtherView);
  gPoolDrawn.clear();

  RenderQueuesBeginFrame(1);
  PostRenderDataCallback(1, 128, &SetOtherView, nullptr);
  PostRenderDataCallback(1, 129, &ProbePoolDrawn, nullptr);
  MenuSystemDraw();
  PostRenderDataCallback(1, 127, &ProbePoolDrawn, nullptr);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  for (int i = 0; i < 6; ++i) {
    Matrix4 identity;
    MtxIdentity(&identity);
    GfxSetViewMatrix(&identity);
    GfxSetProjectionMatrix(&identity);
    GetRenderList(i)->RunAll();
  }

  EXPECT_EQ(gPoolDrawn, (std::vector<bool>{false, true})) << "pool A drew before key 128 or after it";
  // One quad, corners (-w, h), (w, h), (-w, -h), (w, -h) along the
  // camera's right and up: its edges give the axes of the camera in effect.
  const std::vector<ParticleBatch>& batches = pool->Batches();
  ASSERT_EQ(batches.size(), 1u) << "pool A did not draw";
  ASSERT_EQ(batches[0].vertexCount, 4u);
  const ParticleVertex* v = static_cast<const ParticleVertex*>(batches[0].vertices);
  const float right[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
  const float up[3] = {v[0].x - v[2].x, v[0].y - v[2].y, v[0].z - v[2].z};
  ASSERT_GT(right[0], 0.0f) << "right along " << right[0] << ", " << right[1];
  EXPECT_EQ(right[1], 0.0f);
  EXPECT_EQ(right[2], 0.0f);
  EXPECT_EQ(up[0], 0.0f);
  EXPECT_LT(up[1], 0.0f) << "the camera's up is not the layout's y down";
  EXPECT_EQ(up[2], 0.0f);
  EXPECT_EQ(v[0].x + v[1].x, 2 * 640.0f);
  EXPECT_EQ(v[0].y + v[2].y, 2 * 360.0f);

  if (started) TermScreenEffectPools();
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

}  // namespace
