/*
 * Runs the title's work task frame by frame against fake services and checks the calls it makes,
 * the state it reaches and the words it shares with the script. The fakes write to one log or
 * answer from globals, so a test sets those globals, gives a request or a button press, runs a
 * frame and compares the log. The fixture starts a title before each of its tests and then empties
 * the log, so a test sees just the calls it caused. The last two tests need no running title.
 */
#include "menu/scene/title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/event/event_system.h"
#include "game/state/player_settings.h"
#include "menu/framework/title_agreement.h"
#include "script/command_table.h"
#include "script/game_commands/game_commands.h"
#include "ui/text/text_slots.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"
#include "ui/window/window_text_test_util.h"

namespace {

namespace ms = menu::scene;
using window_test::Input;

// What the fake services were asked, in order.
std::vector<std::string> gCalls;
bool gGameMain = false;
bool gStorageIdle = true;
int32_t gStorageResult = 0;
// The fake reports room only when this is greater than the size asked for: 1000 fails for the
// 851968 bytes of a save, while the maximum passes.
uint64_t gFreeBytes = UINT64_MAX;
// Deliberately no multiple of 16384, so that the rounding up to whole blocks shows in the logged
// storage size.
uint32_t gSaveSize = 838872;
bool gGameStarts = true;

void Log(const std::string& s) { gCalls.push_back(s); }

// Entries are matched to the fields of TitleOps by position, so they must keep that struct's
// order. Several share a signature, and swapping two of those would still compile.
const ms::TitleOps kFake{
    [](const char* name, float x, float y, float z, float heading) {
      // Coordinates are cut to whole numbers and the heading to thousandths, which keeps the log
      // free of float formatting: a heading of pi is logged as 3141.
      Log("map " + std::string(name) + " " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " " +
          std::to_string(int(z)) + " " + std::to_string(int(heading * 1000)));
      return true;
    },
    [](int32_t mode) {
      Log("game flow " + std::to_string(mode));
      // A game that starts counts as running at once, so the title task finds it on its next run
      // and ends. With gGameStarts false the game stays down and the caller is told so.
      gGameMain = gGameStarts;
      return gGameStarts;
    },
    [] { return gGameMain; },
    [] { Log("stop game main"); },
    [] { Log("reset saves"); },
    [](float seconds, uint32_t color) {
      // The colour is logged in decimal: opaque black, 0xFF000000, reads 4278190080.
      Log("fade out " + std::to_string(int(seconds)) + " " + std::to_string(color));
    },
    [](float seconds) { Log("fade in " + std::to_string(int(seconds))); },
    [](int32_t id) { Log("scene " + std::to_string(id)); },
    [](uint32_t bytes) { Log("storage " + std::to_string(bytes)); },
    [] { return gStorageIdle; },
    [] { return gStorageResult; },
    [] { return true; },
    [](uint64_t bytes) { return gFreeBytes > bytes; },
    [] { return gSaveSize; },
    [] { Log("one-time set-up"); },
    [] {},
    [] { Log("quit"); },
    [] {},
    [] {},
};

bool Has(const std::string& call) {
  for (const std::string& c : gCalls)
    if (c == call) return true;
  return false;
}

// Each test begins with a live, idle title that has consent, logo step 0, a pad as input device
// and the script's title input on.
class TitleTest : public window_test::TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    gCalls.clear();
    gGameMain = false;
    gStorageIdle = true;
    gStorageResult = 0;
    gFreeBytes = UINT64_MAX;
    gGameStarts = true;
    ms::SetTitleOps(&kFake);
    script::game_commands::ResetGameCommands();
    SetAgreementAccepted(true);
    ms::SetLogoStep(0);
    Input().device = ui::window::kDeviceXInputPad;
    ms::StartTitle();
    Env().titleValueC = 1;  // the script's title input on
    Frame();                // a new task runs from the next run on
    // Drops the calls of the start itself, which would otherwise lead every expected list.
    gCalls.clear();
  }
  void TearDown() override {
    if (ms::IsTitleTaskAlive()) {
      // This must come before the fakes are taken away, since the task's last run still asks them
      // whether a game is running.
      gGameMain = true;  // the task ends itself
      TaskRunQueue(1);
    }
    ms::SetTitleOps(nullptr);
    SetAgreementAccepted(false);
    // System flags outlive the fixture, so those a test or the title may have raised are forced
    // down for the next test.
    for (int flag : {1, 2, 3, 16, 19, 23}) SetSystemFlagForce(flag, 0);
    TextFixture::TearDown();
  }
  static script::game_commands::EnvironmentWords& Env() { return script::game_commands::Environment(); }
  void Frame() {
    // The window manager works first, so the task sees a closed window and its result within the
    // same frame.
    GetWindowManager().Work();
    TaskRunQueue(1);
  }
  // Closes the title's question with an answer.
  void AnswerQuestion(int result) {
    const int32_t id = ms::GetTitleWindowId();
    ASSERT_NE(GetWindowManager().GetWindowById(id), nullptr);
    GetWindowManager().Remove(GetWindowManager().GetWindowById(id));
    // Result 0 is yes or go on, 1 is no or back. It is written after the removal and before the
    // frame in which the task reads it.
    GetWindowManager().SetLastSelectResult(result);
    Frame();
  }
  void Press(int32_t action, float x = 0, float y = 0) {
    Input().mouseX = x, Input().mouseY = y;
    Input().pressed = {action};
    Frame();
    // Without this the press would still be there in the next frame and count again.
    Input().pressed.clear();
  }
  window_test::FakeInput input_;
  window_test::ManagerGuard guard_;
};

