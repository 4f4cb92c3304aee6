/*
 * Checks the agreement window from its text helpers up to its drawing. The helper tests call the
 * functions directly, while the window tests go through a fixture that writes line files, feeds
 * simulated input and steps Update by hand. Answers are read from the window manager's last select
 * result, which tests preset to a value the expected outcome would change or must leave alone. The
 * line lists and the display language outlive a window, so the fixture resets them around each
 * test.
 */
#include "ui/window/agreement_window.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/text/string_dic.h"
#include "ui/text/text_language.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

namespace uw = ui::window;
using window_test::Input;

// Checks entries 0, 2 and 10, which tell apart a line that was read, the filling after the text
// and the end of the array. The last case has twelve lines: entry 10 is "10" and the line "11" is
// dropped.
TEST(AgreementLinesTest, SplitsOneLinePerLanguage) {
  const struct {
    const char* text;
    std::string first, third, last;
  } cases[] = {
      {"a\nb\nc", "a", "c", "c"},  // the open last line fills the rest
      {"a\nb\n", "a", "", ""},     // after a final new line the rest is empty
      {"a", "a", "a", "a"},       {"", "", "", ""}, {"0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n", "0", "2", "10"},
  };
  for (const auto& c : cases) {
    const uw::AgreementLines lines = uw::SplitAgreementLines(c.text);
    EXPECT_EQ(lines[0], c.first) << c.text;
    EXPECT_EQ(lines[2], c.third) << c.text;
    EXPECT_EQ(lines[10], c.last) << c.text;
  }
  // The table skips entry 1, so the middle line is checked here.
  EXPECT_EQ(uw::SplitAgreementLines("a\nb\nc")[1], "b");
}

TEST(AgreementHelpTest, SubstitutesAtMostFourStrings) {
  const std::array<std::string_view, 4> args{"A", "B", "C", "D"};
  const struct {
    const char* pattern;
    const char* out;
  } cases[] = {
      {"%s %s %s %s", "A B C D"}, {"%s%s%s%s%s", "ABCD%s"},  // a fifth "%s" stays as it is
      {"%n%d%s", "%n%dA"},                                   // other conversions are copied
      {"100%% %s", "100% A"},     {"end %", "end %"},       {"", ""},
  };
  // The pattern is printed on failure, since the rows have no names.
  for (const auto& c : cases) EXPECT_EQ(uw::FormatAgreementHelp(c.pattern, args), c.out) << c.pattern;
  // A named string, because the arguments are views and the text has to outlive the call.
  const std::string longArg(300, 'x');
  const std::string cut = uw::FormatAgreementHelp("%s", {longArg, "", "", ""});
  EXPECT_EQ(cut, std::string(255, 'x'));
  // The plain characters alone pass the limit: copying stops at 256 of the 400, before the "%s" is
  // reached, and the cut gives 255.
  EXPECT_EQ(uw::FormatAgreementHelp(std::string(400, 'y') + "%s", args).size(), 255u);
}

TEST(TextTemplateTest, TakesItsArgumentsInTurnAndCutsOnACharacterBoundary) {
  const std::string_view one[] = {"Walk"};
  EXPECT_EQ(uw::FormatTextTemplate("Press a key for %s.", one), "Press a key for Walk.");
  const std::string_view two[] = {"Guard", "Battle"};
  // The two arguments are used up by the first two "%s", so the third stays, "%d" is copied and
  // "%%" still becomes "%".
  EXPECT_EQ(uw::FormatTextTemplate("%s (%s) is not bound: %s %d%%", two), "Guard (Battle) is not bound: %s %d%");
  // With an empty argument list the very first "%s" is copied.
  EXPECT_EQ(uw::FormatTextTemplate("%s", {}), "%s");
  // A three-byte character across byte 255 is dropped whole.
  const std::string kana = "\xE3\x81\x82";  // one character, three bytes
  // The first character fills bytes 254 to 256, so byte 255 lies inside it and the cut steps back
  // to 254.
  std::string longText(254, 'a');
  longText += kana + kana;
  const std::string_view arg[] = {longText};
  const std::string cut = uw::FormatTextTemplate("%s", arg);
  EXPECT_EQ(cut, std::string(254, 'a'));
  // Now the first character fills bytes 252 to 254 and byte 255 begins the second, so the cut
  // stays at 255 and keeps the first whole. The assignment can invalidate the view in arg, which
  // is why arg2 is made.
  longText = std::string(252, 'a') + kana + kana;
  const std::string_view arg2[] = {longText};
  EXPECT_EQ(uw::FormatTextTemplate("%s", arg2), std::string(252, 'a') + kana);
  // The same rule for bytes that come from the pattern, with a maximum given by the caller: byte
  // 101 is inside the character, so 100 bytes stay.
  EXPECT_EQ(uw::FormatTextTemplate(std::string(100, 'b') + kana, {}, 101), std::string(100, 'b'));
}

