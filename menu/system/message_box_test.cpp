/*
 * Drives both message boxes through a manager, with faked input and recorded sounds and draws. A
 * test makes a box under the root, fills it, gives it the focus with FocusOn, then plays frames
 * with Step and checks result, focus and sounds. Input frames never draw by themselves: a test
 * that needs the mouse hit test calls Draw before the step that depends on it, and the others set
 * pointerOnButton by hand.
 */
#include "menu/system/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "ui/window/window_services.h"
#include "ui/window/window_test_util.h"

namespace {

using window_test::FakeInput;
using window_test::Input;
constexpr int32_t kConfirm = 48, kCancel = 49, kUp = 42;

// A manager whose root 3 holds the box under test; the root has the focus
// and hands it to the box as the owners do.
class MessageBoxTest : public menu_test::EngineFixture {
 protected:
  void SetUp() override {
    manager = std::make_unique<CMenuObjManager>();
    root = manager->GetRoot(3);
    manager->SelectRoot(3);
  }
  // Destroys the manager while the fake input and the sound recorder still exist.
  void TearDown() override { manager.reset(); }

  // Returns a plain pointer that the test does not delete; it is valid until TearDown.
  template <class Box>
  Box* MakeBox() {
    Box* box = new Box(manager.get());
    root->AddChild(box);
    return box;
  }
  // The actions are cleared first so that the two idle frames pass no old press to the object that
  // has the focus. Pad bits and held actions are not cleared. The assertion ends only this helper,
  // not the calling test.
  void FocusOn(CMenuObjBase* box) {
    Input().pressed.clear();
    Input().released.clear();
    manager->InputFocused();  // a focus change the box makes latches the frame
    manager->InputFocused();
    manager->SetFocus(box, root);
    ASSERT_EQ(manager->GetFocus(), box);
  }
  // One input frame with the given actions pressed and released.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, std::vector<int32_t> held = {}) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().held_actions = std::move(held);
    return manager->InputFocused();
  }

  std::unique_ptr<CMenuObjManager> manager;
  CMenuObjBase* root = nullptr;
  FakeInput input;
  menu_test::SoundRecorder sounds;
};

int gYesCalls = 0;
bool YesTrue(uint64_t user) {
  // Adds the user value instead of one, so with yesUser 1 the total is the number of calls and
  // also shows that the value was passed on.
  gYesCalls += int(user);
  return true;
}

TEST_F(MessageBoxTest, YesNoStartsOnNoAndClosesOneFrameAfterTheAnswer) {
  auto* box = MakeBox<CMenuObjMessageBox>();
  box->BeginTransition();
  box->SetMessage("Quit?", CMenuObjMessageBox::kYesNo);
  FocusOn(box);
  EXPECT_EQ(box->cursor, CMenuObjMessageBox::kNo);
  // No Draw runs here, so the flag it would set is set by hand; without it confirm would be
  // ignored.
  box->pointerOnButton = true;  // a keyboard is active
  EXPECT_FALSE(Step({kConfirm}));
  EXPECT_EQ(box->result, 2);
  EXPECT_EQ(menu_test::Sounds(), std::vector<int32_t>{3});
  EXPECT_EQ(manager->GetFocus(), box) << "the answer's frame keeps the focus";
  // An idle frame is enough to finish closing.
  EXPECT_FALSE(Step());
  EXPECT_EQ(manager->GetFocus(), root);
  EXPECT_TRUE(box->IsHiddenNow());
}

