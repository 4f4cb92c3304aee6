// The sound theater screen through the menu manager over the demo list:
// browsing and playing, Cancel stopping and closing in one frame, the
// timers, program mode and its picker, the volume panel, the quit question,
// no menu sounds, and a list that failed to load.
#include "menu/book/theater/theater_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/file/file_handle.h"
#include "engine/file/file_test_util.h"
#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "input/bindings/action_table.h"
#include "menu/book/theater/theater_models.h"
#include "menu/book/theater/theater_program.h"
#include "menu/book/theater/theater_test_util.h"
#include "menu/facade/menu_if.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/menu_cursor.h"
#include "menu/framework/menu_manager.h"
#include "menu/framework/menu_test_util.h"
#include "menu/panels/com_info.h"
#include "menu/system/message_box.h"
#include "tools/demo_theater_menus.h"
#include "tools/menu_layout_writer.h"
#include "ui/window/window_test_util.h"

namespace {

using theater_test::Heard;
using window_test::Input;
using namespace theater_pad;

// Drives root 25 through a real CMenuObjManager over a layout built in memory. A test calls Open
// to reach browsing, then Step once per frame, and checks the root's panels, the sound calls in
// Heard() and the texts the draw recorder collected.
class TheaterScreenTest : public theater_test::TheaterFixture {
 protected:
  // The static's initializer runs once per process, so the heap, the task system and the file
  // handle pool are not set up a second time if the suite is repeated.
  static void SetUpTestSuite() {
    static const bool started = [] {
      MainHeapInit();
      TaskSystemInit();
      FileHandlePoolInit();
      return true;
    }();
    (void)started;
  }
  // The base fixture comes first because the screen reads the list it loads. The factory is
  // registered before the layout is loaded and root 25 is asked for, which is also what makes the
  // unchecked static_cast below valid.
  void SetUp() override {
    TheaterFixture::SetUp();
    SetMenuRootFactory(25, MakeMenuObjSoundTheater);
    manager = std::make_unique<CMenuObjManager>();
    tools::MenuLayoutDesc desc = tools::DemoMenuLayout();
    tools::AddTheaterMenuSets(&desc);
    ASSERT_TRUE(manager->LoadMenuLayoutImage(tools::WriteMenuLayout(desc)).ok());
    root = static_cast<CMenuObjSoundTheater*>(manager->GetRoot(25));
  }
  // The manager and its menu objects go first, while the factory table, the loaded list and the
  // sound hooks still exist. From here on root dangles.
  void TearDown() override {
    manager.reset();
    ClearMenuRootFactories();
    TheaterFixture::TearDown();
  }
  // Opening takes several frames: the focus passes from the root to the list, then the list leaves
  // kStarting once its models are built. A failed ASSERT here leaves only Open, not the calling
  // test.
  void Open() {
    manager->SelectRoot(25);
    manager->ResetAll();
    manager->BeginFocused();
    Step();  // the root hands the focus to the list
    ASSERT_EQ(manager->GetFocus(), root->list);
    Step();  // the list builds its models
    ASSERT_EQ(root->list->mode, CMenuObjSoundTheaterTitleList::kBrowsing);
    Step();
  }
  // One frame: input, update, draw. Actions and raw pad bits are separate channels, each with its
  // own newly pressed and repeat sets, so a test picks exactly the one the screen should react to.
  // The result is what InputFocused returned, true when the scene ends.
  bool Step(std::vector<int32_t> pressed = {}, std::vector<int32_t> released = {}, uint32_t pad = 0,
            std::vector<int32_t> repeat = {}, uint32_t padRepeat = 0) {
    Input().pressed = std::move(pressed);
    Input().released = std::move(released);
    Input().repeat_actions = std::move(repeat);
    Input().padPressed = pad;
    Input().repeat = padRepeat;
    const bool done = manager->InputFocused();
    // Cleared before the update and the draw, so only the input pass sees the presses and nothing
    // carries over into the next frame.
    Input() = window_test::FakeInputState{};
    manager->UpdateFocused();
    manager->DrawAll();
    return done;
  }
  // Returns the texts drawn since the last call, each followed by a bar, and empties the recorder.
  // Call it once before a Step to throw away what earlier frames drew.
  std::string Texts() {
    std::string out;
    for (const menu_test::Text& t : draws.posts().texts) out += t.text + "|";
    draws.posts() = menu_test::Posts{};
    return out;
  }
  engine::file::SimDevice sim;
  window_test::FakeInput input;
  menu_test::SoundRecorder sounds;
  menu_test::DrawRecorder draws;
  std::unique_ptr<CMenuObjManager> manager;
  // Owned by the manager; valid between SetUp and TearDown.
  CMenuObjSoundTheater* root = nullptr;
};

TEST_F(TheaterScreenTest, MusicThenAVoicePlayTogetherAndCancelStopsAndClosesInOneFrame) {
  Open();
  EXPECT_EQ(root->list->browser()->GetRowCount(), 2u);
  EXPECT_EQ(root->help->helpText, state.TextOf(30610));
  Step({ACTION_Confirm});
  // The whole log is compared, so this also shows that opening the screen played nothing.
  EXPECT_EQ(Heard().log, std::vector<std::string>{"music MUS_DEMO_A"});
  // Entry 3 (the scene voices): three steps right.
  for (int i = 0; i < 3; ++i) Step({ACTION_Switch_Category_Right});
  EXPECT_EQ(root->list->browser()->GetEntry(), 3);
  Step({ACTION_Confirm});
  EXPECT_EQ(Heard().log.back(), "voice VS_DEMO_01");
  Step();
  EXPECT_EQ(root->list->browser()->currentSlot(), 1);
  EXPECT_EQ(root->trackTimer->timer.state, 2);
  // Lengths are counts of frames at 60 a second: 120 is the voice's two seconds, and the 600
  // expected later is the music's ten.
  EXPECT_EQ(root->trackTimer->timer.length, 120u);
  // The fake never ends a sound by itself. Dropping the flag plays the voice's end, which the
  // screen notices by polling on the next frame.
  Heard().voice = false;
  Step();
  EXPECT_EQ(root->list->browser()->currentSlot(), 0) << "back to the music";
  EXPECT_EQ(root->trackTimer->timer.length, 600u);
  // Emptied so that the comparison after Cancel holds only what closing does.
  Heard().log.clear();
  // The keyboard's cancel key is its pause key too (the pad's start bit):
  // its press does not open the volume panel.
  EXPECT_FALSE(Step({ACTION_Cancel}, {}, kStart));
  EXPECT_EQ(manager->GetFocus(), root->list);
  EXPECT_TRUE(Step({}, {ACTION_Cancel})) << "the scene ends";
  EXPECT_EQ(Heard().log, std::vector<std::string>{"stop music"}) << "in the same frame";
  EXPECT_TRUE(menu_test::Sounds().empty()) << "no menu sounds";
}

// The demo title has entries 0 to 4. A new press goes round at both ends, while a held button
// stops there, so holding it cannot run past the end.
TEST_F(TheaterScreenTest, EntriesWrapOnAPressAndStopOnARepeat) {
  Open();
  Step({ACTION_Switch_Category_Left});
  EXPECT_EQ(root->list->browser()->GetEntry(), 4) << "wrapped back to the last entry";
  Step({}, {}, 0, {ACTION_Switch_Secondary_Category_Right});
  EXPECT_EQ(root->list->browser()->GetEntry(), 4) << "a repeat stops at the last";
  Step({ACTION_Switch_Secondary_Category_Right});
  EXPECT_EQ(root->list->browser()->GetEntry(), 0);
}

// An idle timer shows elapsed and length as zeroes with a slash between them. The field functions
// are then checked at their limits.
TEST_F(TheaterScreenTest, TheTimersShowZeroesWhenIdleAndNinetyNineMinutesAtMost) {
  Open();
  Texts();
  Step();
  const std::string texts = Texts();
  EXPECT_NE(texts.find("00|:|00|/|00|:|00|"), std::string::npos) << texts;
  EXPECT_EQ(root->trackTimer->timer.state, 0);
  CMenuSprObj* icon = root->trackTimer->GetSprManager()->FindSprite(1600);
  ASSERT_NE(icon, nullptr);
  EXPECT_FLOAT_EQ(icon->key().u, 64.0f / 256) << "the idle icon";
  // A minute is 3600 frames. 99 minutes 59 seconds still gives 99, and 150 minutes is held at 99
  // rather than cut to two digits.
  EXPECT_EQ(TheaterMinutes(99 * 3600 + 59 * 60), "99");
  EXPECT_EQ(TheaterMinutes(150 * 3600), "99");
  EXPECT_EQ(TheaterSeconds(150 * 3600 + 60 * 60), "00");
  // 125 / 60 is 2: the part of a second left over is dropped.
  EXPECT_EQ(TheaterSeconds(125), "02");
  // An hour is 60 * 60 * 60 = 216000 frames; the 5 extra frames change nothing.
  EXPECT_EQ(TheaterHours(3 * 216000 + 5), "03");
  // The largest value stands for an unknown time and gives dashes, not a number held at 99.
  EXPECT_EQ(TheaterMinutes(UINT32_MAX), "--");
}

TEST_F(TheaterScreenTest, BackEntersProgramModeAndThePickerOpensAfterThePositionsTrack) {
  Open();
  Step({}, {}, kBack);
  ASSERT_EQ(root->list->mode, CMenuObjSoundTheaterTitleList::kProgram);
  EXPECT_EQ(root->list->itemCount, 99);
  Step();
  EXPECT_EQ(root->help->helpText, state.TextOf(30611));
  // Position 0 holds track 101: the picker opens on its entry, the cursor
  // on the row after it.
  ASSERT_TRUE(root->list->program()->SetPosition(0, 101));
  Step({}, {}, kY);
  ASSERT_EQ(manager->GetFocus(), root->picker);
  Step();  // the picker builds its browser
  Step();
  EXPECT_EQ(root->picker->browser()->GetEntry(), 0);
  EXPECT_EQ(root->picker->CursorIndex(), 1);
  EXPECT_EQ(root->help->helpText, state.TextOf(30609));
  // A chooses the row's track for the position.
  Step({}, {}, kA);
  // Track 101 is on row 0 and the cursor on row 1, so A stores that row's track, 102, over the 101
  // set above.
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(0), 102);
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
  // The command list stores a command.
  Step({}, {}, kRightStick);
  ASSERT_EQ(manager->GetFocus(), root->commands);
  Step();
  root->commands->SetCursorIndex(2);
  Step({}, {}, kA);
  // Commands share the program's positions with tracks and are stored as negative numbers: row 2
  // gives -3.
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(0), -3);
  Step();
  // Back returns to browsing with the browser's cursor.
  Step({}, {}, kBack);
  EXPECT_EQ(root->list->mode, CMenuObjSoundTheaterTitleList::kBrowsing);
  EXPECT_TRUE(menu_test::Sounds().empty());
}

