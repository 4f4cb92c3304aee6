/*
 * Checks ConfigFile in both its modes, along with the path helpers and the hex formatter.
 * Memory-mode documents are filled through LoadText and touch no file. Tests on ConfigFolder point
 * XDG_DATA_HOME at a temporary folder, so what they create lands there. The round-trip test writes
 * with one ConfigFile and reads with a second, so the values it sees can only have come from disk.
 */
#include "engine/config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/scoped_env.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) { return testsupport::ReadText(p.string()); }

// A fresh folder that stands in for the user's application-data folder.
class ConfigFolder : public ::testing::Test {
 protected:
  // Members are initialised in declaration order: root_ is computed from dir_, and dataHome_ takes
  // its value from root_, so these three must stay in this order.
  testsupport::TempDir dir_{"kw_config_test_"};
  fs::path root_ = fs::path(dir_.root()).parent_path();
  testsupport::ScopedEnv dataHome_{"XDG_DATA_HOME", root_.c_str()};
};

// Fills a memory-mode document from ini text.
void LoadText(ConfigFile* doc, const std::string& text) {
  // set_text only stores the string; CheckVersion does the parsing. In file mode it returns 0
  // before loading, so a document passed here must have a non-zero mode.
  doc->set_text(text);
  doc->CheckVersion();
}

TEST(ConfigFileGetters, IntBoolAndFriends) {
  ConfigFile doc(1, 1);
  LoadText(&doc,
           "[S]\n"
           "zero=0\nzeros=00\nneg=-7\nlead=12abc\nword=abc\nempty=\n"
           "cap=On\nlow=on\nyes=true\nno=off\nnay=false\nNAY2=FALSE\ntwo=2\n"
           "pi=3.25\nname=Quorvane\n");

  struct IntCase {
    const char* key;
    int32_t def, expect;
  };
  // Only the exact text "0" counts as unset: "zero" gives the default 5, while "00" is parsed and
  // gives 0. "12abc" stops at the first non-digit and gives 12; "abc" has no digits and gives 0,
  // not the default.
  for (IntCase c : {IntCase{"zero", 5, 5}, IntCase{"zeros", 5, 0}, IntCase{"neg", 5, -7}, IntCase{"lead", 5, 12},
                    IntCase{"word", 5, 0}, IntCase{"empty", 5, 5}, IntCase{"missing", 5, 5}}) {
    int32_t v = -1;
    doc.GetInt("S", c.key, &v, c.def);
    EXPECT_EQ(v, c.expect) << c.key;
  }

  struct BoolCase {
    const char* key;
    bool def, expect;
  };
  // The words are matched case-sensitively. "On" and "FALSE" match none of them and fall through
  // to strtol, which finds no digits and gives 0, so both read as false even though the default
  // here is true.
  for (BoolCase c : {BoolCase{"cap", true, false}, BoolCase{"two", false, true}, BoolCase{"low", false, true},
                     BoolCase{"yes", false, true}, BoolCase{"no", true, false}, BoolCase{"nay", true, false},
                     BoolCase{"NAY2", true, false}, BoolCase{"empty", true, true}, BoolCase{"missing", false, false}}) {
    // Starts at the opposite of the expected answer, so a getter that leaves its output unwritten
    // fails.
    bool v = !c.expect;
    doc.GetBool("S", c.key, &v, c.def);
    EXPECT_EQ(v, c.expect) << c.key;
  }

  double d = 0;
  doc.GetDouble("S", "pi", &d, 1.0);
  EXPECT_EQ(d, 3.25);
  doc.GetDouble("S", "missing", &d, 1.5);
  EXPECT_EQ(d, 1.5);
  std::string s;
  doc.GetString("S", "name", &s, "x");
  EXPECT_EQ(s, "Quorvane");
  doc.GetString("S", "empty", &s, "x");
  EXPECT_EQ(s, "x");
  // A missing section makes the library return null, which GetValue turns into an empty string.
  EXPECT_EQ(*doc.GetValue(&s, "Nope", "name"), "");
  EXPECT_EQ(doc.GetChar("S", "name", 'z'), 'Q');
  EXPECT_EQ(doc.GetChar("S", "empty", 'z'), 'z');
}

