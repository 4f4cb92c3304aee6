// The records screen: the time formats, which statistics rows are listed
// and with which board, the guarded divisions, and the ranking of a board
// through the platform stand-in's board files: the wait and its hold, the
// range switches, the messages when the user is or goes offline, the font
// sets and the overlay on a listed player.
#include "menu/book/books/records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/file/load_file.h"
#include "engine/login.h"
#include "field/map/field_system.h"
#include "game/online/boards/leaderboards.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "input/bindings/action_table.h"
#include "menu/book/books/book_test_util.h"
#include "menu/system/message_box.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_leaderboards.h"
#include "tools/writer_util.h"
#include "ui/text/font/font_manager.h"

namespace {

using platform::steam::BoardEntry;

// Lines caught from the debug print sink that SetUp installs. SetUp empties it after the screen is
// built, so a test sees just what is printed from then on.
std::vector<std::string> gLog;

// Times are frame counts at 60 a second. 3725 frames are 62 seconds and 5 frames, and 5/60 is
// 0.0833, so board 4 shows 00:01:02, board 5 adds 08 hundredths and board 13 adds 083 thousandths.
// Fractions are cut, not rounded: 59 frames give 983. Minutes are not folded into hours on board
// 5, so 360000 frames read 100'00"00. Boards 1 and 3 show the plain number, sign included.
TEST(RecordFormats, ClockMinutesAndFractionsOfASecond) {
  struct Case {
    int32_t board, frames;
    const char* text;
  } cases[] = {{4, 3725, "00:01:02"},
               {5, 3725, "01'02\"08"},
               {12, 3725, "01'02\"08"},
               {13, 3725, "01'02\"083"},
               {22, 3725, "01'02\"083"},
               {1, 3725, "3725"},
               {3, -4, "-4"},
               {4, 216000 * 3 + 59, "03:00:00"},
               {13, 59, "00'00\"983"},
               {5, 3600 * 100, "100'00\"00"}};
  for (const Case& c : cases) EXPECT_EQ(RankingScore(c.board, c.frames), c.text) << c.board << " " << c.frames;
  // 2147483647 frames are 9942 whole hours with 11647 frames over, which is 194 seconds or 3:14.
  // The hour field must widen instead of being cut to two digits.
  EXPECT_EQ(RecordClock(int64_t(INT32_MAX)), "9942:03:14") << "hours past two digits";
}

// Only the control bytes 0x06, 0x0C and 0x7F go; the printable "(L1)" behind 0x06 stays as
// ordinary text. Bytes of 0x80 and above must pass, or UTF-8 names would break, and a null name
// gives an empty string.
TEST(RecordFormats, OtherPlayersNamesLoseTheirControlBytes) {
  EXPECT_EQ(RankingDisplayName("Ri\x06(L1)va\x0Cl\x7F!"), "Ri(L1)val!");
  EXPECT_EQ(RankingDisplayName("\xE3\x83\x80"), "\xE3\x83\x80") << "other scripts stay";
  EXPECT_EQ(RankingDisplayName(nullptr), "");
}

// Runs the record screen against board files in a temporary folder. Each test writes its boards
// with PutBoard, opens the screen and then advances it with Frame when the leaderboard service has
// to work, or with Step when the menu alone is enough.
class RecordsTest : public book_test::BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    // Every label text holds its own id, which lets RowOfLabel find a row by id. The three message
    // texts below are the bare id, so a test can compare the box's message with "30533" and the
    // like.
    for (int32_t id : {30265, 30266, 30271, 30621, 30630, 30280})
      SetText(uint32_t(id), ("label" + std::to_string(id)).c_str(), ("label" + std::to_string(id)).c_str());
    for (int32_t id : {30518, 30517, 30533})
      SetText(uint32_t(id), std::to_string(id).c_str(), std::to_string(id).c_str());
    platform::steam::ResetLeaderboardsForTest();
    // The process id keeps test processes running at the same time out of each other's folder. The
    // folder is emptied first because tests in one process share the name.
    dir_ = std::filesystem::temp_directory_path() / ("kw_records_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::steam::SetLeaderboardFolder(dir_.string());
    SetLoginHooks({nullptr, [] { return true; }, [] { return SteamUser()->BLoggedOn(); }, nullptr, nullptr});
    platform::steam::SetSteamLoggedOn(true);
    InitLeaderboards();
    SteamAPI_RunCallbacks();
    GetFontManager().SetFontLanguage(0);
    Build(21, MakeMenuObjRecord);
    screen = static_cast<CMenuObjRecord*>(manager->GetRoot(21));
    gLog.clear();
    // The earlier sink is kept so that TearDown can put it back; without that, later tests would
    // go on writing into gLog.
    before_ = engine::file::GetDebugPrintSink();
    engine::file::SetDebugPrintSink([](const char* text) { gLog.push_back(text); });
  }
  void TearDown() override {
    engine::file::SetDebugPrintSink(before_);
    BookFixture::TearDown();
    TermLeaderboardsForTest();
    platform::steam::ResetLeaderboardsForTest();
    platform::steam::SetLeaderboardFolder("");
    platform::steam::SetSteamLoggedOn(true);
    SetLoginHooks({});
    std::filesystem::remove_all(dir_);
  }
  void PutBoard(int32_t board, const std::vector<BoardEntry>& entries) {
    const std::string path = (dir_ / (std::string(LeaderboardName(board)) + ".board")).string();
    ASSERT_TRUE(tools::WriteFileBytes(path, platform::steam::WriteBoardFile(entries)));
  }
  // A frame with the leaderboard service's work.
  void Frame(std::vector<int32_t> pressed = {}) {
    // Callbacks and jobs run before the menu's step, so a result that arrives in this frame is
    // already there when the screen handles its input.
    SteamAPI_RunCallbacks();
    if (CSteamLeaderboards* b = GetSteamLeaderboards()) b->RunJobs();
    Step(std::move(pressed));
  }
  // Compares the drawn label, not an id in the row, and returns -1 when the row is not listed.
  // Tests use that -1 to show that a row is absent.
  int32_t RowOfLabel(int32_t label) const {
    const std::vector<RecordRow>& rows = screen->paper->list->rows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].label == "label" + std::to_string(label)) return int32_t(i);
    return -1;
  }
  // The statistics list focused with the cursor on the board-4 row.
  void OpenOnBoardFour() {
    Open();
    Step();
    const int32_t row = RowOfLabel(30265);
    // The fixed position guards the setup: if the rows before it change, the test stops here with
    // a clear cause instead of opening another board's ranking.
    ASSERT_EQ(row, 5);
    screen->paper->list->SetTopAndCursor(0, row);
  }
  CMenuObjRecordNetList* ranking() const { return screen->paper->ranking; }
  CMenuObjRecord* screen = nullptr;
  std::filesystem::path dir_;
  engine::file::DebugPrintSink before_ = nullptr;
};

