// Mesh drawing and model objects on the Direct3D stand-in: draws are
// checked in the stand-in's draw records.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "gfx/device/front/front_test_env.h"
#include "gfx/device/queue/render_jobs.h"
#include "gfx/device/texture/texture_dictionary.h"
#include "gfx/model/camera_hooks.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_deform.h"
#include "gfx/model/model_description.h"
#include "gfx/model/model_draw_state.h"
#include "gfx/model/model_instance.h"
#include "gfx/model/sys_model.h"
#include "tools/demo_model.h"

namespace {

namespace d11 = platform::d3d11;

tools::Bytes Shaders() { return tools::WritePlainShaderPack({0, 2000}); }

class MeshSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gfx::device::StartDevice(640, 360, 0);
    tools::Bytes pack = Shaders();
    ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
    InitModelShader();
  }
  void SetUp() override {
    d11::ClearDraws(Ctx());
    SetModelDrawPass(nullptr);
  }
  static ID3D11DeviceContext* Ctx() { return GfxGetDevice()->GetImmediateContext(); }
  static const std::vector<d11::DrawRecord>& Draws() { return d11::Draws(Ctx()); }
};

tools::ModelMeshDesc DrawnMesh(uint32_t material, uint32_t flags = 0) {
  tools::ModelMeshDesc m;
  m.flags = flags;
  m.vertexFormat = 0x31;
  m.vertexCount = 3;
  m.materialId = material;
  m.value32 = 32;                        // format 0x31: position, normal, one uv
  m.geometry = tools::Bytes(3 * 32, 0);  // one triangle
  m.subsets = tools::WriteMeshSubsets({{3, {0, 1, 2}}});
  return m;
}

struct Scene {
  tools::ModelDescriptionFiles files;
  tools::Bytes materialBytes;
  MaterialAnimSet materials;
  ModelDescription d;
  Scene(const std::vector<tools::ModelMeshDesc>& meshes, const std::vector<uint32_t>& modes) {
    tools::ModelDescriptionDesc desc;
    desc.meshes = meshes;
    files = tools::WriteModelDescription(desc);
    std::vector<tools::MaterialDesc> mats;
    for (size_t i = 0; i < modes.size(); ++i) {
      tools::MaterialDesc m;
      m.id = uint32_t(i);
      m.flags = modes[i];
      tools::MaterialLayerDesc l;
      l.texture = "MESHSET_TEX";
      m.layers = {l};
      mats.push_back(m);
    }
    materialBytes = tools::WriteMaterialAnimSet(mats);
    auto ms = MaterialAnimSet::Init(base::ByteView(materialBytes.data(), materialBytes.size()));
    EXPECT_TRUE(ms.ok());
    materials = std::move(ms.value());
    auto r = ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                    base::ByteView(files.entry2.data(), files.entry2.size()));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().ToString());
    d = std::move(r.value());
    materials.ResolveTextures();
    d.BindMaterials(&materials);
  }
};

struct CountingTexture : KW::CTextureBase {
  int binds = 0;
  void Bind(int) override { ++binds; }
  uint32_t GetWidth() override { return 1; }
  uint32_t GetHeight() override { return 1; }
};

TEST_F(MeshSet, PassesSelectMeshesByDrawMode) {
  // Materials of draw modes 0, 1, 2, 7, 10; one mesh each and one without a material.
  Scene s({DrawnMesh(0), DrawnMesh(1), DrawnMesh(2), DrawnMesh(3), DrawnMesh(4), DrawnMesh(99)}, {0, 1, 2, 7, 10});
  struct Case {
    int pass;
    size_t draws;
  } cases[] = {{0, 1}, {100, 2}, {101, 2}, {7, 1}, {5, 0}};
  for (const Case& c : cases) {
    d11::ClearDraws(Ctx());
    s.d.Draw(c.pass);
    EXPECT_EQ(Draws().size(), c.draws) << c.pass;
  }
  for (const d11::DrawRecord& r : Draws()) EXPECT_TRUE(r.indexed);
}