// Gives each window test empty line lists, display language 1 and no leftover hook. The lists are
// filled by the first window made, so a test has to write its line files before that.
class AgreementWindowTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // An earlier test in the same process may have filled the lists, and then this test's files
    // would never be read.
    uw::ClearAgreementLists();
    savedLanguage_ = GetDisplayLanguage();
    SetDisplayLanguage(1);
  }
  void TearDown() override {
    SetDisplayLanguage(savedLanguage_);
    // Drops lines that came from this test's files, so later tests do not see them.
    uw::ClearAgreementLists();
    uw::SetHoverScrollCountersHook(nullptr);
    TextFixture::TearDown();
  }
  // A failed ASSERT in a helper returns from the helper only; the test itself goes on, though it
  // is marked as failed.
  void WriteFile(const std::string& name, const std::string& text) {
    ASSERT_TRUE(sim.folder.WriteText("language/EULA/" + name, text));
  }
  // Puts new lines between the lines and none at the end, so Lines(30) has 29 of them, the number
  // GetNewLineCount is expected to give.
  static std::string Lines(int n) {
    std::string body;
    for (int i = 0; i < n; ++i) body += "L" + std::to_string(i) + (i + 1 < n ? "\n" : "");
    return body;
  }
  // An agreement window in its system frame, shown; made without the
  // body's own input by default.
  static std::unique_ptr<CWindowBase> Shown(const std::string& body, const char* extra = "E",
                                            uint32_t flags = kWindowNoInput) {
    // Window type 6 is the agreement window; the extra text "E" selects the agreement and "P" the
    // privacy policy.
    std::unique_ptr<CWindowBase> w = CreateSystemWindow(6, flags, body.c_str(), nullptr, extra);
    // Opening takes several updates, so this steps until the style is shown, at most 12 times.
    // These updates read the simulated input too, so held actions should be set only afterwards.
    for (int i = 0; i < 12 && !w->GetStyle()->IsState(kStyleShown); ++i) w->Update();
    EXPECT_TRUE(w->GetStyle()->IsState(kStyleShown));
    return w;
  }
  // Unchecked cast, valid only for windows of type 6 such as those from Shown.
  static CWindowEULA* Eula(const std::unique_ptr<CWindowBase>& w) { return static_cast<CWindowEULA*>(w.get()); }
  // One update with the actions pressed and released this frame.
  static bool Frame(CWindowBase* w, std::vector<int32_t> pressed, std::vector<int32_t> released = {}) {
    // Both lists are emptied after the one update, so a press counts for a single frame and does
    // not leak into later updates. Held actions are not touched. The result is what Update
    // returned.
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    const bool answered = w->Update();
    Input().pressed.clear();
    Input().released.clear();
    return answered;
  }
  window_test::FakeInput input_;
  window_test::ManagerGuard guard_;
  int savedLanguage_ = -1;
};

TEST_F(AgreementWindowTest, LineFilesAndTheirFallbacks) {
  WriteFile("windowhelp.txt", "one %s\ntwo %s\nthree %s");
  WriteFile("eulatitle.txt", "");                                             // empty: fallback
  WriteFile("pptitle.txt", std::string(uw::kAgreementLineFileMax + 1, 'p'));  // too large: fallback
  // Making the window reads the three files, which is why they are written above it.
  CWindowEULA w;
  const uw::AgreementLists& lists = uw::GetAgreementLists();
  EXPECT_EQ(lists.helpTemplates[1], "two %s");
  // The third line has no new line after it and therefore fills entries 2 to 10.
  for (int i = 2; i <= 10; ++i) EXPECT_EQ(lists.helpTemplates[size_t(i)], "three %s") << i;
  EXPECT_EQ(lists.agreementTitles[3], GetTextById(uw::kAgreementTitleTextId));
  EXPECT_EQ(lists.privacyTitles[0], GetTextById(uw::kPrivacyTitleTextId));
  // A display language outside the lists takes the fallback text.
  SetDisplayLanguage(-1);
  EXPECT_EQ(CWindowEULA::GetLanguageLine(lists.helpTemplates, uw::kAgreementHelpTextId),
            GetTextById(uw::kAgreementHelpTextId));
  // One past the last index; with -1 above, both ends of the range check are covered.
  SetDisplayLanguage(11);
  EXPECT_EQ(CWindowEULA::GetLanguageLine(lists.helpTemplates, uw::kAgreementHelpTextId),
            GetTextById(uw::kAgreementHelpTextId));
}