TEST_F(MessageBoxTest, YesCallbackRunsOnceAndInputIsTrueOnlyThatFrame) {
  auto* box = MakeBox<CMenuObjMessageBox>();
  box->BeginTransition();
  box->SetMessage("Save?", CMenuObjMessageBox::kYesNo);
  box->yesCallback = YesTrue;
  box->yesUser = 1;
  FocusOn(box);
  box->pointerOnButton = true;
  gYesCalls = 0;
  EXPECT_FALSE(Step({kUp}));
  EXPECT_EQ(box->cursor, CMenuObjMessageBox::kYes);
  EXPECT_TRUE(Step({kConfirm}));
  EXPECT_EQ(box->result, 1);
  EXPECT_EQ(gYesCalls, 1);
  EXPECT_EQ(box->yesCallback, nullptr) << "cleared";
  // This is the closing frame: the box returns before reading any action, so the second confirm
  // does nothing.
  EXPECT_FALSE(Step({kConfirm}));
  EXPECT_EQ(gYesCalls, 1);
  // No chosen: no callback.
  box->SetMessage("Again?", CMenuObjMessageBox::kYesNo);
  // SetMessage has put the cursor back on no, so the confirm below takes the no branch and leaves
  // the callback uncalled.
  box->yesCallback = YesTrue;
  box->yesUser = 1;
  FocusOn(box);
  box->pointerOnButton = true;
  EXPECT_FALSE(Step({kConfirm}));
  EXPECT_EQ(gYesCalls, 1);
}

TEST_F(MessageBoxTest, CancelOnThePressForYesNoOnTheSeenReleaseForANotice) {
  auto* yesNo = MakeBox<CMenuObjMessageBox>();
  yesNo->BeginTransition();
  yesNo->SetMessage("?", CMenuObjMessageBox::kYesNo);
  FocusOn(yesNo);
  // The box has seen no press, and this kind does not read the cancel release at all.
  EXPECT_FALSE(Step({}, {kCancel}));
  EXPECT_EQ(yesNo->result, 0) << "a release does not cancel a yes/no box";
  Step({kCancel});
  EXPECT_EQ(yesNo->result, 2);
  // Lets the first box close and return the focus before the second one takes it.
  Step();

  auto* notice = MakeBox<CMenuObjMessageBox>();
  notice->BeginTransition();
  notice->SetMessage("Saved.", CMenuObjMessageBox::kNotice);
  FocusOn(notice);
  // The release of the press that opened the box is not the box's.
  Step({}, {kCancel});
  EXPECT_EQ(notice->result, 0);
  // Cancel is also given as held, as on a real press frame. The box only remembers the press; the
  // next step supplies the release.
  Step({kCancel}, {}, {kCancel});
  EXPECT_EQ(notice->result, 0) << "a notice cancels on the release";
  Step({}, {kCancel});
  EXPECT_EQ(notice->result, 2);
  EXPECT_TRUE(notice->closing);
  // Confirm answers a notice on the press.
  notice->SetMessage("Again.", CMenuObjMessageBox::kNotice);
  // The same box is reused: SetMessage cleared closing and result, so it can be answered again.
  FocusOn(notice);
  Step({kConfirm});
  EXPECT_EQ(notice->result, 1);
}

TEST_F(MessageBoxTest, NoticesTakeTheCursorOutOfItsMultiMode) {
  CMenuObjCursor* cursor = manager->GetCursor();
  ASSERT_NE(cursor, nullptr);
  auto* yesNo = MakeBox<CMenuObjMessageBox>();
  yesNo->BeginTransition();
  yesNo->SetMessage("?", CMenuObjMessageBox::kYesNo);
  FocusOn(yesNo);
  // Set by hand after the focus change, so only the box's own Input can alter it before the check.
  cursor->SetMultiMode(true);
  Step();
  EXPECT_TRUE(cursor->IsMultiMode()) << "a yes/no box keeps it";

  auto* notice = MakeBox<CMenuObjMessageBox>();
  notice->BeginTransition();
  notice->SetMessage("Saved.", CMenuObjMessageBox::kNotice);
  FocusOn(notice);
  Step();
  EXPECT_FALSE(cursor->IsMultiMode());

  auto* ex = MakeBox<CMenuObjMessageBoxEx>();
  ex->BeginTransition();
  // The fields are text id, visible, enabled: a row that is shown but cannot be chosen.
  const MessageBoxChoice off{30002, 1, 0};
  ex->SetChoice(2, &off, true);
  ASSERT_EQ(ex->GetMode(), 0);
  FocusOn(ex);
  cursor->SetMultiMode(true);
  Step();
  EXPECT_FALSE(cursor->IsMultiMode()) << "an extended box without an enabled row is a notice";
}

