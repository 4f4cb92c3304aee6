// The leaderboard queue over the platform stand-in's boards: arena boards
// queue as a set, downloads ask the right ranks and keep 20 entries, the
// list is empty while jobs run, and a request without a call handle fails
// its job without stalling the next.
#include "game/online/boards/leaderboards.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tools/writer_util.h"

#include "engine/task.h"
#include "game/state/game_data.h"

namespace {

using namespace platform::steam;

class Leaderboards : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TaskSystemInit(); }
  void SetUp() override {
    ResetLeaderboardsForTest();
    dir_ = std::filesystem::temp_directory_path() / ("kw_boards_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SetLeaderboardFolder(dir_.string());
    InitLeaderboards();
    ASSERT_NE(GetSteamLeaderboards(), nullptr);
    SteamAPI_RunCallbacks();
    GetGameData().data.arenaRecords[2] = 0;
  }
  void TearDown() override {
    TermLeaderboardsForTest();
    ResetLeaderboardsForTest();
    SetLeaderboardFolder("");
    std::filesystem::remove_all(dir_);
  }
  void PutBoard(const char* name, const std::vector<BoardEntry>& entries) {
    ASSERT_TRUE(tools::WriteFileBytes((dir_ / (std::string(name) + ".board")).string(), WriteBoardFile(entries)));
  }
  std::filesystem::path dir_;
  // Work frames until the queue is empty and the runner idle.
  static void Drain() {
    CSteamLeaderboards* b = GetSteamLeaderboards();
    for (int i = 0; i < 500 && !(b->jobs.empty() && b->RunnerState() == 0); ++i) {
      SteamAPI_RunCallbacks();
      b->RunJobs();
    }
  }
};

TEST_F(Leaderboards, ArenaBoardQueuesAllNineAndScriptValuesMap) {
  CSteamLeaderboards* b = GetSteamLeaderboards();
  EXPECT_TRUE(b->StatsReceived());
  QueueLeaderboardUpdate(15);
  ASSERT_EQ(b->jobs.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(b->jobs[size_t(i)].board, 13 + i);
  b->jobs.clear();
  RequestUploadLeaderBoard(18);
  EXPECT_TRUE(b->jobs.empty());
  RequestUploadLeaderBoard(17);
  ASSERT_EQ(b->jobs.size(), 1u);
  EXPECT_EQ(b->jobs[0].board, 22);
  RequestUploadLeaderBoard(0);
  EXPECT_EQ(b->jobs[1].board, 5);
}

TEST_F(Leaderboards, UploadKeepsTheBestAndDownloadsAskTheirRanks) {
  // Thirty rivals on the arena board of character 3, then the player.
  std::vector<BoardEntry> rivals;
  for (int i = 0; i < 30; ++i) rivals.push_back(BoardEntry{1000u + uint64_t(i), 100 * (i + 1), "Rival"});
  PutBoard("TougiDUL", rivals);
  GetGameData().data.arenaRecords[2] = 1550;
  QueueLeaderboardUpdate(15);
  Drain();
  GetGameData().data.arenaRecords[2] = 10;  // lower: the best stays
  QueueLeaderboardUpdate(15);
  Drain();
  QueueLeaderboardDownload(15, 1);
  Drain();
  EXPECT_EQ(LastBoardRequest().kind, k_ELeaderboardDataRequestGlobal);
  EXPECT_EQ(LastBoardRequest().first, 1);
  EXPECT_EQ(LastBoardRequest().last, 20);
  LeaderboardList list;
  list.Begin();
  ASSERT_FALSE(list.IsEnd());
  EXPECT_EQ(list.Get().GetScore(), 3000);
  EXPECT_STREQ(list.Get().GetUserName(), "Rival");
  EXPECT_EQ(list.Get().GetDetail(), -1);
  int walked = 0;
  for (list.Begin(); !list.IsEnd(); list.Next()) {
    if (list.Get().GetScore() == 1550) {
      EXPECT_EQ(list.Get().GetRank(), 16);
      EXPECT_STREQ(list.Get().GetUserName(), kStandInUserName);
    }
    ++walked;
  }
  EXPECT_EQ(walked, 20);
  QueueLeaderboardDownload(15, 0);
  // While a job waits, the list is empty.
  list.Begin();
  EXPECT_TRUE(list.IsEnd());
  EXPECT_FALSE(list.Get().IsValid());
  Drain();
  EXPECT_EQ(LastBoardRequest().kind, k_ELeaderboardDataRequestGlobalAroundUser);
  EXPECT_EQ(LastBoardRequest().first, -9);
  EXPECT_EQ(LastBoardRequest().last, 10);
  EXPECT_EQ(GetSteamLeaderboards()->GetEntry(0).entry.m_nGlobalRank, 7);  // ranks 16 - 9 to 16 + 10
}

TEST_F(Leaderboards, MoreThanTwentyEntriesKeepTheFirstTwenty) {
  std::vector<BoardEntry> many;
  for (int i = 0; i < 25; ++i) many.push_back(BoardEntry{2000u + uint64_t(i), 50 - i, "Many"});
  PutBoard("Max number of hits", many);
  // The platform answers the whole board whatever was asked.
  SetLeaderboardFaults(kBoardFaultWholeBoard);
  QueueLeaderboardDownload(1, 1);
  Drain();
  ASSERT_EQ(GetSteamLeaderboards()->EntryCount(), 20);
  EXPECT_EQ(GetSteamLeaderboards()->GetEntry(19).entry.m_nScore, 31);
  SetLeaderboardFaults(0);
}

TEST_F(Leaderboards, NoCallHandleFailsTheJobAndTheNextRuns) {
  GetGameData().SetMaxHits(42);
  SetLeaderboardFaults(kBoardFaultNoCallHandle);
  QueueLeaderboardUpdate(1);
  for (int i = 0; i < 20; ++i) GetSteamLeaderboards()->RunJobs();
  EXPECT_TRUE(GetSteamLeaderboards()->jobs.empty());
  EXPECT_FALSE(GetSteamLeaderboards()->Busy());
  SetLeaderboardFaults(0);
  QueueLeaderboardUpdate(1);
  QueueLeaderboardDownload(1, 1);
  Drain();
  ASSERT_EQ(GetSteamLeaderboards()->EntryCount(), 1);
  EXPECT_EQ(GetSteamLeaderboards()->GetEntry(0).entry.m_nScore, 42);
  // An unnamed board (-1) and a zero record upload nothing and end.
  QueueLeaderboardUpdate(-1);
  QueueLeaderboardUpdate(2);
  Drain();
  EXPECT_TRUE(GetSteamLeaderboards()->jobs.empty());
}

TEST(BoardFile, DamagedFilesAreRefused) {
  const auto good = WriteBoardFile({BoardEntry{7, 9, "Seven"}});
  ASSERT_TRUE(ParseBoardFile(good.data(), good.size()).ok());
  auto cut = good;
  cut.pop_back();
  EXPECT_FALSE(ParseBoardFile(cut.data(), cut.size()).ok());
  auto count = good;
  count[4] = 0xFF;
  EXPECT_FALSE(ParseBoardFile(count.data(), count.size()).ok());
  EXPECT_FALSE(ParseBoardFile(good.data(), 3).ok());
}

}  // namespace