TEST_F(AgreementWindowTest, BodyScrollsTwentyOneLinesAndFrameSizesFollowTheDocument) {
  // Creation flags 0 leave the body's own input on; the checks here do not depend on it.
  auto w = CreateSystemWindow(6, 0, "body", nullptr, "E");
  ASSERT_NE(w, nullptr);
  CFontString* body = w->GetTextObject(0);
  EXPECT_TRUE(body->scrollMode);
  EXPECT_EQ(body->linesPerWindow, 21);
  EXPECT_STREQ(w->GetString(0, GetTextLanguage()), "body");
  const struct {
    const char* extra;
    int language;
    float width;
  } cases[] = {{"E", 9, 780.80005f}, {"E", 1, 780.80005f}, {"P", 0, 768.0f},
               {"P", 9, 768.0f},     {"P", 10, 768.0f},    {"P", 1, 627.2f}};
  // The language is set before the window is made, because the privacy width is chosen from it at
  // that time. The agreement keeps its width for languages 9 and 1 alike.
  for (const auto& c : cases) {
    SetDisplayLanguage(c.language);
    auto e = CreateSystemWindow(6, 0, "x", nullptr, c.extra);
    float width = 0, height = 0;
    e->GetSizeLimit(&width, &height);
    EXPECT_EQ(width, c.width) << c.extra << c.language;
    EXPECT_EQ(height, 576.0f);
    // Copies the size limit to the style, whose width in slot 2 has to match exactly, with no
    // tolerance.
    e->FitFrame();
    EXPECT_EQ(e->GetStyle()->GetWidth(2), c.width);
  }
  // The two literals are neighbouring float values, so shortening the constant to 780.8f would
  // change the width.
  EXPECT_GT(780.80005f, 780.8f);
}

TEST_F(AgreementWindowTest, PadConfirmAcceptsAndCancelReleaseDeclinesOnAnyDevice) {
  Input().device = uw::kDeviceXInputPad;
  auto w = Shown(Lines(5));
  // Neither answer is -1, so the 0 below can only come from this confirm.
  GetWindowManager().SetLastSelectResult(-1);
  EXPECT_TRUE(Frame(w.get(), {CWindowBase::kActionConfirm}));
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), 0);
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleClosing));
  bool finished = false;
  // After the answer Update returns true again only when the closing has run its course; 40
  // updates are the limit for that.
  for (int i = 0; i < 40 && !finished; ++i) finished = w->Update();
  EXPECT_TRUE(finished);

  // Cancel is handled before the mouse areas and without looking at the device, so each kind has
  // to give the same result.
  for (int32_t device : {uw::kDeviceMouse, 2, uw::kDeviceXInputPad, uw::kDeviceDirectInputPad}) {
    Input().device = device;
    auto d = Shown(Lines(5));
    GetWindowManager().SetLastSelectResult(-1);
    // The window is made without the body's own input, so the press cannot close it by way of the
    // body either.
    EXPECT_FALSE(Frame(d.get(), {CWindowBase::kActionCancel}));  // a press alone does not answer
    EXPECT_TRUE(Frame(d.get(), {}, {CWindowBase::kActionCancel})) << device;
    EXPECT_EQ(GetWindowManager().GetLastSelectResult(), 1) << device;
  }
}

