#include "tools/demodata/demo_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dds_writer.h"
#include "tools/demo_menu_tables.h"
#include "tools/dlc_writer.h"
#include "tools/font_writer.h"
#include "tools/text_writer.h"
#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools::demodata {

namespace {

// Names of ten languages in Japanese, English, Korean and French, from the
// iso-codes translations (demo_texts.py writes demo_texts.inc).
struct DemoText {
  const char* japanese;
  const char* english;
  const char* korean;
  const char* french;
};
constexpr DemoText kTexts[] = {
#include "tools/demodata/demo_texts.inc"
};
constexpr uint32_t kFirstId = 1;

// The message windows' own texts (the same in every language) and the demo
// scene's talk line: two pages, the first voiced by a demo voice label.
struct WindowText {
  uint32_t id;
  const char* text;
};
constexpr WindowText kWindowTexts[] = {
    {11, "\x09(VO_CHECK_A)Welcome\x0D(7,wel kam) to the demo.\x0CThis is the second page."},
    {12, "Guide"},
    // The confirm prompt's glyph after the text.
    {13, "A notice in the info window. \x06(RBD)"},
    // The demo skits' titles and the skit skip question.
    {14, "A word about the road"},
    {15, "Supper plans"},
    {16, "The old map"},
    {10017, "Skip this skit?"},
    {10036, "Skip\nWatch"},
    {10048, "Gald"},
    {10049, "Cancel"},
    {10063, "Choose"},
    {10067, "Notice"},
    {10102, " x "},
    {10139, "OK"},
    {10150, "---"},
    {10151, "x"},
    {10152, "---"},
    {10207, "Materials"},
    {10208, "Dropped by"},
    {10209, "Found in"},
    {10210, "Skills"},
    // The battle result screen's row labels, grade panel lines and cooking
    // messages, and the grade mark before a factor.
    {180047, "EXP"},
    {180048, "Bonus EXP"},
    {180049, "Max Combo"},
    {180050, "SP"},
    {180051, "Gald"},
    {180052, "Time"},
    {180053, "Grade"},
    {180005, "The meal turned out well."},
    {180006, "The meal did not turn out."},
    {180014, "Equipment bonus"},
    {180015, "Difficulty bonus"},
    {180020, "Grade factor"},
    {180021, "New game bonus"},
    {180022, "Grade doubled"},
    {180023, "A new recipe was learned."},
    {30438, "x"},
    // The battle HUD's combo labels: damage, one hit, hits, FB.
    {180054, "Damage"},
    {180055, "Hit"},
    {180056, "Hits"},
    {180057, "FB"},
    // The message boxes' buttons and heading.
    {30130, "Yes"},
    {30131, "No"},
    {30206, "Confirm"},
    // The boot's no-save notice and voice question (its answers, one a line).
    {30654, "No save data was found. The game will make one when you save."},
    {30655, "Which voices would you like to hear?"},
    {30656, "Japanese\nEnglish"},
    // The growth notices' info panel: a new skill, arte and title.
    {180009, "New skill"},
    {180010, "New arte"},
    {180011, "New title"},
    // The first names of the party's characters 1-4, which the victory's
    // subtitles show.
    {20000, "Bok"},
    {20003, "Miv"},
    {20006, "Dul"},
    {20009, "Zef"},
    // The victory lines of the demo's voice actions (post-battle voices
    // "VB01_1701", "VB01_1702" and "VB02_1701").
    {962000, "That was a good fight."},
    {962001, "Nobody gets hurt on my watch."},
    {962012, "Right behind you, as always."},
    // The agreement window's titles and help line where its line files
    // cannot be read.
    // The title: too little room for a save, the save storage failing, the
    // quit button (the cancel glyph first) and its question.
    {10068, "There is not enough free space for a save: \x0B(0) KB are needed."},
    {10149, "The save storage could not be prepared (\x0B(0) KB)."},
    {30657, "%s Quit"},
    {30753, "Quit the game?"},
    {30772, "End-user agreement"},
    {30774, "Privacy policy"},
    {30775, "%s Scroll   %s Accept   %s Decline"},
    // The save and load screen: slot labels, messages, help lines and the
    // information panel's labels.
    {30128, "No data"},
    {30129, "Damaged data"},
    {30132, "Saving. Do not turn off the power."},
    {30133, "Save the game in this slot?"},
    {30134, "Load this save? Progress since the last save will be lost."},
    {30135, "The game could not be saved."},
    {30136, "Done."},
    {30138, "Reading the save data."},
    {30139, "Saved on"},
    {30140, "Money"},
    {30141, "Place"},
    {30142, "Max hits"},
    {30143, "Party"},
    {30207, "Choose a slot to save in."},
    {30208, "Choose a save to load."},
    {30246, "There is not enough room for a new save: \x0B(0) KB are needed."},
    {30507, "Overwrite this save?"},
    {30510, "The save data changed and is read again."},
    {30520, "The save could not be loaded."},
    {30539, "This save is damaged and cannot be loaded."},
    {30541, "Load this save?"},
    // The name entry's page menu (pages 1-5, decide, quit, default name) and
    // help line.
    {30238, "Hiragana"},
    {30239, "Katakana"},
    {30240, "Kanji"},
    {30241, "Letters"},
    {30242, "Symbols"},
    {30243, "Decide"},
    {30244, "Quit"},
    {30245, "Default name"},
    {30428, "Choose the characters of the name."},
};

// The demo's end-user agreement and privacy policy (the same in every
// language) and the agreement window's line files: one line without a new
// line after it serves every language.
constexpr const char* kAgreementBody =
    "DEMO END-USER AGREEMENT\n\n"
    "This is the demo data's agreement text. It is long enough to scroll:\n"
    "use the arrow keys or the mouse wheel to read it to the end.\n\n"
    "1. The demo data holds no part of any real game.\n"
    "2. The demo texts, fonts, models and sounds are made by the demo\n"
    "   data writer when the game is set up.\n"
    "3. Accepting stores a flag in the settings, so the agreement is\n"
    "   shown once.\n"
    "4. Declining returns to the title, which asks again.\n"
    "5. This paragraph is one long line in the file, longer than the two hundred bytes after which the game breaks a "
    "line at its last space, so that the window shows it on two lines without any break written here by hand.\n\n"
    "Line 14\nLine 15\nLine 16\nLine 17\nLine 18\nLine 19\nLine 20\n"
    "Line 21\nLine 22\nLine 23\nLine 24\n\nEnd of the agreement.";
constexpr const char* kPrivacyBody =
    "DEMO PRIVACY POLICY\n\n"
    "The demo keeps its settings and saves\n"
    "in the user's data folder and sends\n"
    "nothing anywhere.";
constexpr const char* kAgreementTitleLine = "End-user agreement (demo)";
constexpr const char* kPrivacyTitleLine = "Privacy policy (demo)";
constexpr const char* kHelpLine = "%s Scroll   %s Accept   %s Decline   %s Switch";
// The documents by language: the agreement's and the privacy policy's
// suffixes and the encoding (0 plain UTF-8, 1 UTF-16 LE, 2 UTF-16 BE, 3
// UTF-8 with its mark), each with Windows line ends.
constexpr struct {
  const char* agreement;
  const char* privacy;
  int encoding;
} kDocuments[] = {{"JPN", "JPN", 2}, {"ENG", "ENG", 1}, {"BRA", "BRA", 0}, {"FRA", "FRA", 0},
                  {"ITA", "ITA", 0}, {"DEU", "DEU", 0}, {"ESP", "SPA", 0}, {"ESN", "NSP", 0},
                  {"RUS", "RUS", 0}, {"KOR", "KOR", 3}, {"ZHT", "ZHT", 0}};

// A document's file: CR LF line ends, then the encoding with its mark.
Bytes EncodeDocument(const std::string& text, int encoding) {
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (encoding == 0) return Bytes(crlf.begin(), crlf.end());
  if (encoding == 3) {
    Bytes out = {0xEF, 0xBB, 0xBF};
    out.insert(out.end(), crlf.begin(), crlf.end());
    return out;
  }
  std::vector<uint16_t> units = {0xFEFF};
  for (const std::string& c : SplitUtf8(crlf)) {
    const auto* b = reinterpret_cast<const uint8_t*>(c.data());
    uint32_t code = c.size() == 1   ? b[0]
                    : c.size() == 2 ? (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu)
                    : c.size() == 3
                        ? (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu)
                        : (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(uint16_t(0xD800 + (code >> 10)));
      units.push_back(uint16_t(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(uint16_t(code));
    }
  }
  Bytes out;
  for (uint16_t u : units) {
    const uint8_t hi = uint8_t(u >> 8), lo = uint8_t(u);
    out.push_back(encoding == 2 ? hi : lo);
    out.push_back(encoding == 2 ? lo : hi);
  }
  return out;
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!WriteFileBytes(path, bytes)) {
    std::fprintf(stderr, "demodata: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WriteDictionary(const std::string& path, int column) {
  std::vector<DictionaryRow> rows;
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    const DemoText& t = kTexts[i];
    rows.push_back({kFirstId + uint32_t(i), t.japanese, column == 0 ? t.english : column == 1 ? t.korean : t.french});
  }
  for (const WindowText& t : kWindowTexts) rows.push_back({t.id, t.text, t.text});
  for (const DictionaryRow& t : DemoMenuTexts()) rows.push_back(t);
  base::Result<Bytes> image = WriteStringDictionary(rows);
  return image.ok() && Write(path, *image);
}

// Every character of the demo texts.
std::vector<std::string> DemoCharacters() {
  std::vector<std::string> characters;
  for (const DemoText& t : kTexts)
    for (const char* text : {t.japanese, t.english, t.korean, t.french})
      for (const std::string& c : SplitUtf8(text)) characters.push_back(c);
  for (const WindowText& t : kWindowTexts)
    for (const std::string& c : SplitUtf8(t.text))
      if (uint8_t(c[0]) >= 0x20) characters.push_back(c);
  for (const DictionaryRow& t : DemoMenuTexts())
    for (const std::string& c : SplitUtf8(t.localised))
      if (uint8_t(c[0]) >= 0x20) characters.push_back(c);
  for (const char* text : {kAgreementBody, kPrivacyBody, kAgreementTitleLine, kPrivacyTitleLine, kHelpLine})
    for (const std::string& c : SplitUtf8(text))
      if (uint8_t(c[0]) >= 0x20) characters.push_back(c);
  return characters;
}

// Prompt glyph textures: one opaque magenta that no other part of the demo
// scene shows, so the glyphs can be found on screen.
TextureBlockFiles IconTexture(const std::string& label) {
  Bytes texels(16 * 16 * 4);
  for (size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = 0xE0;      // blue
    texels[i + 1] = 0x10;  // green
    texels[i + 2] = 0xE0;  // red
    texels[i + 3] = 0xFF;
  }
  TextureBlockDesc block;
  block.textures2D.push_back({label, 16, 16, 1, WriteDds(DdsBgra32(16, 16, 1), texels)});
  return WriteTextureBlock(block);
}

bool WritePair(const std::string& folder, const std::string& name, const TextureBlockFiles& files) {
  return Write(folder + "/UI/" + name + ".txm", files.header) && Write(folder + "/UI/" + name + ".txv", files.data);
}

}  // namespace

bool WriteDemoText(const std::string& folder) {
  if (!WriteDictionary(folder + "/language/string_dic_ENG.so", 0) ||
      !WriteDictionary(folder + "/language/string_dic_KOR.so", 1) ||
      !WriteDictionary(folder + "/language/string_dic_FRA.so", 2) ||
      !WriteDictionary(folder + "/string/string_dic.so", 0))
    return false;
  // Font rows 0, 3, 6 and 9 (JPN, KOR, other languages, ZHT at font
  // option 0), each with every character of the demo texts.
  base::Result<GlyphRenderer> renderer = GlyphRenderer::Open(DemoFontFiles());
  base::Result<FontSet> set = renderer.ok() ? RenderFontSet(*renderer, DemoCharacters()) : renderer.error();
  if (!set.ok()) {
    std::fprintf(stderr, "demodata: fonts: %s%s%s\n", set.error().file.c_str(), set.error().file.empty() ? "" : ": ",
                 set.error().what.c_str());
    return false;
  }
  for (const char* row : {"00", "03", "10", "13"}) {
    const std::string name = std::string("FontTex") + row;
    if (!Write(folder + "/UI/" + name + ".vfn", WriteGlyphMap(set->glyphs)) ||
        !WritePair(folder, name, FontTextureFiles(*set, "FONTTEX" + std::string(row))))
      return false;
  }
  // The font test's first row, and its sample: the first demo texts in
  // their four scripts, one line each, so every glyph is in the fonts.
  if (!WritePair(folder, "FontDummy", FontTextureFiles(*set, "FONTTEXDUMMY"))) return false;
  std::string sample;
  for (size_t i = 0; i < 3 && i < std::size(kTexts); ++i)
    for (const char* t : {kTexts[i].japanese, kTexts[i].english, kTexts[i].korean, kTexts[i].french})
      sample += std::string(t) + "\n";
  if (!Write(folder + "/develop/UI/ui_utf8_test.txt", Bytes(sample.begin(), sample.end()))) return false;
  // The event map's textures, and a downloadable costume and granted item.
  const TextureBlockFiles eventMap = WriteEventMapTextures();
  const DLCRows costume = {
      {"FORMAT", "MODEL"},  {"ITEM_ID", "1760"},          {"FAME_ID", "3"},
      {"CHARA", "1"},       {"CHR_NAME", "BOK_DLC"},      {"CHR_BASE", "BOK"},
      {"CHR_BONE", "BOK"},  {"CHR_0", "BOK_BODY"},        {"FILE", "costume_bok.bin"},
      {"NAME_JPN", "demo"}, {"NAME_ENG", "Demo costume"}, {"EXPL_ENG", "A costume\nfor the demo."}};
  const DLCRows granted = {{"FORMAT", "CONST"}, {"NUMBER", "1700"}};
  const auto text = [](const char* t) { return Bytes(t, t + std::strlen(t)); };
  for (const auto& d : kDocuments) {
    const std::string eula = folder + "/language/EULA/";
    if (!Write(eula + "EULA_" + d.agreement + ".txt", EncodeDocument(kAgreementBody, d.encoding)) ||
        !Write(eula + "PP_" + d.privacy + ".txt", EncodeDocument(kPrivacyBody, d.encoding)))
      return false;
  }
  if (!Write(folder + "/language/EULA/eulatitle.txt", text(kAgreementTitleLine)) ||
      !Write(folder + "/language/EULA/pptitle.txt", text(kPrivacyTitleLine)) ||
      !Write(folder + "/language/EULA/windowhelp.txt", text(kHelpLine)))
    return false;
  return WritePair(folder, "IconBtn360", IconTexture("U_ICONBTN36000")) &&
         WritePair(folder, "IconBtnPS3", IconTexture("U_ICONBTNPS300")) &&
         WritePair(folder, "VRAXFONTPC", IconTexture("U_VRAXFONTPC")) && WritePair(folder, "EventMap", eventMap) &&
         WritePair(folder, "EventMap_E", eventMap) &&
         WriteDLCFolder(folder + "/DLC", {{"costume_bok.txt", costume}, {"item_1700.txt", granted}},
                        {{"costume_bok.dat", Bytes(64, 0x11)}});
}

}  // namespace tools::demodata
