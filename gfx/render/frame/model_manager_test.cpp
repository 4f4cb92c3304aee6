/*
 * Tests the model manager through its public calls, with plain ints standing in for models and
 * hooks that record what gets drawn. The fixture gives each test a small fresh manager. A typical
 * test creates instances or light sets, sets values on the work side, calls HandOver to make them
 * the drawn frame, then compares the recorded draws or the drawn copies. Work-side reads need no
 * hand-over, while draws and drawn getters see what the last one passed on. The recordings and the
 * installed hooks are global, so they are reset around each test.
 */
#include "gfx/render/frame/model_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Manager = KW::CRenderModelManager;

// Fake models: an int id; every model's meshes have group 1, pass bits
// 0xFFFF and flag words 0. Draws and re-pose requests are recorded.
std::vector<int> gDrawn;
std::vector<uint32_t> gMasks;
int gReposes = 0;

// The hooks are plain function pointers, so these lambdas cannot capture and must record into
// globals. Hooks not assigned here, such as findMesh or nodeMatrix, stay null; the node test
// relies on that at its end.
ModelDrawHooks FakeHooks() {
  ModelDrawHooks h;
  h.materialFrame = [](void*) { return int32_t{0}; };
  h.meshBits = [](void*, uint32_t* group, uint32_t* required, uint32_t* excluded, uint32_t* pass) {
    *group = 1;
    *required = 0;
    *excluded = 0;
    *pass = 0xFFFF;
  };
  // Ignores the per-mesh hook and records one entry per call, so gDrawn lists instances in draw
  // order, not meshes.
  h.drawMeshes = [](void* model, uint32_t mask, bool (*)(uint32_t, void*), void*, int32_t) {
    gDrawn.push_back(*static_cast<int*>(model));
    gMasks.push_back(mask);
  };
  h.requestRepose = [](void*) { ++gReposes; };
  return h;
}

class ModelManagerTest : public ::testing::Test {
 protected:
  // The pool sizes, 8 instances and 4 light sets, are what the exhausted-pool test counts against.
  void SetUp() override {
    FrameHandOverResetForTest();
    ASSERT_TRUE(m.Init(0, 8, 4));
    SetModelDrawHooks(FakeHooks());
    gDrawn.clear();
    gMasks.clear();
    gReposes = 0;
  }
  void TearDown() override {
    m.Term();
    SetModelDrawHooks(ModelDrawHooks{});
    FrameHandOverResetForTest();
  }
  // End of update frame `frame` and the draw side taking it.
  void HandOver(uint32_t frame) {
    // EndFrame has to come before the submit, because it builds the sorted list and member ranges
    // that are handed over. The masks are refreshed last, on the draw side. `frame` sets the drawn
    // frame number alone; the update frame stays as it was.
    m.EndFrame();
    FrameHandOverAcquire(FrameHandOverSubmit());
    m.SetDrawnFrame(frame);
    m.RefreshMasks();
  }
  // Pass mask 1 and group mask 1 both overlap the fake meshes' bits (0xFFFF and 1), and no flag
  // words are required or excluded, so mesh bits reject nothing.
  static Manager::DrawRequest All(uint32_t layer = 0) { return Manager::DrawRequest{1, 1, 0, 0, 0, 0, layer}; }
  Manager m;
  // Each value equals its index, so an entry in gDrawn names the model's slot here. Instances keep
  // pointers into this array.
  int ids[8] = {0, 1, 2, 3, 4, 5, 6, 7};
};

// A key with no layer bits gets 0x10000000 added, so 5 becomes 0x10000005, while 0x20000000
// already has a layer and stays. Creation and SetSortKey must agree on this.
TEST_F(ModelManagerTest, RenderKeysGetALayer) {
  struct Case {
    uint32_t key, stored;
  } cases[] = {{0, 0x10000000}, {5, 0x10000005}, {0x20000000, 0x20000000}, {0x30000000, 0x30000000}};
  for (const Case& c : cases) {
    Manager::Handle h = m.CreateModelInstance(&ids[0], c.key, 0);
    EXPECT_EQ(m.GetSortKey(h), c.stored) << c.key;
    m.SetSortKey(h, c.key);
    EXPECT_EQ(m.GetSortKey(h), c.stored) << c.key;
    m.ReleaseModelInstance(h);
  }
  // The entry value brings its own layer, which wins over the instance key's 0x20000000.
  EXPECT_EQ(Manager::NodeKey(0x10000001u, 0, 0x20000000u), 0x10000001u);
}

