#include "menu/framework/title_agreement.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/task.h"
#include "game/state/config_data.h"
#include "game/state/player_settings.h"
#include "testsupport/require.h"
#include "testsupport/scoped_env.h"
#include "ui/text/font/font_manager.h"
#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/agreement_window.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

namespace mf = menu::framework;
using window_test::Input;
using Bytes = std::vector<uint8_t>;

// UTF-16 of a code-point list, with its byte-order mark, in either order.
Bytes Utf16(const std::u16string& units, bool bigEndian) {
  Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
  for (char16_t u : units) {
    const uint8_t hi = uint8_t(u >> 8), lo = uint8_t(u);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

std::string Decode(const Bytes& b) { return mf::DecodeConsentText(b.data(), b.size()); }

TEST(ConsentTextTest, Utf16InEitherOrderGivesTheSameUtf8WithTheMarkFirst) {
  // "Ä\r\n" + a Japanese character + a pair for U+1F600.
  const std::u16string text = u"A\u00C4\r\n\u65E5\U0001F600";
  const std::string expected =
      "\xEF\xBB\xBF"
      "A\xC3\x84\n\xE6\x97\xA5\xF0\x9F\x98\x80";
  EXPECT_EQ(Decode(Utf16(text, false)), expected);
  EXPECT_EQ(Decode(Utf16(text, true)), expected);
}

// Anchor: glibc's iconv reads the same files (the mark kept as U+FEFF when
// the byte order is named) to the same UTF-8, carriage returns aside.
std::string IconvUtf8(const Bytes& in, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == iconv_t(-1)) return "iconv cannot open " + std::string(from);
  std::string out(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
  size_t srcLeft = in.size(), dstLeft = out.size();
  char* dst = out.data();
  const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (done == size_t(-1)) return "iconv failed";
  out.resize(out.size() - dstLeft);
  std::erase(out, '\r');
  return out;
}

// Anchor: Python's codecs ("utf-16-le", "utf-16-be" keep the mark,
// "utf-8-sig" drops it) on the file given in hexadecimal.
std::string PythonUtf8(const Bytes& in, const char* codec) {
  std::string hex;
  for (uint8_t b : in) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  const std::string command = std::string("python3 -c \"import sys; t = bytes.fromhex(sys.argv[1]).decode('") + codec +
                              "'); sys.stdout.buffer.write(t.replace(chr(13), '').encode('utf-8'))\" " + hex;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return "python3 cannot run";
  std::string out;
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(p), 0);
  return out;
}

TEST(ConsentTextTest, IconvAndPythonReadTheSameText) {
  const std::u16string text =
      u"END-USER AGREEMENT\r\n\u00C4\u00DF\u00E9 \u65E5\u672C\u8A9E \uD55C\uAD6D\uC5B4 \U0001F600\r\nlast line";
  for (bool bigEndian : {false, true}) {
    const Bytes file = Utf16(text, bigEndian);
    EXPECT_EQ(Decode(file), IconvUtf8(file, bigEndian ? "UTF-16BE" : "UTF-16LE")) << bigEndian;
  }
  KW_REQUIRE_TOOL(testsupport::CommandSucceeds("python3 --version"), "python3");
  for (bool bigEndian : {false, true}) {
    const Bytes file = Utf16(text, bigEndian);
    EXPECT_EQ(Decode(file), PythonUtf8(file, bigEndian ? "utf-16-be" : "utf-16-le")) << bigEndian;
  }
  const std::string utf8 = "\xEF\xBB\xBFTerms\r\n\xC3\x84\xE6\x97\xA5 end";
  const Bytes marked(utf8.begin(), utf8.end());
  EXPECT_EQ(Decode(marked), PythonUtf8(marked, "utf-8-sig"));
}

TEST(ConsentTextTest, MarksBoundsAndDamagedInput) {
  const struct {
    const char* name;
    Bytes in;
    std::string out;
  } cases[] = {
      {"utf-8 mark dropped, CR removed", {0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b'}, "a\nb"},
      {"plain bytes end at a zero byte", {'a', 'b', 0, 'c'}, "ab"},
      {"a lone utf-8 mark stays text", {0xEF, 0xBB, 0xBF}, "\xEF\xBB\xBF"},
      {"two bytes of a utf-16 mark are plain bytes", {0xFF, 0xFE}, "\xFF\xFE"},
      {"odd last byte of utf-16 dropped",
       {0xFF, 0xFE, 'a', 0, 'b'},
       "\xEF\xBB\xBF"
       "a"},
      {"utf-16 ends at a zero unit",
       {0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0},
       "\xEF\xBB\xBF"
       "a"},
      {"unpaired high surrogate",
       {0xFF, 0xFE, 0x00, 0xD8, 'a', 0},
       "\xEF\xBB\xBF\xEF\xBF\xBD"
       "a"},
      {"unpaired low surrogate last",
       {0xFE, 0xFF, 0, 'a', 0xDC, 0x00},
       "\xEF\xBB\xBF"
       "a\xEF\xBF\xBD"},
      {"high surrogate cut by the end", {0xFE, 0xFF, 0xD8, 0x00, 0xDC}, "\xEF\xBB\xBF\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.in), c.out) << c.name;
  EXPECT_EQ(mf::DecodeConsentText(nullptr, 10), "");
  // Decoding stops at the size given, not at a zero behind it.
  const std::string behind = "ab\xFF\xFF";
  EXPECT_EQ(mf::DecodeConsentText(reinterpret_cast<const uint8_t*>(behind.data()), 2), "ab");
  const Bytes wide = {0xFF, 0xFE, 'x', 0, 'y', 0};
  EXPECT_EQ(mf::DecodeConsentText(wide.data(), 4),
            "\xEF\xBB\xBF"
            "x");
}

TEST(ConsentTextTest, LongLinesBreakAtTheirLastSpaceInTheFirst200Bytes) {
  // 250 bytes: words of 9 letters and a space; the last space among the
  // first 200 bytes is at 199.
  std::string line;
  while (line.size() < 250) line += "abcdefghi ";
  std::string text = line;
  mf::WrapConsentText(&text);
  ASSERT_EQ(text.size(), line.size());
  EXPECT_EQ(text.find('\n'), 199u);
  EXPECT_EQ(text.find('\n', 200), std::string::npos);  // 50 bytes after it
  // The last space before 200 at 195: the line restarts with 4 bytes.
  std::string shifted = std::string(195, 'x') + " " + std::string(100, 'y') + " " + std::string(150, 'z');
  mf::WrapConsentText(&shifted);
  EXPECT_EQ(shifted.find('\n'), 195u);
  EXPECT_EQ(shifted.find('\n', 196), 296u);  // 100 y, then at 200 bytes in the new line the next space
  // A line after a new line counts from its own start.
  std::string second = "short\n" + line;
  mf::WrapConsentText(&second);
  EXPECT_EQ(second.find('\n', 6), 6u + 199u);
  // Tabs and carriage returns become spaces and break candidates.
  std::string tabs = std::string(150, 'a') + "\t" + std::string(60, 'b');
  mf::WrapConsentText(&tabs);
  EXPECT_EQ(tabs, std::string(150, 'a') + "\n" + std::string(60, 'b'));
  std::string tab = "a\tb\rc";
  mf::WrapConsentText(&tab);
  EXPECT_EQ(tab, "a b c");
  // Japanese text with no space stays one line; the first space after 200
  // bytes breaks it.
  std::string japanese;
  for (int i = 0; i < 100; ++i) japanese += "\xE6\x97\xA5";
  std::string kept = japanese;
  mf::WrapConsentText(&kept);
  EXPECT_EQ(kept, japanese);
  std::string late = japanese + " tail";
  mf::WrapConsentText(&late);
  EXPECT_EQ(late, japanese + "\ntail");
}

class TitleAgreementTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    ui::window::ClearAgreementLists();
    mf::ClearConsentTexts();
    mf::ResetConsentStage();
    SetAgreementAccepted(false);
    saved_ = GetDisplayLanguage();
    SetDisplayLanguage(1);
    Input().device = ui::window::kDeviceXInputPad;
  }
  void TearDown() override {
    SetDisplayLanguage(saved_);
    ui::window::ClearAgreementLists();
    mf::ClearConsentTexts();
    mf::ResetConsentStage();
    SetAgreementAccepted(false);
    TextFixture::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(sim.folder.WriteText("language/EULA/" + name, text));
  }
  void Load() {
    mf::LoadEulaTexts();
    mf::LoadPrivacyTexts();
  }
  CWindowEULA* Window() {
    return dynamic_cast<CWindowEULA*>(GetWindowManager().GetWindowById(mf::GetTitleAgreementWindowId()));
  }
  // One frame of the title's consent state.
  void Frame() {
    GetWindowManager().Work();
    outcome_ = mf::RunConsentStage();
  }
  // Frames until the shown window takes the action (pressed or released),
  // then frames until the stage has moved on.
  void Answer(int32_t action, bool release) {
    CWindowEULA* w = Window();
    for (int i = 0; i < 30 && !(w && w->GetStyle()->IsState(kStyleShown)); ++i) {
      Frame();
      w = Window();
    }
    ASSERT_NE(w, nullptr);
    (release ? Input().released : Input().pressed) = {action};
    GetWindowManager().Work();
    Input().pressed.clear();
    Input().released.clear();
    for (int i = 0; i < 30 && Window() == w && outcome_ == mf::ConsentOutcome::kRunning; ++i) Frame();
    if (outcome_ == mf::ConsentOutcome::kRunning && Window() == nullptr) Frame();  // the next document opens
  }
  // The key-binding file's bytes, "" when there is none.
  static std::string KeysFile() {
    std::string path;
    engine::KeyBindingFile().GetPath(&path);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  window_test::FakeInput input_;
  window_test::ManagerGuard guard_;
  // The accepted flag goes to a key-binding file in the scratch folder.
  testsupport::ScopedEnv userData_{"XDG_DATA_HOME", sim.folder.root().c_str()};
  mf::ConsentOutcome outcome_ = mf::ConsentOutcome::kRunning;
  int saved_ = -1;
};

TEST_F(TitleAgreementTest, SetTitleLanguageSelectsTheFontRowOfTheScript) {
  const int32_t savedOption = CConfigData::Get()->c.fontOption;
  for (int32_t option : {0, 1, 5}) {
    CConfigData::Get()->c.fontOption = option;
    const int m = option % 3;
    const int cases[][2] = {{0, m}, {9, m + 3}, {10, m + 9}, {1, m + 6}, {8, m + 6}};
    for (const auto& c : cases) {
      mf::SetTitleLanguage(c[0]);
      EXPECT_EQ(GetDisplayLanguage(), c[0]);
      EXPECT_EQ(GetFontManager().GetCurrentRow(), c[1]) << "language " << c[0] << " option " << option;
    }
  }
  CConfigData::Get()->c.fontOption = savedOption;
}

TEST_F(TitleAgreementTest, DocumentsByLanguageAndTheirErrors) {
  const struct {
    int document, language;
    const char* path;
  } paths[] = {{0, 1, "language/EULA/EULA_ENG.txt"}, {1, 9, "language/EULA/PP_KOR.txt"},
               {0, 6, "language/EULA/EULA_ESP.txt"}, {1, 6, "language/EULA/PP_SPA.txt"},
               {0, 7, "language/EULA/EULA_ESN.txt"}, {1, 7, "language/EULA/PP_NSP.txt"},
               {1, 0, "language/EULA/PP_JPN.txt"},   {1, -1, "language/EULA/PP_ENG.txt"}};
  for (const auto& p : paths) EXPECT_EQ(mf::AgreementDocumentPath(p.document, p.language), p.path);
  EXPECT_FALSE(mf::LoadAgreementDocument(0, 1));
  Write("EULA_ENG.txt", "");
  EXPECT_FALSE(mf::LoadAgreementDocument(0, 1));
  Write("EULA_ENG.txt", std::string(mf::kAgreementDocumentMax + 1, 'a'));
  base::Result<std::string> big = mf::LoadAgreementDocument(0, 1);
  ASSERT_FALSE(big);
  EXPECT_NE(big.error().ToString().find("EULA_ENG.txt"), std::string::npos);
  // Read, decoded and wrapped.
  Write("EULA_ENG.txt", "\xEF\xBB\xBFterms\r\n" + std::string(150, 'a') + " " + std::string(60, 'b'));
  base::Result<std::string> good = mf::LoadAgreementDocument(0, 1);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, "terms\n" + std::string(150, 'a') + "\n" + std::string(60, 'b'));
  // The tables: by language, a missing document empty.
  Write("PP_SPA.txt", "politica");
  Load();
  EXPECT_EQ(mf::GetEulaText(1), *good);
  EXPECT_EQ(mf::GetPrivacyText(6), "politica");
  EXPECT_EQ(mf::GetPrivacyText(7), "");
  EXPECT_EQ(mf::GetEulaText(0), "");
}

TEST_F(TitleAgreementTest, AgreementThenPrivacyPolicyThenTheFlag) {
  Write("EULA_ENG.txt", "the terms\nof use");
  Load();
  Frame();
  EXPECT_TRUE(mf::IsTitleAgreementRunning());
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetDocument(), 0);
  EXPECT_STREQ(Window()->GetString(0, GetTextLanguage()), "the terms\nof use");
  Answer(CWindowBase::kActionConfirm, false);
  EXPECT_EQ(outcome_, mf::ConsentOutcome::kRunning);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetDocument(), 1);
  // The privacy policy's file is missing: the fallback text, not an empty window.
  EXPECT_STREQ(Window()->GetString(0, GetTextLanguage()), GetTextById(ui::window::kPrivacyTitleTextId));
  EXPECT_FALSE(IsAgreementAccepted());
  Answer(CWindowBase::kActionConfirm, false);
  EXPECT_EQ(outcome_, mf::ConsentOutcome::kAccepted);
  EXPECT_TRUE(IsAgreementAccepted());
  SetAgreementAccepted(false);
  EXPECT_TRUE(ReadPlayerSettings());  // stored in the key-binding file
  EXPECT_FALSE(mf::IsTitleAgreementRunning());
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
}

TEST_F(TitleAgreementTest, DecliningEitherDocumentEndsDeclinedAndWritesNothing) {
  Write("EULA_ENG.txt", "terms");
  Load();
  const std::string before = KeysFile();
  for (int declineAt : {0, 1}) {
    SCOPED_TRACE(declineAt);
    mf::ResetConsentStage();
    outcome_ = mf::ConsentOutcome::kRunning;
    Frame();
    if (declineAt == 1) Answer(CWindowBase::kActionConfirm, false);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetDocument(), declineAt);
    Answer(CWindowBase::kActionCancel, true);
    EXPECT_EQ(outcome_, mf::ConsentOutcome::kDeclined);
    EXPECT_FALSE(IsAgreementAccepted());
    EXPECT_FALSE(mf::IsTitleAgreementRunning());
    EXPECT_EQ(mf::GetConsentDocument(), 0);  // a new request starts with the agreement
    EXPECT_EQ(KeysFile(), before);
  }
}

