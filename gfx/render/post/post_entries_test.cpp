#include "gfx/render/post/post_entries.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/device/front/device.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/device/texture/texture.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/render/features/feature_draw_test.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/screen_targets.h"
#include "platform/d3d11/standin.h"
#include "tools/shader_pack_writer.h"

namespace {

namespace d11 = platform::d3d11;
using Manager = KW::CRenderModelManager;

using feature_test::Register;

// What a model draw saw: the instance's model id, the request and the
// states in force.
struct ModelDraw {
  // Read through the model pointer, which in these tests points to a plain int.
  int model;
  uint32_t mask, groupMask, drawValue, required, excluded;
  uint32_t colorWrite;
  // Links this request to its entry in the device log, where the program and constants are looked
  // up.
  size_t draw;  // the quad drawn in the mesh's place, in the draw log
};
// The hooks capture nothing, so they report through this list; SetUp empties it for each test.
std::vector<ModelDraw> gModelDraws;

// Model 0: a glow model (group 1, mesh flag 16); model 1: an occluder in
// group 4 without flags.
ModelDrawHooks GlowHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void* model, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    // The model pointer is really an int id, and 0 means the glow model.
    const bool glow = *static_cast<int*>(model) == 0;
    *group = glow ? 1 : 4;
    *required = glow ? 16 : 0;
    *excluded = glow ? 16 : 0;
    *pass = 0xFFFF;
  };
  h.drawMeshes = [](void* model, uint32_t mask, bool (*)(uint32_t, void*), void* info, int32_t) {
    const auto* i = static_cast<const Manager::DrawInfo*>(info);
    // The log's size is read before the quad is drawn, so it equals the index that quad is about
    // to get.
    gModelDraws.push_back({*static_cast<int*>(model), mask, i->groupMask, i->drawValue, i->required, i->excluded,
                           GfxGetRenderStateCache().colorWriteEnable, d11::Draws(GfxGetDevice()->context).size()});
    // The quad uses the program and states in force, which is how a test sees what a mesh would
    // have been drawn with.
    GfxRenderScreen(0.0f);
  };
  return h;
}

// Prepares the device, the programs and the screen targets, and wires the targets up as the
// entries expect them.
class PostEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device is kept between tests and created only once.
    if (!GfxGetDevice()) GfxCreateDevice(reinterpret_cast<HWND>(uintptr_t(0x5150)));
    ASSERT_NE(GfxGetDevice(), nullptr);
    const tools::Bytes pack = tools::WriteDeclaringShaderPack(
        {1000,  2000,  5000,  57000, 57010, 57020, 57100, 57110, 57120, 57200, 57210,  57220,
         59000, 30300, 30400, 30500, 30600, 30700, 30800, 31000, 54000, 54100, 55000,  55010,
         55020, 55030, 58000, 58010, 58040, 58020, 58030, 58050, 58060, 60000, 101000, 102000});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitFeaturePrograms();
    InitModelShader();
    InitCustomScreenTextures();
    ScreenTargets& s = GetScreenTargets();
    // These point into the shared screen targets, so they are usable only until TearDown releases
    // those.
    targets_.halfTarget = &s.postHalfTarget;
    targets_.quarterTarget = &s.postQuarterTarget;
    targets_.screenColor = &s.screenColorCapture;
    targets_.filterCapture = &s.captureSet1Textures[0];
    targets_.secondCapture = &s.captureSet1Textures[1];
    targets_.quarterCapture = &s.quarterCapture;
    // The field is a plain function pointer, so the lambda must not capture anything.
    targets_.clearWithColor = [](float r, float g, float b) {
      GfxSetClearColor(r, g, b, 1.0f);
      GfxClear(7);
    };
    ctx_ = GfxGetDevice()->context;
    d11::SetDrawRecording(ctx_, true);
    d11::ClearDraws(ctx_);
    // The list is global and would otherwise still hold the draws of an earlier test.
    gModelDraws.clear();
  }
  void TearDown() override {
    d11::SetDrawRecording(ctx_, false);
    ReleaseScreenTargets();
  }
  const std::vector<d11::DrawRecord>& Draws() { return d11::Draws(ctx_); }
  PostEntryTargets targets_;
  ID3D11DeviceContext* ctx_ = nullptr;
};

