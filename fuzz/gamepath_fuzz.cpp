// Arbitrary text as a game path: archive resolution against mounted archives,
// the driver's host path building (which must never leave the mount's root
// folder), and the device-prefix helpers.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/file/file_request.h"
#include "engine/file/fps4.h"
#include "engine/file/sim_file.h"
#include "tools/fps4_writer.h"

namespace {

// Byte length of map.svo, set once at start-up as the upper bound for entries resolved in that
// archive.
uint64_t gMapSize = 0;

tools::Fps4Entry Entry(const char* name, size_t n) {
  tools::Fps4Entry e;
  e.name = name;
  e.data.assign(n, 0x5A);
  return e;
}

// True when the '/'-separated path, read from its start, never climbs above
// `depth` leading parts.
bool Below(const std::string& path, int depth) {
  // Empty and "." parts leave the level alone, and the depth is tested only at a "..". With depth
  // 2, /r/oot/a/../b counts 1, 2, 3, 2, 3 and passes, while /r/oot/../x drops to 1 and fails.
  int level = 0;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (--level < depth) return false;
    } else if (!part.empty() && part != ".") {
      ++level;
    }
    i = j + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = (std::filesystem::temp_directory_path() / "kwgamepathXXXXXX").string();
  // mkdtemp replaces the X's in place, so dir names the new folder from here on.
  if (!mkdtemp(dir.data())) std::abort();
  tools::Fps4Options o;
  o.sorted = true;
  tools::Bytes map = tools::WriteFps4({Entry("mapobject.dat", 100), Entry("a", 1), Entry("z.bin", 300)}, o).pack;
  gMapSize = map.size();
  o.offsetUnits = true;
  tools::Bytes ui = tools::WriteFps4({Entry("font.dat", 50)}, o).pack;
  if (!tools::WriteFileBytes(dir + "/map.svo", map) || !tools::WriteFileBytes(dir + "/UI.svo", ui)) std::abort();
  VX::File::Initialize();
  if (VX::File::Mount("sim:", (dir + "/").c_str()) != 0) std::abort();
  if (GetArchiveTable()->Mount("sim:", "map", "sim:/map.svo") != 1) std::abort();
  if (GetArchiveTable()->Mount("sim:", "UI", "sim:/UI.svo") != 1) std::abort();
  // Done only after both mounts have succeeded; the inputs then run with the archive files already
  // deleted.
  std::filesystem::remove_all(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const char* p = path.c_str();  // up to the first zero byte

  ArchiveEntry e;
  if (GetArchiveTable()->Resolve(p, &e)) {
    // gMapSize says nothing about UI.svo, so entries found there are not range-checked.
    if (std::strcmp(e.path, "sim:/map.svo") == 0 && e.ByteOffset() + e.size > gMapSize) std::abort();
  }

  VX::File::DriverWin driver;
  driver.Setup(nullptr, "sim", "/r/oot/");
  char host[VX::File::kPathMax];
  if (driver.BuildPath(p, host)) {
    // The six characters leave out the root's closing slash; the depth of 2 below stands for the
    // parts r and oot.
    if (std::strlen(host) > VX::File::kPathMax - 1 || std::strncmp(host, "/r/oot", 6) != 0) std::abort();
    if (!Below(host, 2)) std::abort();
  }

  char device[16];
  if (const char* rest = SplitDevicePrefix(p, device, sizeof device)) {
    // The rest may be empty, pointing at the terminator, and the device text may fill at most 14
    // of the 16 bytes.
    if (rest < p || rest > p + std::strlen(p) || std::strlen(device) >= sizeof device - 1) std::abort();
  }

  // The input size picks both the slack and the flag: 5 bytes give one spare byte and true, 6 give
  // two and false.
  std::vector<char> buffer(std::strlen(p) + 1 + (size % 4));
  std::memcpy(buffer.data(), p, std::strlen(p) + 1);
  if (SimPathToNative(buffer.data(), buffer.size(), (size & 1) != 0) && std::strlen(buffer.data()) >= buffer.size())
    std::abort();
  return 0;
}
