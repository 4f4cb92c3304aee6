// Model drawing inside the renderer: the demo model loaded from a data
// folder and drawn through the draw queues, and the loading spinner drawn
// inside the model draw state, both seen in the Direct3D stand-in's draw
// records.
#include <gtest/gtest.h>

#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "gfx/render/loading_spinner.h"
#include "gfx/render/render_system.h"
#include "tools/demo_model.h"

namespace {

namespace d11 = platform::d3d11;

class ModelDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
    tools::Bytes pack = tools::WritePlainShaderPack({0, 2000});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitModelShader();
    ASSERT_NE(GetModelShaderProgram(), 0xFFFFFFFFu);
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
};

TEST_F(ModelDraw, DemoModelFromTheDataFolderDrawsThroughTheQueues) {
  engine::file::SimDevice sim;
  tools::ModelPackFiles files = tools::DemoModelPack();
  sim.folder.Write(tools::kDemoModelPath, files.model);
  sim.folder.Write(tools::kDemoModelTexturePath, files.texture);
  CSysModelData data;
  base::Status loaded = data.Load(tools::kDemoModelPath, tools::kDemoModelTexturePath);
  ASSERT_TRUE(loaded.ok()) << loaded.error().ToString();
  CSysModelData missing;
  EXPECT_FALSE(missing.Load("model/none.dat", tools::kDemoModelTexturePath).ok());
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&data).ok());
  obj.SetFrame(500.0f);

  RenderSystem& rs = RenderSystem::Get();
  ASSERT_TRUE(rs.InitCommandQueues());
  rs.BeginUpdateFrame(1.0f / 60.0f);
  obj.Draw(0, 0);
  rs.EndUpdateFrame(0);
  SubmitRenderFrame();
  d11::ClearDraws(Ctx());
  ASSERT_TRUE(AcquireRenderFrame(3));
  rs.RenderFrame();
  std::vector<UINT> counts;
  for (const d11::DrawRecord& r : d11::Draws(Ctx())) {
    if (!r.indexed) continue;
    counts.push_back(r.count);
    EXPECT_EQ(r.tag[0], 2000u);  // the model program noted by the front end
  }
  // Passes 0 then 101: the skinned quad and the morphed face, then the glow.
  EXPECT_EQ(counts, (std::vector<UINT>{4, 3, 3}));
  for (const std::string& e : d11::ValidationErrors()) ADD_FAILURE() << e;
  // The deformed quad took its vertices from the skinning on the draw side.
  EXPECT_FLOAT_EQ(obj.instance()->model.Mesh(0).mesh.ReadSecondStream().at(0), -0.5f);
  obj.ReleaseNow();
}

struct PlainTexture : KW::CTextureBase {
  void Bind(int) override {}
  uint32_t GetWidth() override { return 32; }
  uint32_t GetHeight() override { return 32; }
};

TEST_F(ModelDraw, LoadingSpinnerDrawsInTheModelDrawState) {
  PlainTexture a, b;
  GetSharedTexDic()->Register(kSpinnerRows[0].texture, &a);
  GetSharedTexDic()->Register(kSpinnerRows[1].texture, &b);
  d11::ClearDraws(Ctx());
  DrawSpinnerRows(0.5f, 0);
  const std::vector<d11::DrawRecord>& draws = d11::Draws(Ctx());
  ASSERT_EQ(draws.size(), 2u);
  // Row blend modes 2 and 3: source alpha over inverse source alpha / one,
  // color writes red, green and blue only.
  const D3D11_BLEND dest[2] = {D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_ONE};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(draws[size_t(i)].hasBlend);
    const D3D11_RENDER_TARGET_BLEND_DESC& t = draws[size_t(i)].blend.RenderTarget[0];
    EXPECT_TRUE(t.BlendEnable);
    EXPECT_EQ(t.SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(t.DestBlend, dest[i]);
    EXPECT_EQ(t.RenderTargetWriteMask, 7);
  }
  EXPECT_EQ(gShaderConstantFlags, 0xFFFFFFFFu);  // the model draw state was ended
  GetSharedTexDic()->Unregister(kSpinnerRows[0].texture, &a);
  GetSharedTexDic()->Unregister(kSpinnerRows[1].texture, &b);
}

}  // namespace
