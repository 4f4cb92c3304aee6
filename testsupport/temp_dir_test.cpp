/*
 * Checks who owns a temporary folder by looking at the disk while the guards live and again once
 * they are gone. Each test keeps a copy of the root path outside an inner scope, because the guard
 * can no longer be asked after the scope has ended.
 */
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

TEST(TempDir, HoldsWrittenFilesAndGoesWithItsLastOwner) {
  std::string root;
  {
    TempDir first("kw_support_");
    root = first.root();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), '/');
    EXPECT_TRUE(first.WriteText("Data64/sub/a.txt", "text"));
    EXPECT_TRUE(first.Write("b.bin", {1, 2, 3}));
    EXPECT_EQ(ReadText(first.Path("Data64/sub/a.txt")), "text");
    EXPECT_EQ(ReadBytes(first.Path("b.bin")), (std::vector<uint8_t>{1, 2, 3}));

    // The move must hand over the folder without removing it, so the file written before is still
    // there under the new owner.
    TempDir second = std::move(first);
    EXPECT_TRUE(first.root().empty());
    EXPECT_EQ(second.root(), root);
    EXPECT_TRUE(fs::exists(root + "b.bin"));
  }
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(ReadText(root + "b.bin"), "");
}

TEST(DataFolder, IsCurrentWhileItsGuardLives) {
  const fs::path before = fs::current_path();
  std::string root;
  {
    DataFolder data("kw_support_data_");
    root = data.root();
    EXPECT_TRUE(data.Write("common.svo", {7}));
    ASSERT_TRUE(data.MakeCurrent());
    // The relative path resolves only because the working folder is now the game folder.
    EXPECT_EQ(ReadBytes("Data64/common.svo"), std::vector<uint8_t>{7});
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
}  // namespace testsupport
