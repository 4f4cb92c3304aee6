// The leaderboard job queue and its runner.
#include "game/online/boards/leaderboards.h"

#include <memory>

#include "base/bytes.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "field/map/field_system.h"
#include "game/state/game_data.h"

namespace {

// Null until InitLeaderboards succeeds; the queueing functions and the list take null as "no
// platform" and do nothing.
std::unique_ptr<CSteamLeaderboards> gBoards;
TaskHandle gTask = 0;

void LeaderboardTask(TaskHandle) {
  if (gBoards) gBoards->RunJobs();
}

// A job stays at the front of the queue until its last step, so this is false from queueing to
// completion. A missing object also counts as idle, which is why Begin tests gBoards again.
bool Idle() { return !gBoards || (gBoards->jobs.empty() && gBoards->RunnerState() == 0); }

}  // namespace

const char* LeaderboardName(int32_t board) {
  static const char* const kNames[] = {
      "Max number of hits", "Max damage",    "Max stage score", "Clear time",    "maxSBScoreLv1", "maxSBScoreLv2",
      "maxSBScoreLv3",      "maxSBScoreLv4", "maxSBScoreLv5",   "maxSBScoreLv6", "maxSBScoreLv7", "maxSBScoreLv8",
      "TougiBOK",           "TougiMIV",      "TougiDUL",        "TougiZEF",      "TougiGOW",      "TougiTAS",
      "TougiNIB",           "TougiTOR",      "TougiMNS",        "TougiDOZUZOZ"};
  return board >= 1 && board <= 22 ? kNames[board - 1] : nullptr;
}

// Leaves *value untouched when it returns false. Boards 5-12 are consecutive 32-bit little-endian
// words in the work area, so board 12 is read at 2360 + 4 * 7 = 2388; board 15 reads
// arenaRecords[2].
bool LeaderboardRecord(int32_t board, int32_t* value) {
  const CGameData& g = GetGameData();
  const uint8_t* work = ScenarioWorkArea();
  if (board == 1)
    *value = g.GetMaxHits();
  else if (board == 2)
    *value = g.data.maxDamage;
  else if (board == 3)
    *value = int32_t(base::LoadU32LE(work + 396));
  else if (board == 4)
    *value = int32_t(g.GetBestClearTime());
  else if (board >= 5 && board <= 12)
    *value = int32_t(base::LoadU32LE(work + 2360 + 4 * (board - 5)));
  else if (board >= 13 && board <= 21)
    *value = g.data.arenaRecords[board - 13];
  else if (board == 22)
    *value = g.data.specialArenaRecord;
  else
    return false;
  return true;
}

// The stats callback is registered before the request goes out, so OnStats is in place for the
// answer. The platform API must already be initialised, which InitLeaderboards checks first.
CSteamLeaderboards::CSteamLeaderboards() : stats_(this, &CSteamLeaderboards::OnStats) {
  appId_ = SteamUtils()->GetAppID();
  if (SteamUser()->BLoggedOn() && SteamUserStats()) SteamUserStats()->RequestCurrentStats();
}

void CSteamLeaderboards::OnStats(UserStatsReceived_t* notice) {
  if (notice->m_nGameID != appId_) return;
  if (notice->m_eResult == k_EResultOK)
    statsReceived_ = true;
  else
    DebugPrintf("RequestStats - failed, %d\n", int(notice->m_eResult));
}

void CSteamLeaderboards::ClearEntries() {
  count_ = 0;
  for (Entry& e : entries_) e = Entry{};
}

bool CSteamLeaderboards::StartFind(int32_t board) {
  if (busy_) return false;
  // Forgets the previous handle first, so after a failed find StartDownload and StartUpload refuse
  // instead of using another board.
  board_ = 0;
  const char* name = LeaderboardName(board);
  const SteamAPICall_t call = SteamUserStats()->FindLeaderboard(name ? name : "");
  if (call == k_uAPICallInvalid) return false;
  busy_ = true;
  // status_ is 2 while a request is pending, 1 after a failure and 0 after success; the callbacks
  // set the last two.
  status_ = 2;
  find_.Set(call, this, &CSteamLeaderboards::OnFind);
  return true;
}

bool CSteamLeaderboards::StartDownload(int32_t value) {
  if (busy_) return false;
  // The old entries go even if the request is then refused, so a failed download never shows an
  // earlier ranking.
  ClearEntries();
  if (!board_) return false;
  // Both ranges span 20 places, matching kMaxEntries. Around the player the bounds are offsets:
  // rank 16 asks for ranks 7 to 26.
  const SteamAPICall_t call =
      value == 0
          ? SteamUserStats()->DownloadLeaderboardEntries(board_, k_ELeaderboardDataRequestGlobalAroundUser, -9, 10)
          : SteamUserStats()->DownloadLeaderboardEntries(board_, k_ELeaderboardDataRequestGlobal, 1, 20);
  if (call == k_uAPICallInvalid) return false;
  busy_ = true;
  status_ = 2;
  download_.Set(call, this, &CSteamLeaderboards::OnDownload);
  return true;
}

bool CSteamLeaderboards::StartUpload(int32_t score) {
  if (busy_ || !board_) return false;
  // Keep-best lets the runner send the current record without comparing: 10 sent after 1550 leaves
  // 1550 on the board.
  const SteamAPICall_t call =
      SteamUserStats()->UploadLeaderboardScore(board_, k_ELeaderboardUploadScoreMethodKeepBest, score, nullptr, 0);
  if (call == k_uAPICallInvalid) return false;
  busy_ = true;
  status_ = 2;
  upload_.Set(call, this, &CSteamLeaderboards::OnUpload);
  return true;
}