// The title is started a second time over flags, a field mode and a request left by a game, to
// show that a restart clears them while the earlier task is still alive.
TEST_F(TitleTest, StartTitleEntersTheTitleMapInOrder) {
  SetSystemFlag(1, 1);
  SetSystemFlag(16, 1);
  SetSystemFlag(kFlagReturnToTitle, 1);
  SetSystemFlag(kFlagTitle, 0);
  SetFieldModeValue(1);  // a game ran
  Env().titleRequest = 6;
  ms::StartTitle();
  EXPECT_EQ(GetFieldModeValue(), 0);  // the 3D stage waits again for a game
  const std::vector<std::string> expected = {"stop game main", "reset saves", "fade out 0 4278190080",
                                             "map titletitle 0 0 -10 3141"};
  EXPECT_EQ(gCalls, expected);
  EXPECT_EQ(Env().titleRequest, -1);
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleIdle);
  EXPECT_TRUE(ms::IsTitleTaskAlive());
  EXPECT_FALSE(GetSystemFlag(1));
  EXPECT_FALSE(GetSystemFlag(16));
  EXPECT_FALSE(GetSystemFlag(kFlagReturnToTitle));
  EXPECT_TRUE(GetSystemFlag(kFlagTitle));
}

TEST_F(TitleTest, OneTimeSetUpRunsOncePerProcessAfterTheBoot) {
  // The set-up is remembered for the whole process, and an earlier test's title may already have
  // used it up.
  ms::ResetTitleOneTimeSetup();
  Frame();
  Frame();
  ms::StartTitle();
  Frame();
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "one-time set-up"), 1);
}

TEST_F(TitleTest, ChoicesAreCarriedOut) {
  const struct {
    const char* name;
    int32_t choice, storageResult;
    uint64_t freeBytes;
    std::vector<std::string> calls;
    int32_t state, choiceAfter;
  } cases[] = {
      // The save size 838872 in whole 16384-byte blocks: 851968.
      {"new game", 0, 0, UINT64_MAX, {"storage 851968", "reset saves", "game flow 0"}, ms::kTitleAct, 0},
      {"new game 4", 4, 0, UINT64_MAX, {"storage 851968", "reset saves", "game flow 0"}, ms::kTitleAct, 4},
      {"choice 2 leaves the rest to the script", 2, 0, UINT64_MAX, {"storage 851968"}, ms::kTitleAct, 2},
      {"load", 1, 0, UINT64_MAX, {"storage 0", "fade in 0", "scene 12"}, ms::kTitleAct, -1},
      {"load with the storage failing", 1, 2, UINT64_MAX, {"storage 0"}, ms::kTitleIdle, -1},
      {"configuration", 6, 0, UINT64_MAX, {"fade in 0", "scene 13"}, ms::kTitleIdle, -1},
      {"new game with too little room", 0, 0, 1000, {"storage 851968", "fade in 0"}, ms::kTitleNoRoom, 0},
      {"new game with the storage failing",
       0,
       2,
       UINT64_MAX,
       {"storage 851968", "fade in 0"},
       ms::kTitleStorageFailed,
       0},
  };
  // The cases share one fixture, so each restarts the title and gives the new task a frame before
  // the log is emptied and the request is written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ms::StartTitle();
    Frame();
    gCalls.clear();
    gStorageResult = c.storageResult;
    gFreeBytes = c.freeBytes;
    Env().titleRequest = c.choice;
    Frame();
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(ms::GetTitleState(), c.state);
    EXPECT_EQ(Env().titleRequest, c.choiceAfter);
    // The fake that stops the game only logs, so a new game from this case would still count as
    // running and end the next case's title at once.
    gGameMain = false;
    if (ms::GetTitleWindowId() != -1) AnswerQuestion(1);  // back: the title restarts
  }
}

