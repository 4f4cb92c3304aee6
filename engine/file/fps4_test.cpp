/*
 * Builds archives in memory with the test writer and checks that the reader and the archive table
 * give back what went in, or refuse it. The reader tests hand it bytes directly: opening with
 * conversion turns the big-endian header fields around in place, and later lookups return pointers
 * into those same bytes, so a pack must outlive its reader. The table tests go one layer up,
 * writing packs into a simulated device, mounting them under a name and resolving game paths to
 * entries. Damaged packs are made by overwriting single header or entry fields of a good one at
 * fixed byte offsets.
 */
#include "engine/file/fps4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/file/sim_file.h"
#include "engine/task.h"
#include "tools/fps4_writer.h"

namespace {

tools::Fps4Entry Entry(const std::string& name, const tools::Bytes& data) {
  tools::Fps4Entry e;
  e.name = name;
  e.data = data;
  return e;
}

// The names are deliberately out of alphabetical order, so index 0 holds "zeta.dat" unless the
// writer is asked to sort. The sizes 40, 300 and 7 tell the entries apart.
std::vector<tools::Fps4Entry> ThreeEntries() {
  return {Entry("zeta.dat", engine::file::Pattern(40, 1)), Entry("alpha.dat", engine::file::Pattern(300, 2)),
          Entry("mid.dat", engine::file::Pattern(7, 3))};
}

TEST(FPS4ReaderTest, HeaderIsConvertedOnce) {
  tools::Fps4Options o;
  tools::Bytes pack = tools::WriteFps4(ThreeEntries(), o).pack;
  // Kept from before the first open, because that open rewrites the header inside pack. It later
  // serves as the untouched big-endian input and as the reference for the entry table.
  tools::Bytes raw = pack;
  // Count 4 (+ closing entry) in big-endian order.
  EXPECT_EQ(base::LoadU32BE(pack.data() + 4), 4u);
  FPS4Reader r;
  r.Open(pack.data(), pack.size(), true);
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.GetEntryCount(), 4u);
  EXPECT_EQ(base::LoadU32LE(pack.data() + 4), 4u);
  // Taken after the conversion. If the second open swapped the fields again, the count would turn
  // big-endian once more and the comparison with this copy would fail.
  tools::Bytes once = pack;
  r.Open(pack.data(), pack.size(), true);
  EXPECT_EQ(pack, once);  // opening twice changes nothing
  EXPECT_EQ(r.GetEntryCount(), 4u);
  // Only the fixed fields were converted; the entry table was left alone.
  EXPECT_EQ(std::memcmp(pack.data() + 28, raw.data() + 28, pack.size() - 28), 0);
  // Without conversion a big-endian header is not usable.
  FPS4Reader plain;
  plain.Open(raw.data(), raw.size(), false);
  EXPECT_FALSE(plain.valid);
  EXPECT_EQ(plain.GetEntryData(0), nullptr);
}

TEST(FPS4ReaderTest, EntriesByIndexAndName) {
  tools::Fps4Pack p = tools::WriteFps4(ThreeEntries(), {});
  FPS4Reader r;
  r.Open(p.pack.data(), p.pack.size(), true);
  ASSERT_TRUE(r.valid);
  EXPECT_FALSE(r.IsSorted());
  // Unsorted: entries in the order given.
  EXPECT_STREQ(r.GetEntryName(0), "ZETA.DAT");
  // Lookup ignores case in an unsorted pack too, and the index it returns is the position in the
  // table, not an alphabetical rank.
  EXPECT_EQ(r.FindEntry("zeta.dat"), 0);
  EXPECT_EQ(r.FindEntry("Alpha.Dat"), 1);
  EXPECT_EQ(r.FindEntry("MID.DAT"), 2);
  EXPECT_EQ(r.FindEntry("none"), -1);
  EXPECT_EQ(r.GetEntrySize(1), 300u);
  EXPECT_EQ(r.GetEntryFileSize(1), 300u);
  ASSERT_NE(r.GetEntryData(1), nullptr);
  EXPECT_EQ(std::memcmp(r.GetEntryData(1), engine::file::Pattern(300, 2).data(), 300), 0);
  // The closing entry: the offset accessors take its index, the others not.
  EXPECT_EQ(r.GetEntryOffsetRaw(3), p.pack.size());
  EXPECT_EQ(r.GetEntryOffset(3), p.pack.size());
  EXPECT_FALSE(r.HasEntry(3));
  EXPECT_EQ(r.GetEntryData(3), nullptr);
  EXPECT_EQ(r.GetEntrySize(3), 0u);
  EXPECT_EQ(r.GetEntryName(3), nullptr);
  // Index 4 lies past the closing entry, so even the offset accessors answer 0. Index 3 still
  // gives the pack size, the end of the last entry's data.
  EXPECT_EQ(r.GetEntryOffsetRaw(4), 0u);
  EXPECT_EQ(r.GetArchiveName(), nullptr);
}

