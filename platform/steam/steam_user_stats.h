// The Steamworks stand-in's user stats: the achievements "TROP000" to
// "TROP053", their unlocked state kept in a small text file (one name per
// line) that StoreStats replaces atomically, and the three notices of the
// stats interface, delivered only by SteamAPI_RunCallbacks.
#pragma once
#include <cstdint>
#include <string>

#include "base/result.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_call_result.h"

using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
enum ELeaderboardDataRequest : int32_t;
enum ELeaderboardUploadScoreMethod : int32_t;
struct LeaderboardEntry_t;

using AppId_t = uint32_t;
enum EResult : int32_t { k_EResultOK = 1, k_EResultFail = 2 };

// Notice numbers as the stats interface numbers them.
struct UserStatsReceived_t {
  static constexpr int k_iCallback = 1101;
  uint64_t m_nGameID;
  EResult m_eResult;
};
struct UserStatsStored_t {
  static constexpr int k_iCallback = 1102;
  uint64_t m_nGameID;
  EResult m_eResult;
};
struct UserAchievementStored_t {
  static constexpr int k_iCallback = 1103;
  uint64_t m_nGameID;
  bool m_bGroupAchievement;
  char m_rgchAchievementName[128];
  uint32_t m_nCurProgress;
  uint32_t m_nMaxProgress;
};

// A notice receiver for one notice type: registered on construction,
// forgotten on destruction.
template <class T, class P>
class CCallback : public CCallbackBase {
 public:
  CCallback(T* object, void (T::*function)(P*)) : object_(object), function_(function) {
    SteamAPI_RegisterCallback(this, P::k_iCallback);
  }
  ~CCallback() override { SteamAPI_UnregisterCallback(this); }
  CCallback(const CCallback&) = delete;
  CCallback& operator=(const CCallback&) = delete;
  void Run(void* param) override { (object_->*function_)(static_cast<P*>(param)); }

 private:
  T* object_;
  void (T::*function_)(P*);
};

class ISteamUserStats {
 public:
  // Queues UserStatsReceived_t for this application.
  bool RequestCurrentStats();
  // False for a name that is not an achievement.
  bool GetAchievement(const char* name, bool* achieved);
  bool SetAchievement(const char* name);
  // Writes the unlocked set to the state file; queues UserStatsStored_t
  // with the real result and UserAchievementStored_t for each achievement
  // set since the last store. False when the file could not be written.
  bool StoreStats();

  // Leaderboards (steam_leaderboards.h).
  SteamAPICall_t FindLeaderboard(const char* name);
  SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, ELeaderboardDataRequest kind, int32_t first,
                                            int32_t last);
  bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index, LeaderboardEntry_t* entry,
                                     int32_t* details, int32_t detailsMax);
  SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, ELeaderboardUploadScoreMethod method, int32_t score,
                                        const int32_t* details, int32_t detailCount);
};

// Null until SteamAPI_Init succeeded.
ISteamUserStats* SteamUserStats();

namespace platform::steam {

inline constexpr int kAchievementCount = 54;
inline constexpr AppId_t kStandInAppId = 1;

// The state file (set by the start-up under the per-user data folder); with
// none the unlocked set lives in memory only. SteamAPI_Init reads it.
void SetUserStatsFile(const std::string& path);
// The result of the last read of the state file: a damaged file reads as
// nothing unlocked and its reason is kept here for the caller to log.
const base::Status& UserStatsFileStatus();
// The unlocked achievements of a state file's text, bit n for "TROP0nn".
base::Result<uint64_t> ParseUserStatsFile(const std::string& text);
// Tests: make SteamAPI_Init fail (no stats object, no notices), forget
// every unlocked achievement, and queue a notice as the client would.
void SetSteamInitFails(bool fails);
void ResetUserStatsForTest();
void QueueNoticeForTest(const UserStatsReceived_t& notice);
void QueueNoticeForTest(const UserStatsStored_t& notice);
void QueueNoticeForTest(const UserAchievementStored_t& notice);
// The in-memory user stats after a successful init, for the stand-in's
// own SteamAPI_Init.
bool InitUserStats();

}  // namespace platform::steam
