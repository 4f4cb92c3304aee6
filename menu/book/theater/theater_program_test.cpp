// The program over the demo list and the save block: filling and clearing
// positions with their saved bits, the commands, the sequencer's cases
// (linked music with voices before and after a rebuild, music during a
// wait, two waits, pause and resume), toggles refused, a vanished track,
// and the lines' cuts.
#include "menu/book/theater/theater_program.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menu/book/theater/theater_test_util.h"
#include "menu/facade/menu_if_system.h"

namespace {

using theater_test::Heard;

// Drives a TheaterProgram over the demo list and checks three things together: what it writes to
// the save block, which sounds it starts and stops, and in which frame. A test loads the program,
// fills positions, calls StartPosition and then steps time with Frames, one Update per frame.
// Sounds never end by themselves here; a test clears Heard().music or Heard().voice, and the
// program has to notice at its next Update.
class TheaterProgramTest : public theater_test::TheaterFixture {
 protected:
  std::unique_ptr<TheaterProgram> program = std::make_unique<TheaterProgram>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) program->Update();
  }
  // Empties the log as it reads it, so each check sees only the sounds since the one before. A
  // bare Log() call throws away entries that do not matter.
  std::vector<std::string> Log() {
    std::vector<std::string> out = Heard().log;
    Heard().log.clear();
    return out;
  }
};

TEST_F(TheaterProgramTest, PositionsAreStoredInTheSaveBlockWithTheirBitsCleared) {
  EXPECT_FALSE(program->SetPosition(0, 101)) << "not loaded";
  ASSERT_TRUE(program->Load());
  EXPECT_EQ(program->GetPositionCount(), 99);
  // Both bits are set directly in the save block, so that SetPosition has something to clear.
  MenuIF::SoundTheaterSetFlagA(3, true);
  MenuIF::SoundTheaterSetFlagB(3, true);
  ASSERT_TRUE(program->SetPosition(3, 102));
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(3), 102);
  EXPECT_FALSE(MenuIF::SoundTheaterTestFlagA(3));
  EXPECT_FALSE(MenuIF::SoundTheaterTestFlagB(3));
  EXPECT_EQ(program->GetCategory(3), 0);
  EXPECT_STREQ(program->GetNumber(3), "004");
  EXPECT_EQ(program->GetTotalLength(), 900u);
  // Position 3 is taken but 0 is still empty, so -1 picks 0 and not the place after the last
  // track. The command adds nothing to the 900 frames.
  ASSERT_TRUE(program->SetPosition(-1, -2));
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(0), -2) << "the first empty position";
  EXPECT_EQ(program->GetCategory(0), -1);
  EXPECT_EQ(std::string(program->GetName(0)), state.TextOf(30588));
  EXPECT_FALSE(program->SetPosition(99, 101));
  // A closed track shows 30433 and does not count in the total.
  ASSERT_TRUE(program->SetPosition(5, 103));
  EXPECT_FALSE(program->IsPlayable(5));
  EXPECT_EQ(std::string(program->GetLineA(5)), state.TextOf(30433));
  EXPECT_EQ(program->GetTotalLength(), 900u);
  program->ClearPosition(3);
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(3), 0);
  EXPECT_EQ(program->GetCategory(3), -2);
  EXPECT_EQ(program->GetTotalLength(), 0u);
  // Full: SetPosition(-1) changes nothing.
  for (int32_t p = 0; p < 99; ++p) MenuIF::SoundTheaterSetTitleInt(p, -1);
  ASSERT_TRUE(program->Load());
  EXPECT_FALSE(program->SetPosition(-1, 101));
  for (int32_t p = 0; p < 99; ++p) ASSERT_EQ(MenuIF::SoundTheaterGetTitleInt(p), -1) << p;
}

