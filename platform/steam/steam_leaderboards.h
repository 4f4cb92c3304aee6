// The Steamworks stand-in's leaderboards: one board file per board name in
// a folder (binary: "KWLB", entry count, then per entry the user id, the
// score and a 32-byte display name), found by name, downloaded as the
// global top or the ranks around the user, and uploaded keeping the user's
// best score. Every request completes inside SteamAPI_RunCallbacks. Board
// files are outside input: a damaged one reads as an empty board, its
// reason kept for the caller to log.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/steam/steam_call_result.h"
#include "platform/steam/steam_user_stats.h"

using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using UGCHandle_t = uint64_t;

class CSteamID {
 public:
  CSteamID() = default;
  explicit CSteamID(uint64_t id) : id_(id) {}
  uint64_t ConvertToUint64() const { return id_; }

 private:
  uint64_t id_ = 0;
};

enum ELeaderboardDataRequest : int32_t {
  k_ELeaderboardDataRequestGlobal = 0,
  k_ELeaderboardDataRequestGlobalAroundUser = 1,
  k_ELeaderboardDataRequestFriends = 2,
};
enum ELeaderboardUploadScoreMethod : int32_t {
  k_ELeaderboardUploadScoreMethodNone = 0,
  k_ELeaderboardUploadScoreMethodKeepBest = 1,
  k_ELeaderboardUploadScoreMethodForceUpdate = 2,
};

struct LeaderboardEntry_t {
  CSteamID m_steamIDUser;
  int32_t m_nGlobalRank;
  int32_t m_nScore;
  int32_t m_cDetails;
  UGCHandle_t m_hUGC;
};

struct LeaderboardFindResult_t {
  static constexpr int k_iCallback = 1104;
  SteamLeaderboard_t m_hSteamLeaderboard;
  uint8_t m_bLeaderboardFound;
};
struct LeaderboardScoresDownloaded_t {
  static constexpr int k_iCallback = 1105;
  SteamLeaderboard_t m_hSteamLeaderboard;
  SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
  int32_t m_cEntryCount;
};
struct LeaderboardScoreUploaded_t {
  static constexpr int k_iCallback = 1106;
  uint8_t m_bSuccess;
  SteamLeaderboard_t m_hSteamLeaderboard;
  int32_t m_nScore;
  uint8_t m_bScoreChanged;
  int32_t m_nGlobalRankNew;
  int32_t m_nGlobalRankPrevious;
};

class ISteamFriends {
 public:
  // The display name of a user ("" for an unknown one).
  const char* GetFriendPersonaName(CSteamID user);
  // The overlay on a user's page (dialog "steamid") and on an
  // application's store page; there is no overlay here, so they do nothing.
  void ActivateGameOverlayToUser(const char* dialog, CSteamID user);
  void ActivateGameOverlayToStore(uint32_t appId, int32_t flag);
};
ISteamFriends* SteamFriends();

namespace platform::steam {

inline constexpr uint64_t kStandInUserId = 76561197960265729ull;
inline constexpr char kStandInUserName[] = "Player";

struct BoardEntry {
  uint64_t user = 0;
  int32_t score = 0;
  std::string name;
};
// A board file's entries (sizes checked against the file's length).
base::Result<std::vector<BoardEntry>> ParseBoardFile(const uint8_t* data, size_t size);
std::vector<uint8_t> WriteBoardFile(const std::vector<BoardEntry>& entries);

// The folder of the board files; empty: boards live in memory only.
void SetLeaderboardFolder(const std::string& folder);
// Tests: calls answer no handle; completions report an I/O failure;
// downloads answer the whole board whatever range was asked.
enum LeaderboardFault : uint32_t {
  kBoardFaultNoCallHandle = 1u << 0,
  kBoardFaultIoFailure = 1u << 1,
  kBoardFaultWholeBoard = 1u << 2,
};
void SetLeaderboardFaults(uint32_t faults);
// The last download request (kind, first and last rank) for tests.
struct BoardRequest {
  int32_t kind = -1;
  int32_t first = 0;
  int32_t last = 0;
};
BoardRequest LastBoardRequest();
// The damage reason of the last board file read (ok when none).
base::Status LastBoardFileStatus();
void ResetLeaderboardsForTest();

}  // namespace platform::steam
