#include "battle/present/encount/encount_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture.h"
#include "gfx/render/frame/screen_targets.h"

namespace BTL {
namespace {

namespace d11 = platform::d3d11;

KW::CCaptureTexture gPicture;

// A draw as the device saw it: kind, count, topology and the vertex
// constants (world x view x projection among them) at the draw.
struct Seen {
  bool indexed;
  unsigned count;
  int topology;
  std::vector<uint8_t> constants;
  bool operator==(const Seen&) const = default;
};

class EncountDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(1280, 720, 0);
    tools::Bytes pack = tools::WritePlainShaderPack({0, 2000, 54000, 30300});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitCustomScreenTextures();
    FrameHandOverResetForTest();
    ASSERT_TRUE(RenderQueuesInit());
    ASSERT_TRUE(gPicture.Create(0, 128, 72, ScreenTargets::kColorFormat));
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }

  // Queues one frame of the transition; `after` runs on the work side once
  // the commands are queued, before the draw side runs them. Returns the
  // draws of the frame.
  std::vector<Seen> DrawFrame(CBtlEncountShatter& s, const std::function<void()>& after) {
    static EncountRenderSink sink([]() -> KW::CCaptureTexture* { return &gPicture; });
    RenderQueuesBeginFrame(++frame_);
    s.Draw(sink, 25);
    RenderQueuesEndFrame();
    const int index = FrameHandOverSubmit();
    after();
    FrameHandOverAcquire(index);
    d11::ClearDraws(Ctx());
    GetRenderList(2)->RunAll();
    std::vector<Seen> seen;
    for (const d11::DrawRecord& d : d11::Draws(Ctx()))
      seen.push_back(Seen{d.indexed, d.count, int(d.topology), d.vsConstants[0].bytes});
    RenderQueuesFrameDrawn(frame_);
    return seen;
  }

  uint32_t frame_ = 0;
};

// Runs a shatter of configuration 0 at (640, 360) into the break, `frames`
// frames past its start.
void RunIntoBreak(CBtlEncountShatter& s, bool replay, uint32_t frames) {
  s.Init();
  const Vec2 points[3] = {{640, 360}, {640, 360}, {640, 360}};
  s.Setup(0, 1, points, replay);
  s.SetReleased();
  while (!(s.StepIndex() == CBtlEncountShatter::kBreak && s.StepFrame() >= frames) && !s.Finished()) s.Update();
}

// The commands carry copies of what they draw: a frame queued and then
// followed on the work side by further updates (shards moved, refined,
// launched, lines rebuilt) and the release of every buffer draws exactly
// what the same frame draws when nothing changes before it is drawn.
TEST_F(EncountDraw, QueuedCommandsUnchangedByLaterStateChanges) {
  std::vector<Seen> still;
  uint32_t shards = 0, indices = 0;
  {
    CBtlEncountShatter a;
    RunIntoBreak(a, false, 5);
    ASSERT_GT(a.ShardCount(), 4u);
    ASSERT_GT(a.LineIndexCount(), 0u);
    ASSERT_GT(a.Fade(), 0.0f);
    shards = a.ShardCount();
    indices = a.Shards()[0].frontIndexCount;
    still = DrawFrame(a, [] {});
    a.Release();
  }
  CBtlEncountShatter b;
  RunIntoBreak(b, true, 5);
  ASSERT_EQ(b.ShardCount(), shards);
  const std::vector<Seen> changed = DrawFrame(b, [&] {
    for (int i = 0; i < 4; ++i) b.Update();
    b.Release();
  });
  // Each shard: front and back faces (indexed triangle lists), then its
  // sides (a strip); the first shard's front face first among them.
  size_t lists = 0, strips = 0;
  for (const Seen& d : still) {
    lists += d.indexed && d.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
    strips += !d.indexed && d.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
  }
  EXPECT_EQ(lists, 2 * size_t(shards));
  EXPECT_GE(strips, size_t(shards));
  bool firstFront = false;
  for (const Seen& d : still)
    if (d.indexed && d.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST) {
      firstFront = d.count == indices;
      break;
    }
  EXPECT_TRUE(firstFront);
  ASSERT_EQ(changed.size(), still.size());
  for (size_t i = 0; i < still.size(); ++i) EXPECT_TRUE(changed[i] == still[i]) << "draw " << i;
}