TEST_F(TheaterScreenTest, StartFocusesTheVolumePanelWhichCancelLeaves) {
  Open();
  Step({}, {}, kStart);
  ASSERT_EQ(manager->GetFocus(), root->config);
  Step();
  // The volume moves on the pad's repeat bits, not on newly pressed ones. It starts at 10, so one
  // step gives 9; the fifteen steps that follow show that it stops at 0.
  Step({}, {}, 0, {}, kLeft);
  EXPECT_EQ(MenuIF::GetConfigRow6(), 9);
  for (int i = 0; i < 15; ++i) Step({}, {}, 0, {}, kLeft);
  EXPECT_EQ(MenuIF::GetConfigRow6(), 0);
  Step({}, {}, 0, {}, kRight);
  EXPECT_EQ(MenuIF::GetConfigRow6(), 1);
  Step({}, {ACTION_Cancel});
  Step();
  EXPECT_EQ(manager->GetFocus(), root->list);
}

// Choice 0 ends the scene and keeps the program, 1 ends it and clears the program, and 2 goes back
// to the list.
TEST_F(TheaterScreenTest, TheQuitQuestionsAnswers) {
  struct Case {
    int32_t choice;
    bool ends, clears;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    // Stored again for each case, since choice 1 clears it.
    MenuIF::SoundTheaterSetTitleInt(3, 101);
    Open();
    Step({}, {}, kBack);
    Step({}, {}, kB);
    ASSERT_EQ(manager->GetFocus(), root->messageBox);
    EXPECT_EQ(root->messageBox->GetCursor(), 2) << "the cursor on the third choice";
    // The cursor starts on choice 2 and each press takes it one choice back: two presses for
    // choice 0, one for 1, none for 2.
    for (int i = 0; i < 2 - c.choice; ++i) Step({}, {}, 0x1);
    const bool done = Step({}, {}, kA);
    EXPECT_EQ(done, c.ends);
    EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(3), c.clears ? 0 : 101);
    if (!c.ends) {
      Step();
      EXPECT_EQ(manager->GetFocus(), root->list);
      EXPECT_FALSE(root->list->quitOpen);
    }
  }
}

// With no list the browser has no rows, yet the screen must still open, draw and close.
TEST_F(TheaterScreenTest, AListThatFailedToLoadShowsTheClosedTextTwiceAndCancelStillCloses) {
  // Undoes the load made by the fixture's SetUp, before the screen builds its models.
  SoundTheaterUnload();
  Open();
  Texts();
  Step();
  const std::string closed = state.TextOf(30433);
  EXPECT_NE(Texts().find(closed + " " + closed + "|"), std::string::npos);
  EXPECT_EQ(root->list->browser()->GetRowCount(), 0u);
  EXPECT_TRUE(Step({}, {ACTION_Cancel}));
}

}  // namespace
