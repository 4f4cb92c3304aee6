#include "gfx/render/features/mirror.h"

#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/render/features/feature_draw_test.h"
#include "gfx/render/frame/model_manager.h"

namespace {

using feature_test::ExpectReg;
using feature_test::Ps;

TEST(MirrorPlane, ScaledTurnedNodeGivesTheTransposedInverseNormal) {
  // Anchors from mirror_anchors.py.
  Matrix4 turn, scale, move, a, m;
  MtxRotationY(&turn, 0.5f);
  MtxScaling(&scale, 2.0f, 1.0f, 0.5f);
  MtxTranslation(&move, 1.0f, 2.0f, 3.0f);
  MtxMultiply(&a, &turn, &scale);
  MtxMultiply(&m, &a, &move);
  Vec3 point, normal;
  ASSERT_TRUE(GetMirrorPlane(m, &point, &normal));
  EXPECT_FLOAT_EQ(point.x, 1.0f);
  EXPECT_FLOAT_EQ(point.z, 3.0f);
  EXPECT_NEAR(normal.x, -0.1353194f, 1e-6f);
  EXPECT_NEAR(normal.y, 0.0f, 1e-6f);
  EXPECT_NEAR(normal.z, -0.990802f, 1e-6f);
  Matrix4 flat;
  MtxScaling(&flat, 1.0f, 0.0f, 1.0f);
  EXPECT_FALSE(GetMirrorPlane(flat, &point, &normal));
}

// A renderer whose mirror is the node matrix `node` (none when `has` is
// false) and whose full pass draws one quad inside its entry's callbacks.
struct FakeRenderer {
  bool has = true;
  Matrix4 node;
  int fullPasses = 0;
  MirrorFullPass pass;
  // The pass's entries live only during the pass: their values, kept.
  MirrorViewData sky{};
  Matrix4 viewInside;
  uint32_t cullInside = 0;
  uint32_t clipInside = 0;