TEST_F(TheaterProgramTest, WaitCommandsRunTheirFramesAndTheOthersActOnTheMusic) {
  ASSERT_TRUE(program->Load());
  const int32_t waits[] = {60, 300, 600, 1800};
  for (int32_t k = 0; k < 4; ++k) {
    // Without this, the wait of the round before would still run and the next one would be
    // refused.
    program->ClearWait();
    EXPECT_TRUE(program->RunCommand(-1 - k));
    EXPECT_EQ(program->GetWait(), waits[k]);
    EXPECT_FALSE(program->RunCommand(-1)) << "a wait runs";
    EXPECT_EQ(program->GetWait(), waits[k]);
  }
  // The commands are -1 to -7, so 0 and -8 fall outside them and are refused.
  EXPECT_FALSE(program->RunCommand(0));
  EXPECT_FALSE(program->RunCommand(-8));
  // Stop, pause and resume report success even with no music, so a program is not held up by them.
  EXPECT_TRUE(program->RunCommand(-5));
  EXPECT_TRUE(program->RunCommand(-6));
  EXPECT_TRUE(program->RunCommand(-7));
  EXPECT_TRUE(Log().empty()) << "nothing plays";
}

TEST_F(TheaterProgramTest, LinkedMusicRunsItsVoicesOverItAndAfterARebuildItsVoicesWaitForIt) {
  ASSERT_TRUE(program->Load());
  ASSERT_TRUE(program->SetPosition(0, 101));
  ASSERT_TRUE(program->SetPosition(1, 201));
  ASSERT_TRUE(program->SetPosition(2, 202));
  program->ToggleLink(0);
  EXPECT_TRUE(program->TestLink(0));
  EXPECT_TRUE(program->TestSwitchA(0)) << "linking turns switch A on";
  ASSERT_TRUE(program->StartPosition(0, true));
  EXPECT_EQ(Log(), (std::vector<std::string>{"music MUS_DEMO_A", "voice VS_DEMO_01"}));
  EXPECT_EQ(program->GetSlotPosition(1), 1);
  // The voice falls silent at once, but its track does not end with its sound, so the slot goes on
  // counting to its length.
  Heard().voice = false;
  Frames(119);
  EXPECT_TRUE(Log().empty()) << "a voice runs its length";
  // A slot ends in the update after its timer has reached the length. The linked music lets the
  // voice slot move on from position 1 to 2 in that same update.
  Frames(2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"stop voice", "voice VS_DEMO_02"}))
      << "the next voice while the music plays";
  EXPECT_TRUE(Heard().music);
  program->StopAll();
  Log();

  // Rebuilt from the save block: the saved link still starts position 1,
  // but the voice at 2 waits for the music.
  auto rebuilt = std::make_unique<TheaterProgram>();
  // Load does not bring back the row's link bit, so the music slot is started without its linked
  // mark. StartPosition still follows the saved flag, but Update then keeps the next voice back
  // while the music is in state 2.
  ASSERT_TRUE(rebuilt->Load());
  EXPECT_TRUE(rebuilt->TestLink(0));
  ASSERT_TRUE(rebuilt->StartPosition(0, true));
  EXPECT_EQ(Log(), (std::vector<std::string>{"music MUS_DEMO_A", "voice VS_DEMO_01"}));
  Heard().voice = false;
  for (int i = 0; i < 200; ++i) rebuilt->Update();
  EXPECT_EQ(Log(), std::vector<std::string>{"stop voice"}) << "the music still plays";
  Heard().music = false;  // the music ends (its track ends with its sound)
  // One update does both: the music slot ends first, and the voice slot, handled after it, finds
  // the way free.
  rebuilt->Update();
  EXPECT_EQ(Log(), (std::vector<std::string>{"stop music", "voice VS_DEMO_02"}));
}

TEST_F(TheaterProgramTest, WithoutTheLinkTheVoiceWaitsForTheMusic) {
  ASSERT_TRUE(program->Load());
  ASSERT_TRUE(program->SetPosition(0, 102));
  ASSERT_TRUE(program->SetPosition(1, 201));
  ASSERT_TRUE(program->StartPosition(0, true));
  EXPECT_EQ(Log(), std::vector<std::string>{"music MUS_DEMO_B"});
  Frames(50);
  EXPECT_TRUE(Log().empty());
  Heard().music = false;
  // Music without flag bit 0 runs its length (900 frames) after its sound.
  Frames(849);
  EXPECT_TRUE(Log().empty());
  Frames(2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"stop music", "voice VS_DEMO_01"}));
}