TEST_F(MessageBoxTest, WithTheMouseItDecidesOnTheReleaseOverAButton) {
  menu_test::DrawRecorder recorder;
  auto* box = MakeBox<CMenuObjMessageBox>();
  MenuSprDef yes = menu_test::SpriteDef(1001, 500, 400, 120, 30);
  MenuSprDef no = menu_test::SpriteDef(1002, 700, 400, 120, 30);
  box->GetSprManager()->AddSprite(yes);
  box->GetSprManager()->AddSprite(no);
  box->BeginTransition();
  box->SetMessage("Delete?", CMenuObjMessageBox::kYesNo);
  FocusOn(box);
  // From here the box decides on the confirm release, and Draw must place the pointer over a
  // button first.
  Input().device = ui::window::kDeviceMouse;
  Input().mouseX = 10;
  Input().mouseY = 10;
  box->Draw();
  EXPECT_FALSE(box->pointerOnButton);
  // A full press and release away from the buttons. It also uses up the seen press, so the lone
  // release further down has none to pair with.
  Step({kConfirm});
  Step({}, {kConfirm});
  EXPECT_EQ(box->result, 0) << "not over a button";

  // Inside the yes button, which covers x 500 to 620 and y 400 to 430.
  Input().mouseX = 510;
  Input().mouseY = 410;
  box->Draw();
  EXPECT_TRUE(box->pointerOnButton);
  EXPECT_EQ(box->cursor, CMenuObjMessageBox::kYes);
  Step({}, {kConfirm});
  EXPECT_EQ(box->result, 0) << "a release whose press the box did not see";
  Step({kConfirm}, {}, {kConfirm});
  EXPECT_EQ(box->result, 0) << "the mouse decides on the release";
  Step({}, {kConfirm});
  EXPECT_EQ(box->result, 1);
}

TEST_F(MessageBoxTest, ExBoxWrapsOverEnabledRowsAndReportsTheChoice) {
  auto* box = MakeBox<CMenuObjMessageBoxEx>();
  box->BeginTransition();
  const MessageBoxChoice on{30001, 1, 1}, off{30002, 1, 0}, hidden{30003, 0, 1};
  EXPECT_TRUE(box->SetChoice(0, &on, false));
  EXPECT_TRUE(box->SetChoice(1, &off, false));
  EXPECT_TRUE(box->SetChoice(2, &hidden, false));
  EXPECT_TRUE(box->SetChoice(3, &on, false));
  EXPECT_FALSE(box->SetChoice(-1, &on, false));
  EXPECT_FALSE(box->SetChoice(5, &on, false)) << "outside the five rows";
  EXPECT_FALSE(box->SetChoice(4, nullptr, false));
  // The enabled list is now slots 0 and 3: row 1 is disabled and row 2 hidden. Positions run 0 to
  // 1.
  ASSERT_TRUE(box->Open());
  EXPECT_EQ(box->GetMode(), 1);
  EXPECT_EQ(box->GetEnabledCount(), 2);
  FocusOn(box);
  Input().padPressed = 0x1;  // up from the first wraps to the last
  Step();
  EXPECT_EQ(box->GetCursor(), 1);
  Input().padPressed = 0x2;
  Step();
  EXPECT_EQ(box->GetCursor(), 0);
  // padPressed still holds 0x2, so this moves down again, from position 0 to 1.
  Step();
  Input().padPressed = 0x1000;
  Step();
  EXPECT_TRUE(box->GetResult());
  EXPECT_EQ(box->GetSelected(), 1);
  // Position 1 in the enabled list is slot 3.
  EXPECT_EQ(box->GetSelectedChoice(), 3);
  // No extra step is needed: this box returns the focus in the frame of the answer.
  EXPECT_EQ(manager->GetFocus(), root);
  // Three cursor moves, then the decision.
  EXPECT_EQ(menu_test::Sounds(), (std::vector<int32_t>{1, 1, 1, 2}));
  box->Reset();
  EXPECT_FALSE(box->GetResult());
  EXPECT_EQ(box->GetSelected(), -1);
}