TEST_F(RecordsTest, RowsByEventBitAndPartyFlagsWithTheirBoards) {
  Open();
  Step();
  const std::vector<RecordRow>& rows = screen->paper->list->rows;
  // Party 1-3: six arena and six share rows absent, and rows 12-14 before
  // event bit 1906.
  EXPECT_EQ(rows.size(), 54u - 3 - 12);
  EXPECT_EQ(RowOfLabel(30271), -1);
  ASSERT_GE(RowOfLabel(30621), 0);
  EXPECT_EQ(rows[size_t(RowOfLabel(30621))].board, 5);
  EXPECT_EQ(rows[size_t(RowOfLabel(30630))].board, 13) << "character 1's arena";
  EXPECT_EQ(rows[size_t(RowOfLabel(30265))].board, 4);
  // Bit 1906 lies in byte 238 as bit 2, so the mask is 4. The open list keeps its rows; the test
  // closes and reopens the screen to have them built again.
  ScenarioFlags()[1906 / 8] |= uint8_t(1u << (1906 % 8));
  Step({}, {}, {});
  Step({ACTION_Cancel});
  Step();
  EXPECT_EQ(manager->GetRootIndex(), 1) << "cancel's press closes the screen on the next frame";
  Open();
  EXPECT_EQ(screen->paper->list->rows.size(), 54u - 12);
  EXPECT_GE(RowOfLabel(30271), 0);
  ScenarioFlags()[1906 / 8] = 0;
}

