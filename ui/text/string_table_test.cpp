/*
 * Builds table images in memory with the tools writers, binds them and compares the texts that
 * lookups return. The base fixture sets text language 1 before each test, so a fresh table starts
 * on its "us" column. The file fixture adds a scratch device, the file handle pool and a worker
 * thread, which the LoadAsync tests need. Refusals are tested by changing one part of a good image
 * at a time.
 */
#include "ui/text/string_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/bytes.h"
#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "engine/timer.h"
#include "tools/packed_writer.h"
#include "tools/text_writer.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"

namespace {

using tools::Bytes;
using tools::StringTableContent;

// Four columns by three rows. Each text is its column's letter and row number, so "u1" shows which
// cell was read. The codes mix upper and lower case, and the ids rise from a negative one, as the
// binary search requires.
StringTableContent ThreeLanguages() {
  StringTableContent s;
  s.codes = {"JP", "US", "DE", "fr"};
  s.ids = {-5, 7, 40};
  s.cells = {{"j0", "j1", "j2"}, {"u0", "u1", "u2"}, {"d0", "d1", "d2"}, {"f0", "f1", "f2"}};
  s.value12 = 77;
  return s;
}

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override { SetTextLanguage(1); }
  // The language lives in the string dictionary, so deleting it keeps one test's choice from
  // reaching the next.
  void TearDown() override { DeleteStringDic(); }
};

TEST_F(StringTableTest, ColumnsFollowTheTextLanguageWhateverTheCase) {
  // Declared before the table, and so destroyed after it, because a table bound without unpacking
  // reads from these bytes.
  Bytes image = tools::WriteStringTable(ThreeLanguages());
  KzrStrdTable t;
  ASSERT_TRUE(t.LoadChecked(image.data(), image.size(), false).ok());
  EXPECT_STREQ(t.GetColumnCode(), "US");
  EXPECT_EQ(t.GetVersion(), 10000u);
  EXPECT_EQ(t.GetHeaderValue12(), 77u);
  EXPECT_EQ(t.GetRowCount(), 3u);
  EXPECT_STREQ(t.Lookup(-5), "u0");
  EXPECT_STREQ(t.Lookup(40), "u2");
  // Id 8 lies between 7 and 40, so the search narrows to nothing instead of stopping at an end.
  EXPECT_EQ(t.Lookup(8), nullptr);

  // Binding has already picked "US"; from here on SetTextLanguage reaches the table through the
  // registry.
  ui::text::RegisterStringTable(&t);
  SetTextLanguage(3);  // FRA is "fr", not the fourth column's neighbour "de"
  EXPECT_STREQ(t.Lookup(7), "f1");
  SetTextLanguage(5);
  EXPECT_STREQ(t.Lookup(7), "d1");
  SetTextLanguage(9);  // no "ko" column: the selection stays
  EXPECT_STREQ(t.Lookup(7), "d1");
  EXPECT_FALSE(t.SelectColumn("DE", false));  // already selected
  EXPECT_TRUE(t.SelectColumn("zz", true));
  // The image is still bound, but without a selected column GetRowText answers null.
  EXPECT_EQ(t.Lookup(7), nullptr);
  EXPECT_FALSE(t.IsLoaded());
  TermStringTables();
}

TEST_F(StringTableTest, RangesAndRowNames) {
  StringTableContent s;
  s.codes = {"us"};
  s.cells.assign(1, {});
  for (int r = 0; r < 40; ++r) s.cells[0].push_back("row" + std::to_string(r));
  // Each entry is first row, first id, last id. Id 105 is five past 100 and gives row 25; the last
  // range ends at row 37, inside the 40 rows.
  s.ranges = {{20, 100, 109}, {0, 110, 112}, {30, 113, 120}};
  s.rowNames = std::vector<std::string>(40, "");
  s.rowNames[25] = "twenty-five";
  Bytes image = tools::WriteStringTable(s);
  KzrStrdTable t;
  ASSERT_TRUE(t.Load(image.data(), image.size(), false));
  EXPECT_STREQ(t.Lookup(105), "row25");
  EXPECT_STREQ(t.Lookup(110), "row0");  // falls to the next range
  EXPECT_STREQ(t.Lookup(113), "row30");
  EXPECT_EQ(t.Lookup(99), nullptr);
  EXPECT_STREQ(t.LookupByName(tools::StringTableNameKey(image, 25)), "row25");
  EXPECT_EQ(t.LookupByName(1), nullptr);
}

