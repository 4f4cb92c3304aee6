/*
 * Runs the loader against files and archives in a simulated device and checks the bytes, the size
 * and the diagnostics it leaves. A sink and a recording hook append to global lists, which lets a
 * test assert the exact lines printed and the order of hook calls. The fixture empties those lists
 * before a test and afterwards undoes the global state: sink, hook table and mounted archive.
 */
#include "engine/file/load_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_test_util.h"
#include "engine/file/fps4.h"
#include "engine/memory.h"
#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"

namespace {

std::vector<std::string> gLines;
void Collect(const char* text) { gLines.emplace_back(text); }

// Global because hooks and sinks are plain function pointers that cannot capture a test's locals.
std::vector<std::string> gCalls;
// Records the path as it arrives, before rewriting it, as "path#phase#user". The phase 1 record
// therefore shows what phase 0 wrote.
bool RedirectHook(char* path, size_t capacity, int phase, uint64_t user) {
  gCalls.push_back(std::string(path) + "#" + std::to_string(phase) + "#" + std::to_string(user));
  if (phase == 0) std::snprintf(path, capacity, "sim:/dlc/%s", "thing.dat");
  return true;
}
bool FailingHook(char*, size_t, int, uint64_t) { return false; }

class LoadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainHeapInit();
    gLines.clear();
    gCalls.clear();
    engine::file::SetDebugPrintSink(Collect);
  }
  void TearDown() override {
    engine::file::SetDebugPrintSink(nullptr);
    GetFileHookTable().entries.clear();
    // Runs while the fixture's device still exists, as gtest destroys the fixture after TearDown.
    GetArchiveTable()->Unmount("sim:", "common");
  }
  engine::file::SimDevice sim;
};

TEST_F(LoadFileTest, ArchiveEntryWithSpareBytes) {
  tools::Fps4Entry e;
  e.name = "table.dat";
  e.data = engine::file::Pattern(3000);
  tools::Fps4Entry next;
  next.name = "zz.dat";
  // Sorts behind "table.dat" and has a different fill, so reading from the wrong entry would show
  // in the comparison.
  next.data = tools::Bytes(64, 0xEE);
  tools::Fps4Options o;
  o.sorted = true;
  sim.folder.Write("common.svo", tools::WriteFps4({e, next}, o).pack);
  ASSERT_EQ(GetArchiveTable()->Mount("sim:", "common", "sim:/common.svo"), 1);
  uint32_t size = 0;
  auto* data = static_cast<uint8_t*>(LoadFile("common/table.dat", &size, false, false));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 3000u);
  EXPECT_EQ(tools::Bytes(data, data + size), e.data);
  std::memset(data + size, 0xAB, 1024);  // the spare room belongs to the block
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
  MemFree(data);
}

TEST_F(LoadFileTest, MissingFileLeavesSizeAlone) {
  uint32_t size = 77;
  EXPECT_EQ(LoadFile("common/none.dat", &size, false, false), nullptr);
  EXPECT_EQ(size, 77u);
  // The open answers INVALID_ARGUMENT, which the loader retries, so this line waits about 90 ms.
  // The 300-character name below fails earlier, at the path buffer, without an open.
  EXPECT_EQ(LoadFile("../outside.dat", &size, false, false), nullptr);  // refused, after a few tries
  EXPECT_EQ(LoadFile(std::string(300, 'x').c_str(), &size, false, false), nullptr);
  EXPECT_EQ(size, 77u);
}

TEST_F(LoadFileTest, UnpackedIntoTheMainHeap) {
  tools::Bytes plain = engine::file::Pattern(200000, 3);
  sim.folder.Write("common/packed.dat", tools::WriteKwzcLzma(plain));
  sim.folder.Write("common/zpacked.dat", tools::WriteKwzcZlib(plain));
  for (const char* name : {"common/packed.dat", "common/zpacked.dat"}) {
    uint32_t size = 0;
    void* data = LoadFile(name, &size, true, true);
    ASSERT_NE(data, nullptr) << name;
    EXPECT_EQ(size, plain.size());
    EXPECT_EQ(std::memcmp(data, plain.data(), plain.size()), 0);
    // Main-heap blocks start on a 4096-byte boundary, engine blocks on a 16-byte one. Each kind
    // has its own free call, as the next line and the end of the test show.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 4096, 0u);
    MainHeapFree(data);
  }
  // Unpacked but kept in the engine heap: 1024 spare bytes again.
  uint32_t size = 0;
  auto* data = static_cast<uint8_t*>(LoadFile("common/packed.dat", &size, true, false));
  ASSERT_NE(data, nullptr);
  std::memset(data + size, 0, 1024);
  MemFree(data);
}