// Runs the same entry at both sizes. The strength of 8 becomes a step of 8 on the half target and
// 4 on the quarter one, so the tap distance in texels must halve.
TEST_F(PostEntriesTest, FilterEntryAtQuarterSizeHalvesTheStepOnTheQuarterTarget) {
  float tapX[2] = {};
  const KW::CCaptureTexture* captures[2] = {targets_.filterCapture, targets_.quarterCapture};
  for (uint8_t quarter : {0, 1}) {
    d11::ClearDraws(ctx_);
    PostFilterEntry e;
    e.Set(0, 1, 8.0f, 0, 1, 1, 1, 1, quarter);
    e.enabled = 1;
    RenderPostFilterEntry(e, targets_);
    const auto& draws = Draws();
    // The copy, the two passes of filter type 1, the effect quad.
    ASSERT_EQ(draws.size(), 4u) << int(quarter);
    EXPECT_EQ(draws[1].tag[0], 57000u);
    EXPECT_EQ(draws[2].tag[0], 57000u);
    // Everything but the final quad draws into the entry's target.
    EXPECT_EQ(draws[0].renderTargets[0], draws[2].renderTargets[0]);
    // The last quad goes to another target, which shows that the entry's own target was closed
    // before its picture was used.
    EXPECT_NE(draws[3].renderTargets[0], draws[2].renderTargets[0]);
    const auto& target = quarter ? GetScreenTargets().postQuarterTarget : GetScreenTargets().postHalfTarget;
    EXPECT_EQ(draws[1].viewport.Width, float(target.width)) << int(quarter);
    // Pass 1's first tap, in texels of the capture it filters.
    tapX[quarter] = -Register(draws[1].psConstants[0].bytes, 128)[0] *
                    float(const_cast<KW::CCaptureTexture*>(captures[quarter])->GetWidth());
  }
  // Without this check two tap distances of 0 would satisfy the ratio below.
  EXPECT_GT(tapX[0], 0.0f);
  EXPECT_FLOAT_EQ(tapX[1], tapX[0] * 0.5f);
  // Disabled entries draw nothing.
  d11::ClearDraws(ctx_);
  RenderPostFilterEntry(PostFilterEntry{}, targets_);
  EXPECT_TRUE(Draws().empty());
}

// Puts one glow model and one occluder through entry 1 and compares every model request, in order,
// with the table below.
TEST_F(PostEntriesTest, GlowEntryColoursOnlyItsRequired16InstancesAndAddsTheResult) {
  FrameHandOverResetForTest();
  Manager* m = Manager::Get();
  ASSERT_TRUE(m->Init(0, 8, 4));
  SetModelDrawHooks(GlowHooks());
  // The instances hold pointers to these ints and the hooks read through them, so the array must
  // live until drawing is done.
  int ids[2] = {0, 1};
  const Manager::Handle glow = m->CreateModelInstance(&ids[0], 0, 0);
  const Manager::Handle occluder = m->CreateModelInstance(&ids[1], 0, 1);
  m->SetAlpha(glow, 1.0f);
  m->SetAlpha(occluder, 1.0f);
  m->EndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  m->RefreshMasks();

  GlowEntry e;
  e.enabled = 1;
  e.Set(1, 4.0f, 0.5f, 0.25f, 1.0f, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1);
  // With k = 1 the coloured draws must ask for draw value 1 << 1 = 2.
  RenderGlowEntry(e, 1, targets_);

  struct Want {
    int model;
    uint32_t groupMask, drawValue, required, excluded, colorWrite;
    uint32_t program;  // 1000 depth only, 5000 black, 2000 own colours
  } want[] = {
      {1, 8220, 0xFFFFFFFFu, 0, 0, 0, 1000},                                         // occluder depth only
      {1, 8220, 0xFFFFFFFFu, 0, 0, 15, 5000},                                        // occluder black
      {0, 0xFFFF, 2, 16, 0, 15, 2000},                                               // entry 1's models in colour
      {0, 0xFFFF, 2, 16, 0, 15, 2000},        {1, 4, 0xFFFFFFFFu, 0, 16, 15, 5000},  // black-out group 4
  };
  // Six requests give five draws: the one for black-out group 8 finds no model, as the occluder is
  // in group 4. The glow model's group 1 lies outside 8220, so it is missing from the occluder
  // rows.
  ASSERT_EQ(gModelDraws.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const ModelDraw& d = gModelDraws[i];
    EXPECT_EQ(d.model, want[i].model) << i;
    EXPECT_EQ(d.groupMask, want[i].groupMask) << i;
    EXPECT_EQ(d.drawValue, want[i].drawValue) << i;
    EXPECT_EQ(d.required, want[i].required) << i;
    EXPECT_EQ(d.excluded, want[i].excluded) << i;
    EXPECT_EQ(d.colorWrite & 15, want[i].colorWrite) << i;
    const auto& quad = Draws()[d.draw];
    EXPECT_EQ(quad.tag[0], want[i].program) << i;
    // The black program takes its colour from a constant, so that is checked too: colour 0 and
    // alpha 1.
    if (want[i].program == 5000) {
      const auto black = Register(quad.psConstants[0].bytes, 128);
      EXPECT_EQ(black[0], 0.0f) << i;
      EXPECT_EQ(black[3], 1.0f) << i;
    }
  }
  // The filter's two passes on the half target, then the picture added to
  // the screen in the entry's colour.
  const auto& draws = Draws();
  // Five model draws, two filter passes and one add make eight.
  ASSERT_EQ(draws.size(), std::size(want) + 3);
  const auto& pass = draws[std::size(want)];
  EXPECT_EQ(pass.tag[0], 57000u);
  // The first model draw and the filter share a target, so the blur works on the picture the
  // models left.
  EXPECT_EQ(draws[0].renderTargets[0], pass.renderTargets[0]);
  const auto& add = draws.back();
  EXPECT_NE(add.renderTargets[0], pass.renderTargets[0]);
  const D3D11_RENDER_TARGET_BLEND_DESC& b = add.blend.RenderTarget[0];
  EXPECT_TRUE(b.BlendEnable);
  EXPECT_EQ(b.SrcBlend, D3D11_BLEND_ONE);
  EXPECT_EQ(b.DestBlend, D3D11_BLEND_ONE);
  // A zero source factor for alpha keeps the glow out of the target's alpha.
  EXPECT_EQ(b.SrcBlendAlpha, D3D11_BLEND_ZERO);
  const auto c = Register(add.psConstants[0].bytes, 128);
  EXPECT_EQ(c[0], 0.5f);
  EXPECT_EQ(c[1], 0.25f);
  EXPECT_EQ(c[3], 1.0f);
  // The entry must hand blending back switched off.
  EXPECT_EQ(GfxGetRenderStateCache().alphaBlendEnable, 0);

  // The manager and the hooks are global, so both are put back for the tests that follow.
  m->Term();
  SetModelDrawHooks(ModelDrawHooks{});
  FrameHandOverResetForTest();
}