TEST(FPS4ReaderTest, SortedBinarySearchFindsEveryEntry) {
  std::vector<tools::Fps4Entry> entries;
  // 7919 and 1000 share no factor, so the 300 numbers are distinct but scattered: 0, 919, 838 and
  // so on. The one-byte content wraps at 256, so entry 256 holds 0 again; the check below wraps in
  // the same way.
  for (int i = 0; i < 300; ++i)
    entries.push_back(Entry("file" + std::to_string(i * 7919 % 1000) + ".bin", {uint8_t(i)}));
  tools::Fps4Options o;
  o.sorted = true;
  tools::Fps4Pack p = tools::WriteFps4(entries, o);
  FPS4Reader r;
  r.Open(p.pack.data(), p.pack.size(), true);
  ASSERT_TRUE(r.IsSorted());
  for (int i = 0; i < 300; ++i) {
    int32_t idx = r.FindEntry(("FILE" + std::to_string(i * 7919 % 1000) + ".BIN").c_str());
    ASSERT_GE(idx, 0) << i;
    EXPECT_EQ(*static_cast<const uint8_t*>(r.GetEntryData(static_cast<uint32_t>(idx))), uint8_t(i));
  }
  // Number 1 would first come up at i = 679 (679 * 7919 ends in 001), beyond the 300 entries made,
  // so this name is truly absent. The empty string and "zzzz" probe before the first and after the
  // last name.
  EXPECT_EQ(r.FindEntry("file1.bin"), -1);
  EXPECT_EQ(r.FindEntry(""), -1);
  EXPECT_EQ(r.FindEntry("zzzz"), -1);
}

TEST(FPS4ReaderTest, KeyIsCutTo31Characters) {
  std::string name31(31, 'N');
  tools::Fps4Pack p = tools::WriteFps4({Entry(name31, {1}), Entry("b", {2})}, {});
  FPS4Reader r;
  r.Open(p.pack.data(), p.pack.size(), true);
  // The 36-character key is cut to its first 31, which equal the stored name. The next check shows
  // this is no prefix match: 30 characters do not find the 31-character name.
  EXPECT_EQ(r.FindEntry((std::string(31, 'n') + "EXTRA").c_str()), 0);
  EXPECT_EQ(r.FindEntry(std::string(30, 'n').c_str()), -1);
}

