// Planes and volumes placed by model nodes: a map model whose mirror,
// water-surface and projection-volume meshes hang on named nodes of a posed
// skeleton, drawn by the render model manager through the model-description
// hooks. The mirror's and the water's clip planes reach the draw log's clip
// constants, the volume's placement its pixel constants, all against the
// numpy anchors of node_planes_anchors.py; a hidden map model leaves no
// mirror and the horizontal water plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/memory.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/skeleton.h"
#include "gfx/render/feature_stages.h"
#include "gfx/render/frame/feature_programs.h"
#include "gfx/render/frame/feature_records.h"
#include "gfx/render/frame/model_manager.h"
#include "gfx/render/frame/reflection_record.h"
#include "gfx/render/frame/screen_targets.h"
#include "gfx/render/model_draw_hooks.h"
#include "gfx/render/passes/pass_features.h"
#include "gfx/render/reflection_stages.h"
#include "gfx/render/render_system.h"
#include "tools/bone_table_writer.h"
#include "tools/model_pack_writer.h"
#include "tools/shader_pack_writer.h"

namespace {

namespace d11 = platform::d3d11;
namespace passes = gfx::render::passes;
using Manager = KW::CRenderModelManager;
using Plane = std::array<float, 4>;

constexpr char kVolumeTexture[] = "NODE_PLANES_VOLUME";

struct FakeTexture : KW::CTextureBase {
  void Bind(int) override {}
  uint32_t GetWidth() override { return 640; }
  uint32_t GetHeight() override { return 360; }
};

// Bones: the root (id 1), the mirror (2), the water surface (3) and the
// projection volume (4), posed by their bind pose.
tools::Bytes Bones() {
  const float turn[4] = {std::sin(0.6f), 0.0f, 0.0f, std::cos(0.6f)};  // 1.2 about x
  tools::BoneTable t;
  const char* names[] = {"root", "mirror", "surface", "volume"};
  for (uint32_t i = 0; i < 4; ++i) {
    tools::BoneTableBone b;
    b.id = i + 1;
    b.parentIndex = i == 0 ? -1 : 0;
    b.name = names[i];
    t.bones.push_back(b);
  }
  std::copy(turn, turn + 4, t.bones[1].rotation);
  t.bones[1].translation[1] = 4.0f;
  std::copy(turn, turn + 4, t.bones[2].rotation);
  for (float& s : t.bones[3].scale) s = 2.0f;
  t.bones[3].translation[2] = 3.0f;
  return tools::WriteBoneTable(t);
}

tools::ModelMeshDesc Mesh(uint32_t bone, uint32_t passWord) {
  tools::ModelMeshDesc m;
  m.vertexFormat = 0x31;
  m.vertexCount = 3;
  m.value32 = 32;
  m.geometry = tools::Bytes(3 * 32, 0);
  m.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}});
  m.boneId = bone;
  m.passWord = passWord;
  return m;
}

// A model description over the skeleton with one material whose texture
// is the volume texture.
struct Model {
  tools::ModelDescriptionFiles files;
  tools::Bytes materialBytes;
  MaterialAnimSet materials;
  ModelDescription d;
  Model(const std::vector<tools::ModelMeshDesc>& meshes, const Skeleton& skeleton) {
    tools::ModelDescriptionDesc desc;
    desc.meshes = meshes;
    files = tools::WriteModelDescription(desc);
    tools::MaterialDesc mat;
    tools::MaterialLayerDesc layer;
    layer.texture = kVolumeTexture;
    mat.layers = {layer};
    materialBytes = tools::WriteMaterialAnimSet({mat});
    auto ms = MaterialAnimSet::Init(base::ByteView(materialBytes.data(), materialBytes.size()));
    EXPECT_TRUE(ms.ok());
    materials = std::move(ms.value());
    auto r = ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                    base::ByteView(files.entry2.data(), files.entry2.size()));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().ToString());
    d = std::move(r.value());
    materials.ResolveTextures();
    d.BindMaterials(&materials);
    d.BindSkeleton(&skeleton, 0);
  }
};

Plane ClipPlane(const d11::DrawRecord& d, int i) {
  Plane p{};
  const std::vector<uint8_t>& b = d.vsConstants[2].bytes;
  if (b.size() >= size_t(32 + 16 * i)) std::memcpy(p.data(), b.data() + 16 + 16 * i, 16);
  return p;
}
uint32_t ClipMask(const d11::DrawRecord& d) {
  uint32_t mask = 0xFFFFFFFFu;
  if (d.vsConstants[2].bytes.size() >= 4) std::memcpy(&mask, d.vsConstants[2].bytes.data(), 4);
  return mask;
}
void ExpectPlane(const Plane& got, const Plane& want, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 2e-5f) << what << " " << i;
}

class NodePlanesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MainHeapInit();
    gfx::device::StartDevice(640, 360, 0);
    const tools::Bytes pack =
        tools::WriteDeclaringShaderPack({0, 1000, 2000, 3000, 57000, 57010, 57020, 61000, 64000, 64010});
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitFeaturePrograms();
    InitCustomScreenTextures();
    InitModelShader();
  }
  void SetUp() override {
    ResetFrameHandOverForTest();
    RenderSystem& rs = RenderSystem::Get();
    rs.ResetForTest();
    rs.InitFeatureBlocks();
    ASSERT_TRUE(rs.InitCommandQueues());
    ASSERT_TRUE(Manager::Get()->Init(0, 16, 4));
    gfx::render::InstallModelDescriptionDrawHooks();
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
    InstallFeatureStages();
    InstallReflectionStages();
    ASSERT_NE(GetSharedTexDic()->Register(kVolumeTexture, &volumeTexture_), nullptr);

    bones_ = Bones();
    auto sk = Skeleton::Init({base::ByteView(bones_.data(), bones_.size())});
    ASSERT_TRUE(sk.ok()) << sk.error().ToString();
    skeleton_ = std::make_unique<Skeleton>(std::move(sk.value()));
    // The map model: mirror (group 1024), water surface (32) and volume
    // (2048) meshes on their nodes. The scenery: one group-4 mesh with
    // flag word 64, drawn by the mirrored passes.
    map_ = std::make_unique<Model>(std::vector{Mesh(2, 0xA000), Mesh(3, 0x5000), Mesh(4, 0xB000)}, *skeleton_);
    scenery_ = std::make_unique<Model>(std::vector{Mesh(1, 0x2040)}, *skeleton_);
    Manager* m = Manager::Get();
    mapInstance_ = m->CreateModelInstance(&map_->d, 0, 0);
    m->CreateModelInstance(&scenery_->d, 0, 1);
    Matrix4 world;
    MtxTranslation(&world, 1.0f, 2.0f, 3.0f);
    m->SetMatrix(mapInstance_, world);
  }
  void TearDown() override {
    passes::SetFeatureEntries(passes::EmptyFeatureEntries());
    SetModelDrawHooks(ModelDrawHooks{});
    Manager::Get()->Term();
    GetSharedTexDic()->Unregister(kVolumeTexture, &volumeTexture_);
  }
  // One update frame handed to the draw side, drawn with the identity view
  // and projection.
  void Frame() {
    RenderSystem& rs = RenderSystem::Get();
    rs.BeginUpdateFrame(1.0f / 60.0f);
    Manager::Get()->EndFrame();
    rs.EndUpdateFrame(0);
    SubmitRenderFrame();
    ASSERT_TRUE(AcquireRenderFrame(3));
    Manager::Get()->SetDrawnFrame(rs.GetDrawnSceneRecord().frameNumber);
    Manager::Get()->RefreshMasks();
    Matrix4 identity;
    MtxIdentity(&identity);
    GfxSetViewMatrix(&identity);
    GfxSetProjectionMatrix(&identity);
    d11::ClearDraws(Ctx());
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  static FeatureBlocks& Blocks() { return RenderSystem::Get().GetDrawnSceneRecord().featureBlocks; }
  // The water's mirrored view with the plane from the model at height 5,
  // clip offset 1.5: its mirrored entry clips with `far` (the plane
  // through point + 1.5 normal facing against the normal), its slab entry
  // with `near` (the water plane) and `far`.
  static void ExpectWaterPlanes(const Plane& far, const Plane& near) {
    ReflectionRecord r = ReadFeatureRecord<ReflectionRecord>(Blocks().waterFog);
    r.a.planeHeight = 5.0f;
    r.a.clipOffset = 1.5f;
    r.a.planeFromModel = 1;
    r.a.sky = 0;
    WriteFeatureRecord(Blocks().waterFog, r);
    d11::ClearDraws(Ctx());
    passes::GetFeatureEntries().renderReflectWorld(&RenderSystem::Get());
    int byMask[4] = {};
    for (const d11::DrawRecord& d : d11::Draws(Ctx())) {
      const uint32_t mask = ClipMask(d);
      if (mask != 1 && mask != 3) continue;
      ++byMask[mask];
      ExpectPlane(ClipPlane(d, 0), mask == 1 ? far : near, mask == 1 ? "mirrored" : "slab");
      if (mask == 3) ExpectPlane(ClipPlane(d, 1), far, "slab far");
    }
    EXPECT_GT(byMask[1], 0);
    EXPECT_GT(byMask[3], 0);
  }

  FakeTexture volumeTexture_, depth_;
  tools::Bytes bones_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<Model> map_, scenery_;
  Manager::Handle mapInstance_ = 0;
};