TEST_F(MeshSet, MaterialAppliedOncePerRun) {
  CountingTexture tex;
  GetSharedTexDic()->Register("MESHSET_TEX", &tex);
  Scene s({DrawnMesh(0), DrawnMesh(0), DrawnMesh(1)}, {0, 0});
  s.d.Draw(0);
  EXPECT_EQ(Draws().size(), 3u);
  EXPECT_EQ(tex.binds, 2);  // meshes 0 and 1 share material 0
  GetSharedTexDic()->Unregister("MESHSET_TEX", &tex);
}

int gCalls[2];
void PassA(ModelDescription*, int) { ++gCalls[0]; }
void PassB(ModelDescription*, int) { ++gCalls[1]; }

TEST_F(MeshSet, DrawPassCallbacksAndStatesRestored) {
  Scene s({DrawnMesh(0, 1 | 2 | 4), DrawnMesh(0)}, {0});
  GfxSetCullMode(3);
  GfxSetZWriteEnable(1);
  GfxSetZFunc(4);
  s.d.Draw(0);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[0].rasterizer.CullMode, D3D11_CULL_NONE);
  EXPECT_EQ(Draws()[0].depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
  EXPECT_EQ(Draws()[0].depthStencil.DepthFunc, D3D11_COMPARISON_ALWAYS);
  EXPECT_NE(Draws()[1].rasterizer.CullMode, D3D11_CULL_NONE);
  EXPECT_EQ(Draws()[1].depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
  EXPECT_EQ(Draws()[1].depthStencil.DepthFunc, D3D11_COMPARISON_LESS_EQUAL);

  gCalls[0] = gCalls[1] = 0;
  ModelDrawPassFn two[2] = {PassA, PassB};
  SetModelDrawPasses(2, two);
  d11::ClearDraws(Ctx());
  s.d.Draw(0);
  EXPECT_EQ(Draws().size(), 4u);
  EXPECT_EQ(gCalls[0], 2);
  EXPECT_EQ(gCalls[1], 2);

  SetModelDrawPasses(0, nullptr);
  GfxSetColorWriteEnable(5);
  d11::ClearDraws(Ctx());
  s.d.Draw(0);
  EXPECT_TRUE(Draws().empty());
  const RenderStateCache& c = GfxGetRenderStateCache();
  EXPECT_EQ(c.cullMode, 3u);
  EXPECT_EQ(c.zWriteEnable, 1);
  EXPECT_EQ(c.zFunc, 4u);
  EXPECT_EQ(c.colorWriteEnable, 5u);
  SetModelDrawPass(nullptr);
  GfxSetColorWriteEnable(15);
}

TEST_F(MeshSet, PendingUploadEntriesHandedOnAndForgottenNextFrame) {
  Scene s({DrawnMesh(0)}, {0});
  int a = 0, b = 0;
  s.d.Draw(0);  // the first draw of the frame starts both lists empty
  s.d.PendingUpload(0).pending = &a;
  s.d.PendingUpload(1).pending = &b;
  s.d.Draw(0);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(s.d.PendingUpload(k).pending, nullptr);
    ASSERT_EQ(s.d.PendingUpload(k).count, 1);
  }
  EXPECT_EQ(s.d.PendingUpload(0).entries[0], &a);
  EXPECT_EQ(s.d.PendingUpload(1).entries[0], &b);

  // A draw in a later frame forgets what the last frame left.
  s.d.PendingUpload(0).pending = &a;
  GfxPresent();
  s.d.Draw(0);
  EXPECT_EQ(s.d.PendingUpload(0).pending, nullptr);
  EXPECT_EQ(s.d.PendingUpload(0).count, 0);
  EXPECT_EQ(s.d.PendingUpload(1).count, 0);
}

// ---- model data and objects -------------------------------------------------------------

struct DemoData {
  tools::ModelPackFiles files = tools::DemoModelPack();
  CSysModelData data;
  DemoData() {
    base::Status s = data.Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size());
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().ToString());
  }
};