// The divisor is zero first and then 1. With 1, 5000 frames are 83.333 seconds, shown as
// 01'23"333, and 2000000000 x 100 / 1 needs more than 32 bits.
TEST_F(RecordsTest, GuardedDivisionsInSixtyFourBits) {
  GetGameData().SetPartyDataA(0);
  GetGameData().recordStats[20] = 5000;
  GetGameData().GetPCStatus(1)->b.carry2 = 2000000000;
  Open();
  const std::vector<RecordRow>& rows = screen->paper->list->rows;
  EXPECT_EQ(rows[size_t(RowOfLabel(30266))].value, "00'00\"000") << "no battle: no average";
  EXPECT_EQ(rows[size_t(RowOfLabel(30280))].value, "0%");
  GetGameData().SetPartyDataA(1);
  // Rows hold finished text, so a changed game value shows only after a rebuild. The reference
  // taken above names the vector itself and stays valid when its contents are replaced.
  screen->paper->list->BuildRows();
  EXPECT_EQ(rows[size_t(RowOfLabel(30280))].value, "200000000000%") << "the x 100 does not wrap";
  EXPECT_EQ(rows[size_t(RowOfLabel(30266))].value, "01'23\"333");
}

TEST_F(RecordsTest, TheRankingWaitsHoldsAndSwitchesItsRange) {
  // Thirty rivals and the player's 3725 frames between two of them; the
  // rival next to the player has control bytes in the name.
  std::vector<BoardEntry> entries;
  // Scores run from 1000 in steps of 100, so entry 27 has 3700 and entry 28 has 3800. The player's
  // 3725 falls between them, which puts the badly named rival in the part of the board around the
  // player.
  for (int i = 0; i < 30; ++i) entries.push_back(BoardEntry{5000u + uint64_t(i), 1000 + 100 * i, "Rival"});
  entries[27].name = "Bad\x06(L1)\x0Cname";
  entries.push_back(BoardEntry{platform::steam::kStandInUserId, 3725, platform::steam::kStandInUserName});
  PutBoard(4, entries);
  OpenOnBoardFour();
  EXPECT_TRUE(GetFontManager().IsFallbackMode()) << "every font set while the ranking may show";
  Frame({ACTION_Confirm});
  ASSERT_EQ(FocusName(), "class CMenuObjRecordNetList");
  Frame();
  EXPECT_FALSE(screen->messageBox->IsHiddenNow());
  EXPECT_EQ(screen->messageBox->message, "30533");
  EXPECT_TRUE(ranking()->rows.empty()) << "empty while the download runs";
  // The bound of 20 frames turns a download that never ends into a failed assertion instead of a
  // hang.
  for (int i = 0; i < 20 && MenuIF::IsBusyState(); ++i) Frame();
  ASSERT_FALSE(MenuIF::IsBusyState());
  ASSERT_FALSE(ranking()->rows.empty());
  // The hold starts in the frame that delivers the rows and has already counted down once when
  // that frame ends.
  EXPECT_EQ(ranking()->holdFrames, CMenuObjRecordNetList::kHoldFrames - 1);
  EXPECT_FALSE(screen->messageBox->IsHiddenNow()) << "the wait stays up while held";
  EXPECT_NE(std::find_if(gLog.begin(), gLog.end(),
                         [](const std::string& l) { return l.find("ranking: board 4 mode 0") != std::string::npos; }),
            gLog.end());
  int clock = 0, bad = 0;
  for (const RankingRow& r : ranking()->rows) {
    EXPECT_EQ(r.name.find_first_of("\x06\x0C"), std::string::npos);
    // Only 3720 to 3779 frames read 00:01:02. The neighbours' 3700 and 3800 read 00:01:01 and
    // 00:01:03, so a count of one can only be the player's row.
    clock += r.value == "00:01:02";
    bad += r.name == "Bad(L1)name";
  }
  EXPECT_EQ(clock, 1) << "the player's 3725 frames";
  EXPECT_EQ(bad, 1);
  Frame({ACTION_Switch_Category_Right});
  EXPECT_EQ(ranking()->mode, 0) << "a switch within the hold is ignored";
  // The hold must run out before the next press, otherwise that switch would be ignored like the
  // one above.
  for (int i = 0; i < CMenuObjRecordNetList::kHoldFrames; ++i) Frame();
  EXPECT_TRUE(screen->messageBox->IsHiddenNow());
  Frame({ACTION_Switch_Category_Right});
  EXPECT_EQ(ranking()->mode, 1);
  for (int i = 0; i < 20 && MenuIF::IsBusyState(); ++i) Frame();
  // Mode 1 asks for ranks 1 to 20. The board has 31 entries, so all 20 rows come back.
  EXPECT_EQ(platform::steam::LastBoardRequest().first, 1);
  EXPECT_EQ(platform::steam::LastBoardRequest().last, 20);
  EXPECT_EQ(ranking()->rows.size(), 20u);
  Frame({ACTION_Switch_Category_Left});
  EXPECT_EQ(ranking()->mode, 1) << "held again after the second download";
}