  static bool Find(Matrix4* out, void* c) {
    FakeRenderer* r = static_cast<FakeRenderer*>(c);
    *out = r->node;
    return r->has;
  }
  static void FullPass(const MirrorFullPass& p, void* c) {
    FakeRenderer* r = static_cast<FakeRenderer*>(c);
    ++r->fullPasses;
    r->pass = p;
    if (p.skyEntry) r->sky = *p.skyEntry;
    MirrorBeginView(p.entry);
    GfxGetViewMatrix(&r->viewInside);
    r->cullInside = GfxGetRenderStateCache().cullMode;
    r->clipInside = GfxGetRenderStateCache().clipPlaneEnable;
    GfxRenderScreen(0.5f);
    MirrorEndView(p.entry);
  }
  MirrorRenderer Hooks() { return {Find, FullPass, this}; }
};

class MirrorTest : public feature_test::FeatureDrawTest {};

TEST_F(MirrorTest, NoMirrorInstanceDrawsNothingAndLeavesTheStencilBits) {
  GfxSetStencilBits(32, 1);
  const StencilBitState before = GfxGetStencilBits();
  FakeRenderer r;
  r.has = false;
  MirrorRecord record;
  RenderMirror(record, r.Hooks());
  EXPECT_EQ(r.fullPasses, 0);
  EXPECT_TRUE(Draws().empty());
  const StencilBitState after = GfxGetStencilBits();
  EXPECT_EQ(after.testMask, before.testMask);
  EXPECT_EQ(after.writeMask, before.writeMask);
  EXPECT_EQ(after.testBits, before.testBits);
}

TEST_F(MirrorTest, MirroredPassInsideTheClearedStencilAreaRestoresViewAndCull) {
  FakeRenderer r;
  MtxTranslation(&r.node, 0.0f, 0.0f, 10.0f);  // a mirror facing -z at z = 10
  Matrix4 view;
  MtxTranslation(&view, 0.0f, -1.0f, 0.0f);
  GfxSetViewMatrix(&view);
  GfxSetCullMode(3);
  MirrorRecord record;
  record.values[0] = 0x40;
  record.values[1] = 0x80;
  RenderMirror(record, r.Hooks());

  ASSERT_EQ(r.fullPasses, 1);
  EXPECT_EQ(r.pass.flags, 0x1F0026);
  EXPECT_EQ(r.pass.captureSet, 0);
  EXPECT_EQ(r.pass.groupMask, 4u);
  EXPECT_EQ(r.pass.required, 0x40u);
  EXPECT_EQ(r.pass.excluded, 0x80u);
  EXPECT_EQ(r.pass.drawVariant, 1);
  EXPECT_EQ(r.pass.entryCount, 1);
  ASSERT_NE(r.pass.skyEntry, nullptr);
  // The sky entry carries the camera position (the view's inverse).
  EXPECT_FLOAT_EQ(r.sky.point.y, 1.0f);
  EXPECT_FLOAT_EQ(r.sky.normal.z, -1.0f);
  // Inside: the view reflected in z = 10 (a point at z = 0 lands at z = 20),
  // front faces culled the other way, clip plane 0 on.
  const Vec3 origin{0, 0, 0};
  Vec3 seen;
  Vec3TransformCoord(&seen, &origin, &r.viewInside);
  EXPECT_NEAR(seen.z, 20.0f, 1e-4f);
  EXPECT_NEAR(seen.y, -1.0f, 1e-5f);
  EXPECT_EQ(r.cullInside, 2u);
  EXPECT_EQ(r.clipInside, 1u);
  // Afterwards the view, the cull mode and the clip planes are as before.
  Matrix4 after;
  GfxGetViewMatrix(&after);
  EXPECT_EQ(after.m[3][1], -1.0f);
  EXPECT_EQ(after.m[3][2], 0.0f);
  EXPECT_EQ(GfxGetRenderStateCache().cullMode, 3u);
  EXPECT_EQ(GfxGetRenderStateCache().clipPlaneEnable, 0u);
  EXPECT_EQ(GfxGetStencilBits().testMask, 0u);
  EXPECT_EQ(GfxGetStencilBits().writeMask, 0u);

  // Draws: the clear of the marked area, then the mirrored pass's quad.
  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  const auto& clear = draws[0];
  EXPECT_EQ(clear.tag[0], 61000u);
  ExpectReg(Ps(clear, 128), {0, 0, 0, 1}, "ps c128");
  ASSERT_TRUE(clear.hasDepthStencil);
  EXPECT_TRUE(clear.depthStencil.DepthEnable);
  EXPECT_EQ(clear.depthStencil.DepthFunc, D3D11_COMPARISON_ALWAYS);
  EXPECT_EQ(clear.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
  EXPECT_TRUE(clear.depthStencil.StencilEnable);
  EXPECT_EQ(clear.depthStencil.StencilReadMask & 16, 16);
  EXPECT_EQ(clear.stencilRef & 16, 16u);
  EXPECT_FALSE(clear.hasBlend && clear.blend.RenderTarget[0].BlendEnable);
  EXPECT_EQ(clear.rasterizer.CullMode, D3D11_CULL_NONE);
  const auto& mirrored = draws[1];
  EXPECT_TRUE(mirrored.depthStencil.StencilEnable) << "the mirrored scene stays inside the mirror";
  EXPECT_EQ(mirrored.depthStencil.StencilReadMask & 16, 16);
  EXPECT_EQ(mirrored.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
}

// A scene with one mirror surface (group 1024) whose meshes draw a quad in
// their place: the surface marks stencil bit 16 before the mirrored pass
// and writes its depth with bits 16 and 64 after it.
TEST_F(MirrorTest, MirrorSurfaceMarksTheStencilBeforeAndRestoresDepthAfter) {
  FrameHandOverResetForTest();
  using Manager = KW::CRenderModelManager;
  Manager* m = Manager::Get();
  ASSERT_TRUE(m->Init(0, 4, 2));
  ModelDrawHooks hooks;
  hooks.meshBits = [](void*, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = 1024;
    *required = *excluded = 0;
    *pass = 0xFFFF;
  };
  hooks.drawMeshes = [](void*, uint32_t, bool (*)(uint32_t, void*), void*, int32_t) { GfxRenderScreen(0.25f); };
  SetModelDrawHooks(hooks);
  int model = 0;
  const Manager::Handle h = m->CreateModelInstance(&model, 0, 0);
  m->SetAlpha(h, 1.0f);
  m->EndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  m->RefreshMasks();

  FakeRenderer r;
  MtxTranslation(&r.node, 0.0f, 0.0f, 10.0f);
  RenderMirror(MirrorRecord{}, r.Hooks());
  const auto& draws = Draws();
  // Surface, clear, mirrored scene, surface.
  ASSERT_EQ(draws.size(), 4u);
  const uint32_t programs[4] = {1000, 61000, 0xFFFFFFFFu, 1000};
  const uint8_t writeMasks[4] = {16, 0, 0, 80};
  for (int i = 0; i < 4; ++i) {
    const auto& d = draws[size_t(i)];
    if (programs[i] != 0xFFFFFFFFu) EXPECT_EQ(d.tag[0], programs[i]) << i;
    EXPECT_EQ(d.depthStencil.StencilWriteMask, writeMasks[i]) << i;
    if (writeMasks[i]) EXPECT_EQ(d.stencilRef & writeMasks[i], writeMasks[i]) << i;
  }
  EXPECT_EQ(draws[0].depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
  EXPECT_EQ(draws[3].depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
  EXPECT_EQ(draws[0].blend.RenderTarget[0].RenderTargetWriteMask, 0) << "the surface draws depth only";

  m->Term();
  SetModelDrawHooks(ModelDrawHooks{});
  FrameHandOverResetForTest();
}

}  // namespace