TEST_F(NodePlanesTest, NamedNodesAndTheirWorldMatricesReachTheManager) {
  Frame();
  Manager* m = Manager::Get();
  Manager::Handle found = 0;
  int32_t mesh = -1;
  ASSERT_TRUE(m->FindFirstInstance(&found, &mesh, Manager::DrawRequest{0xFFFFFFFFu, 32, 0xFFFFFFFFu, 0, 0, 0, 0}));
  EXPECT_EQ(found, mapInstance_);
  EXPECT_EQ(mesh, 1);
  EXPECT_EQ(m->GetInstanceMeshNode(found, mesh), 2);
  EXPECT_EQ(m->FindInstanceNode(found, "surface"), 2);
  EXPECT_EQ(m->FindInstanceNode(found, "nothing"), -1);
  EXPECT_EQ(m->GetInstanceMeshTexture(found, 2), &volumeTexture_);
  Matrix4 world;
  ASSERT_TRUE(m->GetDrawnNodeWorldMatrix(found, m->FindInstanceNode(found, "volume"), &world));
  EXPECT_FLOAT_EQ(world.m[0][0], 2.0f);
  EXPECT_FLOAT_EQ(world.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(world.m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(world.m[3][2], 6.0f);
  EXPECT_FALSE(m->GetDrawnNodeWorldMatrix(found, 4, &world));  // four nodes
}

TEST_F(NodePlanesTest, MirrorAndWaterPlanesComeFromTheirNodes) {
  Frame();
  // The mirrored scene is clipped by the plane through the mirror node
  // facing against its normal.
  d11::ClearDraws(Ctx());
  passes::GetFeatureEntries().renderMirror(&RenderSystem::Get());
  int clears = 0, mirrored = 0;
  for (const d11::DrawRecord& d : d11::Draws(Ctx())) {
    clears += d.tag[0] == 61000u;
    if (ClipMask(d) != 1) continue;
    ++mirrored;
    ExpectPlane(ClipPlane(d, 0), {0.0f, -0.9320391f, 0.3623578f, 4.505161f}, "mirror");
  }
  EXPECT_EQ(clears, 1);
  EXPECT_GT(mirrored, 0);

  // The water's mirrored entry and slab entry.
  ExpectWaterPlanes({0.0f, -0.9320391f, 0.3623578f, 2.277005f}, {0.0f, 0.9320391f, -0.3623578f, -0.7770049f});
}

TEST_F(NodePlanesTest, AHiddenMapModelLeavesNoMirrorAndTheHorizontalWater) {
  Manager::Get()->SetHidden(mapInstance_, true);
  Frame();
  d11::ClearDraws(Ctx());
  passes::GetFeatureEntries().renderMirror(&RenderSystem::Get());
  EXPECT_TRUE(d11::Draws(Ctx()).empty()) << "no mirror, no stencil change";
  ExpectWaterPlanes({0.0f, -1.0f, 0.0f, 6.5f}, {0.0f, 1.0f, 0.0f, -5.0f});
}

TEST_F(NodePlanesTest, ProjectionVolumesArePlacedByTheirNodes) {
  Frame();
  ProjectionRecord p = ReadFeatureRecord<ProjectionRecord>(Blocks().projection);
  p.volume.enabled = 1;
  WriteFeatureRecord(Blocks().projection, p);
  passes::GetFeatureEntries().renderProjection(&RenderSystem::Get(), &depth_);
  const d11::DrawRecord* box = nullptr;
  for (const d11::DrawRecord& d : d11::Draws(Ctx()))
    if (d.tag[0] == 64000u) box = &d;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(d11::Draws(Ctx()).size(), 1u);  // one volume mesh
  const float want[4][4] = {{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0, 1.5f, -6, 1}};
  for (int r = 0; r < 4; ++r) {
    Plane got{};
    const std::vector<uint8_t>& b = box->psConstants[0].bytes;
    ASSERT_GE(b.size(), size_t(16 * (129 + r)));
    std::memcpy(got.data(), b.data() + 16 * (128 + r), 16);
    ExpectPlane(got, {want[r][0], want[r][1], want[r][2], want[r][3]}, "c128+");
  }
}

}  // namespace