TEST_F(TitleTest, TooLittleRoomShowsTheNeededKilobytesAndMayGoOn) {
  gFreeBytes = 1000;
  Env().titleRequest = 0;
  Frame();
  ASSERT_EQ(ms::GetTitleState(), ms::kTitleNoRoom);
  // The size is shown in units of 1024 bytes: 851968 / 1024 = 832.
  EXPECT_EQ(CopyTextSlot(0), "832");  // 851968 bytes
  // The question waits for its answer.
  gCalls.clear();
  Frame();
  EXPECT_TRUE(gCalls.empty());
  AnswerQuestion(0);
  // Going on asks for no storage a second time. The screen, faded in for the question, is covered
  // again before the game starts.
  const std::vector<std::string> expected = {"fade out 0 4278190080", "reset saves", "game flow 0"};
  EXPECT_EQ(gCalls, expected);
  Frame();
  EXPECT_FALSE(ms::IsTitleTaskAlive());  // the game runs: the title ends
}

TEST_F(TitleTest, AGameThatCannotStartLeavesTheTitleIdle) {
  gGameStarts = false;
  Env().titleRequest = 0;
  Frame();
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleIdle);
  EXPECT_EQ(Env().titleRequest, -1);
  gCalls.clear();
  // The request went back to -1, so a further frame must not try the start again.
  Frame();
  EXPECT_FALSE(Has("game flow 0"));
}

TEST_F(TitleTest, QuitButtonAndCancel) {
  // The button takes in its left and top edges, 1060 and 660, but not x 1240 or y 710. It needs a
  // mouse, consent and logo step 2; cancel needs none of these, yet both need the title input on.
  const struct {
    const char* name;
    bool accepted;
    int32_t logoStep, titleInput, action, device;
    float x, y;
    int32_t state;
  } cases[] = {
      {"click inside", true, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1100, 680, ms::kTitleQuit},
      {"click at the top left corner", true, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1060, 660,
       ms::kTitleQuit},
      {"click left of it", true, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1059, 680,
       ms::kTitleIdle},
      {"click on the right edge", true, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1240, 680,
       ms::kTitleIdle},
      {"click below it", true, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1100, 710, ms::kTitleIdle},
      {"confirm from a pad", true, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceXInputPad, 1100, 680,
       ms::kTitleIdle},
      {"before consent", false, 2, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1100, 680, ms::kTitleIdle},
      {"before logo step 2", true, 1, 1, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1100, 680,
       ms::kTitleIdle},
      {"title input off", true, 2, 0, CWindowBase::kActionConfirm, ui::window::kDeviceMouse, 1100, 680, ms::kTitleIdle},
      {"cancel", true, 2, 1, CWindowBase::kActionCancel, ui::window::kDeviceXInputPad, 0, 0, ms::kTitleQuit},
      {"cancel before consent and logo step", false, 0, 1, CWindowBase::kActionCancel, ui::window::kDeviceXInputPad, 0,
       0, ms::kTitleQuit},
      {"cancel with the title input off", true, 2, 0, CWindowBase::kActionCancel, ui::window::kDeviceXInputPad, 0, 0,
       ms::kTitleIdle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ms::StartTitle();
    Frame();
    SetAgreementAccepted(c.accepted);
    ms::SetLogoStep(c.logoStep);
    Env().titleValueC = c.titleInput;
    Input().device = c.device;
    Press(c.action, c.x, c.y);
    EXPECT_EQ(ms::GetTitleState(), c.state);
    // An open question would carry over into the next case, so it is answered with no.
    if (ms::GetTitleWindowId() != -1) AnswerQuestion(1);
  }
}

// A program aid that drives the game from the title keeps the title's input
// off while it idles, whatever the script set: no quit question on cancel,
// and the script's menu (which waits on that input) stays away.
TEST_F(TitleTest, AnAidHoldingTheTitleKeepsItsInputOff) {
  ms::SetLogoStep(2);
  ms::SetTitleHeldByAid(true);
  Env().titleValueC = 1;
  Frame();
  EXPECT_EQ(Env().titleValueC, 0);
  Env().titleValueC = 1;  // the script turns it on again
  // The input is on when this frame begins, so the task has to turn it off before it looks at the
  // cancel.
  Press(CWindowBase::kActionCancel);
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleIdle);
  EXPECT_EQ(Env().titleValueC, 0);
  // TearDown does not lift the hold, so the test must. Lifting it does not turn the input back on
  // either, hence the next line.
  ms::SetTitleHeldByAid(false);
  Env().titleValueC = 1;
  Press(CWindowBase::kActionCancel);
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleQuit);
  AnswerQuestion(1);
}

