/*
 * Checks the dictionary from its packed entries up to loading by language. The first tests use
 * local CStringDic objects, some filled directly and some by running images built with the writer
 * tools. The LanguageFilesTest cases work on the process-wide dictionary and a scratch file
 * system, so they clean up global state after each test.
 */
#include "ui/text/string_dic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_test_util.h"
#include "platform/steam/steam_apps.h"
#include "platform/win32/locale.h"
#include "tools/cscript_writer.h"
#include "tools/text_writer.h"
#include "ui/text/text_language.h"

namespace {

using namespace ui::text;

TEST(StringDicTest, EntriesPackIdAndBothOffsetsInFourByteUnits) {
  CStringDic dic;
  dic.Add(0x12345, "ab", "");
  dic.Add(0x100000 + 7, "", "");  // only the low 20 bits are kept
  dic.Add(9, "c", "longer text");
  const StringDicEntry* e = dic.Find(0x12345);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(EntryId(*e), 0x12345u);
  EXPECT_EQ(EntryJapanese(*e), 1u);  // byte 4: the first aligned slot after the empty text
  EXPECT_EQ(EntryLocalised(*e), 0u);
  EXPECT_EQ(*e, MakeEntry(0x12345, 1, 0));
  const StringDicEntry* both = dic.Find(7);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(EntryJapanese(*both) | EntryLocalised(*both), 0u);
  EXPECT_STREQ(dic.GetText(7, 0), "");
  const StringDicEntry* nine = dic.Find(9);
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(EntryJapanese(*nine), 2u);   // "ab\0" ended at 7, aligned to 8
  EXPECT_EQ(EntryLocalised(*nine), 3u);  // "c\0" ended at 10, aligned to 12
  EXPECT_STREQ(dic.GetText(9, 1), "longer text");
  EXPECT_STREQ(dic.GetText(9, 0), "c");
  // Ids above 20 bits are refused by Find, although Add cuts them down; id 8 below is in range but
  // was never added.
  EXPECT_EQ(dic.Find(0x100000), nullptr);
  EXPECT_STREQ(dic.GetText(0x100000, -1), kNoString);
  EXPECT_STREQ(dic.GetText(8, -1), kNoString);
}

// Many ids whose hashes collide and wrap around the index: every id added
// is found at its own entry, no other id is, and entries added after a
// lookup are found by the next one.
TEST(StringDicTest, EveryAddedIdIsFoundAndNoOther) {
  CStringDic dic;
  const uint32_t count = 5000;
  // The multiplier is odd, so the products stay distinct modulo 2^20 and the loop adds 5000
  // different ids.
  for (uint32_t i = 0; i < count; ++i) dic.Add((i * 0x9E37u) & kTextIdMask, "", "");
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = (i * 0x9E37u) & kTextIdMask;
    const StringDicEntry* e = dic.Find(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(EntryId(*e), id);
  }
  uint32_t found = 0;
  // Visits the multiples of 13 up to the largest id, so the hits must equal the number of added
  // ids divisible by 13.
  for (uint32_t id = 0; id <= kTextIdMask; id += 13) found += dic.Find(id) != nullptr;
  uint32_t expected = 0;
  for (uint32_t i = 0; i < count; ++i) expected += ((i * 0x9E37u) & kTextIdMask) % 13 == 0;
  EXPECT_EQ(found, expected);
  EXPECT_EQ(dic.Find(0xFFFFF - 1), nullptr);
  // The index is already built here; this Add marks it stale, and the next Find must rebuild it.
  dic.Add(0xFFFFF - 1, "late", "");
  ASSERT_NE(dic.Find(0xFFFFF - 1), nullptr);
  EXPECT_STREQ(dic.GetText(0xFFFFF - 1, 0), "late");
  EXPECT_NE(dic.Find(0), nullptr);  // still there after the second sort
}

TEST(StringDicTest, LookupsFollowTheTextLanguage) {
  CStringDic dic;
  dic.Add(5, "nihongo", "english");
  dic.SetTextLanguage(0);
  EXPECT_STREQ(dic.GetText(5, -1), "nihongo");
  // Any language but 0 selects the localised text, since an entry holds just two.
  dic.SetTextLanguage(3);
  EXPECT_STREQ(dic.GetText(5, -1), "english");
}

TEST(StringDicTest, SetReplacesInPlaceAppendsOrAdds) {
  CStringDic dic;
  dic.Add(1, "japanese", "localised");
  dic.Add(2, "x", "y");
  const uint32_t used = dic.PoolUsed();
  // Both new texts are shorter than the old ones, so they are written in place and the pool does
  // not grow.
  dic.Set(1, "jp", "loc");
  EXPECT_EQ(dic.PoolUsed(), used);
  EXPECT_STREQ(dic.GetText(1, 0), "jp");
  EXPECT_STREQ(dic.GetText(1, 1), "loc");
  // 18 characters do not fit over "x", so this text is appended, while the null empties "y" in
  // place.
  dic.Set(2, "a much longer text", nullptr);
  EXPECT_GT(dic.PoolUsed(), used);
  EXPECT_STREQ(dic.GetText(2, 0), "a much longer text");
  EXPECT_STREQ(dic.GetText(2, 1), "");
  // Id 0 sorts before the others and shifts their positions, so finding id 1 afterwards shows that
  // the index was rebuilt.
  dic.Set(0, "new", "neu");  // missing: added, and the next lookup sorts again
  EXPECT_STREQ(dic.GetText(0, 1), "neu");
  EXPECT_STREQ(dic.GetText(1, 0), "jp");
  EXPECT_EQ(dic.EntryCount(), 3u);
}

TEST(StringDicTest, TheTextPoolNeverPassesSixteenMebibytes) {
  CStringDic dic;
  const std::string mebibyte(1u << 20, 'x');
  // Each text takes 1048577 bytes with its terminator and starts 1048580 bytes after the one
  // before. Ids 0 to 14 end at byte 15728701; id 15 would end past 16777216, so it and id 16 are
  // left empty.
  for (uint32_t id = 0; id < 17; ++id) dic.Add(id, mebibyte.c_str(), nullptr);
  EXPECT_LE(dic.PoolUsed(), kPoolCapacity);
  EXPECT_EQ(std::strlen(dic.GetText(14, 0)), mebibyte.size());
  EXPECT_STREQ(dic.GetText(16, 0), "");  // did not fit: kept empty
  // A refused text does not use up the pool, so a short one still fits behind id 14.
  dic.Add(20, "small", "");              // what still fits is stored
  EXPECT_STREQ(dic.GetText(20, 0), "small");
}

TEST(StringDicTest, AnImageAddsOneEntryPerHostCall) {
  // The rows are out of order on purpose: lookups by id must not depend on the order in which the
  // script adds them.
  auto image = tools::WriteStringDictionary({{3, "san", "three"}, {1, "ichi", "one"}, {2, "", "two"}});
  ASSERT_TRUE(image.ok()) << image.error().what;
  CStringDic dic;
  // The program ends at its end instruction, with no script error.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(dic.RunImage(image->data(), image->size()).ok());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(dic.EntryCount(), 3u);
  EXPECT_STREQ(dic.GetText(1, 1), "one");
  EXPECT_STREQ(dic.GetText(3, 0), "san");
  EXPECT_STREQ(dic.GetText(2, 0), "");
}

TEST(StringDicTest, ImagesPastTheCalculationBufferLoadWithoutAScriptError) {
  // Each row's host call leaves its result behind unless the row drops it:
  // past 512 rows the calculation buffer would overflow.
  for (uint32_t rows : {511u, 512u, 513u, 2000u}) {
    std::vector<tools::DictionaryRow> table;
    for (uint32_t id = 0; id < rows; ++id) table.push_back({id, "j", "text " + std::to_string(id)});
    auto image = tools::WriteStringDictionary(table);
    ASSERT_TRUE(image.ok()) << image.error().what;
    CStringDic dic;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(dic.RunImage(image->data(), image->size()).ok());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << rows << " rows";
    EXPECT_EQ(dic.EntryCount(), rows);
    // Looking up the last row shows that the run reached the end of the table.
    EXPECT_EQ(std::string(dic.GetText(rows - 1, 1)), "text " + std::to_string(rows - 1));
  }
}

// The first call passes id 4, the address 4096, which is outside the data area and so becomes an
// empty text, and a real pointer to "kept".
TEST(StringDicTest, TextPointersOutsideTheImageDataBecomeEmptyTexts) {
  // Integers in place of text pointers, a short call and another procedure.
  const char* assembly = R"(
    const 7 4
    calc pop
    push
    const 7 4096
    calc pop
    push
    const 0x82 text
    calc pop
    push
    native 3 1
    drop 24
    const 7 5
    calc pop
    push
    native 1 1
    drop 8
    native 0 2
    end
  .data
  text: .string "kept"
  )";
  auto image = tools::AssembleCScript(assembly);
  ASSERT_TRUE(image.ok()) << image.error().what;
  CStringDic dic;
  ASSERT_TRUE(dic.RunImage(image->bytes.data(), image->bytes.size()).ok());
  // Only the first call adds an entry: the second has one argument where three are needed, and the
  // third asks for procedure 2.
  EXPECT_EQ(dic.EntryCount(), 1u);
  EXPECT_STREQ(dic.GetText(4, 0), "");
  EXPECT_STREQ(dic.GetText(4, 1), "kept");
}

