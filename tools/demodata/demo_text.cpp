#include "tools/demodata/demo_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dds_writer.h"
#include "tools/demo_menu_tables.h"
#include "tools/demodata/demo_prompt_glyphs.h"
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
    {17, "A quiet corner"},
    // The demo map's person: one group of three lines.
    {50101, "Welcome to the village."},
    {50102, "The well is to the north."},
    {50103, "Safe travels."},
    {10017, "Skip this skit?"},
    // The action icons' words, kinds 0 to 12 (talk, examine, ..., the
    // ladder's bottom and top, boarding, a drag block).
    {10018, "Talk"},
    {10019, "Examine"},
    {10020, "Check"},
    {10021, "Save"},
    {10022, "Pick up"},
    {10023, "Read"},
    {10024, "Open"},
    {10025, "Enter"},
    {10026, "Climb"},
    {10027, "Get off"},
    {10028, "Board"},
    {10029, "Grab"},
    {10030, "Use"},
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
    // The first save point's explanation.
    {10225, "The light of a save point heals and keeps your journey: press the talk button in it to save."},
    // The name of the demo map's shop (its label and its screen).
    {30900, "Village Store"},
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
    // The configuration screen: the option rows' titles, descriptions and
    // labels, the help lines, the key page's headers, actions and messages
    // (30742 and 30777 take one "%s", 30778 two) and the video page's rows.
    {30289, "Message speed"},
    {30335, "How fast the message windows show their text."},
    {30315, "Slow"},
    {30314, "Normal"},
    {30313, "Fast"},
    {30312, "Instant"},
    {30290, "Difficulty"},
    {30336, "How hard the battles are."},
    {30316, "Simple"},
    {30317, "Normal"},
    {30318, "Hard"},
    {30319, "Unknown"},
    {30291, "Battle input"},
    {30337, "Whether battle commands are taken while a command runs."},
    {30326, "Off"},
    {30325, "On"},
    {30292, "Button type"},
    {30338, "Which buttons confirm and cancel."},
    {30320, "Type A"},
    {30321, "Type B"},
    {30293, "Key configuration"},
    {30339, "Change the keys and buttons of the actions."},
    {30327, "Open"},
    {30667, "Video configuration"},
    {30668, "Change the display settings."},
    {30295, "Music volume"},
    {30341, "The volume of the music."},
    {30296, "Sound effect volume"},
    {30342, "The volume of the sound effects."},
    {30297, "Voice volume"},
    {30343, "The volume of the voices."},
    {30301, "Ambient volume"},
    {30347, "The volume of the surroundings."},
    {30302, "Menu volume"},
    {30348, "The volume of the menu sounds."},
    {30310, "Battle voice volume"},
    {30356, "The volume of the voices in battle."},
    {30311, "Movie volume"},
    {30357, "The volume of the movies."},
    {30544, "Item requests"},
    {30545, "Whether allies ask before they use an item."},
    {30546, "Ask"},
    {30547, "Allow"},
    {30298, "Skit titles"},
    {30344, "Show the titles of skits."},
    {30299, "Skit subtitles"},
    {30345, "Show the subtitles of skits."},
    {30300, "Shop labels"},
    {30346, "Show the labels of the shops."},
    {30303, "Battle flow"},
    {30349, "Show the flow of the battle."},
    {30304, "Battle camera"},
    {30350, "Let the battle camera follow the action."},
    {30305, "Unit display"},
    {30351, "Show the units' names in battle."},
    {30306, "Windows during movies"},
    {30352, "Open message windows while a movie plays."},
    {30769, "Battle display"},
    {30768, "Show the battle information."},
    {30308, "Font"},
    {30354, "The size of the text."},
    {30328, "Standard"},
    {30329, "Large"},
    {30330, "Small"},
    {30307, "Screen position"},
    {30353, "Move the picture on the screen."},
    {30309, "Store page"},
    {30355, "Open the game's store page."},
    {30483, "Reset"},
    {30484, "Put every option back to its default."},
    {30485, "Reset"},
    {30378, "Left/Right: choose  Confirm: apply  Cancel: back"},
    {30799, "Left/Right: adjust  Cancel: back"},
    {30800, "Left/Right: adjust  Menu: start"},
    {30649, "Left/Right: choose  Confirm: apply  Menu: start"},
    {30379, "Directions: move the picture  Cancel: back"},
    {30600, "Screen position \x0B(0), \x0B(1)"},
    {30733, "Field"},
    {30734, "Battle"},
    {30735, "Player 1"},
    {30736, "Player 2"},
    {30737, "Player 3"},
    {30738, "Player 4"},
    {30739, "Player"},
    {30740, "Device"},
    {30741, "Category"},
    {30742, "Press the key or button for %s."},
    {30743, "Key assignment"},
    {30747, "Left/Right: change  Down: actions  Cancel: back"},
    {30748, "Confirm: assign  Reset: defaults  Cancel: back"},
    {30767, "Put this device's keys back to their defaults?"},
    {30777, "The key is used by %s. Assign it here anyway?"},
    {30778, "%s (%s) has no key. Assign one first."},
    {30784, "Keyboard & Mouse"},
    {30785, "Xbox Controller"},
    {30697, "Forward"},
    {30698, "Back"},
    {30699, "Right"},
    {30700, "Left"},
    {30701, "Walk"},
    {30702, "Zoom in"},
    {30703, "Zoom out"},
    {30704, "Turn right"},
    {30705, "Turn left"},
    {30706, "Camera north"},
    {30707, "Call Oska"},
    {30708, "Talk and examine"},
    {30709, "Minimap"},
    {30710, "Sorcerer's ring"},
    {30711, "Main menu"},
    {30712, "Casual action"},
    {30714, "Start skit"},
    {30789, "Oska forward"},
    {30790, "Oska back"},
    {30715, "Free run"},
    {30716, "Guard"},
    {30717, "Arte shortcut 1"},
    {30718, "Arte shortcut 2"},
    {30719, "Arte shortcut 3"},
    {30720, "Arte shortcut 4"},
    {30721, "Over limit 1"},
    {30722, "Over limit 2"},
    {30723, "Over limit 3"},
    {30724, "Over limit 4"},
    {30725, "Artes"},
    {30726, "Attack"},
    {30727, "Shorten stun"},
    {30728, "Battle menu"},
    {30729, "Fatal strike"},
    {30731, "Select target"},
    {30732, "Control mode"},
    {30793, "Change arte set"},
    {30798, "Cancel item request"},
    {30674, "Resolution"},
    {30658, "The size of the picture."},
    {30675, "Display mode"},
    {30659, "A window, the full screen or a borderless window."},
    {30682, "Window"},
    {30683, "Full screen"},
    {30684, "Borderless"},
    {30676, "Vertical sync"},
    {30660, "Wait for the screen between pictures."},
    {30678, "Detail"},
    {30662, "The level of detail."},
    {30688, "Low"},
    {30797, "Medium"},
    {30689, "High"},
    {30679, "Shadows"},
    {30663, "The quality of the shadows."},
    {30680, "Antialiasing"},
    {30664, "How edges are smoothed."},
    {30764, "MSAA 4x"},
    {30690, "FXAA low"},
    {30691, "FXAA medium"},
    {30692, "FXAA high"},
    {30681, "Anisotropic filtering"},
    {30665, "How sharp surfaces at an angle look."},
    {30693, "2x"},
    {30694, "4x"},
    {30695, "8x"},
    {30696, "16x"},
    {30746, "Left/Right: change  Cancel: back"},
    {30669, "Apply the new display settings?"},
    {30796, "Keep these display settings?"},
    // The screen names of the configuration and the sound theater; the
    // sound theater's closed text, program header, commands, quit question,
    // quote marks, volume row, help lines and ellipsis; the demo list's
    // titles, entries and tracks.
    {30121, "Configuration"},
    {30579, "Sound Theater"},
    {30433, "???"},
    {30586, "Program"},
    {30587, "Wait 1 second"},
    {30588, "Wait 5 seconds"},
    {30589, "Wait 10 seconds"},
    {30590, "Wait 30 seconds"},
    {30591, "Stop the music"},
    {30592, "Pause the music"},
    {30593, "Resume the music"},
    {30594, "Leave the sound theater?"},
    {30595, "Leave"},
    {30596, "Leave and clear the program"},
    {30603, "\""},
    {30604, "\""},
    {30605, "Menu volume"},
    {30606, "The volume of the menu sounds."},
    {30607, "Commands"},
    {30608, "Shoulders: title  A: choose  B: back"},
    {30609, "Y: entries  A: choose  B: back"},
    {30610, "Left/Right: entry  Confirm: play  Back: program  Start: volume  Cancel: leave"},
    {30611, "A: play  Y: track  X: clear  Back: browse  B: leave"},
    {30612, "..."},
    {30620, "B: stop"},
    {30613, "Music"},
    {30614, "Voices"},
    {30615, "Field themes"},
    {30616, "Field"},
    {30617, "The songs of the road."},
    {30618, "After the end"},
    {30619, "Ending"},
    {30621, "Old tales"},
    {30622, "Story"},
    {30623, "Scenes"},
    {30624, "Scene"},
    {30625, "Battle cries"},
    {30626, "Battle"},
    {30627, "Demo A"},
    {30628, "Demo B"},
    {30629, "The second piece."},
    {30630, "Finale"},
    {30631, "A tale"},
    {30632, "Bok"},
    {30633, "Battle cry"},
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
  // The prompt glyphs: the pads' buttons and the PC key caps (the renderer
  // opened, since the font set was made with it).
  return WritePair(folder, "IconBtn360", WritePadGlyphTexture(*renderer, 0)) &&
         WritePair(folder, "IconBtnPS3", WritePadGlyphTexture(*renderer, 1)) &&
         WritePair(folder, "VRAXFONTPC", WriteKeyGlyphTexture(*renderer)) && WritePair(folder, "EventMap", eventMap) &&
         WritePair(folder, "EventMap_E", eventMap) &&
         WriteDLCFolder(folder + "/DLC", {{"costume_bok.txt", costume}, {"item_1700.txt", granted}},
                        {{"costume_bok.dat", Bytes(64, 0x11)}});
}

}  // namespace tools::demodata