TEST_F(TitleTest, QuitQuestionPostsTheCloseMessageOnYes) {
  // Both rounds use the same title, so the no of the first must leave it able to ask again. The
  // fake quit only logs, and the test runs on after the yes.
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    gCalls.clear();
    Press(CWindowBase::kActionCancel);
    ASSERT_EQ(ms::GetTitleState(), ms::kTitleQuit);
    ASSERT_NE(ms::GetTitleWindowId(), -1);
    Frame();  // waits for the answer
    EXPECT_EQ(ms::GetTitleState(), ms::kTitleQuit);
    AnswerQuestion(answer);
    EXPECT_EQ(ms::GetTitleState(), ms::kTitleIdle);
    EXPECT_EQ(Has("quit"), answer == 0);
  }
}

TEST_F(TitleTest, ReturnToTitleFlagRestartsTheTitle) {
  SetSystemFlag(kFlagReturnToTitle, 1);
  SetSystemFlag(3, 1);  // not while flag 3 is set
  Frame();
  EXPECT_FALSE(Has("map titletitle 0 0 -10 3141"));
  // The return flag is not raised again here, so the restart below shows that the request was kept
  // while flag 3 held it back.
  SetSystemFlag(3, 0);
  Frame();
  EXPECT_TRUE(Has("map titletitle 0 0 -10 3141"));
  EXPECT_FALSE(GetSystemFlag(kFlagReturnToTitle));
}

TEST_F(TitleTest, ConsentRequestEntersTheConsentStageUnlessAccepted) {
  Env().titleValueD = 1;
  Frame();
  EXPECT_EQ(Env().titleValueD, 0);  // accepted before
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleIdle);
  SetAgreementAccepted(false);
  Env().titleValueD = 1;
  Frame();
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleConsent);
  EXPECT_TRUE(menu::framework::IsTitleAgreementRunning());
  ASSERT_NE(menu::framework::GetTitleAgreementWindowId(), -1);
  // Declined: the request value 2 for the script, the title idle.
  CWindowBase* w = GetWindowManager().GetWindowById(menu::framework::GetTitleAgreementWindowId());
  // AnswerQuestion looks up the title's own window; this one belongs to the agreement, so the same
  // steps are done by hand.
  GetWindowManager().Remove(w);
  GetWindowManager().SetLastSelectResult(1);
  Frame();
  EXPECT_EQ(Env().titleValueD, 2);
  EXPECT_EQ(ms::GetTitleState(), ms::kTitleIdle);
  EXPECT_FALSE(IsAgreementAccepted());
}

TEST(TitleExitButtonTest, FormatsWithTheGlyphTags) {
  // A lone "%s" before the text takes the second glyph and a pair takes both in order. "%%"
  // becomes one percent sign, while "%d", a third "%s" and a single "%" stay as they are.
  const struct {
    const char* pattern;
    std::string out;
  } cases[] = {
      {"%s Quit", "C Quit"}, {"%s%s Quit", "MC Quit"}, {"100%% %s", "100% M"},
      {"%d %s", "%d M"},     {"%s %s %s", "M C %s"},   {"%", "%"},
      {"Quit", "Quit"},
  };
  for (const auto& c : cases) EXPECT_EQ(ms::FormatTitleExitButton(c.pattern, "M", "C"), c.out) << c.pattern;
  // The 300 letters alone fill the limit, so the text is cut before the glyph is reached.
  const std::string longText = ms::FormatTitleExitButton(std::string(300, 'x') + "%s", "M", "C");
  EXPECT_EQ(longText, std::string(ms::kQuitTextMax, 'x'));
}

TEST(TitleCommandTest, SetLogoStepStoresTheStep) {
  ms::RegisterTitleCommands();
  // Script arguments are passed as 64-bit words, and the call holds only a pointer to them, so the
  // array must outlive it.
  const uint64_t args[] = {2};
  ScriptCall call;
  call.id = 974;
  call.argc = 1;
  call.args = args;
  script::CallCommand(&call);
  EXPECT_EQ(ms::GetLogoStep(), 2);
  // The step is shared by the whole process, and this test has no fixture to put it back.
  ms::SetLogoStep(0);
}

}  // namespace
