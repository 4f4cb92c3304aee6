// The stencil-order registry: keys and stencil values by depth, effects
// behind characters, attached entries, groups, the key hand-over, the task
// lifetime, the ground-clip commands, the ground pass in the draw log and
// the title screen.
#include "gfx/render/features/stencil_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "gfx/device/shader/shader_pack.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/material_anim_set.h"
#include "gfx/model/model_description.h"
#include "gfx/render/features/feature_draw_test.h"
#include "script/command_table.h"
#include "tools/model_pack_writer.h"

namespace {
using namespace gfx::render::features;

// Objects: handle -> depth along -z... the view is identity, so z is depth.
std::map<uint64_t, float> gDepth;
std::map<uint64_t, Vec3> gGroups;

// Objects at the depths of gDepth (and groups at gGroups) in the field.
void StartRegistry() {
  static const bool tasks = (TaskSystemInit(), true);
  (void)tasks;
  gDepth.clear();
  gGroups.clear();
  StencilOrderHooks h;
  h.isValid = [](uint64_t handle, int32_t) { return gDepth.count(handle) != 0; };
  h.worldMatrix = [](uint64_t handle, int32_t, Matrix4* out) {
    MtxTranslation(out, 0, 0, gDepth[handle]);
    return true;
  };
  h.groupPosition = [](uint64_t group, Vec3* out) {
    if (!gGroups.count(group)) return false;
    *out = gGroups[group];
    return true;
  };
  SetStencilOrderHooks(h);
  InitStencilOrder();
  SetSystemFlag(10, 0);
  SetSystemFlag(2, 1);
}

void StopRegistry() {
  while (GetStencilOrderCount()) StencilOrderRemove(GetStencilOrderEntry(0)->handle, GetStencilOrderEntry(0)->kind);
  SetSystemFlag(2, 0);
  SetStencilOrderEnabled(false);
  SetStencilOrderHooks({});
}

const StencilOrderEntry& Entry(uint64_t handle) {
  for (int32_t i = 0; i < GetStencilOrderCount(); ++i)
    if (GetStencilOrderEntry(i)->handle == handle) return *GetStencilOrderEntry(i);
  static StencilOrderEntry none;
  ADD_FAILURE() << "no entry " << handle;
  return none;
}

class StencilOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRegistry(); }
  void TearDown() override { StopRegistry(); }
  // Registered keys in drawing order (lowest key first).
  std::vector<uint64_t> DrawOrder() {
    std::vector<const StencilOrderEntry*> all;
    for (int32_t i = 0; i < GetStencilOrderCount(); ++i) all.push_back(GetStencilOrderEntry(i));
    std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->key < b->key; });
    std::vector<uint64_t> out;
    for (auto* e : all) out.push_back(e->handle);
    return out;
  }
};

TEST_F(StencilOrderTest, FarthestDrawnFirstWithKeysFromTheSpan) {
  const struct {
    uint64_t handle;
    float depth;
  } charas[] = {{1, 10}, {2, 5}, {3, 20}};
  for (const auto& c : charas) {
    gDepth[c.handle] = c.depth;
    ASSERT_TRUE(RegisterStencilOrderForCharaValue(c.handle, 0));
  }
  StencilOrder::Update(0);
  EXPECT_EQ(DrawOrder(), (std::vector<uint64_t>{3, 1, 2}));
  EXPECT_EQ(GetStencilOrderKeySpan(), 3 * 65536);
  EXPECT_EQ(Entry(2).key, 3 * 65536 - 0 + 0x50000000);  // nearest: span - key + base
  EXPECT_EQ(Entry(3).key, 3 * 65536 - 2 * 65536 + 0x50000000);
  for (uint64_t h : {1, 2, 3}) EXPECT_EQ(Entry(h).stencil, 15);
}

TEST_F(StencilOrderTest, EffectsBehindACharacterShareOneLowerValue) {
  gDepth = {{1, 5}, {10, 14}, {11, 16}};
  RegisterStencilOrderForCharaValue(1, 0);
  RegisterStencilOrderForEffectValue(10, 0, 0);  // flag 0: mode 1
  RegisterStencilOrderForEffectValue(11, 0, 0);
  StencilOrder::Update(0);
  EXPECT_EQ(Entry(1).stencil, 15);
  EXPECT_EQ(Entry(10).stencil, 14);
  EXPECT_EQ(Entry(11).stencil, 14);
  EXPECT_EQ(Entry(10).mode, 1);
}

