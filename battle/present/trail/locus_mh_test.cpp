#include <gtest/gtest.h>

#include "battle/present/trail/locus.h"
#include "battle/present/trail/locus_sl.h"
#include "battle/present/trail/locus_test_model.h"

namespace BTL {
namespace {

using Manager = KW::CRenderModelManager;
using test::FakeModel;
using tools::TrailPointDesc;

FakeModel Blade(int32_t key) {
  FakeModel m;
  m.Node(key, {TrailPointDesc{0, 0, 0, 0xFF808080, 0.0f}, TrailPointDesc{0, 1, 0, 0x80FF4020, 1.0f}});
  return m;
}

// The node's entry value of every model the manager draws (its track key is
// the fake model's material key).
uint32_t gEntryValue = 0;

// Instances of fake models in a manager of the test's own, whose node keys
// come from the fake models.
struct LocusMHTest : ::testing::Test {
  test::TrailWorld world;
  Manager manager;
  Matrix4 owner{};
  LocusMHTest() {
    MtxIdentity(&owner);
    EXPECT_TRUE(manager.Init(0, 8, 4));
    ModelDrawHooks h;
    h.nodeKeyValues = [](void* model, int32_t, uint32_t* entry, uint32_t* track) {
      *entry = gEntryValue;
      *track = static_cast<const FakeModel*>(model)->materialKey;
    };
    SetModelDrawHooks(h);
  }
  ~LocusMHTest() override {
    SetModelDrawHooks(ModelDrawHooks{});
    gEntryValue = 0;
  }
  Manager::Handle Instance(FakeModel* m, uint32_t renderKey = 0) {
    return manager.CreateModelInstance(m, renderKey, 0);
  }
};

// Two instances of one model are two models to the handle twin: the first
// added gives the trail, and removing one instance removes its trails only.
TEST_F(LocusMHTest, InstancesOfOneModelAreToldApartByTheirHandles) {
  FakeModel blade = Blade(7);
  const Manager::Handle a = Instance(&blade), b = Instance(&blade);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  CLocusMHMulti set;
  set.Init(&owner, &manager);
  set.AddModel(b);
  set.AddModel(a);
  set.AddModel(b);
  EXPECT_EQ(set.GetModelCount(), 2);
  EXPECT_EQ(set.FindModelWithNode(7), b);
  EXPECT_EQ(set.FindModelWithNode(8), 0u);
  const uint32_t first = set.AddTrail(7);
  ASSERT_NE(first, 0u);
  CLocusMH* t = set.FindTrail(first);
  EXPECT_EQ(t->GetHandle(), b);
  EXPECT_EQ(t->GetModel(), &blade);  // resolved through the manager
  set.RemoveModel(a);
  EXPECT_EQ(set.FindTrail(first), t);  // the same model, another handle
  set.RemoveModel(b);
  EXPECT_TRUE(set.Entries().empty());
  EXPECT_EQ(set.AddTrail(7), 0u);
  set.Clear();
}

// The draw queue comes from the instance's key of the node: 5 when its bits
// 12-15 are 4, chosen from the node's value, then the material's track
// key, then the instance's render key.
TEST_F(LocusMHTest, TheDrawQueueFollowsTheInstancesNodeKey) {
  struct Case {
    uint32_t entry, track, renderKey;
    int queue;
  } cases[] = {
      {0, 0, 0x10004000u, 5},        // from the instance
      {0, 0x5000u, 0x10004000u, 4},  // the track key's nibble first
      {0x4000u, 0x5000u, 0, 5},      // the node's value before both
      {0, 0x4000u, 0, 5},           {0, 0, 0x10005000u, 4},
  };
  for (const Case& c : cases) {
    FakeModel blade = Blade(7);
    blade.materialKey = c.track;
    gEntryValue = c.entry;
    const Manager::Handle h = Instance(&blade, c.renderKey);
    CLocusMH trail;
    ASSERT_TRUE(trail.Init(&owner, h, 7, &manager));
    EXPECT_EQ(trail.GetDrawQueue(), c.queue) << c.entry << " " << c.track << " " << c.renderKey;
    // The pointer trail of the same model looks at the material alone.
    CLocus plain;
    ASSERT_TRUE(plain.Init(&owner, &blade, 7));
    EXPECT_EQ(plain.GetDrawQueue(), ((c.track >> 12) & 0xF) == 4 ? 5 : 4);
    manager.ReleaseModelInstance(h);
  }
  // A handle the manager does not know makes no trail.
  CLocusMH none;
  EXPECT_FALSE(none.Init(&owner, 0, 7, &manager));
}

// The slash-trail collection over handles: one member per owner, attached
// twice or not, and detaching the last handle of an owner drops its member.
TEST_F(LocusMHTest, TheSlashCollectionKeepsOneMemberPerOwner) {
  FakeModel blade = Blade(7);
  const Manager::Handle a = Instance(&blade), b = Instance(&blade);
  Matrix4 other{};
  MtxIdentity(&other);
  CLocusMHSLEx ex;
  ex.Init(&manager);
  ex.Attach(a, &owner);
  ex.Attach(a, &owner);
  ex.Attach(b, &owner);
  ex.Attach(b, &other);
  ASSERT_EQ(ex.Members().size(), 2u);
  EXPECT_EQ(ex.Members()[0]->GetModelCount(), 2);
  EXPECT_TRUE(ex.Members()[0]->HasModel(a));
  EXPECT_EQ(ex.Members()[0]->Trails().GetManager(), &manager);
  ex.Detach(b, &other);
  EXPECT_EQ(ex.Members().size(), 1u);
  ex.Detach(a, &owner);
  ex.Detach(b, &owner);
  EXPECT_TRUE(ex.Members().empty());
}

}  // namespace
}  // namespace BTL