// Model and bright passes are off, so the log holds nothing but the filter's own sequence.
TEST_F(PostEntriesTest, TwoRadiusGlowAddsTheTargetTwice) {
  GlowEntry e;
  e.enabled = 1;
  e.Set(4, 4.0f, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1);
  RenderGlowEntry(e, 0, targets_);
  std::vector<uint32_t> programs;
  for (const auto& d : Draws()) programs.push_back(d.tag[0]);
  // Passes 3, 3, the add, the copy of A, passes 4, 4, the add.
  ASSERT_EQ(programs.size(), 7u);
  // Filter types 3 and 4 both run program 57010, so the draws at 0, 1 and 4 carry the same tag.
  EXPECT_EQ(programs[0], 57010u);
  EXPECT_EQ(programs[1], 57010u);
  EXPECT_EQ(programs[4], 57010u);
  // Draw 2 comes from inside the two-radius filter and draw 6 from the entry's normal end; both go
  // through the same add.
  EXPECT_EQ(programs[2], programs[6]);
}

TEST_F(PostEntriesTest, ScreenIsCapturedBeforeTheGlowEntriesOnlyForABrightPass) {
  for (bool bright : {false, true}) {
    GlowEntry entries[3];
    // The flag is set on the last entry, so a check that looked at the first one alone would fail.
    entries[2].brightPass = bright;  // entries stay disabled: only the capture is left
    d11::ResetCounters();
    RenderGlowEntries(entries, targets_);
    // A capture may reach the device as a plain copy, a region copy or a multisample resolve, so
    // the three are counted together.
    const uint64_t copies = d11::CallCount(d11::Call::kCopyResource) +
                            d11::CallCount(d11::Call::kCopySubresourceRegion) +
                            d11::CallCount(d11::Call::kResolveSubresource);
    EXPECT_EQ(copies > 0, bright);
    EXPECT_TRUE(Draws().empty());
  }
}

// Fields are first set away from their defaults, so a Reset that skipped one of the checked fields
// would show.
TEST(PostEntryRecords, ResetDefaults) {
  PostFilterEntry f;
  f.Set(1, 3, 9.0f, 2, 0, 0, 0, 0, 1);
  f.enabled = 1;
  f.Reset();
  // One sum covers the three flags: it is 0 when all of them are off.
  EXPECT_EQ(f.enabled + f.alternateCopy + f.quarterSize, 0);
  EXPECT_EQ(f.filterType, 1);
  EXPECT_EQ(f.filterStrength, 2.5f);
  EXPECT_EQ(f.color[3], 1.0f);
  GlowEntry g;
  g.Set(3, 1.0f, 0, 0, 0, 0, 1, 1, 0.5f, 0, 0, 0, 0, 0, 0);
  g.Reset();
  EXPECT_EQ(g.filterType, 1);
  EXPECT_EQ(g.filterStrength, 4.0f);
  // Set turned the model pass off and the bright pass on; Reset has to swap both.
  EXPECT_EQ(g.modelPass, 1);
  EXPECT_EQ(g.brightPass, 0);
  EXPECT_EQ(g.filterWeights[2], 1.0f);
}

}  // namespace