TEST_F(StencilOrderTest, AttachedEntriesSitNextToTheirAnchor) {
  gDepth = {{1, 10}, {2, 30}, {20, 50}, {21, 60}, {22, 1}};
  RegisterStencilOrderForCharaValue(1, 0);
  RegisterStencilOrderForCharaValue(2, 0);
  RegisterStencilOrderForObject(20, 1, 0);   // in front of 1
  RegisterStencilOrderForObject(21, 1, 0);   // in front of 1
  RegisterStencilOrderForObject(22, 1, -1);  // behind 1
  StencilOrder::Update(0);
  EXPECT_EQ(DrawOrder(), (std::vector<uint64_t>{2, 22, 1, 21, 20}));
  EXPECT_EQ(Entry(20).stencil, Entry(1).stencil);
  EXPECT_EQ(Entry(21).stencil, Entry(1).stencil);
  EXPECT_EQ(Entry(22).stencil, Entry(1).stencil - 1);
  StencilOrder::Update(0);  // the tallies start from 0 again
  EXPECT_EQ(DrawOrder(), (std::vector<uint64_t>{2, 22, 1, 21, 20}));
}

TEST_F(StencilOrderTest, GroupMembersTakeKeysThreeApart) {
  gDepth = {{1, 10}, {30, 40}, {31, 2}, {32, 90}};
  gGroups[7] = {0, 0, 20};
  RegisterStencilOrderForCharaValue(1, 0);
  for (uint64_t h : {30, 31, 32}) RegisterStencilOrderForEffectGroup(h, 7, 0, 1);
  StencilOrder::Update(0);
  const int32_t span = GetStencilOrderKeySpan();
  EXPECT_EQ(span, 2 * 65536);  // the character and the group item
  // Members in depth order from the group's key (65536).
  EXPECT_EQ(Entry(31).key, span - 65536 + 0x50000000);
  EXPECT_EQ(Entry(30).key, span - (65536 + 3) + 0x50000000);
  EXPECT_EQ(Entry(32).key, span - (65536 + 6) + 0x50000000);
}

TEST_F(StencilOrderTest, TasksLiveWhileEntriesExist) {
  gDepth = {{1, 1}, {2, 2}};
  EXPECT_FALSE(RegisterStencilOrderForCharaValue(99, 0));  // invalid handle
  RegisterStencilOrderForCharaValue(1, 0);
  RegisterStencilOrderForEffectValue(2, 0, 1);
  EXPECT_TRUE(AreStencilOrderTasksAlive());
  UnregisterStencilOrderObject(2);
  EXPECT_TRUE(AreStencilOrderTasksAlive());
  gDepth.erase(1);
  StencilOrder::Update(0);  // the invalid entry is purged, the last one: both tasks die
  EXPECT_EQ(GetStencilOrderCount(), 0);
  EXPECT_FALSE(AreStencilOrderTasksAlive());
}

TEST_F(StencilOrderTest, GroundClipCommandsAndTitle) {
  gDepth = {{1, 5}, {2, 8}};
  RegisterStencilOrderForCharaValue(1, 0);
  RegisterStencilOrderForEffectValue(2, 0, 1);
  EXPECT_EQ(SetStencilOrderClipFlag(2, 1, false), 1);
  EXPECT_EQ(SetStencilOrderClipFlag(5, 1, false), -1);
  SetStencilOrderEnabled(true);
  StencilOrder::Update(0);
  StencilOrderDrawCommand cmds[8];
  const int32_t n = CollectStencilOrderDrawCommands(cmds, 8);
  ASSERT_EQ(n, 4);
  const int32_t key = Entry(2).key, span = GetStencilOrderKeySpan();
  const StencilOrderDrawCommand want[4] = {{0x4FFFFFFF, 0}, {key - 1, 1}, {key + 1, 2}, {span + 0x50010000, 3}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cmds[i].key == want[i].key && cmds[i].action == want[i].action) << i;

  SetSystemFlag(2, 0);  // the title: neither flag 1 nor 2
  StencilOrder::Update(0);
  EXPECT_EQ(Entry(1).key, 0);
  EXPECT_EQ(CollectStencilOrderDrawCommands(cmds, 8), 0);
  SetStencilOrderEnabled(false);
}