// The load fails, so nothing runs and the dictionary stays empty.
TEST(StringDicTest, AnImageTooShortForItsHeaderIsRefused) {
  uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  CStringDic dic;
  EXPECT_FALSE(dic.RunImage(junk, sizeof junk).ok());
  EXPECT_EQ(dic.EntryCount(), 0u);
}

// The file system on a scratch folder, with no client language and the
// system language reset afterwards.
class LanguageFilesTest : public ::testing::Test {
 protected:
  // The dictionary, the client pipe and the language override are global and would otherwise leak
  // into the next test.
  void TearDown() override {
    DeleteStringDic();
    platform::steam::SetSteamTestPipe(0);
    platform::win32::SetSystemDefaultLangIdOverride(0);
  }
  // Id 11 gets the localised text with "2" added, so one argument tells both the file and the row.
  void WriteDictionary(const std::string& name, const std::string& localised) {
    auto image = tools::WriteStringDictionary({{10, "jp", localised}, {11, "jp2", localised + "2"}});
    ASSERT_TRUE(image.ok());
    sim.folder.Write(name, *image);
  }
  engine::file::SimDevice sim;
};

// The system id matters for "spanish": 0x040A and 0x0C0A, both Spain, give 6, while Mexico's
// 0x080A gives 7. Names match by case, trailing blanks are accepted, and an unknown name gives 1.
TEST_F(LanguageFilesTest, CurrentFileAndClientNameDetectTheLanguage) {
  const struct {
    const char* text;
    uint16_t systemId;
    int language;
  } cases[] = {
      {"germa", 0x0409, 1},   {"german", 0x0409, 5},    {"german\nspanish", 0x0409, 5}, {"spanish", 0x040A, 6},
      {"spanish", 0x0C0A, 6}, {"spanish", 0x080A, 7},   {"spanish-neutral", 0x0C0A, 7}, {"koreana  ", 0x0409, 9},
      {"Koreana", 0x0409, 1}, {"tchinese", 0x0409, 10}, {"japanese", 0x0409, 0},        {"klingon", 0x0409, 1},
  };
  for (const auto& c : cases) {
    sim.folder.WriteText("language/current.txt", c.text);
    platform::win32::SetSystemDefaultLangIdOverride(c.systemId);
    EXPECT_EQ(DetectLanguage(), c.language) << c.text << " " << c.systemId;
  }
  std::filesystem::remove(sim.folder.Path("language/current.txt"));
  EXPECT_EQ(DetectLanguage(), 1);
  // A running client decides over the file.
  sim.folder.WriteText("language/current.txt", "german");
  platform::steam::SetSteamGameLanguage("koreana");
  platform::steam::SetSteamTestPipe(1);
  EXPECT_EQ(DetectLanguage(), 9);
  // TearDown does not touch the client's game language, so it is set back here.
  platform::steam::SetSteamGameLanguage("english");
}