TEST_F(StringTableTest, PackedImagesAreUnpackedIntoTheTable) {
  Bytes image = tools::WriteStringTable(ThreeLanguages());
  Bytes packed = tools::WritePackedStored(image);
  KzrStrdTable t;
  ASSERT_TRUE(t.Load(packed.data(), packed.size(), true));
  // Wiping the packed bytes shows that lookups read the table's own unpacked buffer.
  packed.assign(packed.size(), 0);
  EXPECT_STREQ(t.Lookup(7), "u1");
}

TEST_F(StringTableTest, DamagedImagesAreRefusedAndUnloadTheTable) {
  const Bytes good = tools::WriteStringTable(ThreeLanguages());
  StringTableContent ranged = ThreeLanguages();
  ranged.ranges = {{1, 0, 5}};  // rows 1..6 of three
  StringTableContent named = ThreeLanguages();
  named.rowNames = {"a", "b", "c"};
  const Bytes namedImage = tools::WriteStringTable(named);
  // The positions are taken from the header, so the edits below hit the intended records wherever
  // the writer placed them.
  const size_t columns = base::LoadU32LE(good.data() + 28);
  const size_t cells = base::LoadU32LE(good.data() + 36);
  const size_t names = base::LoadU32LE(namedImage.data() + 24);
  struct Case {
    const char* name;
    Bytes image;
  };
  // Takes the image by value, so the good image stays intact for the other cases.
  auto edit = [](Bytes b, size_t at, uint32_t v) {
    base::StoreU32LE(b.data() + at, v);
    return b;
  };
  // Each case should fail a different check or field. The 40-byte image is shorter than the
  // 60-byte header, and the later row's cell is the third one, which a test of the first row alone
  // would miss.
  Case cases[] = {
      {"magic", edit(good, 0, 0x5A5A5A5A)},
      {"version", edit(good, 8, 10001)},
      {"short header", Bytes(good.begin(), good.begin() + 40)},
      {"row count", edit(good, 16, 1000)},
      {"column count", edit(good, 32, 1000)},
      {"column first cell", edit(good, columns + 4, 1000)},
      {"column offset", edit(good, columns + 8, uint32_t(good.size()))},
      {"cell offset", edit(good, cells, 0xFFFFFF00)},
      {"later row's cell", edit(good, cells + 2 * 8, uint32_t(good.size()))},
      {"string area", edit(good, 44, uint32_t(good.size() + 1))},
      {"code without end", edit(good, columns, 0x41414141)},
      {"range rows", tools::WriteStringTable(ranged)},
      {"row name", edit(namedImage, names + 8, uint32_t(namedImage.size()))},
      {"unterminated text", Bytes(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    KzrStrdTable t;
    // A good image is bound first, so the refusal must also drop what the table held before.
    ASSERT_TRUE(t.Load(good.data(), good.size(), false));
    base::Status s = t.LoadChecked(c.image.data(), c.image.size(), false);
    EXPECT_FALSE(s.ok()) << c.name;
    EXPECT_EQ(t.GetImage(), nullptr) << c.name;
    EXPECT_EQ(t.Lookup(7), nullptr) << c.name;
  }
  KzrStrdTable t;
  EXPECT_FALSE(t.Load(nullptr, 0, false));
  EXPECT_EQ(t.Lookup(7), nullptr);
  // Without an image there is nothing to select, so even a clearing call reports no change.
  EXPECT_FALSE(t.SelectColumn("us", true));
}

// Tables that load their own file: "sim:" on a scratch folder, the file
// handles, and a thread running the busy queue (where unpacking runs).
class StringTableFileTest : public StringTableTest {
 protected:
  // The task system and handle pool must be up before the thread starts to run queue 2.
  void SetUp() override {
    StringTableTest::SetUp();
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    FileHandlePoolInit();
    busy = std::thread([this] {
      gBusyThreadId = platform::win32::CurrentThreadId();
      while (!stop) {
        TaskRunQueue(2);
        ThreadSleep(1);
      }
    });
  }
  void TearDown() override {
    // Tables local to the test body are destroyed by now, so a remaining handle is one that was
    // not released.
    EXPECT_EQ(FileHandleCount(), 0);
    // Set before the join, which would otherwise wait forever on the thread's loop.
    stop = true;
    busy.join();
    StringTableTest::TearDown();
  }
  engine::file::SimDevice sim;
  // Atomic because the test thread writes it while the worker reads it.
  std::atomic<bool> stop{false};
  std::thread busy;
};

TEST_F(StringTableFileTest, LoadAsyncBindsTheFileWhenTheRequestCompletes) {
  const Bytes image = tools::WriteStringTable(ThreeLanguages());
  sim.folder.Write("string/plain.dat", image);
  sim.folder.Write("string/packed.dat", tools::WriteKwzcZlib(image));
  struct Case {
    const char* path;
    bool decompress;
  };
  for (const Case& c : {Case{"string/plain.dat", false}, Case{"string/packed.dat", true}}) {
    KzrStrdTable t;
    // Waiting makes the result visible at once, so the checks below need no polling.
    ASSERT_TRUE(t.LoadAsync(c.path, true, c.decompress)) << c.path;
    EXPECT_FALSE(t.IsBusy()) << c.path;
    EXPECT_TRUE(t.IsLoaded()) << c.path;
    EXPECT_STREQ(t.Lookup(7), "u1") << c.path;
    EXPECT_EQ(t.GetHeaderValue12(), 77u) << c.path;
    // A second load replaces the first; unloading releases the handle.
    ASSERT_TRUE(t.LoadAsync("string/plain.dat", true, false));
    EXPECT_STREQ(t.Lookup(40), "u2");
    // An image from memory replaces the file and gives its handle back.
    const Bytes other = tools::WriteStringTable(ThreeLanguages());
    ASSERT_TRUE(t.Load(other.data(), other.size(), false));
    EXPECT_EQ(FileHandleCount(), 0);
    EXPECT_EQ(t.GetImage(), other.data());
    // `other` is declared after the table and destroyed before it, so the table lets go of the
    // image first.
    t.Unload();
    EXPECT_EQ(t.Lookup(7), nullptr);
  }
}

TEST_F(StringTableFileTest, LoadAsyncOfAMissingOrDamagedFileLeavesNoTable) {
  Bytes damaged = tools::WriteStringTable(ThreeLanguages());
  damaged[0] = 'X';
  sim.folder.Write("string/damaged.dat", damaged);
  KzrStrdTable t;
  EXPECT_FALSE(t.LoadAsync(nullptr, true, false));
  for (const char* path : {"string/missing.dat", "string/damaged.dat"}) {
    // The result is not checked, since a damaged file is refused only after its request was
    // accepted. The second pass reuses the table, so LoadAsync must first clear what the first
    // left.
    t.LoadAsync(path, true, false);
    EXPECT_FALSE(t.IsBusy()) << path;
    EXPECT_FALSE(t.IsLoaded()) << path;
    EXPECT_EQ(t.GetImage(), nullptr) << path;
    EXPECT_EQ(t.Lookup(7), nullptr) << path;
  }
}

}  // namespace