// A scene object starts without the ground clip when its model has a mesh
// record or its material set a material with bit 8 set; characters, objects
// without a model and later registrations of a known object do not change it.
TEST_F(StencilOrderTest, SceneObjectsWithTheUnclippedBitStartUnclipped) {
  struct Case {
    uint32_t meshWord, materialWord;
    bool model, materials;
    int32_t clip;
  } const cases[] = {
      {0x100, 0, true, false, 0},          {0x3FF, 0, true, true, 0},    {0, 0x100, false, true, 0},
      {0, 0x100, true, true, 0},           {0xFF, 0x200, true, true, 1}, {0, 0, false, false, 1},
      {0xFEFF, 0xFFFFFEFF, true, true, 1},
  };
  static const ModelDescription* gModel;
  static const MaterialAnimSet* gMaterials;
  StencilOrderHooks h;
  h.isValid = [](uint64_t handle, int32_t) { return gDepth.count(handle) != 0; };
  h.sceneObjectModel = [](uint64_t, const ModelDescription** effects, const MaterialAnimSet** materials) {
    *effects = gModel;
    *materials = gMaterials;
  };
  SetStencilOrderHooks(h);
  for (const Case& c : cases) {
    tools::ModelDescriptionDesc desc;
    for (uint32_t word : {0u, c.meshWord}) {
      desc.meshes.emplace_back();
      desc.meshes.back().passWord = word;
    }
    tools::ModelDescriptionFiles files = tools::WriteModelDescription(desc);
    auto model = ModelDescription::Open(files.entry1.data(), files.entry1.size(),
                                        base::ByteView(files.entry2.data(), files.entry2.size()));
    ASSERT_TRUE(model.ok()) << model.error().ToString();
    std::vector<tools::MaterialDesc> mats(2);
    mats[1].id = 1;
    mats[1].passWord = c.materialWord;
    const tools::Bytes matBytes = tools::WriteMaterialAnimSet(mats);
    auto set = MaterialAnimSet::Init(base::ByteView(matBytes.data(), matBytes.size()));
    ASSERT_TRUE(set.ok()) << set.error().ToString();
    gModel = c.model ? &model.value() : nullptr;
    gMaterials = c.materials ? &set.value() : nullptr;
    gDepth = {{1, 5}, {2, 8}};
    RegisterStencilOrderForEffectValue(2, 0, 1);
    RegisterStencilOrderForCharaValue(1, 0);
    EXPECT_EQ(Entry(2).groundClip, c.clip) << std::hex << c.meshWord << " " << c.materialWord;
    EXPECT_EQ(Entry(1).groundClip, 1);
    gModel = nullptr;
    gMaterials = nullptr;
    RegisterStencilOrderForEffectValue(2, 3, 1);  // known: its clip stays
    EXPECT_EQ(Entry(2).groundClip, c.clip);
    StencilOrderRemove(2, 1);
    StencilOrderRemove(1, 0);
  }
}

TEST_F(StencilOrderTest, CapacityAndCommands) {
  for (uint64_t h = 1; h <= kStencilOrderEntries + 1; ++h) gDepth[h] = float(h);
  for (uint64_t h = 1; h <= kStencilOrderEntries; ++h) ASSERT_TRUE(RegisterStencilOrderForEffectValue(h, 0, 0));
  EXPECT_FALSE(RegisterStencilOrderForEffectValue(kStencilOrderEntries + 1, 0, 0));
  StencilOrder::Update(0);  // more groups/members than the tables hold stay plain
  InitStencilOrder();

  script::ClearCommands();
  RegisterStencilOrderCommands();
  const uint64_t args[3] = {5, 0, 1};
  ScriptCall call;
  call.id = script::CommandId("register_stencil_order_effect_value");
  ASSERT_EQ(call.id, 496);
  call.argc = 3;
  call.args = args;
  script::CallCommand(&call);
  EXPECT_EQ(GetStencilOrderCount(), 1);
  call.id = 731;
  call.argc = 1;
  const uint64_t z = script::CallCommand(&call);
  float depth;
  const uint32_t bits = static_cast<uint32_t>(z);
  std::memcpy(&depth, &bits, 4);
  EXPECT_EQ(depth, 5.0f);
  script::ClearCommands();
}