TEST(FPS4ReaderTest, FieldMaskPositionsAndAllFields) {
  // A field's position is the sum of the sizes of the fields present below it in the mask. With
  // 0x0FF three 4-byte fields come before the name, giving 12; the 32-byte name and two more
  // 4-byte fields put the path at 52. With 0x009 just the offset comes first, so the name moves up
  // to 4.
  EXPECT_EQ(FPS4FieldPosition(0x0FF, kFPS4FieldName), 12u);
  EXPECT_EQ(FPS4FieldPosition(0x0FF, kFPS4FieldPath), 52u);
  EXPECT_EQ(FPS4FieldPosition(0x009, kFPS4FieldName), 4u);
  EXPECT_EQ(FPS4FieldPosition(0x1FF, kFPS4FieldOwnerValue), 60u);

  tools::Fps4Entry a = Entry("model.dat", engine::file::Pattern(100));
  a.typeTag = "MDL";
  a.path = "name=model;offset";
  a.ownerPointer = 0x11223344;
  a.ownerValue = 77;
  // The stated file size is independent of the data: 4096 is reported further down although the
  // entry holds 100 bytes.
  a.hasFileSize = true;
  a.fileSize = 4096;
  tools::Fps4Entry b = Entry("tex.dat", engine::file::Pattern(64, 9));
  b.secondBlock = true;
  tools::Fps4Entry c = Entry("empty", {});
  c.noData = true;
  tools::Fps4Options o;
  o.fieldMask = 0x1FF;
  o.archiveName = "E_M820";
  tools::Fps4Pack p = tools::WriteFps4({a, b, c}, o);
  FPS4Reader r;
  // The second block is passed separately from the pack, with no separate data block. Entry 1 must
  // then point at the start of the second block, not into the pack.
  r.Init(p.pack.data(), p.pack.size(), nullptr, 0, p.secondBlock.data(), p.secondBlock.size(), true);
  ASSERT_TRUE(r.valid);
  EXPECT_STREQ(r.GetArchiveName(), "E_M820");
  EXPECT_EQ(std::string(r.GetEntryTypeTag(0), 3), "MDL");
  EXPECT_STREQ(r.GetEntryPath(0), "name=model;offset");
  // This accessor gives the field's bytes as they lie in the pack, still big-endian, so the test
  // converts them itself. The next accessor returns a value already converted.
  EXPECT_EQ(base::LoadU32BE(r.GetEntryField4(0)), 0x11223344u);
  EXPECT_EQ(r.GetEntryField8(0), 77u);
  EXPECT_EQ(r.GetEntryFileSize(0), 4096u);
  EXPECT_EQ(r.GetEntryPath(1), nullptr);
  EXPECT_EQ(r.IsInSecondBlock(1), 1u);
  ASSERT_NE(r.GetEntryData(1), nullptr);
  EXPECT_EQ(r.GetEntryData(1), p.secondBlock.data());
  EXPECT_TRUE(r.HasEntry(0));
  EXPECT_FALSE(r.HasEntry(2));  // offset 0xFFFFFFFF: no data
  EXPECT_EQ(r.GetEntryData(2), nullptr);
  EXPECT_STREQ(r.GetEntryName(2), "EMPTY");
}

TEST(FPS4ReaderTest, OffsetUnitsAndSeparateData) {
  tools::Fps4Options o;
  o.offsetUnits = true;
  o.separateData = true;
  tools::Fps4Pack p = tools::WriteFps4(ThreeEntries(), o);
  FPS4Reader r;
  r.Init(p.pack.data(), p.pack.size(), p.dataBlock.data(), p.dataBlock.size(), nullptr, 0, true);
  ASSERT_TRUE(r.UsesOffsetUnits());
  for (uint32_t i = 0; i < 3; ++i) {
    // Widened before the multiplication, since a 32-bit product would wrap for raw offsets of
    // 0x2000000 and above. Offsets here count from the start of the data block, not of the pack.
    EXPECT_EQ(r.GetEntryOffset(i), uint64_t(r.GetEntryOffsetRaw(i)) * 128);
    EXPECT_EQ(r.GetEntryData(i), p.dataBlock.data() + r.GetEntryOffset(i));
  }
  EXPECT_EQ(r.GetEntryOffsetRaw(1), 1u);  // entry 1 starts at byte 128
  // Without its data block, the entries have no data.
  FPS4Reader headerOnly;
  headerOnly.Open(p.pack.data(), p.pack.size(), true);
  EXPECT_EQ(headerOnly.GetEntryData(0), nullptr);
}

