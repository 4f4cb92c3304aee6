#include "tools/chara_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file/fps4.h"

namespace {

// The symbol model file as the world map's cache reads it: its index (the
// first 16384 bytes) names every model, and each entry's bytes are the
// member pack given, found through the index in the whole file.
TEST(SymbolModelPack, IndexInTheFirstBlockNamesEachModelsPack) {
  const tools::Bytes a(300, 0xA1), b = tools::WriteCharaPack({});
  tools::Bytes file = tools::WriteSymbolModelPack({{"ENEMY_A", a}, {"ENEMY_B", b}});
  ASSERT_FALSE(file.empty());
  tools::Bytes index(file.begin(), file.begin() + std::min<size_t>(file.size(), tools::kSymbolModelIndexSize));
  FPS4Reader r;
  r.Open(index.data(), index.size(), true);
  ASSERT_TRUE(r.valid);
  ASSERT_TRUE(r.HasEntry(0) && r.HasEntry(1));
  EXPECT_FALSE(r.HasEntry(2));
  const tools::Bytes* want[2] = {&a, &b};
  const char* names[2] = {"ENEMY_A", "ENEMY_B"};
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_STREQ(r.GetEntryName(i), names[i]);
    const uint64_t at = r.GetEntryOffset(i);
    ASSERT_EQ(r.GetEntrySize(i), want[i]->size());
    ASSERT_LE(at + want[i]->size(), file.size());
    EXPECT_EQ(0, std::memcmp(file.data() + at, want[i]->data(), want[i]->size())) << names[i];
  }
}

// Packs with models the game could never find are refused rather than
// written: so many that the header block outgrows the index the game
// reads, or a name the pack would not keep as given.
TEST(SymbolModelPack, ModelsTheGameCouldNotFindAreRefused) {
  std::vector<tools::NamedBytes> models;
  for (int i = 0; models.size() < 2000; ++i)
    models.push_back({"SYMBOL_MODEL_" + std::to_string(i), tools::Bytes(4, 1)});
  EXPECT_TRUE(tools::WriteSymbolModelPack(models).empty());
  models.resize(8);
  EXPECT_FALSE(tools::WriteSymbolModelPack(models).empty());
  for (const char* name : {"enemy_b", "Enemy", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", ""}) {
    std::vector<tools::NamedBytes> one = {{"ENEMY_A", tools::Bytes(4, 1)}, {name, tools::Bytes(4, 1)}};
    EXPECT_TRUE(tools::WriteSymbolModelPack(one).empty()) << name;
  }
  EXPECT_FALSE(tools::WriteSymbolModelPack({{"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", tools::Bytes(4, 1)}}).empty());
}

}  // namespace