TEST_F(MeshSet, DemoModelPlaysItsClip) {
  DemoData demo;
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&demo.data).ok());
  EXPECT_FLOAT_EQ(obj.GetEndFrame(), 1000.0f);
  EXPECT_EQ(obj.userCount(), 1);
  int updates = 0;
  while (obj.playing() && updates < 100) {
    obj.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 60);  // 60 frames of 1000/60 ms reach the end
  EXPECT_FLOAT_EQ(obj.currentTime(), 1000.0f);
  obj.SetLooping(true);
  obj.SetLoopStart(100.0f);
  obj.Update();
  EXPECT_FLOAT_EQ(obj.currentTime(), 100.0f);  // the overshoot is dropped
  EXPECT_TRUE(obj.playing());
  obj.SetFrame(5000.0f);
  EXPECT_FLOAT_EQ(obj.currentTime(), 1000.0f);
  // The morph weight follows the clip; a name lookup sets it.
  EXPECT_FLOAT_EQ(obj.instance()->morphs.GetWeight(0), 1.0f);
  obj.SetMorphWeight(tools::kDemoMorphName, 0.25f);
  EXPECT_FLOAT_EQ(obj.instance()->morphs.GetWeight(0), 0.25f);
  obj.SetMorphWeight("nobody", 0.75f);
  EXPECT_FLOAT_EQ(obj.instance()->morphs.GetWeight(0), 0.25f);

  // Deformed and drawn: the skinned quad, the morphed face and the glow.
  ModelDescription& m = obj.instance()->model;
  m.PrepareDeformed();
  const std::vector<float> face = m.Mesh(1).mesh.ReadSecondStream();
  ASSERT_EQ(face.size(), 18u);
  EXPECT_FLOAT_EQ(face[6 * 2 + 1], 0.5f + 0.5f * 0.25f);  // tip raised by a quarter of the delta
  d11::ClearDraws(Ctx());
  BeginModelDrawState();
  for (int pass : {0, 1, 101}) m.Draw(pass);
  EndModelDrawState();
  EXPECT_EQ(Draws().size(), 3u);
  obj.ReleaseNow();
  EXPECT_EQ(obj.instance(), nullptr);
  // A released object is created again from the same data.
  ASSERT_TRUE(obj.Create(&demo.data).ok());
  EXPECT_EQ(demo.data.record()->instances.size(), 1u);
}

struct CameraCall {
  int queue = -1;
  int32_t key = 0;
  float x = 0;
} gCamera;

TEST_F(MeshSet, ModelObjectAppliesItsWorldThroughTheCamera) {
  DemoData demo;
  CSysModelObj obj;
  obj.Draw(1, 16);  // no instance: nothing
  ASSERT_TRUE(obj.Create(&demo.data).ok());
  Matrix4 world;
  MtxIdentity(&world);
  world.m[3][0] = 7.0f;
  obj.SetMatrix(world);
  SetModelCameraHooks(ModelCameraHooks{[](int queue, int32_t key, const Matrix4& m) {
    gCamera = CameraCall{queue, key, m.m[3][0]};
    return true;
  }});
  obj.Draw(1, 16);
  SetModelCameraHooks({});
  EXPECT_EQ(gCamera.queue, 1);
  EXPECT_EQ(gCamera.key, 16);
  EXPECT_EQ(gCamera.x, 7.0f);
  obj.ReleaseNow();
}