TEST(FPS4ReaderTest, MalformedPacksAreRefused) {
  tools::Fps4Options o;
  o.fieldMask = 0x04B;  // offset, size, name, path
  // Makes a new pack for each case, because opening converts the header in place and a case's
  // damage must not carry over to the next.
  auto fresh = [&] { return tools::WriteFps4({Entry("a", engine::file::Pattern(64)), Entry("b", {1, 2})}, o).pack; };
  // Takes the bytes by reference: the returned reader still points into them, so a copy local to
  // this lambda would be gone before the caller's checks.
  auto open = [](tools::Bytes& b) {
    FPS4Reader r;
    r.Open(b.data(), b.size(), true);
    return r;
  };
  {  // the table reaches past the bytes loaded
    tools::Bytes b = fresh();
    // 1000 entries of 44 bytes need 44,000 bytes, far more than this pack of two small entries
    // holds.
    base::StoreU32BE(b.data() + 4, 1000);
    FPS4Reader r = open(b);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.FindEntry("a"), -1);
    EXPECT_EQ(r.GetEntryCount(), 0u);
  }
  {  // a table offset near the top of the range
    tools::Bytes b = fresh();
    // Three entries of 44 bytes take 132 bytes. Added to 0xFFFFFFF0 in 32 bits the sum wraps to
    // 116, which would look like an end inside the pack, so the range check has to survive the
    // overflow.
    base::StoreU32BE(b.data() + 8, 0xFFFFFFF0);
    EXPECT_FALSE(open(b).valid);
  }
  {  // entries shorter than their fields
    tools::Bytes b = fresh();
    // The stride is set to 8, while the mask's fields need 44 bytes per entry.
    base::StoreU16BE(b.data() + 16, 8);
    EXPECT_FALSE(open(b).valid);
  }
  {  // count 0
    tools::Bytes b = fresh();
    base::StoreU32BE(b.data() + 4, 0);
    EXPECT_FALSE(open(b).valid);
  }
  {  // only part of the header
    tools::Bytes b = fresh();
    b.resize(20);
    EXPECT_FALSE(open(b).valid);
  }
  {  // string offsets outside the header, an unterminated name, data past the end
    tools::Bytes b = fresh();
    // These follow from mask 0x04B: offset and size take 8 bytes, the 32-byte name ends at 40, and
    // the 4-byte path offset completes the 44.
    const uint32_t stride = 44, name = 8, path = 40;
    base::StoreU32BE(b.data() + 28 + path, static_cast<uint32_t>(b.size()));
    // Fills the whole 32-byte name field, leaving no room for a terminator.
    std::memset(b.data() + 28 + stride + name, 'X', 32);
    base::StoreU32BE(b.data() + 28 + stride, static_cast<uint32_t>(b.size()) - 1);  // entry 1: 2 bytes at the last byte
    base::StoreU32BE(b.data() + 24, 0x7FFFFFFF);
    FPS4Reader r = open(b);
    // Faults inside single entries or in the archive name do not invalidate the pack. The accessor
    // that meets the bad field answers null, and entry 0's data stays readable.
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.GetEntryPath(0), nullptr);
    EXPECT_EQ(r.GetArchiveName(), nullptr);
    EXPECT_EQ(r.GetEntryName(1), nullptr);
    EXPECT_EQ(r.FindEntry("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"), -1);
    EXPECT_EQ(r.GetEntryData(1), nullptr);
    EXPECT_NE(r.GetEntryData(0), nullptr);
  }
  {  // not FPS4 at all: bound, not converted, unusable
    tools::Bytes b = fresh();
    // Breaks the first signature byte. The bytes must then stay as they were, since swapping
    // fields in a foreign buffer would damage it.
    b[0] = 'X';
    tools::Bytes before = b;
    FPS4Reader r = open(b);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(b, before);
    EXPECT_FALSE(FPS4IsPack(b.data(), b.size()));
  }
}

// ---- the archive table ---------------------------------------------------

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
  }
  // The archive table outlives a test, so a mount left behind would be visible to the next one.
  // Names that were not mounted do no harm here, as Unmount just returns false for them.
  void TearDown() override {
    for (const char* n :
         {"mg", "chat", "ai", "btl", "chara", "common", "effect", "item", "map", "menu", "npc", "string", "snd", "UI"})
      GetArchiveTable()->Unmount("sim:", n);
  }
  void WriteArchive(const std::string& file, std::vector<tools::Fps4Entry> entries, tools::Fps4Options o = {}) {
    o.sorted = true;
    sim.folder.Write(file, tools::WriteFps4(std::move(entries), o).pack);
  }
  engine::file::SimDevice sim;
};

