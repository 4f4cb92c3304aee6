/*
 * Checks that the load order fixes the indices and that failed loads still take one. It runs on
 * the process-wide set, so it clears the set at the start and again at the end.
 */
#include "ui/window/window_resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowResources, LoadOrderAndFailedLoadsKeepTheirIndex) {
  WindowResourceSet& set = GetWindowResourceSet();
  set.Clear();
  // Nothing is mounted: every load fails and keeps its index.
  LoadWindowResources();
  ASSERT_EQ(set.GetCount(WindowResourceSet::kModelData), 29);
  ASSERT_EQ(set.GetCount(WindowResourceSet::kTextureDictionary), 1);
  // Kind 2 is neither textures nor models, so the count is 0 and Add below answers -1.
  EXPECT_EQ(set.GetCount(2), 0);
  EXPECT_EQ(set.GetPath(WindowResourceSet::kModelData, 0), "sim:/UI/WindowFukidashi00.dat");
  EXPECT_EQ(set.GetPath(WindowResourceSet::kModelData, 4), "sim:/UI/WindowFukidashi10.dat");
  EXPECT_EQ(set.GetPath(WindowResourceSet::kModelData, 12), "sim:/UI/EB00.dat");
  EXPECT_EQ(set.GetPath(WindowResourceSet::kModelData, 26), "sim:/UI/EB14.dat");
  EXPECT_EQ(set.GetPath(WindowResourceSet::kModelData, 28), "sim:/UI/MenuParticle4.dat");
  EXPECT_EQ(set.GetPath(WindowResourceSet::kTextureDictionary, 0), "sim:/UI/WindowFukidashiTexture.txm");
  for (int i = 0; i < 29; ++i) {
    EXPECT_TRUE(set.IsModelIndexValid(i));
    EXPECT_EQ(set.GetModelData(i), nullptr) << i;
  }
  EXPECT_EQ(set.GetTextureDictionary(0), nullptr);
  // One below the range, the first index past the end, and one far outside.
  for (int i : {-1, 29, 1000}) {
    EXPECT_FALSE(set.IsModelIndexValid(i));
    EXPECT_EQ(set.GetModelData(i), nullptr);
    EXPECT_EQ(set.GetPath(WindowResourceSet::kModelData, i), "");
  }
  EXPECT_FALSE(set.IsTextureIndexValid(1));
  EXPECT_EQ(set.Add(2, "a", "b"), -1);
  // Indices 0 to 28 are taken, so the next entry gets 29 although its load fails too.
  EXPECT_EQ(set.Add(WindowResourceSet::kModelData, "sim:/none.dat", "sim:/none.dav"), 29);
  // Clearing the models must leave the texture list as it was.
  set.ClearKind(WindowResourceSet::kModelData);
  EXPECT_EQ(set.GetCount(WindowResourceSet::kModelData), 0);
  EXPECT_EQ(set.GetCount(WindowResourceSet::kTextureDictionary), 1);
  set.Clear();
  EXPECT_EQ(set.GetCount(WindowResourceSet::kTextureDictionary), 0);
}

}  // namespace