TEST_F(AgreementWindowTest, MouseConfirmAnswersOnlyInsideTheButtonAreas) {
  Input().device = uw::kDeviceMouse;
  // This window serves only to read the areas. Each case below makes its own, as an answer closes
  // the window it was given to.
  auto w = Shown(Lines(5));
  const CFontString* help = w->GetTextObject(2);
  const int32_t hx = int32_t(help->posX), hy = int32_t(help->posY);
  const CWindowEULA::Area accept = Eula(w)->GetMouseArea(0), decline = Eula(w)->GetMouseArea(1);
  EXPECT_EQ(accept.left, int32_t(help->posX - 152));
  EXPECT_EQ(accept.top, int32_t(help->posY - 30));
  // Width and height are exact whatever the position, because the far edges are computed from the
  // truncated near ones.
  EXPECT_EQ(accept.right - accept.left, 90);
  EXPECT_EQ(accept.bottom - accept.top, 50);
  EXPECT_EQ(decline.left, int32_t(help->posX - 50));
  EXPECT_EQ(decline.top, accept.top);

  // The half pixel in the second case is truncated, so right - 1 + 0.5 still counts as the last
  // column inside. The cases with -1 lie on an outer edge or far from both areas.
  const struct {
    float x, y;
    int result;  // -1: no answer
  } cases[] = {
      {float(accept.left), float(accept.top), 0},
      {float(accept.right - 1) + 0.5f, float(accept.bottom - 1), 0},
      {float(decline.left + 10), float(decline.top + 10), 1},
      {float(decline.right), float(decline.top + 10), -1},  // the right edge is outside
      {float(hx + 200), float(hy), -1},
      {float(accept.left + 10), float(accept.bottom), -1},  // the bottom edge is outside
  };
  for (const auto& c : cases) {
    auto m = Shown(Lines(5));
    GetWindowManager().SetLastSelectResult(-1);
    Input().mouseX = c.x;
    Input().mouseY = c.y;
    // Update has to return true exactly when an answer was given; a click elsewhere leaves the
    // preset -1 in place.
    EXPECT_EQ(Frame(m.get(), {CWindowBase::kActionConfirm}), c.result >= 0) << c.x << "," << c.y;
    EXPECT_EQ(GetWindowManager().GetLastSelectResult(), c.result) << c.x << "," << c.y;
  }
}

TEST_F(AgreementWindowTest, HelpLineFollowsTheActiveDeviceOnTheNextUpdate) {
  // The bars separate the four arguments, so a wrong order or a missing one shows in the text.
  WriteFile("windowhelp.txt", "%s|%s|%s|%s");
  Input().device = uw::kDeviceXInputPad;
  auto w = Shown(Lines(3));
  // Copied into a string, because the window rewrites its help text at the next update.
  const std::string pad = w->GetString(2, 0);
  EXPECT_EQ(pad, "\x06(LTU)\x06(LTD)|\x06(RBD)|\x06(RBR)|\x06(RBU)");
  Input().device = 2;
  // Changing the device alone does nothing; the text is rebuilt inside Update.
  EXPECT_EQ(std::string(w->GetString(2, 0)), pad);
  w->Update();
  EXPECT_EQ(std::string(w->GetString(2, 0)), "\x06(VXvk26)\x06(VXvk28)|\x06(VXvk0D)|\x06(VXvk1B)|\x06(VXvk09)");
  Input().device = uw::kDeviceXInputPad;
  w->Update();
  EXPECT_EQ(std::string(w->GetString(2, 0)), pad);
}

TEST_F(AgreementWindowTest, HoldingDownScrollsOneLinePerFrameToTheLastWindowStart) {
  auto w = Shown(Lines(30));
  CWindowEULA* e = Eula(w);
  const int32_t lines = e->GetBodyText()->GetNewLineCount();
  // A precondition for the count of steps below: 30 lines, 29 new lines.
  ASSERT_EQ(lines, 29);
  Input().held_actions = {CWindowBase::kActionDown};
  int32_t previous = e->GetScrollLine();
  int32_t steps = 0;
  // More updates than are needed, to show that the scroll line stops by itself and never jumps by
  // more than one.
  for (int i = 0; i < 40; ++i) {
    w->Update();
    const int32_t now = e->GetScrollLine();
    EXPECT_LE(now - previous, 1);
    EXPECT_LE(now, lines);
    if (now != previous) ++steps;
    previous = now;
  }
  // 30 lines less the 21 on the page make 9 starts below the first.
  EXPECT_EQ(steps, 30 - CWindowEULA::kBodyLines);
  Input().held_actions = {CWindowBase::kActionUp};
  for (int i = 0; i < 40; ++i) w->Update();
  EXPECT_EQ(e->GetScrollLine(), 0);
  // The hover counters scroll past 8 and are cleared.
  static uw::HoverScrollCounters counters;
  counters = {0, 9};
  // A lambda without captures is needed to become a plain function pointer, and so the counters it
  // returns are static.
  uw::SetHoverScrollCountersHook([] { return &counters; });
  // With nothing held, any movement from here on comes from the counters.
  Input().held_actions.clear();
  w->Update();
  EXPECT_EQ(e->GetScrollLine(), 1);
  EXPECT_EQ(counters.down, 0);
  // 8 is not past the threshold, so neither direction scrolls.
  counters = {8, 8};
  w->Update();
  EXPECT_EQ(e->GetScrollLine(), 1);
}