// Bit 2 is the value 4. 386 lacks it, so at alpha 0.5 its low two bits are cleared, giving 384;
// 1660 has it, so they are set, giving 1663. Alpha 0 and 0.9995 lie outside the translucent range
// and leave the mask alone.
TEST_F(ModelManagerTest, TranslucentInstancesChangeTheMeshPassMask) {
  struct Case {
    uint32_t mask;
    float alpha;
    uint32_t expected;
  } cases[] = {{386, 1.0f, 386}, {386, 0.5f, 384}, {1660, 0.5f, 1663}, {386, 0.0f, 386}, {386, 0.9995f, 386}};
  for (const Case& c : cases) EXPECT_EQ(Manager::AdjustMaskForAlpha(c.mask, c.alpha), c.expected) << c.mask;
  // Alpha 0 draws nothing; hidden draws nothing.
  Manager::Handle a = m.CreateModelInstance(&ids[1], 0, 0);
  Manager::Handle b = m.CreateModelInstance(&ids[2], 0, 0);
  m.SetAlpha(a, 0.0f);
  m.SetHidden(b, true);
  HandOver(1);
  m.Draw(All());
  EXPECT_TRUE(gDrawn.empty());
}

TEST_F(ModelManagerTest, DrawListIsSortedByDrawOrderAndLayerOneRunsItBackwards) {
  const int32_t orders[] = {5, -3, 0, 5};
  for (int i = 0; i < 4; ++i) m.CreateModelInstance(&ids[i], 0, orders[i]);
  HandOver(1);
  m.Draw(All());
  // Order values -3, 0, 5, 5 belong to models 1, 2, 0, 3; the two equal values keep their creation
  // order.
  EXPECT_EQ(gDrawn, (std::vector<int>{1, 2, 0, 3}));
  gDrawn.clear();
  m.Draw(All(0x10000000));
  // The backward walk reverses ties as well, so 3 now comes before 0.
  EXPECT_EQ(gDrawn, (std::vector<int>{3, 0, 2, 1}));
  // A group the meshes do not have draws nothing.
  gDrawn.clear();
  Manager::DrawRequest other = All();
  other.groupMask = 2;
  m.Draw(other);
  EXPECT_TRUE(gDrawn.empty());
}

// The instance parameter is the draw-order value given at creation, hence the 7 read back before
// anything else is set.
TEST_F(ModelManagerTest, ValuesReachTheDrawnCopyWithTheirFrame) {
  Manager::Handle h = m.CreateModelInstance(&ids[0], 0, 7);
  HandOver(1);
  m.SetInstanceParam(h, 9);  // set in frame 2
  EXPECT_EQ(m.GetDrawnInstanceParam(h), 7);
  EXPECT_EQ(m.GetInstanceParam(h), 9);
  HandOver(2);
  EXPECT_EQ(m.GetDrawnInstanceParam(h), 9);
  // Shown again twice: one re-pose request.
  m.SetHidden(h, true);
  // The change from hidden to shown asks for the re-pose; the next call finds the instance already
  // shown and asks for nothing.
  m.SetHidden(h, false);
  m.SetHidden(h, false);
  EXPECT_EQ(gReposes, 1);
}

TEST_F(ModelManagerTest, ARetiredInstanceIsDrawnUntilItsFrameIsDrawn) {
  Manager::Handle h = m.CreateModelInstance(&ids[0], 0, 0);
  // Must be set before retiring, since the retirement is tied to the current update frame: drawn
  // frame 9 is too early, 10 is enough. The live count drops at once, but the record may be
  // released only after that frame is drawn.
  m.SetUpdateFrame(10);
  m.RetireModelInstance(h);
  m.RetireModelInstance(h);  // twice: nothing more
  EXPECT_EQ(m.GetInstanceCount(), 0u);
  m.SetDrawnFrame(9);
  EXPECT_FALSE(m.IsRetireDrawn(h));
  m.SetDrawnFrame(10);
  EXPECT_TRUE(m.IsRetireDrawn(h));
  m.ReleaseModelInstance(h);
  EXPECT_EQ(m.GetSortKey(h), 0u);  // a released handle is no object
}