TEST(ConfigFileMemory, CheckVersionAndSaveToText) {
  ConfigFile doc(1, 1);
  LoadText(&doc, "[META]\nFILE_VERSION=13\n[A]\nk=v\n");
  EXPECT_EQ(doc.mode(), 1);
  ConfigFile again(1, 2);
  // Only the text passes between the two documents. Modes 1 and 2 behave alike here, since the
  // class only tests whether the mode is 0.
  again.set_text(doc.text());
  EXPECT_EQ(again.CheckVersion(), 13);

  doc.SetInt("A", "n", 4);  // memory mode: nothing is saved anywhere
  EXPECT_FALSE(doc.Save());
  // SetInt changed the parsed document alone; text() stays as it was set until SaveToText writes
  // the document out.
  EXPECT_EQ(doc.text().find("n ="), std::string::npos);
  doc.SaveToText();
  ConfigFile back(1, 1);
  LoadText(&back, doc.text());
  int32_t n = 0;
  back.GetInt("A", "n", &n, 0);
  EXPECT_EQ(n, 4);
  std::string k;
  EXPECT_EQ(*back.GetValue(&k, "A", "k"), "v");
}

// Lines that are not ini text (a section header without its closing
// bracket, a bare word, a key-less value) are skipped: every key after them
// keeps its section and value, and saving twice gives the same bytes.
TEST_F(ConfigFolder, LinesThatAreNotIniTextAreSkipped) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Each text has one bad line between "level" and "name". If "[Broken" were read as a header,
  // "name" would leave [Game]. "= 5" has nothing before its '='. The last case also covers a
  // header behind spaces, where the ';' comes too late to make the line a comment, and a final
  // line without a line break.
  for (Case c : {Case{"open header", "[Game]\nlevel=3\n[Broken\nname=Zandu\n[Other]\nc=text\n"},
                 Case{"bare word", "[Game]\nlevel=3\nnonsense\nname=Zandu\n[Other]\nc=text\n"},
                 Case{"no key", "[Game]\nlevel=3\n= 5\nname=Zandu\n[Other]\nc=text\n"},
                 Case{"open header, CR LF", "[Game]\r\nlevel=3\r\n[Broken\r\nname=Zandu\r\n[Other]\r\nc=text\r\n"},
                 Case{"open header after a byte-order mark",
                      "\xEF\xBB\xBF[Game]\nlevel=3\n  [Broken ; x\nname=Zandu\n[Other]\nc=text"}}) {
    SCOPED_TRACE(c.name);
    const fs::path path = root_ / "settings.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    ConfigFile f(path.string(), 13);
    ASSERT_TRUE(f.LoadChecked().ok());
    std::string s;
    int32_t level = 0;
    f.GetInt("Game", "level", &level, 0);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(*f.GetValue(&s, "Game", "name"), "Zandu");
    EXPECT_EQ(*f.GetValue(&s, "Other", "c"), "text");
    // Only the sections the text names exist.
    CSimpleIniA::TNamesDepend sections;
    f.GetAllSections(sections);
    // Game and Other; a bad line taken as a header would add a third.
    EXPECT_EQ(sections.size(), 2u);

    // A setter saves; saving again gives the same bytes, and a re-read
    // document holds the same values.
    f.SetInt("Game", "level", 4);
    const std::string once = ReadText(path);
    ASSERT_TRUE(f.Save());
    EXPECT_EQ(ReadText(path), once);
    ConfigFile g(path.string(), 13);
    ASSERT_TRUE(g.LoadChecked().ok());
    // Setting the value already stored still saves, so this compares the bytes after a full read
    // and write pass.
    g.SetInt("Game", "level", 4);
    EXPECT_EQ(ReadText(path), once);
    EXPECT_EQ(*g.GetValue(&s, "Game", "name"), "Zandu");
  }

  // The memory form reads the same way.
  ConfigFile doc(13, 1);
  // With "[Broken" dropped, the second "level" still belongs to [Game] and replaces the first, as
  // a key holds one value: 3, not 2.
  LoadText(&doc, "[Game]\nlevel=2\n[Broken\nlevel=3\n[META]\nFILE_VERSION=13\n");
  // LoadText has already parsed this text once. Parsing it again merges the same keys into the
  // document, which leaves their values unchanged.
  EXPECT_EQ(doc.CheckVersion(), 13);
  int32_t level = 0;
  doc.GetInt("Game", "level", &level, 0);
  EXPECT_EQ(level, 3);
}

