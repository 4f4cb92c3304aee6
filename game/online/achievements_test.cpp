// Achievements: the table, unlocking from flags under the system-flag
// conditions, row 0, the platform's notices and its state file.
#include "game/online/achievements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/online/game_flags.h"
#include "platform/win32/shell.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::online::GetAchievementRow;

// Receives the debug text through Capture, one entry per call. Tests compare whole entries, so the
// newline that ends a message is part of the expected string.
std::vector<std::string> gLog;
void Capture(const char* text) { gLog.emplace_back(text); }

// The platform state, the achievements object, the flag listeners and the debug sink outlive a
// single test, so SetUp puts them back to a known state and points the platform at a state file in
// a temporary folder. Nothing is started here: a test calls Start, or InitAchievements itself when
// it expects no object.
class Achievements : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TaskSystemInit(); }
  void SetUp() override {
    path_ = dir_.Path("OnlineServices/UserStats.txt");
    platform::steam::SetUserStatsFile(path_);
    platform::steam::ResetUserStatsForTest();
    platform::steam::SetSteamInitFails(false);
    game::online::DestroyAchievementsForTest();
    // Dropping the object leaves its listener registered, so the listeners are cleared too;
    // otherwise they would pile up from test to test.
    game::online::ClearFlagListeners();
    ResetSaveBlockRegistry();
    InitAchievementFlags();
    engine::file::SetDebugPrintSink(Capture);
    gLog.clear();
    // These two values are the condition under which a flag may unlock: game running set, return
    // to title clear. Tests change one at a time.
    SetSystemFlag(kFlagGameRunning, 1);
    SetSystemFlag(kFlagReturnToTitle, 0);
  }
  void TearDown() override {
    engine::file::SetDebugPrintSink(nullptr);
    game::online::DestroyAchievementsForTest();
    platform::steam::SetUserStatsFile("");
  }
  void Start() {
    InitAchievements();
    ASSERT_NE(game::online::GetSteamAchievements(), nullptr);
    // Notices wait in a queue until this dispatch, so the answer to the first request is delivered
    // before the test body goes on.
    SteamAPI_RunCallbacks();
  }
  testsupport::TempDir dir_{"kw_achievements_"};
  std::string path_;
};

TEST_F(Achievements, TableRows) {
  struct Row {
    int row, flag, number;
    const char* label;
    const char* name;
  };
  for (const Row& r : {Row{0, 104, 54, "PLATINIUM", "TROP000"}, Row{22, 0, 53, "CLEARGAME", "TROP053"},
                       Row{27, 77, 19, "SECRETMISSION01", "TROP019"}, Row{51, 101, 43, "SECRETMISSION25", "TROP043"},
                       Row{52, 102, 18, "SNOWBOARD", "TROP018"}, Row{53, 103, 50, "CLEAREXTRADUNGEON2", "TROP050"}}) {
    EXPECT_EQ(GetAchievementRow(r.row).flag, r.flag) << r.row;
    EXPECT_EQ(GetAchievementRow(r.row).number, r.number) << r.row;
    EXPECT_STREQ(GetAchievementRow(r.row).label, r.label);
    EXPECT_STREQ(GetAchievementRow(r.row).name, r.name);
  }
  // Every platform number 1-54 once; the name carries the number.
  std::vector<int> seen(55, 0);
  for (int i = 0; i < game::online::kAchievementRows; ++i) {
    const auto& r = GetAchievementRow(i);
    ++seen[r.number];
    // The remainder covers the one name that differs from its number: 54 % 54 is 0 for TROP000,
    // while 19 stays 19 for TROP019.
    EXPECT_EQ(std::stoi(std::string(r.name + 4)), r.number % 54) << i;
  }
  for (int n = 1; n <= 54; ++n) EXPECT_EQ(seen[n], 1) << n;
}

TEST_F(Achievements, FlagsUnlockUnderTheSystemConditionsAndPersist) {
  Start();
  EXPECT_FALSE(IsAchievementListPending());
  SetSystemFlag(kFlagGameRunning, 0);
  SetAchievementFlag(25, 1);  // not running: nothing unlocked
  EXPECT_FALSE(IsAchievementUnlocked(25));
  // Back to 0 before the next attempt, so each attempt raises the flag from 0 and differs only in
  // the system flags.
  SetAchievementFlag(25, 0);
  SetSystemFlag(kFlagGameRunning, 1);
  SetSystemFlag(kFlagReturnToTitle, 1);
  SetAchievementFlag(25, 1);
  EXPECT_FALSE(IsAchievementUnlocked(25));
  SetAchievementFlag(25, 0);
  SetSystemFlag(kFlagReturnToTitle, 0);
  SetAchievementFlag(0, 1);  // CLEARGAME, row 22
  EXPECT_TRUE(IsAchievementUnlocked(0));
  EXPECT_FALSE(IsAchievementUnlocked(104));
  SteamAPI_RunCallbacks();
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "Stored Achievement for Steam\n"), gLog.end());
  std::string text;
  // Extraction stops at white space, so this reads the first name in the file without its line
  // end.
  std::ifstream(path_) >> text;
  EXPECT_EQ(text, "TROP053");
  // A later start reads the file back.
  game::online::DestroyAchievementsForTest();
  // Forgets the platform's state in memory, so the unlock seen after the second Start has to come
  // from the file.
  platform::steam::ResetUserStatsForTest();
  Start();
  EXPECT_TRUE(IsAchievementUnlocked(0));
  EXPECT_FALSE(IsAchievementUnlocked(25));
}