TEST_F(TitleAgreementTest, LanguageButtonCyclesTheShownDocument) {
  const int cases[][2] = {{-1, 0}, {0, 1}, {5, 6}, {6, 8}, {8, 9}, {9, 10}, {10, 0}, {11, 0}};
  for (const auto& c : cases) EXPECT_EQ(mf::NextTitleLanguage(c[0]), c[1]) << c[0];
  EXPECT_FALSE(mf::CycleTitleAgreementLanguage());  // no window
  Write("EULA_ENG.txt", "english terms");
  Write("EULA_BRA.txt", "termos");
  Write("eulatitle.txt", "T0\nT1\nT2\nT3");
  Load();
  Frame();
  ASSERT_NE(Window(), nullptr);
  CWindowEULA* w = Window();
  // The item-symbol action is the language button.
  Input().pressed = {60};
  outcome_ = mf::RunConsentStage();
  Input().pressed.clear();
  EXPECT_EQ(GetDisplayLanguage(), 2);
  EXPECT_EQ(Window(), w);  // the same window, its document replaced
  EXPECT_STREQ(w->GetString(0, GetTextLanguage()), "termos");
  GetWindowManager().Work();
  EXPECT_STREQ(w->GetString(1, 0), "T2");
  // The privacy policy takes the width of the new language.
  Answer(CWindowBase::kActionConfirm, false);
  ASSERT_NE(Window(), nullptr);
  ASSERT_EQ(Window()->GetDocument(), 1);
  float width = 0, height = 0;
  Window()->GetSizeLimit(&width, &height);
  EXPECT_FLOAT_EQ(width, ui::window::kPrivacyWidth);
  SetDisplayLanguage(8);
  ASSERT_TRUE(mf::CycleTitleAgreementLanguage());
  EXPECT_EQ(GetDisplayLanguage(), 9);
  Window()->GetSizeLimit(&width, &height);
  EXPECT_FLOAT_EQ(width, ui::window::kPrivacyWideWidth);
  // A document missing in the new language shows the fallback text.
  EXPECT_STREQ(Window()->GetString(0, GetTextLanguage()), GetTextById(ui::window::kPrivacyTitleTextId));
  // Another window switching the display language back: the window is
  // built again in the display language.
  TitleSetLanguageChanged();
  Frame();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->GetDocument(), 1);
}

}  // namespace