TEST_F(MessageBoxTest, ExBoxAllDisabledActsAsANoticeAndNoVisibleRowDoesNotOpen) {
  auto* box = MakeBox<CMenuObjMessageBoxEx>();
  box->BeginTransition();
  const MessageBoxChoice off{30002, 1, 0};
  box->SetChoice(2, &off, true);
  EXPECT_TRUE(box->IsOpen());
  EXPECT_EQ(box->GetMode(), 0);
  FocusOn(box);
  Input().padPressed = 0x1000;
  Step();
  EXPECT_FALSE(box->GetResult()) << "a notice reads the confirm action, not the pad bits";
  // The pad bits are cleared so that the confirm action alone answers the box.
  Input().padPressed = 0;
  Step({kConfirm});
  EXPECT_TRUE(box->GetResult());
  EXPECT_EQ(box->GetSelected(), -1);
  EXPECT_TRUE(menu_test::Sounds().empty()) << "a notice is silent";

  auto* empty = MakeBox<CMenuObjMessageBoxEx>();
  empty->BeginTransition();
  const MessageBoxChoice hidden{30003, 0, 1};
  empty->SetChoice(0, &hidden, false);
  EXPECT_FALSE(empty->Open());
  FocusOn(empty);
  // A box that did not open ignores confirm and keeps the focus.
  Step({kConfirm});
  EXPECT_EQ(manager->GetFocus(), empty);
  // The press and the release come in separate frames; the box acts on the second.
  Step({kCancel});
  Step({}, {kCancel});
  EXPECT_EQ(manager->GetFocus(), root) << "given back on the released cancel";
  EXPECT_FALSE(empty->GetResult());
}

TEST_F(MessageBoxTest, ExBoxDrawsVisibleRowsAndDimsWhenAsked) {
  menu_test::DrawRecorder recorder;
  auto* box = MakeBox<CMenuObjMessageBoxEx>();
  for (int32_t id = 3200; id <= 3205; ++id) {
    // Heights step by 40 per id, so the y of a text tells which sprite it was written on: 0 for
    // 3200, 80 for 3202.
    MenuSprDef def = menu_test::SpriteDef(id, 100, 40.0f * float(id - 3200));
    box->GetSprManager()->AddSprite(def);
  }
  // Must come before SetChoice, since it clears the rows.
  box->BeginTransition();
  const MessageBoxChoice off{30002, 1, 0}, hidden{30003, 0, 1};
  box->SetChoice(1, &off, false);
  box->SetChoice(3, &hidden, false);
  box->SetDimBackground(true);
  box->Draw();
  // The message on 3200, then row 1 (visible though disabled) on 3202;
  // hidden row 3 and the empty rows get no text.
  const std::vector<menu_test::Text>& texts = recorder.posts().texts;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].y, 0.0f);
  EXPECT_EQ(texts[1].y, 80.0f);
  // Sprite 3204 belongs to row 3, at 3201 + 3.
  EXPECT_TRUE(box->GetSprManager()->FindSprite(3204)->IsHidden());
  ASSERT_FALSE(recorder.posts().quads.empty());
  const menu_test::Quad& dim = recorder.posts().quads.front();
  EXPECT_EQ(dim.key.width, 1280.0f);
  EXPECT_EQ(dim.key.colors[0], 0x60000000u);
  EXPECT_EQ(dim.priority, 16);
}

TEST_F(MessageBoxTest, ExBoxTextIsCutAt511BytesOnACharacterBoundary) {
  auto* box = MakeBox<CMenuObjMessageBoxEx>();
  const std::string ascii(600, 'a');
  box->SetText(ascii.c_str());
  // 511 bytes and the terminator fill the 512-byte buffer.
  EXPECT_EQ(std::string(box->GetText()).size(), 511u);
  // 510 ASCII bytes, then a three-byte character that would end at 513.
  const std::string mixed = std::string(510, 'b') + "\xE3\x81\x82" + "c";
  box->SetText(mixed.c_str());
  // The cut ends the copy: the following one-byte character would still fit but is not taken.
  EXPECT_EQ(std::string(box->GetText()), std::string(510, 'b'));
  box->SetText("\xE3\x81");  // a cut sequence at the end stays as it is
  EXPECT_EQ(std::string(box->GetText()), "\xE3\x81");
  box->SetText(nullptr);
  EXPECT_STREQ(box->GetText(), "");
}

}  // namespace