TEST_F(Achievements, RowZeroFollowsTheOthersLocally) {
  Start();
  for (int row = 1; row < game::online::kAchievementRows; ++row) {
    // Checked before each unlock, the last time with rows 1-52 done and row 53 still open, so row
    // 0 may not appear early.
    EXPECT_FALSE(game::online::GetSteamAchievements()->IsUnlocked(0)) << row;
    SetAchievementFlag(GetAchievementRow(row).flag, 1);
  }
  EXPECT_TRUE(game::online::GetSteamAchievements()->IsUnlocked(0));
  bool achieved = true;
  ASSERT_TRUE(SteamUserStats()->GetAchievement("TROP000", &achieved));
  EXPECT_FALSE(achieved);  // never sent
  // The reset tells the listeners (id, 0), which unlock nothing more.
  ASSERT_TRUE(ReadSaveImage(nullptr, 0));
  EXPECT_TRUE(IsAchievementUnlocked(0));
}

TEST_F(Achievements, Notices) {
  Start();
  gLog.clear();
  // Each kind of notice is tried with a foreign id as well; those must leave no trace in the log.
  const uint64_t us = platform::steam::kStandInAppId, other = platform::steam::kStandInAppId + 7;
  platform::steam::QueueNoticeForTest(UserStatsStored_t{us, k_EResultFail});
  platform::steam::QueueNoticeForTest(UserStatsStored_t{other, k_EResultFail});
  platform::steam::QueueNoticeForTest(UserStatsReceived_t{us, EResult(5)});
  platform::steam::QueueNoticeForTest(UserStatsReceived_t{other, EResult(5)});
  platform::steam::QueueNoticeForTest(UserAchievementStored_t{other, false, "TROP001", 0, 0});
  EXPECT_TRUE(gLog.empty());  // only the callback dispatch delivers
  SteamAPI_RunCallbacks();
  EXPECT_EQ(gLog, (std::vector<std::string>{"StatsStored - failed, 2\n", "RequestStats - failed, 5\n"}));
  // A store that cannot write its file reports the failure.
  fs::create_directories(path_);
  gLog.clear();
  // A folder now stands at path_, so the state file cannot be opened for writing and the store has
  // to fail.
  SetAchievementFlag(25, 1);
  SteamAPI_RunCallbacks();
  EXPECT_EQ(gLog, (std::vector<std::string>{"StatsStored - failed, 2\n"}));
  // A received-stats notice for us reads the list again.
  ASSERT_TRUE(SteamUserStats()->SetAchievement("TROP001"));
  platform::steam::QueueNoticeForTest(UserStatsReceived_t{us, k_EResultOK});
  SteamAPI_RunCallbacks();
  EXPECT_TRUE(IsAchievementUnlocked(25));
}

TEST_F(Achievements, WithoutThePlatformNothingIsUnlocked) {
  platform::steam::SetSteamInitFails(true);
  InitAchievements();
  EXPECT_EQ(game::online::GetSteamAchievements(), nullptr);
  EXPECT_EQ(SteamUserStats(), nullptr);
  EXPECT_FALSE(IsAchievementListPending());
  SetAchievementFlag(0, 1);
  // The flag itself is still stored without the platform; only the unlocking is absent.
  EXPECT_EQ(game::online::GetFlag(0), 1);
  EXPECT_FALSE(IsAchievementUnlocked(0));
}

TEST_F(Achievements, ADamagedStateFileReadsAsNothingUnlocked) {
  fs::create_directories(fs::path(path_).parent_path());
  // The first name is valid and the second is one past TROP053. A single bad line refuses the
  // whole file, so flag 0 stays locked.
  std::ofstream(path_) << "TROP053\nTROP054\n";
  Start();
  EXPECT_FALSE(IsAchievementUnlocked(0));
  int lines = 0;
  // Adds 1 for each log entry naming the state file; the damage must be reported exactly once.
  for (const std::string& l : gLog) lines += l.find(path_) != std::string::npos;
  EXPECT_EQ(lines, 1);
  // Only the first text parses. The others fail on a carriage return, a missing digit, lower case
  // and an extra digit.
  for (const char* text : {"TROP000\n", "TROP053\r\n", "TROP53\n", "trop001\n", "TROP0011\n"}) {
    base::Result<uint64_t> r = platform::steam::ParseUserStatsFile(text);
    EXPECT_EQ(r.ok(), std::string(text) == "TROP000\n") << text;
  }
}

}  // namespace