TEST(IntToStringTest, HexDigits) {
  EXPECT_EQ(IntToString(255, false), "ff");
  EXPECT_EQ(IntToString(255, true), "FF");
  EXPECT_EQ(IntToString(0, true), "0");
  // The top bit is set, so this value would be negative as a signed 32-bit number; it must be
  // formatted as unsigned.
  EXPECT_EQ(IntToString(0xDEADBEEFu, false), "deadbeef");
}

TEST_F(ConfigFolder, MakeConfigPathCreatesFolders) {
  std::string path;
  // The backslash becomes '/' before the last separator is looked for, so the folder part is
  // "Maker/Product" and the file part "/Game.ini".
  MakeConfigPathSplit(&path, "Maker\\Product/Game.ini");
  EXPECT_EQ(path, (root_ / "Maker/Product/Game.ini").string());
  EXPECT_TRUE(fs::is_directory(root_ / "Maker/Product"));
  EXPECT_FALSE(fs::exists(path));  // only the folders are made

  // Without the split, the last component is a folder too and the file name is fixed.
  MakeConfigPath(&path, "Other/Deep", false);
  EXPECT_EQ(path, (root_ / "Other/Deep/config.ini").string());
  EXPECT_TRUE(fs::is_directory(root_ / "Other/Deep"));

  MakeConfigPathSplit(&path, "Loose.ini");  // no folder part
  EXPECT_EQ(path, (root_ / "Loose.ini").string());
}

TEST_F(ConfigFolder, LoadOfMissingFileIsMinusThree) {
  ConfigFile f((root_ / "absent.ini").string(), 13);
  EXPECT_EQ(f.status(), 0);
  f.Load();
  EXPECT_EQ(f.status(), -3);
  int32_t v = 0;
  f.GetInt("S", "k", &v, 9);
  // A failed load leaves the document empty, so getters fall back to their defaults.
  EXPECT_EQ(v, 9);

  ConfigFile dir(root_.string(), 13);  // a folder is not a readable file
  dir.Load();
  EXPECT_EQ(dir.status(), -3);
}

TEST_F(ConfigFolder, FilesThatAreNotSmallPlainFilesGiveTheDefaultsWithTheReason) {
  // Reading /dev/zero or a pipe without a writer would never end.
  fs::create_symlink("/dev/zero", root_ / "zero.ini");
  // A pipe made by mkfifo blocks a plain open for reading until a writer appears, so the load has
  // to refuse it without waiting.
  ASSERT_EQ(mkfifo((root_ / "pipe.ini").c_str(), 0600), 0);
  {
    std::ofstream big(root_ / "big.ini", std::ios::binary);
    // The 8 bytes before the filler push the file past the 1 MiB limit: 1048576 + 8. The filler is
    // one long comment line, so size alone is the reason to refuse it, and reading k as 9 below
    // shows that its k=1 was not loaded.
    big << "[S]\nk=1\n" << std::string((1 << 20), ';');
  }
  struct Case {
    const char* name;
    const char* reason;
  };
  for (Case c : {Case{"zero.ini", "not a regular file"}, Case{"pipe.ini", "not a regular file"},
                 Case{"big.ini", "larger than"}, Case{"absent.ini", "cannot open"}}) {
    ConfigFile f((root_ / c.name).string(), 13);
    base::Status st = f.LoadChecked();
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_EQ(f.status(), -3) << c.name;
    EXPECT_NE(st.error().what.find(c.reason), std::string::npos) << c.name << ": " << st.error().what;
    EXPECT_EQ(st.error().file, (root_ / c.name).string());
    int32_t v = 0;
    f.GetInt("S", "k", &v, 9);
    EXPECT_EQ(v, 9) << c.name;
  }
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(root_ / "good.ini") << "[S]\nk=4\n";
  ConfigFile good((root_ / "good.ini").string(), 13);
  EXPECT_TRUE(good.LoadChecked().ok());
  int32_t v = 0;
  good.GetInt("S", "k", &v, 9);
  EXPECT_EQ(v, 4);
}