TEST_F(MeshSet, DeformationSkipsZeroWeightsAndHiddenBones) {
  DemoData demo;
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&demo.data).ok());
  obj.SetFrame(0.0f);  // the smile's weight is 0 at the start
  ModelInstance& inst = *obj.instance();
  ModelDescription& m = inst.model;
  ASSERT_FLOAT_EQ(inst.morphs.GetWeight(0), 0.0f);
  ModelMesh& faceMesh = m.Mesh(1).mesh;
  auto face0 = [&] { return faceMesh.ReadSecondStream().at(0); };
  // Marks the stream so that a rewrite shows.
  auto mark = [&] {
    float* copy = faceMesh.AcquireVertexUpload();
    ASSERT_NE(copy, nullptr);
    copy[0] = 123.0f;
    faceMesh.UploadVertices();
  };
  mark();
  m.PrepareDeformed();
  EXPECT_FLOAT_EQ(face0(), 123.0f);  // no target with weight and no bone transform: not rewritten
  EXPECT_FALSE(faceMesh.IsUploaded());
  EXPECT_FLOAT_EQ(m.Mesh(0).mesh.ReadSecondStream().at(0), -0.5f);  // the skinned quad was

  // The arm bone hidden: the face is neither prepared nor drawn.
  obj.SetMorphWeight(tools::kDemoMorphName, 1.0f);
  inst.skeleton->SetBoneHidden(1, true);
  m.PrepareDeformed();
  EXPECT_FLOAT_EQ(face0(), 123.0f);
  d11::ClearDraws(Ctx());
  m.Draw(0);
  EXPECT_EQ(Draws().size(), 1u);  // the quad only
  inst.skeleton->SetBoneHidden(1, false);
  m.PrepareDeformed();
  EXPECT_FLOAT_EQ(face0(), -0.25f);

  // A granted copy not yet uploaded keeps later grants away.
  float* held = faceMesh.AcquireVertexUpload();
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(faceMesh.IsUploaded());
  held[0] = 5.0f;
  m.PrepareDeformed();
  faceMesh.UploadVertices();
  EXPECT_FLOAT_EQ(face0(), 5.0f);
  GfxPresent();

  // Queued preparation runs on the render job queue once per re-arm.
  m.Draw(0);  // drawing re-arms
  m.QueuePrepare(7);
  EXPECT_EQ(m.PreparedFrame(), 7u);
  EXPECT_FALSE(m.rearm());
  RunRenderJobs();
  EXPECT_FLOAT_EQ(face0(), -0.25f);
  mark();
  GfxPresent();
  m.QueuePrepare(8);  // not re-armed: nothing queued
  RunRenderJobs();
  EXPECT_FLOAT_EQ(face0(), 123.0f);
}

TEST_F(MeshSet, LoopingMorphChainsAndAFullArena) {
  // Two targets of the face whose chain loops back: each is used once.
  std::array<tools::Bytes, 10> entries = tools::DemoModelEntries();
  tools::MorphTargetDesc a;
  a.key = 50;
  a.meshKeyA = 5;
  a.meshKeyB = 6;
  a.name = "a";
  a.next = 1;
  a.defaultWeight = 1.0f;
  a.deltas = tools::WriteMorphDeltas({{{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {0, 0, 0}}}});
  tools::MorphTargetDesc b = a;
  b.key = 51;
  b.name = "b";
  b.next = 0;
  entries[3] = tools::WriteMorphTargetSet({a, b});
  entries[7].clear();
  tools::ModelPackFiles files = tools::WriteModelPack(entries);
  CSysModelData data;
  ASSERT_TRUE(data.Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size()).ok());
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&data).ok());
  ModelDescription& m = obj.instance()->model;
  GfxPresent();
  m.PrepareDeformed();
  auto tip = [&] { return m.Mesh(1).mesh.ReadSecondStream().at(6 * 2 + 1); };
  EXPECT_FLOAT_EQ(tip(), 0.5f + 1.0f + 1.0f);

  // A job that does not fit the thread's arena skips the deformation.
  GfxPresent();
  ModelScratchRegisterThread();
  ModelScratchReset();
  ASSERT_NE(ModelScratchAlloc(kModelScratchBytes - 8), nullptr);
  obj.SetMorphWeight("a", 0.0f);
  m.PrepareDeformed();
  EXPECT_FLOAT_EQ(tip(), 2.5f);       // not rewritten
  EXPECT_EQ(ModelScratchUsed(), 0u);  // the pass still empties the arena
}

