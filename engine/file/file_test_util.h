// Test helpers of the file system's tests: a scratch data folder and the
// file system started with "sim:" mounted on it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/file/file_request.h"
#include "tools/writer_util.h"

namespace engine::file {

// A folder under the system's temporary folder, removed with everything in
// it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "kwfileXXXXXX").string();
    char* made = mkdtemp(t.data());
    EXPECT_NE(made, nullptr);
    root_ = t + "/";
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + rel; }
  void Write(const std::string& rel, const tools::Bytes& bytes) const {
    std::filesystem::path p(root_ + rel);
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(tools::WriteFileBytes(p.string(), bytes));
  }
  void WriteText(const std::string& rel, const std::string& text) const {
    Write(rel, tools::Bytes(text.begin(), text.end()));
  }

 private:
  std::string root_;
};

// Bytes 0, 1, 2, ... (mod 251) so that every offset is recognisable.
inline tools::Bytes Pattern(size_t n, uint8_t seed = 0) {
  tools::Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i + seed) % 251);
  return b;
}

// The request worker and file system, with "sim:" on a scratch folder.
class SimDevice {
 public:
  SimDevice() {
    VX::File::Initialize();
    EXPECT_EQ(VX::File::Mount("sim:", folder.root().c_str()), 0);
  }
  ~SimDevice() { VX::File::Finalize(); }
  ScratchFolder folder;
};

}  // namespace engine::file
