// The track browser and the entry grid's records over the demo list:
// rows and their flags and texts, stepping entries and titles, both slots
// playing at once, the timer's cap, the lines' cuts in both kinds of
// language, closed entries, and the grid's records.
#include "menu/book/theater/theater_models.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "menu/book/theater/theater_test_util.h"
#include "menu/book/theater_playlist.h"
#include "menu/facade/menu_if.h"

namespace {

using theater_test::Heard;

// Checks the track list and the entry grid against a demo list of five entries, 0 to 2 under title
// 0 and 3 and 4 under title 1. Each test gets its own unloaded TheaterTrackList and has to Load it
// before rows and slots hold anything. Heard() logs the sounds started and stopped, and a test
// ends a sound by clearing its flag there. Expected texts are looked up by id in the fixture's
// state.
class TheaterModelsTest : public theater_test::TheaterFixture {
 protected:
  std::unique_ptr<TheaterTrackList> list = std::make_unique<TheaterTrackList>();
};

TEST_F(TheaterModelsTest, TheFirstEntrysRowsWithTheirFlagsAndTexts) {
  // Before Load the getters answer with fallbacks: no rows, id -1 and a one-space text instead of
  // null.
  EXPECT_EQ(list->GetRowCount(), 0u);
  EXPECT_EQ(list->GetTrackId(0), -1);
  EXPECT_STREQ(list->GetSlotText(-2), " ") << "no current slot";
  ASSERT_TRUE(list->Load());
  EXPECT_EQ(list->GetEntry(), 0);
  ASSERT_EQ(list->GetRowCount(), 2u);
  EXPECT_EQ(list->GetTrackId(0), 101);
  EXPECT_EQ(list->GetTrackId(1), 102);
  EXPECT_TRUE(list->HasFlag0(0));
  EXPECT_FALSE(list->HasFlag0(1));
  EXPECT_TRUE(list->IsRowPlayable(0));
  EXPECT_FALSE(list->HasSecondText(0));
  EXPECT_TRUE(list->HasSecondText(1));
  EXPECT_STREQ(list->GetNumber(1), "002");
  EXPECT_EQ(std::string(list->GetName(0)), state.TextOf(30627));
  EXPECT_EQ(std::string(list->GetLineA(0)), state.TextOf(30627));
  EXPECT_EQ(list->FindTrack(102), 1);
  EXPECT_EQ(list->FindTrack(7), -1);
  EXPECT_EQ(list->GetHeaderTitle(), state.TextOf(30613));
  EXPECT_EQ(list->GetHeaderEntry(), state.TextOf(30615));
  // Row 2 is one past the last of the two rows.
  EXPECT_EQ(list->GetTrackId(2), -1);
  // Entry 1 is closed until the game is cleared: 30433 everywhere.
  ASSERT_TRUE(list->SetEntry(1));
  EXPECT_FALSE(list->entryOpen());
  EXPECT_FALSE(list->IsRowPlayable(0));
  EXPECT_EQ(std::string(list->GetName(0)), state.TextOf(30433));
  EXPECT_EQ(std::string(list->GetText(0)), state.TextOf(30433));
  EXPECT_EQ(list->GetHeaderTitle(), state.TextOf(30433));
  EXPECT_EQ(list->GetHeaderEntry(), state.TextOf(30433));
  EXPECT_FALSE(list->StartRow(0));
  // The last entry is 4, so 5 is refused and the entry stays at 1 rather than being clamped.
  EXPECT_FALSE(list->SetEntry(5));
  EXPECT_EQ(list->GetEntry(), 1);
}

TEST_F(TheaterModelsTest, EntriesWrapOnAPressAndStopOnARepeatAndTitlesLandOnTheirFirstEntry) {
  ASSERT_TRUE(list->Load());
  // Each case holds the start, the step, whether to wrap, and the entry expected. From 0 a step of
  // -1 stays at 0 without wrapping and goes to 4 with it; -10 from 1 is held at 0.
  struct Case {
    int32_t from, delta;
    bool wrap;
    int32_t to;
  } cases[] = {{0, -1, false, 0}, {0, -1, true, 4}, {4, 1, true, 0},
               {4, 1, false, 4},  {2, 1, false, 3}, {1, -10, false, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(list->SetEntry(c.from));
    list->StepEntry(c.delta, c.wrap);
    EXPECT_EQ(list->GetEntry(), c.to) << c.from << " " << c.delta << " " << c.wrap;
  }
  // A step of 0 reports false even with wrapping on.
  EXPECT_FALSE(list->StepEntry(0, true));
  // Title 1 is the last: forward with wrapping lands on title 0's first entry.
  ASSERT_TRUE(list->SetEntry(4));
  list->StepTitle(1, true);
  EXPECT_EQ(list->GetEntry(), 0);
  list->StepTitle(1, false);
  EXPECT_EQ(list->GetEntry(), 3) << "title 1's first entry";
  list->StepTitle(1, false);
  EXPECT_EQ(list->GetEntry(), 3) << "stays at the last title";
  // Going back from title 1 needs no wrap here. It lands on entry 0, the first of title 0, not on
  // its last entry 2.
  list->StepTitle(-1, true);
  EXPECT_EQ(list->GetEntry(), 0);
}

TEST_F(TheaterModelsTest, MusicAndAVoicePlayTogetherAndTheCurrentSlotFollowsTheVoice) {
  ASSERT_TRUE(list->Load());
  ASSERT_TRUE(list->StartRow(0));
  EXPECT_EQ(list->currentSlot(), 0);
  // Changing the entry must not stop the music: the log below holds two starts and no stop.
  ASSERT_TRUE(list->SetEntry(3));
  ASSERT_TRUE(list->StartRow(0));
  EXPECT_EQ(Heard().log, (std::vector<std::string>{"music MUS_DEMO_A", "voice VS_DEMO_01"}));
  EXPECT_EQ(list->currentSlot(), 1);
  for (int i = 0; i < 5; ++i) list->Update();
  EXPECT_EQ(list->GetSlotTimer(0), 5u);
  EXPECT_EQ(list->GetSlotTimer(1), 5u);
  EXPECT_TRUE(list->IsSlotPlaying(0));
  // -2 names neither slot, so the answer is for the current one, here the voice.
  EXPECT_TRUE(list->IsSlotPlaying(-2));
  EXPECT_EQ(list->currentSlot(), 1);
  EXPECT_TRUE(list->IsTrackInSlot(101));
  EXPECT_TRUE(list->IsTrackInSlot(201));
  // The voice ends: its slot goes idle at the next update, the music is
  // current again, and its text stays until the next start.
  Heard().voice = false;
  list->Update();
  EXPECT_EQ(list->GetSlotState(1), 0);
  EXPECT_EQ(list->currentSlot(), 0);
  EXPECT_FALSE(list->IsTrackInSlot(201));
  // The update that turned the voice's slot idle still counted for the music, so its timer goes
  // from 5 to 6.
  EXPECT_EQ(list->GetSlotTimer(0), 6u);
  EXPECT_NE(std::string(list->slot(1).text), "");
  Heard().log.clear();
  list->StopAll();
  EXPECT_EQ(Heard().log, std::vector<std::string>{"stop music"}) << "only slots that play are ended";
  EXPECT_EQ(list->GetSlotState(0), 0);
  EXPECT_STREQ(list->GetSlotText(0), " ");
}

TEST_F(TheaterModelsTest, TheTimerStopsAtNinetyNineMinutesFiftyNineSeconds) {
  ASSERT_TRUE(list->Load());
  ASSERT_TRUE(list->StartRow(1));
  // 99 * 60 + 59 = 5999 seconds, at 60 updates a second 359940. The loop goes 100 updates past the
  // cap, and the expected number is written out so that a changed constant is noticed.
  for (uint32_t i = 0; i < TheaterTrackList::kTimerCap + 100; ++i) list->Update();
  EXPECT_EQ(list->GetSlotTimer(0), 359940u);
  EXPECT_TRUE(list->IsSlotPlaying(0));
}

TEST_F(TheaterModelsTest, LinesAreCutToTheirLengthsInBothKindsOfLanguage) {
  // The name mixes ASCII with two- and three-byte UTF-8 characters, so a cut counted in bytes
  // would fall elsewhere than one counted in characters. It is longer than 50 characters, so every
  // cut below really shortens it.
  const std::string name =
      "\xE6\x9C\x88\xE3\x81\xAE\xE5\xA4\x9C Moonlight \xC3\xA9t\xC3\xA9 \xEB\xB0\xA4\xEC\x9D\x98 "
      "serenade for the long road home, and the wind over the bridge";
  SetText(30627, name.c_str(), name.c_str());
  const std::string ellipsis = state.TextOf(30612);
  // Lengths for line A, line B and the slot text. Languages 1 and 3 take the long set, 0, 9 and 10
  // the short one.
  struct Case {
    int language;
    int a, b, c;
  } cases[] = {{1, 50, 50, 18}, {0, 30, 30, 10}, {9, 30, 30, 10}, {10, 30, 30, 10}, {3, 50, 50, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    SetTextLanguage(c.language);
    ASSERT_TRUE(list->Load());
    EXPECT_EQ(std::string(list->GetLineA(0)), theater_test::PythonSlice(name, c.a) + ellipsis);
    EXPECT_EQ(std::string(list->GetLineB(0)), theater_test::PythonSlice(name, c.b) + ellipsis);
    ASSERT_TRUE(list->StartRow(0));
    EXPECT_EQ(std::string(list->GetSlotText(0)), theater_test::PythonSlice(name, c.c) + ellipsis);
  }
}

TEST_F(TheaterModelsTest, AnEntryOfMoreThanTheRowsShowsTheFirstRows) {
  tools::SoundTheaterListDesc d = tools::DemoSoundTheaterList();
  // The added ids run from 1000 to 2099. With 1024 rows kept, the last row holds 1000 + 1023 =
  // 2023, and 2024 is the first id left out.
  for (int32_t i = 0; i < 1100; ++i) d.tracks.push_back({1000 + i, "T", "MUS_DEMO_A", 0, 0, 0, 0, 60, 0, 0, 0, 0});
  d.entries[0].firstTrack = 7;
  d.entries[0].trackCount = 1100;
  LoadList(d);
  ASSERT_TRUE(list->Load());
  EXPECT_EQ(list->GetRowCount(), 1024u);
  EXPECT_EQ(list->GetTrackId(1023), 2023);
  EXPECT_EQ(list->FindTrack(2024), -1);
}

TEST_F(TheaterModelsTest, TheEntryGridListsATitlesEntriesOpenOrClosed) {
  auto p = std::make_unique<TheaterPlaylist>();
  EXPECT_TRUE(LoadTheaterPlaylist(p.get()));
  EXPECT_EQ(p->title, 0);
  ASSERT_EQ(p->count, 3);
  EXPECT_EQ(p->entries[0].track, 0);
  EXPECT_EQ(p->entries[1].track, 1);
  EXPECT_EQ(p->entries[0].unlocked, 1);
  EXPECT_EQ(std::string(p->entries[0].name), state.TextOf(30616));
  EXPECT_EQ(p->entries[1].unlocked, 0);
  EXPECT_EQ(std::string(p->entries[1].name), state.TextOf(30433));
  EXPECT_EQ(std::string(p->entries[1].detail), state.TextOf(30433));
  // The builder is set before the grid steps to another title, and set back to null afterwards so
  // that it does not outlive this test.
  menu::book::SetTheaterPlaylistBuilder(BuildTheaterPlaylist);
  EXPECT_TRUE(p->StepTitle(1, true));
  EXPECT_EQ(p->title, 1);
  EXPECT_EQ(p->GetValue(), 2);
  // Title 1 holds entries 3 and 4, so its second cell is entry 4.
  EXPECT_EQ(p->GetEntryId(1), 4);
  EXPECT_TRUE(p->StepTitle(1, true));
  EXPECT_EQ(p->title, 0);
  menu::book::SetTheaterPlaylistBuilder(nullptr);
  SoundTheaterUnload();
  EXPECT_FALSE(LoadTheaterPlaylist(p.get()));
  EXPECT_FALSE(list->Load());
}

}  // namespace