TEST_F(MeshSet, ModelDataFreedAfterItsLastInstance) {
  DemoData demo;
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&demo.data).ok());
  CSysModelData::Record* r = demo.data.record();
  EXPECT_TRUE(CSysModelData::ReleaseTexturesStep(r));
  EXPECT_TRUE(r->texturesReleased);
  EXPECT_FALSE(CSysModelData::FreeStep(r));  // an instance is still alive
  obj.ReleaseNow();
  EXPECT_TRUE(r->instances.empty());
}

TEST_F(MeshSet, PackHeadersAndMissingClip) {
  std::array<tools::Bytes, 10> entries = tools::DemoModelEntries();
  entries[7].clear();  // no clip: the built-in empty one
  tools::ModelPackFiles files = tools::WriteModelPack(entries);
  CSysModelData data;
  ASSERT_TRUE(data.Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size()).ok());
  CSysModelObj obj;
  ASSERT_TRUE(obj.Create(&data).ok());
  EXPECT_FLOAT_EQ(obj.GetEndFrame(), 1000.0f);
  EXPECT_TRUE(obj.instance()->clip.empty());
  // The record's copy has its FPS4 header converted; building from it again
  // does not convert it back.
  CSysModelObj second;
  ASSERT_TRUE(second.Create(&data).ok());
  EXPECT_EQ(data.record()->instances.size(), 2u);
}

TEST_F(MeshSet, DamagedPacksFailCleanly) {
  const size_t blocks = FrameHandOverBlockCount();
  struct Case {
    const char* name;
    int entry;
    void (*damage)(tools::Bytes&);
  } cases[] = {
      {"bone table", 0, [](tools::Bytes& b) { b.resize(b.size() / 2); }},
      {"description counts", 1, [](tools::Bytes& b) { base::StoreU32LE(&b[12], 0x01000000); }},
      {"emitter-free tables cut", 1, [](tools::Bytes& b) { b.resize(200); }},
      {"geometry", 2, [](tools::Bytes& b) { b.resize(8); }},
      {"morph chain", 3, [](tools::Bytes& b) { base::StoreU32LE(&b[16 + 12], 7); }},
      {"entry 4", 4, [](tools::Bytes& b) { b.assign(40, 0); }},
      {"materials", 6, [](tools::Bytes& b) { base::StoreU32LE(&b[16], 99); }},
      {"clip", 7, [](tools::Bytes& b) { b.resize(6); }},
  };
  for (const Case& c : cases) {
    std::array<tools::Bytes, 10> entries = tools::DemoModelEntries();
    c.damage(entries[size_t(c.entry)]);
    tools::ModelPackFiles files = tools::WriteModelPack(entries);
    CSysModelData data;
    ASSERT_TRUE(
        data.Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size()).ok());
    CSysModelObj obj;
    base::Status s = obj.Create(&data);
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(obj.instance(), nullptr) << c.name;
    EXPECT_TRUE(data.record()->instances.empty()) << c.name;
    EXPECT_EQ(FrameHandOverBlockCount(), blocks) << c.name;
  }
  // Not a pack at all.
  tools::Bytes junk(64, 0x41);
  CSysModelData data;
  EXPECT_FALSE(data.Create(junk.data(), junk.size(), nullptr, 0, 0).ok());
}

