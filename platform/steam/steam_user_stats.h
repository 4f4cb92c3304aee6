// The Steamworks stand-in's user stats: the achievements "TROP000" to
// "TROP053", their unlocked state kept in a small text file (one name per
// line) that StoreStats replaces atomically, and the three notices of the
// stats interface, delivered only by SteamAPI_RunCallbacks.
#pragma once
#include <cstdint>
#include <string>

#include "base/result.h"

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

// A notice receiver: registered on construction, removed on destruction.
class CCallbackBase {
 public:
  explicit CCallbackBase(int id);
  virtual ~CCallbackBase();
  CCallbackBase(const CCallbackBase&) = delete;
  CCallbackBase& operator=(const CCallbackBase&) = delete;
  virtual void Run(const void* param) = 0;
  int id() const { return id_; }

 private:
  int id_;
};

template <class T, class P>
class CCallback : public CCallbackBase {
 public:
  CCallback(T* object, void (T::*function)(P*)) : CCallbackBase(P::k_iCallback), object_(object), function_(function) {}
  void Run(const void* param) override { (object_->*function_)(static_cast<P*>(const_cast<void*>(param))); }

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
};

// Null until SteamAPI_Init succeeded.
ISteamUserStats* SteamUserStats();

namespace plat {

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
// Tests: make SteamAPI_Init fail (no stats object, no notices), and forget
// every queued notice and unlocked achievement.
void SetSteamInitFails(bool fails);
void ResetUserStatsForTest();
void QueueNoticeForTest(const UserStatsReceived_t& notice);
void QueueNoticeForTest(const UserStatsStored_t& notice);
void QueueNoticeForTest(const UserAchievementStored_t& notice);
// Delivers the queued notices to their receivers (SteamAPI_RunCallbacks).
void DeliverUserStatsNotices();
// The in-memory user stats after a successful init, for the stand-in's
// own SteamAPI_Init.
bool InitUserStats();

}  // namespace plat