void CSteamLeaderboards::OnFind(LeaderboardFindResult_t* r, bool ioFailure) {
  busy_ = false;
  // Failure is assumed first and overwritten only on success; the runner reads this value in
  // states 4 and 8.
  status_ = 1;
  if (r->m_bLeaderboardFound && !ioFailure) {
    board_ = r->m_hSteamLeaderboard;
    status_ = 0;
  } else {
    DebugPrintf("Leaderboard could not be found\n");
  }
}

void CSteamLeaderboards::OnUpload(LeaderboardScoreUploaded_t* r, bool ioFailure) {
  busy_ = false;
  status_ = 1;
  if (r->m_bSuccess && !ioFailure)
    status_ = 0;
  else
    DebugPrintf("Score could not be uploaded to Steam\n");
}

void CSteamLeaderboards::OnDownload(LeaderboardScoresDownloaded_t* r, bool ioFailure) {
  busy_ = false;
  status_ = 1;
  if (ioFailure) return;
  // Clamps the reported count to the array: 25 becomes 20 and a negative count becomes 0.
  count_ = r->m_cEntryCount < kMaxEntries ? (r->m_cEntryCount > 0 ? r->m_cEntryCount : 0) : kMaxEntries;
  for (int32_t i = 0; i < count_; ++i) {
    SteamUserStats()->GetDownloadedLeaderboardEntry(r->m_hSteamLeaderboardEntries, i, &entries_[i].entry, nullptr, 0);
    entries_[i].name = SteamFriends()->GetFriendPersonaName(entries_[i].entry.m_steamIDUser);
  }
  status_ = 0;
}

// Takes one step per call and waits while a request is out. A download passes through states 0, 2,
// 4, 5, 10 and an upload through 0, 6, 8, 9, 10, then back to 0. Errors go through 3 or 7 to 1,
// then 10, so a failed job still leaves the queue.
void CSteamLeaderboards::RunJobs() {
  if (busy_) return;
  const LeaderboardJob job = jobs.empty() ? LeaderboardJob{0, 0, 0} : jobs.front();
  switch (state_) {
    case 0:
      if (jobs.empty()) break;
      if (job.kind == 1)
        state_ = 6;
      else if (job.kind == 4)
        state_ = 2;
      break;
    case 2: state_ = StartFind(job.board) ? 4 : 3; break;
    case 4: state_ = (status_ != 0) ? 3 : (StartDownload(job.value) ? 5 : 3); break;
    case 6: state_ = StartFind(job.board) ? 8 : 7; break;
    case 8: {
      int32_t record = 0;
      if (status_ != 0) {
        state_ = 7;
      } else if (!LeaderboardRecord(job.board, &record) || record <= 0) {
        // A board without a record, or a record of zero or less, ends the job quietly, without the
        // error message.
        state_ = 10;
      } else {
        state_ = StartUpload(record) ? 9 : 7;
      }
      break;
    }
    case 3:
    case 7: state_ = 1; break;
    case 1:
      ClearEntries();
      DebugPrintf("[VRAX] steam leaderboard error!\n");
      state_ = 10;
      break;
    // The outcome of the last request is not examined here; a failed download simply leaves the
    // list empty.
    case 5:
    case 9: state_ = 10; break;
    case 10:
      // The only place where the runner removes a job; earlier steps read it again from the front.
      if (!jobs.empty()) jobs.pop_front();
      state_ = 0;
      break;
    default: state_ = 0; break;
  }
}

void InitLeaderboards() {
  if (!SteamAPI_Init() || !SteamUserStats()) {
    DebugPrintf("[VRAX] steam init failed.\n");
    return;
  }
  if (!gBoards) gBoards = std::make_unique<CSteamLeaderboards>();
  gBoards->jobs.clear();
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 1, LeaderboardTask, 128, nullptr, "TaskWorkLeaderBoards");
}

void TermLeaderboardsForTest() {
  TaskKill(&gTask);
  gBoards.reset();
}

CSteamLeaderboards* GetSteamLeaderboards() { return gBoards.get(); }

void QueueLeaderboardUpdate(int32_t board) {
  if (!gBoards) return;
  if (board >= 13 && board <= 21) {
    for (int32_t b = 13; b <= 21; ++b) gBoards->jobs.push_back(LeaderboardJob{1, b, 0});
  } else {
    gBoards->jobs.push_back(LeaderboardJob{1, board, 0});
  }
}

void QueueLeaderboardDownload(int32_t board, int32_t value) {
  if (gBoards) gBoards->jobs.push_back(LeaderboardJob{4, board, value});
}

void RequestUploadLeaderBoard(int32_t value) {
  // Values 8-16 land on boards 13-21 and therefore queue all nine arena boards.
  if (value >= 0 && value <= 17) QueueLeaderboardUpdate(5 + value);
}

void LeaderboardList::Begin() {
  index_ = 0;
  // The count is taken once; if jobs are still queued or running it is 0, and Begin has to be
  // called again later.
  count_ = Idle() && gBoards ? gBoards->EntryCount() : 0;
}
bool LeaderboardList::IsEnd() const { return !Idle() || index_ >= count_; }
void LeaderboardList::Next() {
  if (Idle() && index_ < count_) ++index_;
}
LeaderBoardHandle LeaderboardList::Get() const {
  if (IsEnd()) return LeaderBoardHandle();
  // Points into the object's own entry array, so a handle must not be kept across the next
  // download, which clears it.
  return LeaderBoardHandle(&gBoards->GetEntry(index_));
}