// The person commands reach every character of the filter; a released
// character's entry keeps its place with state -2.
TEST_F(StencilOrderTest, PersonCommandsAndReleasedCharacters) {
  gDepth = {{1, 5}, {2, 8}, {3, 9}};
  StencilOrderHooks h;
  h.isValid = [](uint64_t handle, int32_t) { return gDepth.count(handle) != 0; };
  h.forEachChara = [](uint64_t filter, void (*fn)(uint64_t, void*), void* user) {
    if (filter == 7) {  // person 7: characters 1 and 2
      fn(1, user);
      fn(2, user);
    }
  };
  SetStencilOrderHooks(h);
  script::ClearCommands();
  RegisterStencilOrderCommands();
  auto call = [](int32_t id, std::vector<uint64_t> args) {
    ScriptCall c;
    c.id = id;
    c.argc = int32_t(args.size());
    c.args = args.data();
    script::CallCommand(&c);
  };
  const float extra = 2.5f;
  uint32_t extraBits;
  std::memcpy(&extraBits, &extra, 4);
  call(492, {7, 9, 10, 11, 12, extraBits});  // filter, value, position, float
  ASSERT_EQ(GetStencilOrderCount(), 2);
  for (uint64_t c : {1, 2}) {
    EXPECT_EQ(Entry(c).value, 9u);
    EXPECT_EQ(Entry(c).position[2], 12u);
    EXPECT_EQ(Entry(c).extra, 2.5f);
    EXPECT_EQ(Entry(c).state, -2);
  }
  call(493, {7, uint64_t(uint32_t(-3))});
  EXPECT_EQ(Entry(1).order, -3);
  EXPECT_EQ(Entry(1).state, -1);  // value 0
  call(493, {8, 0});              // a filter matching nobody
  EXPECT_EQ(GetStencilOrderCount(), 2);

  RegisterStencilOrderForCharaValue(3, 0);
  NotifyCharaListeners(3);  // the character system releases character 3
  EXPECT_EQ(Entry(3).state, -2);
  EXPECT_EQ(Entry(1).state, -1);
  call(494, {7});
  EXPECT_EQ(GetStencilOrderCount(), 1);
  script::ClearCommands();
}