TEST_F(ConfigFolder, SettersSaveAndReloadRoundTrip) {
  std::string path;
  MakeConfigPathSplit(&path, "KOTEMI RUVAL Entertainment/Zandu of Quorvane/round.ini");
  {
    ConfigFile f(path, 13);
    f.SetInt("Game", "level", 42);
    f.SetBool("Game", "vibration", false);
    f.SetString("Game", "name", "Zandu");
    f.SetFloat("Game", "volume", 0.5f);
    f.SetCString("Other", "c", "text");
    f.SetCharValue("Other", "ch", 'A');
    f.SetInt("Game", "level", 43);  // replaces
  }
  ConfigFile g(path, 13);
  g.Load();
  ASSERT_EQ(g.status(), 0);
  int32_t level = 0;
  g.GetInt("Game", "level", &level, 0);
  EXPECT_EQ(level, 43);
  // Both the variable and the default are true, so false can only come from the stored "off".
  bool vib = true;
  g.GetBool("Game", "vibration", &vib, true);
  EXPECT_FALSE(vib);
  std::string s;
  EXPECT_EQ(*g.GetValue(&s, "Game", "name"), "Zandu");
  EXPECT_EQ(*g.GetValue(&s, "Game", "volume"), "0.500000");
  EXPECT_EQ(*g.GetValue(&s, "Other", "c"), "text");
  // The character is stored as its decimal code, so the text is "65" and not "A".
  EXPECT_EQ(*g.GetValue(&s, "Other", "ch"), "65");
  g.GetPath(&s);
  EXPECT_EQ(s, path);

  // Keys come back in the order they were first added.
  const std::string text = ReadText(path);
  // "level" was set again last, yet it keeps the place of its first insertion.
  EXPECT_LT(text.find("level"), text.find("vibration"));
  EXPECT_LT(text.find("[Game]"), text.find("[Other]"));
  EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);  // no byte-order mark
}

TEST_F(ConfigFolder, SetUIntAloneDoesNotWrite) {
  const fs::path path = root_ / "keys.ini";
  ConfigFile f(path.string(), 13);
  f.SetInt("Pad", "first", 1);
  const std::string afterFirst = ReadText(path);
  f.SetUInt("Pad", "jump", 4000000000u);
  // The new key is in the document but not yet on disk. The next saving setter writes the whole
  // document, so "jump" reaches the file together with "run".
  EXPECT_EQ(ReadText(path), afterFirst);
  f.SetInt("Pad", "run", 7);
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("jump"), std::string::npos);
  EXPECT_NE(text.find("4000000000"), std::string::npos);
  EXPECT_NE(text.find("run"), std::string::npos);
  // Nothing but the file itself is left in the folder.
  int entries = 0;
  // A temporary file left behind by the replacing write would raise this count to 2.
  for (const auto& e : fs::directory_iterator(root_)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST_F(ConfigFolder, KeyBindingFileLivesUnderMakerAndProduct) {
  // The file object is a function-local static whose path is built on the first call. That call
  // has to happen here, while XDG_DATA_HOME points at root_; a later test in the same process
  // would still get this folder's path.
  ConfigFile& keys = engine::KeyBindingFile();
  EXPECT_EQ(&keys, &engine::KeyBindingFile());
  std::string path;
  keys.GetPath(&path);
  EXPECT_EQ(path, (root_ / "KOTEMI RUVAL Entertainment/Zandu of Quorvane/ZanduOfQuorvaneKeys.ini").string());
  EXPECT_TRUE(fs::is_directory(root_ / "KOTEMI RUVAL Entertainment/Zandu of Quorvane"));
  EXPECT_FALSE(fs::exists(path));  // building it reads and writes nothing
  EXPECT_EQ(keys.version(), 13);
  EXPECT_EQ(keys.mode(), 0);
}

}  // namespace
