// The leaderboards: 22 personal records published to the platform's boards
// and rankings downloaded for the records menu. Jobs queue first in, first
// out and one work task ("TaskWorkLeaderBoards") runs them one at a time,
// one platform request outstanding at most. A job whose request cannot
// start (no call handle) fails at once and the next job runs.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "platform/steam/steam_leaderboards.h"

struct LeaderboardJob {
  int32_t kind;  // 1 upload, 4 download
  int32_t board;
  int32_t value;  // downloads: 0 around the player, else the global top
};

class CSteamLeaderboards {
 public:
  static constexpr int kMaxEntries = 20;
  struct Entry {
    LeaderboardEntry_t entry;
    std::string name;
  };

  CSteamLeaderboards();
  // One run of the job runner.
  void RunJobs();
  bool Busy() const { return busy_; }
  int32_t RunnerState() const { return state_; }
  int32_t EntryCount() const { return count_; }
  const Entry& GetEntry(int i) const { return entries_[i]; }
  int32_t Status() const { return status_; }
  bool StatsReceived() const { return statsReceived_; }

  std::deque<LeaderboardJob> jobs;

 private:
  bool StartFind(int32_t board);
  bool StartDownload(int32_t value);
  bool StartUpload(int32_t score);
  void OnStats(UserStatsReceived_t* notice);
  void OnFind(LeaderboardFindResult_t* r, bool ioFailure);
  void OnUpload(LeaderboardScoreUploaded_t* r, bool ioFailure);
  void OnDownload(LeaderboardScoresDownloaded_t* r, bool ioFailure);
  void ClearEntries();

  uint32_t appId_ = 0;
  bool statsReceived_ = false;
  bool busy_ = false;
  SteamLeaderboard_t board_ = 0;
  int32_t count_ = 0;
  Entry entries_[kMaxEntries];
  int32_t status_ = 0;
  int32_t state_ = 0;
  CCallback<CSteamLeaderboards, UserStatsReceived_t> stats_;
  CCallResult<CSteamLeaderboards, LeaderboardFindResult_t> find_;
  CCallResult<CSteamLeaderboards, LeaderboardScoreUploaded_t> upload_;
  CCallResult<CSteamLeaderboards, LeaderboardScoresDownloaded_t> download_;
};

// The board's platform name (null for ids without one) and the player's
// record for it (false when it has none).
const char* LeaderboardName(int32_t board);
bool LeaderboardRecord(int32_t board, int32_t* value);

// Initialises the platform API; without it nothing is queued and the list
// stays empty. Otherwise makes the one object and its task.
void InitLeaderboards();
// Tests: forget the object and its task.
void TermLeaderboardsForTest();
CSteamLeaderboards* GetSteamLeaderboards();
// Boards 13-21 queue all nine arena boards; others one upload.
void QueueLeaderboardUpdate(int32_t board);
void QueueLeaderboardDownload(int32_t board, int32_t value);
// The script command: value 0-17 uploads board 5 + value.
void RequestUploadLeaderBoard(int32_t value);

class LeaderBoardHandleBase {
 public:
  virtual ~LeaderBoardHandleBase() = default;
  virtual bool IsValid() const = 0;
  virtual int32_t GetRank() const = 0;
  virtual const char* GetUserName() const = 0;
  virtual int32_t GetDetail() const = 0;
  virtual int32_t GetScore() const = 0;
};

class LeaderBoardHandle : public LeaderBoardHandleBase {
 public:
  explicit LeaderBoardHandle(const CSteamLeaderboards::Entry* entry = nullptr) : entry_(entry) {}
  bool IsValid() const override { return entry_ != nullptr; }
  int32_t GetRank() const override { return entry_ ? entry_->entry.m_nGlobalRank : 0; }
  const char* GetUserName() const override { return entry_ ? entry_->name.c_str() : ""; }
  int32_t GetDetail() const override { return -1; }
  int32_t GetScore() const override { return entry_ ? entry_->entry.m_nScore : 0; }
  // The listed player's 64-bit platform id.
  uint64_t GetUserId() const { return entry_ ? entry_->entry.m_steamIDUser.ConvertToUint64() : 0; }

 private:
  const CSteamLeaderboards::Entry* entry_;
};

// Walks the downloaded entries; empty while jobs are queued or running.
class LeaderboardList {
 public:
  void Begin();
  bool IsEnd() const;
  void Next();
  LeaderBoardHandle Get() const;

 private:
  int index_ = 0;
  int count_ = 0;
};