// The draw task's commands run on the headless device: the ground pass's
// three batches with their states, and clip plane 3 as the ordered objects
// see it.
class StencilOrderDrawTest : public feature_test::FeatureDrawTest {
 protected:
  void SetUp() override {
    FeatureDrawTest::SetUp();
    FrameHandOverResetForTest();
    ASSERT_TRUE(RenderQueuesInit());
    SetPrimitiveProgram(0, static_cast<int>(FindShaderProgram(1000)));
    StartRegistry();
  }
  void TearDown() override {
    StopRegistry();
    SetPrimitiveProgram(0, -1);
    RenderQueuesTermForTest();
    FrameHandOverResetForTest();
    FeatureDrawTest::TearDown();
  }
  // Vertex i of an indexed draw's first vertex buffer.
  static SysPrimitiveVertex VertexOf(const platform::d3d11::DrawRecord& d, int i) {
    SysPrimitiveVertex v{};
    v.y = -1;
    const platform::d3d11::BoundVertexBuffer& b = d.vertexBuffers[0];
    std::vector<uint8_t> bytes;
    UINT pitch = 0;
    if (!b.buffer || !platform::d3d11::ReadSubresource(b.buffer, 0, 0, &bytes, &pitch, nullptr)) return v;
    const size_t at = b.offset + size_t(d.baseVertex + i) * b.stride;
    if (b.stride == sizeof v && at + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
  }
};

std::vector<uint32_t> gClipSeen;
void SeeClip(uint32_t) { gClipSeen.push_back(GfxGetRenderStateCache().clipPlaneEnable); }

TEST_F(StencilOrderDrawTest, GroundPassAroundTheOrderedObjects) {
  gDepth = {{1, 5}, {2, 8}};
  RegisterStencilOrderForCharaValue(1, 0);
  RegisterStencilOrderForEffectValue(2, 0, 1);
  SetStencilOrderClipFlag(2, 1, false);
  SetStencilOrderEnabled(true);
  StencilOrder::Update(0);

  RenderQueuesBeginFrame(1);
  StencilOrder::Draw(0);
  // What the objects drawn at their keys would see of the clip plane.
  gClipSeen.clear();
  PushDrawCallback(3, Entry(1).key, &SeeClip, 0);
  PushDrawCallback(3, Entry(2).key, &SeeClip, 0);
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  GetRenderList(3)->RunAll();

  for (const std::string& e : platform::d3d11::ValidationErrors()) ADD_FAILURE() << e;
  const auto& draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  // The disc at height 1 marks the stencil where it is visible, writing no
  // colour and no depth.
  const auto& mark = draws[0];
  EXPECT_EQ(mark.topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
  EXPECT_EQ(mark.count, 96u);
  EXPECT_TRUE(mark.depthStencil.DepthEnable);
  EXPECT_EQ(mark.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
  EXPECT_TRUE(mark.depthStencil.StencilEnable);
  EXPECT_EQ(mark.depthStencil.FrontFace.StencilFunc, D3D11_COMPARISON_ALWAYS);
  EXPECT_EQ(mark.depthStencil.FrontFace.StencilPassOp, D3D11_STENCIL_OP_REPLACE);
  EXPECT_EQ(mark.depthStencil.StencilWriteMask & 240u, 240u);
  EXPECT_EQ(mark.stencilRef & 240u, 240u);
  EXPECT_EQ(mark.blend.RenderTarget[0].RenderTargetWriteMask, 0);
  // The screen quad sets the depth to far (always, written) under the mark.
  const auto& clear = draws[1];
  EXPECT_EQ(clear.topology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
  EXPECT_EQ(clear.count, 4u);
  EXPECT_EQ(clear.depthStencil.DepthFunc, D3D11_COMPARISON_ALWAYS);
  EXPECT_EQ(clear.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
  EXPECT_EQ(clear.depthStencil.FrontFace.StencilFunc, D3D11_COMPARISON_EQUAL);
  EXPECT_EQ(clear.depthStencil.FrontFace.StencilPassOp, D3D11_STENCIL_OP_KEEP);
  EXPECT_EQ(clear.depthStencil.StencilReadMask & 240u, 240u);
  // After the objects the disc at height 0 writes its depth back.
  const auto& back = draws[2];
  EXPECT_EQ(back.count, 96u);
  EXPECT_EQ(back.depthStencil.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
  EXPECT_EQ(back.blend.RenderTarget[0].RenderTargetWriteMask, 0);

  const SysPrimitiveVertex centre = VertexOf(mark, 0), rim = VertexOf(mark, 2);
  EXPECT_FLOAT_EQ(centre.y, 1.0f);
  EXPECT_EQ(centre.color, 0x20FFFFFFu);
  EXPECT_NEAR(rim.x, 2000.0f * std::cos(2.0f * kPi / 32), 1e-2f);
  EXPECT_NEAR(rim.z, -2000.0f * std::sin(2.0f * kPi / 32), 1e-2f);
  EXPECT_EQ(rim.color, 0x80FFFFFFu);
  EXPECT_FLOAT_EQ(VertexOf(back, 0).y, 0.0f);
  EXPECT_FLOAT_EQ(VertexOf(clear, 3).z, 1.0f);

  // The character is clipped by the ground, the unclipped effect is not,
  // and the epilogue leaves the plane off.
  EXPECT_EQ(gClipSeen, (std::vector<uint32_t>{0u, 8u}));  // effect 2 is farther: drawn first
  EXPECT_EQ(GfxGetRenderStateCache().clipPlaneEnable, 0u);
  EXPECT_EQ(GfxGetScreenTransformDepth(), 0);
}

TEST_F(StencilOrderDrawTest, NothingPostedWithoutAnEffectOrWhileSwitchedOff) {
  gDepth = {{1, 5}, {2, 8}};
  RegisterStencilOrderForCharaValue(1, 0);
  SetStencilOrderEnabled(true);
  StencilOrder::Update(0);
  RenderQueuesBeginFrame(1);
  StencilOrder::Draw(0);  // characters only
  EXPECT_EQ(GetRenderList(3)->GetCount(), 0u);
  RegisterStencilOrderForEffectValue(2, 0, 1);
  SetStencilOrderEnabled(false);
  StencilOrder::Update(0);
  StencilOrder::Draw(0);
  EXPECT_EQ(GetRenderList(3)->GetCount(), 0u);
  SetStencilOrderEnabled(true);
  StencilOrder::Draw(0);
  EXPECT_GT(GetRenderList(3)->GetCount(), 0u);
  RenderQueuesEndFrame();
}

}  // namespace