TEST_F(ModelManagerTest, LightSetsKeepTheirMembersSortedAndFootPointsStopAtSix) {
  Manager::Handle ls = m.CreateLightSet(3);
  ASSERT_NE(ls, 0u);
  // Light-set handles are the record address plus 2, so this also checks that records lie on
  // 16-byte boundaries.
  EXPECT_EQ(ls & 15, 2u);
  const Manager::LightSetData* d = m.GetLightSetData(ls);
  EXPECT_EQ(d->range, 100.0f);
  EXPECT_EQ(d->direction[1], -1.0f);
  EXPECT_EQ(d->main.mode, 4);
  EXPECT_EQ(d->main.values[0], 200.0f);
  EXPECT_EQ(d->secondDepth, 50.0f);
  Manager::Handle a = m.CreateModelInstance(&ids[4], 0, 2);
  Manager::Handle b = m.CreateModelInstance(&ids[5], 0, 1);
  // Never attached, so it must not show up in the light set's draw even though its draw order is
  // the lowest.
  m.CreateModelInstance(&ids[6], 0, 0);
  m.AttachToLightSet(ls, a);
  m.AttachToLightSet(ls, b);
  EXPECT_EQ(m.GetInstanceLightSet(a), ls);
  EXPECT_EQ(m.GetLightSetMemberCount(ls), 2u);
  float points[8][3] = {};
  m.SetLightSetPoints(ls, 8, points, points);
  EXPECT_EQ(m.GetLightSetData(ls)->footPointCount, 6u);
  HandOver(1);
  EXPECT_EQ(m.GetDrawnLightSetMemberCount(ls), 2u);
  m.DrawLightSet(ls, All());
  // Model 5 has order 1 and model 4 order 2, so the members come out by draw order, not in the
  // order they were attached.
  EXPECT_EQ(gDrawn, (std::vector<int>{5, 4}));
  m.DetachFromLightSet(ls, a);
  EXPECT_EQ(m.GetInstanceLightSet(a), 0u);
  EXPECT_EQ(m.GetLightSetMemberCount(ls), 1u);
}

TEST_F(ModelManagerTest, AnExhaustedPoolGivesNoObject) {
  std::vector<Manager::Handle> made;
  for (int i = 0; i < 9; ++i) made.push_back(m.CreateModelInstance(&ids[0], 0, 0));
  EXPECT_NE(made[7], 0u);
  EXPECT_EQ(made[8], 0u);
  m.SetAlpha(0, 0.5f);  // no object: nothing happens
  EXPECT_EQ(m.GetInstanceData(0), nullptr);
  for (int i = 0; i < 5; ++i) m.CreateLightSet(0);
  EXPECT_EQ(m.GetLightSetCount(), 4u);
  // Releasing returns the slot to the pool, so the next creation succeeds again.
  m.ReleaseModelInstance(made[0]);
  EXPECT_NE(m.CreateModelInstance(&ids[0], 0, 0), 0u);
}

}  // namespace

// Node queries over fake models: model k's first mesh is k (model 2 has
// none), its meshes are k and k + 100, mesh k hangs on node 10 x k, and a
// node n exists when n is 10 or 30, its matrix a move by (n, 0, 0).
ModelDrawHooks NodeHooks() {
  ModelDrawHooks h = FakeHooks();
  h.findMesh = [](void* model, uint32_t, const void*) -> int32_t {
    const int k = *static_cast<int*>(model);
    return k == 2 ? -1 : k;
  };
  h.forEachMesh = [](void* model, uint32_t, const void*, void (*fn)(int32_t, void*), void* c) {
    const int k = *static_cast<int*>(model);
    fn(k, c);
    fn(k + 100, c);
  };
  h.meshNode = [](void*, int32_t mesh) { return 10 * mesh; };
  h.findNode = [](void*, const char* name) { return name[0] == 'm' ? int32_t{30} : int32_t{-1}; };
  h.nodeMatrix = [](void*, int32_t node, Matrix4* out) {
    if (node != 10 && node != 30) return false;
    MtxTranslation(out, float(node), 0.0f, 0.0f);
    return true;
  };
  return h;
}

