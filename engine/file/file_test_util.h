// Test helpers of the file system's tests: a scratch data folder and the
// file system started with "sim:" mounted on it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/file/file_request.h"
#include "testsupport/temp_dir.h"
#include "tools/writer_util.h"

namespace engine::file {

// A folder under the system's temporary folder, removed with everything in
// it at the end.
using ScratchFolder = testsupport::TempDir;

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
  ScratchFolder folder{"kwfile"};
};

}  // namespace engine::file