TEST_F(ArchiveTest, GamePathsResolveIntoArchiveEntries) {
  tools::Fps4Options o;
  o.offsetUnits = true;
  WriteArchive("map.svo", {Entry("mapobject.dat", engine::file::Pattern(1000)), Entry("other.dat", {1})}, o);
  ArchiveTable* t = GetArchiveTable();
  ASSERT_EQ(t->Mount("sim:", "map", "sim:/map.svo"), 1);
  ArchiveEntry e;
  ASSERT_TRUE(t->Resolve("sim:/map/mapobject.dat", &e));
  EXPECT_EQ(e.size, 1000u);
  EXPECT_EQ(e.units, 1);
  EXPECT_EQ(e.ByteOffset() % 128, 0u);
  EXPECT_STREQ(e.path, "sim:/map.svo");
  // Backslashes separate pieces as slashes do, and the entry name ignores case, unlike the device
  // key two checks further down.
  EXPECT_TRUE(t->Resolve("sim:\\map\\MAPOBJECT.DAT", &e));
  EXPECT_FALSE(t->Resolve("sim:/map/sub/mapobject.dat", &e));  // four pieces: a loose file
  EXPECT_FALSE(t->Resolve("SIM:/map/mapobject.dat", &e));      // the key differs in case
  EXPECT_FALSE(t->Resolve("sim:/map/none.dat", &e));
  EXPECT_FALSE(t->Resolve("sim/map/mapobject.dat", &e));  // no device
  EXPECT_FALSE(t->Resolve("sim:/chat/mapobject.dat", &e));
  EXPECT_TRUE(t->Unmount("sim:", "map"));
  EXPECT_FALSE(t->Unmount("sim:", "map"));
  EXPECT_FALSE(t->Resolve("sim:/map/mapobject.dat", &e));
}

TEST_F(ArchiveTest, BrokenArchivesDoNotMount) {
  ArchiveTable* t = GetArchiveTable();
  EXPECT_EQ(t->Mount("sim:", "npc", "sim:/npc.svo"), VX::File::NO_SUCH_FILE);
  // The text is longer than the 28-byte header, so the refusal comes from its content and not from
  // a short read.
  sim.folder.WriteText("npc.svo", "not an archive at all, just text long enough to hold a header");
  EXPECT_EQ(t->Mount("sim:", "npc", "sim:/npc.svo"), VX::File::INVALID_ARGUMENT);
  // A header block size larger than the file.
  tools::Bytes pack = tools::WriteFps4({Entry("a", {1, 2, 3})}, {}).pack;
  base::StoreU32BE(pack.data() + 12, static_cast<uint32_t>(pack.size()) + 1);
  sim.folder.Write("npc.svo", pack);
  EXPECT_EQ(t->Mount("sim:", "npc", "sim:/npc.svo"), VX::File::INVALID_ARGUMENT);
  // An entry table that does not fit the header block.
  pack = tools::WriteFps4({Entry("a", {1, 2, 3})}, {}).pack;
  // The table starts at byte 28, so a header block of 40 leaves it 12 bytes, less than the 32-byte
  // name field of a single entry.
  base::StoreU32BE(pack.data() + 12, 40);
  sim.folder.Write("npc.svo", pack);
  EXPECT_EQ(t->Mount("sim:", "npc", "sim:/npc.svo"), VX::File::INVALID_ARGUMENT);
  ArchiveEntry e;
  EXPECT_FALSE(t->Resolve("sim:/npc/a", &e));
  // A cut archive mounts, but its entries past the end do not resolve.
  pack = tools::WriteFps4({Entry("a", {1, 2, 3}), Entry("b", engine::file::Pattern(500))}, {}).pack;
  // The data of "b" comes last, so the cut takes the end of its 500 bytes while "a" stays whole.
  pack.resize(pack.size() - 100);
  sim.folder.Write("npc.svo", pack);
  ASSERT_EQ(t->Mount("sim:", "npc", "sim:/npc.svo"), 1);
  EXPECT_TRUE(t->Resolve("sim:/npc/a", &e));
  EXPECT_FALSE(t->Resolve("sim:/npc/b", &e));
}

