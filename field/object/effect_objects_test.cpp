// Effect objects: only pack data builds one; handles go stale with their
// object; the iterators walk the live objects of a group.
#include "field/object/effect_objects.h"

#include <gtest/gtest.h>

#include <cstring>

#include "field/object/field_objects.h"

namespace {

struct EffectObjects : ::testing::Test {
  uint8_t pack[32] = {'F', 'P', 'S', '4'};
  EffectObjectParams params;
  void SetUp() override {
    EffectObjectReleaseAll();
    InitEffectParams(&params);
  }
  void TearDown() override { EffectObjectReleaseAll(); }
  int Count(int32_t group) {
    int n = 0;
    EffectIterator it;
    for (EffectIteratorBegin(&it, group); !EffectIteratorAtEnd(&it); EffectIteratorNext(&it)) {
      EXPECT_NE(EffectObjectGet(EffectIteratorHandle(&it)), nullptr);
      ++n;
    }
    return n;
  }
};

TEST_F(EffectObjects, BuiltOnlyFromPacks) {
  uint64_t h = 7;
  uint8_t other[32] = {'N', 'O', 'P', 'E'};
  EXPECT_FALSE(CreateEffectFromData(&h, other, sizeof other, params, 0));
  EXPECT_EQ(h, 0u);
  EXPECT_FALSE(CreateEffectFromData(&h, pack, 8, params, 0));
  EXPECT_FALSE(CreateEffectFromData(&h, nullptr, 32, params, 0));
  params.colour[1] = 0.5f;
  ASSERT_TRUE(CreateEffectFromData(&h, pack, sizeof pack, params, 3));
  const EffectObjectRecord* r = EffectObjectGet(h);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->params.colour[1], 0.5f);
  EXPECT_EQ(r->params.world.m[3][3], 1.0f);
  EXPECT_EQ(EffectObjectGetState(h), 1u);
}

TEST_F(EffectObjects, HandlesGoStaleAndIteratorsWalkGroups) {
  uint64_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(CreateEffectFromData(&a, pack, sizeof pack, params, 1));
  ASSERT_TRUE(CreateEffectFromData(&b, pack, sizeof pack, params, 2));
  ASSERT_TRUE(CreateEffectFromData(&c, pack, sizeof pack, params, 2));
  EXPECT_EQ(Count(0), 3);
  EXPECT_EQ(Count(2), 2);
  EffectObjectSetGroup(b, 1);
  EXPECT_EQ(Count(1), 2);
  EffectObjectRelease(b, false);
  EXPECT_EQ(EffectObjectGet(b), nullptr);
  EXPECT_EQ(EffectObjectGetState(b), 0u);
  EXPECT_EQ(Count(0), 2);
  // The slot is reused under a new handle; the old one stays stale.
  uint64_t d = 0;
  ASSERT_TRUE(CreateEffectFromData(&d, pack, sizeof pack, params, 0));
  EXPECT_EQ(uint32_t(d), uint32_t(b));
  EXPECT_NE(d, b);
  EXPECT_EQ(EffectObjectGet(b), nullptr);
  EXPECT_EQ(EffectObjectCountLive(), 3);
}

}  // namespace