TEST_F(AgreementWindowTest, DrawsPanelTextsAndTheScrollThumb) {
  window_test::StripRecorder recorder;
  auto w = Shown(Lines(30));
  w->Update();
  CWindowEULA* e = Eula(w);
  float W = 0, H = 0;
  w->GetSizeLimit(&W, &H);
  Vec3 c{};
  w->GetStyle()->GetDrawPosition(&c);
  // The same sum as in GetThumb, 445 for a height of 576, written out so that a change there shows
  // up here.
  const float track = H - 64 - 48 - 8 - 3 - 4 - 4;
  Input().held_actions = {CWindowBase::kActionDown};
  // One line for each update, which puts the scroll line at 3.
  for (int i = 0; i < 3; ++i) w->Update();
  Input().held_actions.clear();
  ASSERT_EQ(e->GetScrollLine(), 3);
  w->Draw();
  ASSERT_FALSE(recorder.strips().empty());
  // The thumb is the last strip the window submits, so it is found at the back of the list.
  const window_test::RecordedStrip& thumb = recorder.strips().back();
  ASSERT_EQ(thumb.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(thumb.vertices[0].x, c.x + W / 2 - 44);
  EXPECT_FLOAT_EQ(thumb.vertices[0].y, c.y - H / 2 + 72 + 3.0f / 29 * track);
  EXPECT_FLOAT_EQ(thumb.vertices[3].x - thumb.vertices[0].x, 8);
  // Vertices 0 and 3 are opposite corners, so their difference gives the thumb's size: 20 of 29
  // parts of 445, about 306.9.
  EXPECT_FLOAT_EQ(thumb.vertices[3].y - thumb.vertices[0].y, 20.0f / 29 * track);
  EXPECT_FLOAT_EQ(thumb.vertices[3].u, 0.01f);
  const size_t shown = recorder.strips().size();
  // Without the shown state only the frame, background and thumb are drawn.
  w->GetStyle()->SetState(kStyleClosing);
  window_test::Strips().clear();
  w->Draw();
  EXPECT_LT(recorder.strips().size(), shown);
  // A body without new lines: one full-height thumb.
  auto one = Shown("one line");
  window_test::Strips().clear();
  one->Draw();
  const window_test::RecordedStrip& full = recorder.strips().back();
  // No new lines means a step of 0 and the whole track as the height.
  EXPECT_FLOAT_EQ(full.vertices[3].y - full.vertices[0].y, track);
  // A body shorter than the page (3 new lines of its 20) keeps its thumb
  // on the track, at its top and no longer than it.
  auto shortBody = Shown(Lines(4));
  window_test::Strips().clear();
  shortBody->Draw();
  const window_test::RecordedStrip& fits = recorder.strips().back();
  EXPECT_FLOAT_EQ(fits.vertices[0].y, c.y - H / 2 + 72);
  // Three new lines would make 20 steps of about 148.3, far longer than the track, so the height
  // is limited to 445.
  EXPECT_FLOAT_EQ(fits.vertices[3].y - fits.vertices[0].y, track);
}

// With input, a cancel press that reaches the end of the body closes the
// window without an answer: an earlier answer is not left as this one's.
TEST_F(AgreementWindowTest, BodyEndClosesWithoutAnAnswer) {
  Input().device = uw::kDeviceXInputPad;
  // Flags 0 turn the body's own input on, unlike Shown's default.
  auto w = Shown(Lines(3), "P", 0);
  for (int i = 0; i < 8; ++i) w->Update();
  // Stands for an accepted earlier window; the closing has to replace it.
  GetWindowManager().SetLastSelectResult(0);
  // Only a press is sent. Declining needs the release, so the window closes through the end of its
  // body, and Update returns false because nothing was answered.
  EXPECT_FALSE(Frame(w.get(), {CWindowBase::kActionCancel}));
  EXPECT_TRUE(w->GetStyle()->IsState(kStyleClosing));
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), -1);
  // A long body whose end is not shown stays open.
  auto longer = Shown(Lines(40), "P", 0);
  for (int i = 0; i < 8; ++i) longer->Update();
  // With 40 lines and 21 on the page, one press does not reach the end.
  EXPECT_FALSE(Frame(longer.get(), {CWindowBase::kActionCancel}));
  EXPECT_TRUE(longer->GetStyle()->IsState(kStyleShown));
}

TEST_F(AgreementWindowTest, NotActiveDoesNothing) {
  Input().device = uw::kDeviceXInputPad;
  auto w = Shown(Lines(3));
  // An inactive window leaves Update at once, so a confirm that would accept on this device
  // changes nothing.
  w->SetActive(false);
  GetWindowManager().SetLastSelectResult(-1);
  EXPECT_FALSE(Frame(w.get(), {CWindowBase::kActionConfirm}));
  EXPECT_EQ(GetWindowManager().GetLastSelectResult(), -1);
}

}  // namespace