TEST_F(LanguageFilesTest, LanguageQueriesBeforeLoadLeaveNoDictionary) {
  sim.folder.WriteText("language/current.txt", "french");
  EXPECT_EQ(GetTextLanguage(), 3);
  EXPECT_EQ(GetAudioLanguage(), 0);
  // Checked before the setter below, because the queries above must not have created a dictionary.
  EXPECT_EQ(GetStringDic(), nullptr);
  EXPECT_STREQ(GetTextById(10), kNoString);
  // A value other than 0 or 1 is stored as 1.
  SetAudioLanguage(7);
  EXPECT_EQ(GetAudioLanguage(), 1);
  SetAudioLanguage(0);
  EXPECT_EQ(GetAudioLanguage(), 0);
}

TEST_F(LanguageFilesTest, LoadReadsTheLanguageFileElseTheFallback) {
  WriteDictionary("language/string_dic_ENG.so", "eng");
  WriteDictionary("language/string_dic_KOR.so", "kor");
  WriteDictionary("string/string_dic.so", "fallback");
  // No current.txt exists yet, so language 1 is detected and the ENG file is read.
  CStringDic::Load();
  EXPECT_STREQ(GetTextById(11), "eng2");
  SetTextLanguage(0);
  EXPECT_STREQ(GetTextById(11), "jp2");
  SetTextLanguage(3);  // no reload: the English file's texts stay
  EXPECT_STREQ(GetTextById(10), "eng");

  sim.folder.WriteText("language/current.txt", "koreana");
  // The file follows the newly detected language, Korean, while the text language stays 3; the
  // texts are still "kor" because any language but 0 reads the localised field.
  ReloadStringDic();
  EXPECT_EQ(GetTextLanguage(), 3);  // kept across the reload
  EXPECT_STREQ(GetTextById(10), "kor");

  std::filesystem::remove(sim.folder.Path("language/string_dic_KOR.so"));
  // A plain Load keeps the detected language 9 even though the texts come from the fallback file.
  CStringDic::Load();
  EXPECT_EQ(GetTextLanguage(), 9);
  EXPECT_STREQ(GetTextById(10), "fallback");

  std::filesystem::remove(sim.folder.Path("string/string_dic.so"));
  CStringDic::Load();
  // With both files gone there is still a dictionary, only an empty one.
  ASSERT_NE(GetStringDic(), nullptr);
  EXPECT_EQ(GetStringDic()->EntryCount(), 0u);
  EXPECT_STREQ(GetTextById(10), kNoString);
}

}  // namespace