TEST_F(TheaterProgramTest, MusicAfterAWaitStartsAtOnceAndAVoiceAfterItWhenTheWaitEnds) {
  ASSERT_TRUE(program->Load());
  ASSERT_TRUE(program->SetPosition(0, -1));
  ASSERT_TRUE(program->SetPosition(1, 102));
  // Starting on a command goes to RunFrom: it sets the wait of 60, goes on to position 1 and
  // starts the music, since a wait holds back only voices.
  ASSERT_TRUE(program->StartPosition(0, true));
  EXPECT_EQ(program->GetWait(), 60);
  EXPECT_EQ(Log(), std::vector<std::string>{"music MUS_DEMO_B"}) << "the music starts while the wait runs";
  program->StopAll();
  // StopAll leaves the wait running, and the wait command in the next part would be refused.
  program->ClearWait();
  Log();
  // Linked music, then a wait and a voice: the voice is not started during
  // the wait, only after it.
  ASSERT_TRUE(program->SetPosition(0, 101));
  ASSERT_TRUE(program->SetPosition(1, -1));
  ASSERT_TRUE(program->SetPosition(2, 201));
  program->ToggleLink(0);
  // The run passes the linked music, sets the wait at 1 and reaches the voice at 2, which it
  // leaves for Update because the wait is above 0.
  ASSERT_TRUE(program->StartPosition(0, true));
  EXPECT_EQ(Log(), std::vector<std::string>{"music MUS_DEMO_A"});
  EXPECT_EQ(program->GetWait(), 60);
  // After 59 updates the wait stands at 1, so the voice is still held.
  Frames(59);
  EXPECT_TRUE(Log().empty());
  Frames(200);
  EXPECT_EQ(Log(), std::vector<std::string>{"voice VS_DEMO_01"});
}

TEST_F(TheaterProgramTest, TwoWaitsStopTheRunAndPauseThenResumeGoesOnAtOnce) {
  ASSERT_TRUE(program->Load());
  ASSERT_TRUE(program->SetPosition(0, 102));
  ASSERT_TRUE(program->SetPosition(1, -1));
  ASSERT_TRUE(program->SetPosition(2, -2));
  program->ToggleLink(0);
  // The run skips the linked position 0, takes 60 from -1 and ends at -2, which is refused. Had
  // the second wait been taken, the count would be 300.
  ASSERT_TRUE(program->StartPosition(0, true));
  EXPECT_EQ(program->GetWait(), 60) << "the second wait found the first running";
  Frames(1);
  EXPECT_EQ(program->GetWait(), 59);
  program->StopAll();
  program->ClearWait();
  Log();
  // Only positions 1 to 3 change, so the link saved for position 0 still holds for the next start.
  ASSERT_TRUE(program->SetPosition(1, -6));
  ASSERT_TRUE(program->SetPosition(2, -7));
  ASSERT_TRUE(program->SetPosition(3, 201));
  // Pause, resume and the voice all come from this one call, with no Update between them. The
  // resume leaves the music slot in state 2.
  ASSERT_TRUE(program->StartPosition(0, true));
  EXPECT_EQ(Log(), (std::vector<std::string>{"music MUS_DEMO_B", "pause", "resume", "voice VS_DEMO_01"}));
  EXPECT_EQ(program->GetSlotState(0), 2);
}

TEST_F(TheaterProgramTest, ALinkedMusicWithNothingAfterItStartsOnce) {
  ASSERT_TRUE(program->Load());
  ASSERT_TRUE(program->SetPosition(98, 101));
  program->ToggleLink(98);
  ASSERT_TRUE(program->SetPosition(40, 102));
  program->ToggleLink(40);
  // From 40 the run passes 40 and 98, both linked, finds nothing more and falls back to 98.
  // Starting 98 begins a run of its own, which falls back to 98 again and stops because starting_
  // is 98.
  ASSERT_TRUE(program->StartPosition(40, true));
  EXPECT_EQ(Log(), (std::vector<std::string>{"music MUS_DEMO_B", "music MUS_DEMO_A"}))
      << "the run after 40 ends on the last linked position, which starts once";
  EXPECT_EQ(program->GetSlotPosition(0), 98);
}