// The shard faces are depth-tested and mark the stencil with 1; the glow
// drawn after them lands only where the stencil holds 1; the crack lines go
// four times into the work target (half the screen) before the screen gets
// them; and after the last command the render states, view and projection
// are those from before the first.
TEST_F(EncountDraw, ShardsMarkTheStencilAndTheStatesComeBack) {
  CBtlEncountShatter s;
  RunIntoBreak(s, false, 3);
  ASSERT_GT(s.ShardCount(), 0u);
  ASSERT_GT(s.Fade(), 0.0f);
  ASSERT_GT(s.Progress(), 0.0f);
  Matrix4 view, projection;
  MtxTranslation(&view, 1, 2, 3);
  MtxTranslation(&projection, 4, 5, 6);
  std::vector<d11::DrawRecord> draws;
  RenderStateCache after{};
  Matrix4 viewAfter, projectionAfter;
  RenderQueuesBeginFrame(++frame_);
  static EncountRenderSink sink([]() -> KW::CCaptureTexture* { return &gPicture; });
  s.Draw(sink, 25);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  GfxSetZEnable(1);
  GfxSetStencilEnable(0);
  GfxSetCullMode(3);
  GfxSetAlphaBlendEnable(1);
  GfxSetSamplerAddress(0, 1, 1, 1);
  GfxSetViewMatrix(&view);
  GfxSetProjectionMatrix(&projection);
  const RenderStateCache before = GfxGetRenderStateCache();
  d11::ClearDraws(Ctx());
  GetRenderList(2)->RunAll();
  draws = d11::Draws(Ctx());
  after = GfxGetRenderStateCache();
  GfxGetViewMatrix(&viewAfter);
  GfxGetProjectionMatrix(&projectionAfter);
  RenderQueuesFrameDrawn(frame_);

  EXPECT_EQ(after.zEnable, before.zEnable);
  EXPECT_EQ(after.zWriteEnable, before.zWriteEnable);
  EXPECT_EQ(after.stencilEnable, before.stencilEnable);
  EXPECT_EQ(after.cullMode, before.cullMode);
  EXPECT_EQ(after.alphaBlendEnable, before.alphaBlendEnable);
  EXPECT_EQ(after.samplers[0].addressU, before.samplers[0].addressU);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(viewAfter.m[r][k], view.m[r][k]);
      EXPECT_EQ(projectionAfter.m[r][k], projection.m[r][k]);
    }

  size_t faces = 0, marking = 0, glow = 0, halfLines = 0, screenLines = 0;
  for (size_t i = 0; i < draws.size(); ++i) {
    const d11::DrawRecord& d = draws[i];
    const auto& ds = d.depthStencil;
    const bool stencil = d.hasDepthStencil && ds.StencilEnable;
    if (d.indexed && d.topology == D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST) {
      ++faces;
      EXPECT_TRUE(stencil && ds.DepthEnable && ds.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL) << i;
    }
    if (stencil && ds.FrontFace.StencilFunc == D3D11_COMPARISON_ALWAYS) {
      ++marking;
      EXPECT_EQ(ds.FrontFace.StencilPassOp, D3D11_STENCIL_OP_REPLACE) << i;
      EXPECT_EQ(d.stencilRef, 1u) << i;
    } else if (stencil) {
      EXPECT_EQ(glow + 1, 1u) << i;  // the one glow blend, after every shard
      EXPECT_EQ(marking, 3 * size_t(s.ShardCount())) << i;
      EXPECT_EQ(ds.FrontFace.StencilFunc, D3D11_COMPARISON_EQUAL) << i;
      EXPECT_EQ(ds.FrontFace.StencilPassOp, D3D11_STENCIL_OP_KEEP) << i;
      EXPECT_EQ(d.stencilRef, 1u) << i;
      ++glow;
    }
    if (d.topology == D3D11_PRIMITIVE_TOPOLOGY_LINELIST) {
      halfLines += d.viewport.Width == 640.0f;
      screenLines += d.viewport.Width == 1280.0f;
    }
  }
  EXPECT_EQ(glow, 1u);
  EXPECT_EQ(faces, 2 * size_t(s.ShardCount()));
  EXPECT_EQ(halfLines, 4u);
  EXPECT_EQ(screenLines, 0u);  // past the glow step: lines only through the work target
}

// The shard's world matrix turns its vertices by its rotation and moves
// them to its centre on the canvas.
TEST(EncountDrawWorld, ShardWorldTurnsAndMoves) {
  EncountShard s{};
  s.centre = Vec3{300, 200, -40};
  const float h = 0.70710678f;
  s.rotation = Quat{0, 0, h, h};  // a quarter turn about z
  const Matrix4 w = EncountShardWorld(s);
  const Vec3 p{10, 0, 2};
  Vec3 out;
  Vec3TransformCoord(&out, &p, &w);
  EXPECT_NEAR(out.x, 300, 1e-3);
  EXPECT_NEAR(std::abs(out.y - 200), 10, 1e-3);
  EXPECT_NEAR(out.z, -38, 1e-3);
}

}  // namespace
}  // namespace BTL