TEST_F(LoadFileTest, DataThatDoesNotUnpackIsAFailedLoad) {
  tools::Bytes packed = tools::WriteKwzcZlib(engine::file::Pattern(5000));
  // Damages the packed data behind the header, so the size check passes and the unpacking itself
  // fails. That is why its message reports offset 0, while the two header faults report the byte
  // concerned, 3 and 12.
  packed[40] ^= 0xFF;
  sim.folder.Write("common/broken.dat", packed);
  sim.folder.WriteText("common/short.dat", "KWZ");
  uint32_t size = 5;
  tools::Bytes claim = tools::WriteKwzcZlib(engine::file::Pattern(100));
  // The header stores the unpacked size at byte 12, little-endian. The claim must be refused from
  // the header, before memory for it is requested.
  base::StoreU32LE(claim.data() + 12, 0xFFFFFF00u);  // 4 GiB from 100 bytes
  sim.folder.Write("common/claim.dat", claim);
  EXPECT_EQ(LoadFile("common/broken.dat", &size, true, false), nullptr);
  EXPECT_EQ(LoadFile("common/short.dat", &size, true, false), nullptr);
  EXPECT_EQ(LoadFile("common/claim.dat", &size, true, false), nullptr);
  EXPECT_EQ(LoadFile("common/none.dat", &size, true, false), nullptr);  // missing: no line
  EXPECT_EQ(size, 5u);
  // Each failure but the missing file is named once, with where it failed.
  EXPECT_EQ(gLines, (std::vector<std::string>{
                        "LoadFile: sim:/common/broken.dat: packed data corrupt at offset 0\n",
                        "LoadFile: sim:/common/short.dat: packed header cut short at offset 3\n",
                        "LoadFile: sim:/common/claim.dat: unpacked size beyond the limit at offset 12\n"}));
  // The same three bytes load without unpack, since their content is then not looked at.
  void* raw = LoadFile("common/short.dat", &size, false, false);  // as it is: fine
  EXPECT_NE(raw, nullptr);
  MemFree(raw);
}

TEST_F(LoadFileTest, HooksRedirectAndFollowTheRead) {
  sim.folder.WriteText("common/thing.dat", "original");
  sim.folder.WriteText("dlc/thing.dat", "replacement");
  ASSERT_TRUE(AddFileHook("dlc", "Common/THING.dat", RedirectHook, 7));
  uint32_t size = 0;
  void* data = LoadFile("common/thing.dat", &size, false, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "replacement");
  MemFree(data);
  // Phase 0 sees the original path and phase 1 the redirected one, both with the user value 7
  // given at registration.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"sim:/common/thing.dat#0#7", "sim:/dlc/thing.dat#1#7"}));

  // A hook that fails phase 0 fails the load.
  AddFileHook("other", "common/fail.dat", FailingHook, 0);
  sim.folder.WriteText("common/fail.dat", "x");
  EXPECT_EQ(LoadFile("common/fail.dat", &size, false, false), nullptr);
  // The line shows the name without "sim:/", because a refusal is reported with the name the
  // caller passed, not with a path the hook may have changed.
  EXPECT_EQ(gLines, (std::vector<std::string>{"LoadFile(): common/fail.dat failed\n"}));

  // Keys are removed exactly, every entry of the key.
  AddFileHook("dlc", "common/more.dat", RedirectHook, 8);
  gLines.clear();
  // Keys are compared with case, unlike file names, so "DLC" removes nothing and the three hooks
  // stay. "dlc" then removes two, printing a line for each.
  RemoveFileHook("DLC");
  EXPECT_EQ(GetFileHookTable().entries.size(), 3u);
  RemoveFileHook("dlc");
  EXPECT_EQ(GetFileHookTable().entries.size(), 1u);
  EXPECT_EQ(gLines, (std::vector<std::string>{"unregister dlc\n", "unregister dlc\n"}));
  FileHookEntry found;
  EXPECT_FALSE(FindFileHook("common/thing.dat", &found));
  EXPECT_TRUE(FindFileHook("COMMON/FAIL.DAT", &found));
}

TEST_F(LoadFileTest, RegionAndWrites) {
  EXPECT_FALSE(IsRegionNotJapanese());  // missing
  // Gives the device a "common" folder for the writes that follow; a write into a folder that does
  // not exist returns 0, as checked further down.
  sim.folder.WriteText("common/keep", "");
  EXPECT_EQ(WriteSimFile("common/region", "japanese", 8), 8u);
  EXPECT_FALSE(IsRegionNotJapanese());
  EXPECT_EQ(WriteSimFile("common/region", "ENGLISH", 7), 7u);
  EXPECT_TRUE(IsRegionNotJapanese());
  // The newline makes the text differ from "JAPANESE", so the answer is true.
  EXPECT_EQ(WriteSimFile("common/region", "JAPANESE\n", 9), 9u);
  EXPECT_TRUE(IsRegionNotJapanese());
  EXPECT_EQ(WriteSimFile("nofolder/x/region", "x", 1), 0u);
  EXPECT_EQ(WriteSimFile("common/empty", "", 0), 0u);
  // Starts at 9 so that the 0 expected below proves the size was written. An empty file is a
  // success with a block to free, not a null.
  uint32_t size = 9;
  void* data = LoadFile("common/empty", &size, false, false);  // an empty file loads empty
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(size, 0u);
  MemFree(data);
}

}  // namespace