TEST_F(ModelManagerTest, NodeQueriesFindTheFirstMeshAndPlaceItsNodeByTheDrawnMatrix) {
  SetModelDrawHooks(NodeHooks());
  Manager::Handle h[4];
  // Draw order i puts the list in index order, so the search has to pass over the first three
  // before it reaches h[3].
  for (int i = 0; i < 4; ++i) h[i] = m.CreateModelInstance(&ids[i], 0, i);
  m.SetAlpha(h[0], 0.0f);  // alpha 0, hidden and meshless instances are passed over
  m.SetHidden(h[1], true);
  Matrix4 twice, moved;
  MtxScaling(&twice, 2.0f, 2.0f, 2.0f);
  m.SetMatrix(h[3], twice);
  HandOver(1);
  MtxTranslation(&moved, 0.0f, 5.0f, 0.0f);
  m.SetMatrix(h[3], moved);  // not handed over yet

  Manager::Handle found = 0;
  int32_t mesh = -1;
  ASSERT_TRUE(m.FindFirstInstance(&found, &mesh, All()));
  EXPECT_EQ(found, h[3]);
  EXPECT_EQ(mesh, 3);
  EXPECT_EQ(m.GetInstanceMeshNode(found, mesh), 30);
  EXPECT_EQ(m.FindInstanceNode(found, "mirror"), 30);
  EXPECT_EQ(m.FindInstanceNode(found, "other"), -1);
  // The node's matrix first, then the drawn instance matrix.
  Matrix4 world;
  ASSERT_TRUE(m.GetDrawnNodeWorldMatrix(found, 30, &world));
  // The node's move by 30 is scaled by 2 to give 60; multiplying the other way round would leave
  // 30.
  EXPECT_FLOAT_EQ(world.m[3][0], 60.0f);
  // Would be 5 if the work-side matrix had been used instead of the drawn one.
  EXPECT_FLOAT_EQ(world.m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(world.m[1][1], 2.0f);
  for (int32_t missing : {-1, 20}) EXPECT_FALSE(m.GetDrawnNodeWorldMatrix(found, missing, &world)) << missing;
  EXPECT_FALSE(m.GetDrawnNodeWorldMatrix(0, 30, &world));

  // A group the meshes lack finds nothing.
  Manager::DrawRequest other = All();
  other.groupMask = 2;
  EXPECT_FALSE(m.FindFirstInstance(&found, &mesh, other));
  // A failed search overwrites the earlier result, so callers cannot keep a stale handle or mesh.
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(mesh, -1);

  // Every mesh of every shown instance (alpha 0 included, as ForEachInstance).
  std::vector<std::pair<Manager::Handle, int32_t>> seen;
  m.ForEachInstanceMesh(
      All(),
      [](Manager::Handle i, int32_t k, void* c) {
        static_cast<std::vector<std::pair<Manager::Handle, int32_t>>*>(c)->push_back({i, k});
      },
      &seen);
  // h[1] is missing because it is hidden. h[2] appears because the fake forEachMesh reports meshes
  // for model 2, although its findMesh answers -1.
  const std::vector<std::pair<Manager::Handle, int32_t>> expected = {{h[0], 0},   {h[0], 100}, {h[2], 2},
                                                                     {h[2], 102}, {h[3], 3},   {h[3], 103}};
  EXPECT_EQ(seen, expected);

  // Without the hooks no instance has meshes or nodes.
  SetModelDrawHooks(FakeHooks());
  EXPECT_FALSE(m.FindFirstInstance(&found, &mesh, All()));
  EXPECT_EQ(m.GetInstanceMeshNode(h[3], 3), -1);
  EXPECT_EQ(m.FindInstanceNode(h[3], "mirror"), -1);
  EXPECT_FALSE(m.GetDrawnNodeWorldMatrix(h[3], 30, &world));
  EXPECT_EQ(m.GetInstanceMeshTexture(h[3], 3), nullptr);
}
