/*
 * Ticks slash trail sets with chosen times and checks what their trails then hold: strength,
 * hidden flag, maximum age and sample count. Small SL sets are written to bytes in memory and
 * bound to a set that has a fake model with the matching node. Trails are built on the first tick
 * after binding and looked up through the set's entries, so a test ticks before it asks for one.
 * The last test goes through a collection with two owners.
 */
#include "battle/present/trail/locus_sl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/present/trail/locus_test_model.h"
#include "tools/btl_pack_writer.h"

namespace BTL {
namespace {

using test::FakeModel;
using tools::SlWindow;
using tools::TrailPointDesc;

FakeModel Blade(int32_t key) {
  FakeModel m;
  m.Node(key, {TrailPointDesc{0, 0, 0, 0xFFFFFFFF, 0.0f}, TrailPointDesc{0, 1, 0, 0xFFFFFFFF, 1.0f}});
  return m;
}

tools::Bytes SlSet(const std::vector<tools::BtlRec>& records) {
  return tools::WriteBtlSet("Z5BTSL  ", tools::BtlShape::kPlain, records);
}

// In order: length 10, start 5, full strength from 8 to 12, end 20, no cut, 16 subdivisions.
const SlWindow kWindow{10, 5, 8, 12, 20, 0, 16};

struct SlashTest : ::testing::Test {
  test::TrailWorld world;
  Matrix4 owner{};
  SlashTest() { MtxIdentity(&owner); }
  static CLocus* TrailOf(CLocusSL& s, size_t i) { return s.Trails().FindTrail(s.Entries()[i].id); }
};

TEST_F(SlashTest, WindowRampsAndHidesItsTrail) {
  FakeModel m = Blade(3);
  tools::Bytes set = SlSet({tools::SlRecord(0, 3, {kWindow})});
  CLocusSL s;
  s.Init(&owner);
  s.AddModel(&m);
  s.SetSlashSet(set.data());
  s.Tick(0);
  ASSERT_EQ(s.Entries().size(), 1u);
  CLocus* t = TrailOf(s, 0);
  EXPECT_EQ(t->GetMaxAge(), 10);
  EXPECT_EQ(t->GetSubdivisions(), 16u);
  EXPECT_EQ(t->GetSampleCount(), 0);  // before the window: hidden
  // On the way up (6.5 - 5) / (8 - 5) = 0.5; at 16 the way down gives 1 - (16 - 12) / (20 - 12) =
  // 0.5.
  s.Tick(6.5f);
  EXPECT_FLOAT_EQ(t->GetIntensity(), 0.5f);
  EXPECT_EQ(t->GetSampleCount(), 1);
  s.Tick(10);
  EXPECT_FLOAT_EQ(t->GetIntensity(), 1.0f);
  s.Tick(16);
  EXPECT_FLOAT_EQ(t->GetIntensity(), 0.5f);
  s.Tick(21);
  EXPECT_EQ(t->GetHidden(), 1);
  EXPECT_FLOAT_EQ(t->GetIntensity(), 0.0f);
  // Ten ticks match the maximum age of 10, enough for the samples to run out. The entry is still
  // active, so t stays valid without any.
  for (int f = 0; f < 10; ++f) s.Tick(22.0f + float(f));
  EXPECT_EQ(t->GetSampleCount(), 0);
}

TEST_F(SlashTest, CutAndHiddenStopSamplingWhileTheRampGoesOn) {
  FakeModel m = Blade(3);
  SlWindow cut = kWindow;
  cut.cut = 15;
  tools::Bytes set = SlSet({tools::SlRecord(0, 3, {cut})});
  CLocusSL s;
  s.Init(&owner);
  s.AddModel(&m);
  s.SetSlashSet(set.data());
  for (float t = 5; t <= 15; t += 1) s.Tick(t);
  CLocus* trail = TrailOf(s, 0);
  const int before = trail->GetSampleCount();
  EXPECT_GT(before, 0);
  s.Tick(15.5f);
  EXPECT_EQ(trail->GetHidden(), 1);
  // The fall still runs to the window's end at 20, not to the cut: 3.5 of its 8 frames are gone.
  EXPECT_FLOAT_EQ(trail->GetIntensity(), 1.0f - 3.5f / 8.0f);
  EXPECT_LE(trail->GetSampleCount(), before);
  // The set's hidden flag inside the window, before the cut.
  CLocusSL h;
  h.Init(&owner);
  h.AddModel(&m);
  h.SetSlashSet(set.data());
  h.Tick(8);
  h.SetHidden(1);
  const int held = TrailOf(h, 0)->GetSampleCount();
  // The sample from frame 8 is still younger than the maximum age of 10, so an unchanged count
  // shows that none was added.
  h.Tick(9);
  h.Tick(13);
  EXPECT_EQ(TrailOf(h, 0)->GetSampleCount(), held);
  EXPECT_FLOAT_EQ(TrailOf(h, 0)->GetIntensity(), 1.0f - 1.0f / 8.0f);
  s.Clear();
  h.Clear();
}

TEST_F(SlashTest, WindowsMakeTrailsAndBadWindowsAreContained) {
  FakeModel m = Blade(3);
  SlWindow late{10, 30, 32, 34, 40, 0, 8};
  SlWindow bad = kWindow;
  bad.start = std::numeric_limits<float>::quiet_NaN();
  // Length and subdivisions are taken even from a window that is not finite: 1e30 saturates to the
  // largest int and -5 becomes 0.
  bad.length = 1e30f;
  bad.subdivisions = -5;
  tools::BtlRec two = tools::SlRecord(0, 3, {kWindow, late});
  tools::BtlRec broken = tools::SlRecord(1, 3, {bad});
  tools::BtlRec overlong = tools::SlRecord(2, 3, {kWindow});
  overlong.U32(28, 1000);                                     // claims more windows than it holds
  tools::BtlRec missing = tools::SlRecord(3, 99, {kWindow});  // no model has node 99
  tools::Bytes set = SlSet({two, broken, overlong, missing});
  CLocusSL s;
  s.Init(&owner);
  s.AddModel(&m);
  s.SetSlashSet(set.data());
  s.Tick(6.5f);
  // Two windows, the broken one, one of the claimed 1000 and none for node 99: 2 + 1 + 1 + 0.
  ASSERT_EQ(s.Entries().size(), 4u);
  EXPECT_EQ(TrailOf(s, 0)->GetHidden(), 0);
  EXPECT_EQ(TrailOf(s, 1)->GetHidden(), 1);
  s.Tick(31);
  EXPECT_EQ(TrailOf(s, 0)->GetHidden(), 1);
  EXPECT_EQ(TrailOf(s, 1)->GetHidden(), 0);
  CLocus* b = TrailOf(s, 2);
  EXPECT_EQ(b->GetHidden(), 1);
  EXPECT_FLOAT_EQ(b->GetIntensity(), 0.0f);
  EXPECT_EQ(b->GetMaxAge(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(b->GetSubdivisions(), 0u);
  EXPECT_EQ(SlUsableWindows(set.data() + 12 + two.bytes.size() + broken.bytes.size()), 1u);
  s.Clear();
}

TEST_F(SlashTest, SetSwitchHidesOldTrailsAndBuildsNewOnes) {
  FakeModel m = Blade(3);
  FakeModel n = Blade(4);
  tools::Bytes first = SlSet({tools::SlRecord(0, 3, {kWindow})});
  tools::Bytes second = SlSet({tools::SlRecord(0, 4, {kWindow})});
  CLocusSL s;
  s.Init(&owner);
  s.AddModel(&m);
  s.AddModel(&n);
  s.SetSlashSet(first.data());
  for (float t = 5; t < 12; t += 1) s.Tick(t);
  const uint32_t oldId = s.Entries()[0].id;
  CLocus* old = TrailOf(s, 0);
  // The same set again changes nothing.
  s.SetSlashSet(first.data());
  EXPECT_FALSE(s.RebuildNeeded());
  EXPECT_EQ(old->GetHidden(), 0);
  s.SetSlashSet(second.data());
  EXPECT_EQ(old->GetHidden(), 1);
  EXPECT_EQ(s.Entries().size(), 1u);
  EXPECT_EQ(s.Entries()[0].active, 0);
  // The rebuild appends the new entry behind the old one, whose samples have not aged out yet.
  s.Tick(12);
  ASSERT_EQ(s.Entries().size(), 2u);
  EXPECT_EQ(s.Entries()[1].key, 4);
  // These are more ticks than the maximum age of 10, so the old trail empties and its entry is
  // erased.
  for (int f = 0; f < 12; ++f) s.Tick(13);
  ASSERT_EQ(s.Entries().size(), 1u);
  EXPECT_EQ(s.Entries()[0].key, 4);
  EXPECT_EQ(s.Trails().Entries().size(), 1u);
  // A released id can be given out again, so the lookup means something only if the new trail has
  // not taken it.
  if (s.Entries()[0].id != oldId) EXPECT_EQ(s.Trails().FindTrail(oldId), nullptr);
  // Unbound: no trails are made; the old ones run out.
  s.SetSlashSet(nullptr);
  EXPECT_EQ(s.GetSlashSet(), nullptr);
  for (int f = 0; f < 40; ++f) s.Tick(13);
  EXPECT_TRUE(s.Entries().empty());
  s.Clear();
}

TEST_F(SlashTest, CollectionKeepsOneMemberPerOwner) {
  FakeModel a = Blade(3), b = Blade(3);
  Matrix4 other{};
  MtxIdentity(&other);
  tools::Bytes set = SlSet({tools::SlRecord(0, 3, {kWindow})});
  CLocusSLEx ex;
  ex.Init();
  ex.SetDrawValue(0x300003E8);
  ex.SetSlashSet(set.data());
  ex.Attach(&a, &owner);
  ex.Attach(&b, &owner);
  ASSERT_EQ(ex.Members().size(), 1u);
  EXPECT_EQ(ex.Members()[0]->GetModelCount(), 2);
  EXPECT_EQ(ex.Members()[0]->GetDrawValue(), 0x300003E8);
  EXPECT_TRUE(ex.Members()[0]->RebuildNeeded());
  ex.Attach(&a, &other);
  ASSERT_EQ(ex.Members().size(), 2u);
  ex.Tick(6);
  EXPECT_EQ(ex.Members()[0]->Entries().size(), 1u);  // first model with the key
  ex.Detach(&b, &other);                             // not listed there: nothing
  EXPECT_EQ(ex.Members().size(), 2u);
  ex.Detach(&a, &other);
  EXPECT_EQ(ex.Members().size(), 1u);
  // The trail belonged to a, the first model with the node, while b still keeps the member in the
  // collection.
  ex.Detach(&a, &owner);
  EXPECT_TRUE(ex.Members()[0]->Trails().Entries().empty());  // a's trail went with it
  ex.Detach(&b, &owner);
  EXPECT_TRUE(ex.Members().empty());
  // No member exists at this point, so the flag can reach the next one only through the value the
  // collection keeps.
  ex.SetHidden(1);
  ex.Attach(&a, &owner);
  EXPECT_EQ(ex.Members()[0]->GetHidden(), 1);
  ex.Clear();
}

}  // namespace
}  // namespace BTL