TEST_F(RecordsTest, TheOverlayOpensOnTheListedPlayer) {
  PutBoard(4, {BoardEntry{76561197960287930ull, 3000, "Friend"},
               BoardEntry{platform::steam::kStandInUserId, 3725, platform::steam::kStandInUserName}});
  OpenOnBoardFour();
  Frame({ACTION_Confirm});
  // Enough frames for both the download and the hold, as the list ignores presses while it is
  // held.
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_EQ(ranking()->rows.size(), 2u) << "the friend and the player";
  ranking()->SetTopAndCursor(0, 0);
  // Opening and downloading have logged lines of their own. With those gone, the single line left
  // must come from the confirm, and it has to carry the listed player's id.
  gLog.clear();
  Frame({ACTION_Confirm});
  ASSERT_EQ(gLog.size(), 1u);
  EXPECT_NE(gLog[0].find(std::to_string(ranking()->rows[0].userId)), std::string::npos);
  Frame({ACTION_Cancel});
  Frame();
  EXPECT_EQ(FocusName(), "class CMenuObjRecordList");
  EXPECT_TRUE(ranking()->IsHiddenNow());
  Frame({ACTION_Cancel});
  Frame();
  EXPECT_EQ(manager->GetRootIndex(), 1);
  EXPECT_FALSE(GetFontManager().IsFallbackMode()) << "released with the screen";
}

// Two cases with different texts: already offline at confirm gives 30518 and the ranking never
// shows, while going offline with the ranking open gives 30517 and closes it after the answer.
TEST_F(RecordsTest, OfflineMessages) {
  PutBoard(4, {BoardEntry{7, 3725, "Friend"}});
  platform::steam::SetSteamLoggedOn(false);
  OpenOnBoardFour();
  Frame({ACTION_Confirm});
  EXPECT_EQ(FocusName(), "class CMenuObjMessageBox");
  EXPECT_EQ(screen->messageBox->message, "30518");
  EXPECT_TRUE(ranking()->IsHiddenNow());
  Frame({ACTION_Confirm});
  Frame();
  EXPECT_EQ(FocusName(), "class CMenuObjRecordList");
  platform::steam::SetSteamLoggedOn(true);
  Frame({ACTION_Confirm});
  ASSERT_EQ(FocusName(), "class CMenuObjRecordNetList");
  // One frame online lets the ranking get under way, so the drop that follows hits an open ranking
  // and not the check made at confirm.
  Frame();
  platform::steam::SetSteamLoggedOn(false);
  Frame();
  EXPECT_EQ(FocusName(), "class CMenuObjMessageBox");
  EXPECT_EQ(screen->messageBox->message, "30517");
  Frame({ACTION_Confirm});
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(FocusName(), "class CMenuObjRecordList") << "the ranking closes once the box is answered";
}

TEST_F(RecordsTest, APointedRangeTabDownloadsItsRange) {
  PutBoard(4, {BoardEntry{9, 3000, "Friend"}, BoardEntry{platform::steam::kStandInUserId, 3725, "Player"}});
  OpenOnBoardFour();
  Frame({ACTION_Confirm});
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_EQ(ranking()->mode, 0);
  float x = 0, y = 0;
  SpritePoint(screen->paper->tabs, 1001, &x, &y);
  // Inside the second tab's box (70 units right of its sprite), past the
  // first tab's.
  Mouse(x + 100, y + 2);
  menu_test::Sounds().clear();
  // The change passes through two frames: the tab control takes the pointed tab and plays sound 5
  // once, then the ranking list reads that tab and starts its download in the next.
  Frame();
  EXPECT_EQ(screen->paper->tabs->tab, 1);
  EXPECT_EQ(std::count(menu_test::Sounds().begin(), menu_test::Sounds().end(), 5), 1);
  Frame();
  EXPECT_EQ(ranking()->mode, 1) << "the list takes the pointed tab's range";
  for (int i = 0; i < 40 && MenuIF::IsBusyState(); ++i) Frame();
  EXPECT_EQ(platform::steam::LastBoardRequest().first, 1) << "the global top";
}

}  // namespace