// An entry whose offset or size runs past the end of its file is damage,
// not a missing entry: the load fails naming the entry, and no record is
// kept. Only an entry marked absent reads as empty.
TEST_F(MeshSet, EntriesRunningPastTheirFileAreDamage) {
  struct Case {
    const char* name;
    uint32_t entry;
    uint32_t field;
    uint32_t value;
  } cases[] = {
      {"bone table size", 0, kFPS4FieldSize, 0x7FFFFFF0},         {"description size", 1, kFPS4FieldSize, 0x7FFFFFF0},
      {"geometry offset", 2, kFPS4FieldOffset, 0x7FFFFFF0},       {"clip size", 7, kFPS4FieldSize, 0xFFFFFFF0},
      {"texture header offset", 8, kFPS4FieldOffset, 0x00FFFFF0},
  };
  for (const Case& c : cases) {
    tools::ModelPackFiles files = tools::DemoModelPack();
    // The writer's header is big-endian: the table offset at 8, the entry
    // stride at 16 and the field mask at 18.
    uint8_t* h = files.model.data();
    const uint32_t at = base::LoadU32BE(h + 8) + c.entry * base::LoadU16BE(h + 16) +
                        FPS4FieldPosition(base::LoadU16BE(h + 18), c.field);
    ASSERT_LE(at + 4, files.model.size()) << c.name;
    base::StoreU32BE(h + at, c.value);
    CSysModelData data;
    base::Status s = data.Create(files.model.data(), files.model.size(), files.texture.data(), 0, files.texture.size());
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_NE(s.error().ToString().find("entry " + std::to_string(c.entry)), std::string::npos)
        << c.name << ": " << s.error().ToString();
    EXPECT_EQ(data.record(), nullptr) << c.name;
    CSysModelObj obj;
    EXPECT_FALSE(obj.Create(&data).ok()) << c.name;
    EXPECT_EQ(obj.instance(), nullptr) << c.name;
  }
}

// Two particular models get their first or fiftieth mesh's texture
// coordinates adjusted on upload; the name the loader read them under
// decides which.
TEST_F(MeshSet, TextureFixFollowsTheModelFileName) {
  struct Name {
    const char* name;
    int mode;
  } names[] = {{"map/EBG_HIS_D01.HRC", 1},
               {"sim:/map/ebg/EBG_HIS_D00.HRC.dat", 2},
               {"EBG_HIS_D02.HRC", 0},
               {"ebg_his_d00.hrc", 0},
               {"", 0}};
  for (const Name& n : names) EXPECT_EQ(MeshFixModeForName(n.name), n.mode) << n.name;

  // One mesh of stride 52 whose vertices carry (u, v) = (1, 2) at bytes 44
  // and 48.
  tools::ModelMeshDesc mesh = DrawnMesh(0);
  mesh.value32 = 52;
  mesh.geometry = tools::Bytes(3 * 52, 0);
  for (size_t v = 0; v < 3; ++v) {
    base::StoreF32LE(&mesh.geometry[v * 52 + 44], 1.0f);
    base::StoreF32LE(&mesh.geometry[v * 52 + 48], 2.0f);
  }
  tools::ModelDescriptionDesc desc;
  desc.meshes = {mesh};
  tools::ModelDescriptionFiles description = tools::WriteModelDescription(desc);
  std::array<tools::Bytes, 10> entries = tools::DemoModelEntries();
  entries[1] = description.entry1;
  entries[2] = description.entry2;
  tools::ModelPackFiles files = tools::WriteModelPack(entries);

  engine::file::SimDevice sim;
  struct Case {
    const char* path;
    float u, v;
  } cases[] = {{"model/EBG_HIS_D00.HRC", 1 * 0.01f + 0.1f, 2 * 0.01f + 0.1f}, {"model/EBG_HIS_D03.HRC", 1, 2}};
  for (const Case& c : cases) {
    sim.folder.Write(c.path, files.model);
    CSysModelData data;
    ASSERT_TRUE(data.Load(c.path, nullptr).ok()) << c.path;
    CSysModelObj obj;
    ASSERT_TRUE(obj.Create(&data).ok()) << c.path;
    const GfxVertexBuffer* main = obj.instance()->model.GetMeshObject(0)->mainBuffer();
    ASSERT_TRUE(main && main->buffer) << c.path;
    void* p = nullptr;
    ASSERT_GE(main->buffer->Lock(0, 0, &p, 1), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(base::LoadF32LE(static_cast<uint8_t*>(p) + 52 + 44), c.u) << c.path;
    EXPECT_FLOAT_EQ(base::LoadF32LE(static_cast<uint8_t*>(p) + 52 + 48), c.v) << c.path;
    main->buffer->Unlock();
  }
}

}  // namespace
