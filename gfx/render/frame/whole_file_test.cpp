#include "gfx/render/frame/whole_file.h"

#include <gtest/gtest.h>

#include "engine/file/file_test_util.h"
#include "engine/memory.h"

namespace {

TEST(WholeFile, ReadWholeOrLeftEmpty) {
  engine::file::SimDevice sim;
  sim.folder.Write("lib_data/a.dat", tools::Bytes{1, 2, 3, 4, 5});
  sim.folder.Write("lib_data/empty.dat", tools::Bytes{});
  WholeFile f;
  ASSERT_TRUE(LoadWholeFile(&f, "sim:/lib_data/a.dat").ok());
  EXPECT_EQ(f.size(), 5u);
  EXPECT_EQ(f.data()[4], 5);
  // A missing file empties the holder and names the path.
  base::Status missing = LoadWholeFile(&f, "sim:/lib_data/none.dat");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().file, "sim:/lib_data/none.dat");
  EXPECT_TRUE(f.empty());
  // An empty file is a file for the ordinary loader, nothing for the main heap's.
  EXPECT_TRUE(LoadWholeFile(&f, "sim:/lib_data/empty.dat").ok());
  EXPECT_FALSE(f.empty());
  EXPECT_EQ(f.size(), 0u);
  MainHeapInit();
  EXPECT_FALSE(LoadWholeFileToMainHeap(&f, "sim:/lib_data/empty.dat").ok());
  EXPECT_TRUE(f.empty());
  ASSERT_TRUE(LoadWholeFileToMainHeap(&f, "sim:/lib_data/a.dat").ok());
  EXPECT_TRUE(f.fromMainHeap());
  EXPECT_EQ(f.data()[0], 1);
  WholeFile moved = std::move(f);
  EXPECT_TRUE(f.empty());
  EXPECT_EQ(moved.size(), 5u);
}

}  // namespace