// An archive of many entries: the header block is far larger than the
// first bytes read to learn its size, and every entry reads back through the
// archive-aware calls.
TEST_F(ArchiveTest, ArchiveOfAThousandEntriesMountsAndReads) {
  std::vector<tools::Fps4Entry> entries;
  for (int i = 0; i < 1000; ++i)
    entries.push_back(
        Entry("file" + std::to_string(i) + ".dat", engine::file::Pattern(size_t(i % 50 + 1), uint8_t(i))));
  tools::Fps4Options o;
  o.sorted = true;
  const tools::Fps4Pack pack = tools::WriteFps4(entries, o);
  ASSERT_GT(pack.headerBlockSize, kFPS4ProbeSize * 10);
  sim.folder.Write("map.svo", pack.pack);
  ASSERT_EQ(GetArchiveTable()->Mount("sim:", "map", "sim:/map.svo"), 1);
  // Steps of 37 sample 28 entries and end exactly on 999, the last one made. That entry has 999 %
  // 50 + 1 = 50 bytes.
  for (int i = 0; i < 1000; i += 37) {
    SCOPED_TRACE(i);
    const std::string path = "sim:/map/file" + std::to_string(i) + ".dat";
    int64_t d = SimFileOpen(path.c_str(), VX::File::kAccessRead, VX::File::kOpenExisting, 4, 0);
    ASSERT_GT(d, 0);
    const tools::Bytes want = engine::file::Pattern(size_t(i % 50 + 1), uint8_t(i));
    EXPECT_EQ(SimFileGetSize(int32_t(d)), int64_t(want.size()));
    tools::Bytes got(want.size());
    EXPECT_EQ(SimFileRead(int32_t(d), got.data(), uint32_t(got.size())), int64_t(want.size()));
    EXPECT_EQ(got, want);
    SimFileClose(int32_t(d));
  }
}

// Header blocks that claim more than the file or the limit holds are refused
// before they are allocated, and the refusal says why and where.
TEST_F(ArchiveTest, HeaderBlockClaimsAreRefusedWithTheirReason) {
  ArchiveTable* t = GetArchiveTable();
  struct Case {
    const char* what;
    uint32_t claim;
    uint64_t fileSize;  // the file is made this large (sparse past the pack)
    const char* reason;
  };
  // Each claim trips a different check. 0x10000 exceeds the tiny pack; 0xF0000000 fits the
  // enlarged file by 16 bytes, so just the size limit can refuse it; 20 is less than the 28-byte
  // header.
  const Case cases[] = {
      {"past the file", 0x10000, 0, "larger than the file"},
      {"past the limit in a large file", 0xF0000000u, uint64_t(0xF0000000u) + 16, "beyond the size limit"},
      {"smaller than the header", 20, 0, "smaller than its header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::Bytes pack = tools::WriteFps4({Entry("a", {1, 2, 3})}, {}).pack;
    base::StoreU32BE(pack.data() + 12, c.claim);
    sim.folder.Write("npc.svo", pack);
    if (c.fileSize) std::filesystem::resize_file(sim.folder.Path("npc.svo"), c.fileSize);
    base::Error why;
    EXPECT_EQ(t->Mount("sim:", "npc", "sim:/npc.svo", &why), VX::File::INVALID_ARGUMENT);
    EXPECT_NE(why.what.find(c.reason), std::string::npos) << why.what;
    // Byte 12 is where the header block size is stored, the field overwritten above.
    EXPECT_EQ(why.offset, 12u);
    EXPECT_EQ(why.file, "sim:/npc.svo");
  }
}

}  // namespace