TEST_F(TheaterProgramTest, TogglesOnlyActOnMusicAndSwitchAOnlyWithTheTracksFlag) {
  ASSERT_TRUE(program->Load());
  ASSERT_TRUE(program->SetPosition(0, 201));
  ASSERT_TRUE(program->SetPosition(1, -3));
  ASSERT_TRUE(program->SetPosition(2, 102));
  ASSERT_TRUE(program->SetPosition(3, 101));
  // A voice and a command: neither is music, so both toggles must leave the saved flags off.
  for (int32_t p : {0, 1}) {
    program->ToggleLink(p);
    program->ToggleSwitchA(p);
    EXPECT_FALSE(program->TestLink(p)) << p;
    EXPECT_FALSE(program->TestSwitchA(p)) << p;
  }
  program->ToggleSwitchA(2);
  EXPECT_FALSE(program->TestSwitchA(2)) << "track flag bit 0 clear";
  // The link is set although switch A stays off, because linking only asks ToggleSwitchA, which
  // refuses this track.
  program->ToggleLink(2);
  EXPECT_TRUE(program->TestLink(2));
  EXPECT_FALSE(program->TestSwitchA(2));
  // A saved switch A after a reload: the first toggle sets it again.
  program->ToggleSwitchA(3);
  EXPECT_TRUE(program->TestSwitchA(3));
  ASSERT_TRUE(program->Load());
  program->ToggleSwitchA(3);
  EXPECT_TRUE(program->TestSwitchA(3));
  program->ToggleSwitchA(3);
  EXPECT_FALSE(program->TestSwitchA(3));
}

TEST_F(TheaterProgramTest, AVanishedTracksPositionIsClearedInTheSaveBlock) {
  // Id 555 is not in the demo list. It is saved with both flags before Load, which has to clean up
  // all three values.
  MenuIF::SoundTheaterSetTitleInt(4, 555);
  MenuIF::SoundTheaterSetFlagA(4, true);
  MenuIF::SoundTheaterSetFlagB(4, true);
  MenuIF::SoundTheaterSetTitleInt(5, 101);
  ASSERT_TRUE(program->Load());
  EXPECT_EQ(MenuIF::SoundTheaterGetTitleInt(4), 0);
  EXPECT_FALSE(MenuIF::SoundTheaterTestFlagA(4));
  EXPECT_FALSE(MenuIF::SoundTheaterTestFlagB(4));
  EXPECT_EQ(program->GetCategory(4), -2);
  EXPECT_EQ(program->GetValue(5), 101);
  // Only track 101 is left, with its 600 frames.
  EXPECT_EQ(program->GetTotalLength(), 600u);
}

TEST_F(TheaterProgramTest, LinesAreCutToTheProgramsLengths) {
  const std::string name =
      "\xE6\x9C\x88\xE3\x81\xAE\xE5\xA4\x9C Moonlight \xC3\xA9t\xC3\xA9 \xEB\xB0\xA4\xEC\x9D\x98 "
      "serenade for the long road home, and the wind over the bridge";
  SetText(30627, name.c_str(), name.c_str());
  const std::string ellipsis = state.TextOf(30612);
  struct Case {
    int language;
    int a, c;
  } cases[] = {{1, 50, 18}, {0, 30, 10}, {9, 30, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SetTextLanguage(c.language);
    MenuIF::SoundTheaterSetTitleInt(0, 101);
    // The cut lengths are chosen while the rows load, so each language needs a new Load.
    ASSERT_TRUE(program->Load());
    EXPECT_EQ(std::string(program->GetLineA(0)), theater_test::PythonSlice(name, c.a) + ellipsis);
    ASSERT_TRUE(program->StartPosition(0, true));
    // The slot text is a copy of the row's shortest line, made when the position starts.
    EXPECT_EQ(std::string(program->GetSlotText(0)), theater_test::PythonSlice(name, c.c) + ellipsis);
    program->StopAll();
  }
  // 98 is the last position, so 99 is refused even in a loaded program.
  EXPECT_FALSE(program->StartPosition(99, false));
  SoundTheaterUnload();
  EXPECT_FALSE(program->Load());
}

}  // namespace
