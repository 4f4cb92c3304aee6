#include "menu/framework/lib_camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/front/render_state.h"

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

}  // namespace
