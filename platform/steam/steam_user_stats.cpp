// The stand-in's user stats: the unlocked set, the notices posted
// through the callback queue, and the state file.
#include "platform/steam/steam_user_stats.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/win32/shell.h"

namespace {

template <class P>
void Post(const P& notice) {
  platform::steam::RaiseSteamCallback(P::k_iCallback, &notice, sizeof notice);
}

struct Stats {
  std::mutex lock;
  bool ready = false;
  bool initFails = false;
  uint64_t unlocked = 0;
  uint64_t pending = 0;  // set since the last store
  std::string path;
  base::Status fileStatus;
};

// Never destroyed: receivers may unregister while the process ends.
Stats& S() {
  static Stats& stats = *new Stats;
  return stats;
}

ISteamUserStats gUserStats;

// The achievement number of a name "TROP000" to "TROP053", or -1.
int AchievementIndex(const char* name) {
  if (!name || std::strlen(name) != 7 || std::strncmp(name, "TROP", 4) != 0) return -1;
  int n = 0;
  for (int i = 4; i < 7; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n < platform::steam::kAchievementCount ? n : -1;
}

}  // namespace

bool ISteamUserStats::RequestCurrentStats() {
  Post(UserStatsReceived_t{platform::steam::kStandInAppId, k_EResultOK});
  return true;
}

bool ISteamUserStats::GetAchievement(const char* name, bool* achieved) {
  const int n = AchievementIndex(name);
  if (n < 0) return false;
  std::lock_guard<std::mutex> g(S().lock);
  if (achieved) *achieved = (S().unlocked >> n) & 1;
  return true;
}

bool ISteamUserStats::SetAchievement(const char* name) {
  const int n = AchievementIndex(name);
  if (n < 0) return false;
  std::lock_guard<std::mutex> g(S().lock);
  S().unlocked |= uint64_t(1) << n;
  S().pending |= uint64_t(1) << n;
  return true;
}

bool ISteamUserStats::StoreStats() {
  std::lock_guard<std::mutex> g(S().lock);
  Stats& s = S();
  bool ok = true;
  if (!s.path.empty()) {
    std::string text;
    for (int n = 0; n < platform::steam::kAchievementCount; ++n) {
      if (!((s.unlocked >> n) & 1)) continue;
      char line[16];
      std::snprintf(line, sizeof line, "TROP%03d\n", n);
      text += line;
    }
    platform::win32::CreateDirectories(s.path.substr(0, s.path.find_last_of('/')));
    ok = platform::win32::WriteFileAtomic(s.path, text.data(), text.size());
  }
  Post(UserStatsStored_t{platform::steam::kStandInAppId, ok ? k_EResultOK : k_EResultFail});
  if (ok) {
    for (int n = 0; n < platform::steam::kAchievementCount; ++n) {
      if (!((s.pending >> n) & 1)) continue;
      UserAchievementStored_t notice{platform::steam::kStandInAppId, false, {}, 0, 0};
      std::snprintf(notice.m_rgchAchievementName, sizeof notice.m_rgchAchievementName, "TROP%03d", n);
      Post(notice);
    }
    s.pending = 0;
  }
  return ok;
}

ISteamUserStats* SteamUserStats() { return S().ready ? &gUserStats : nullptr; }

namespace platform::steam {

void SetUserStatsFile(const std::string& path) {
  std::lock_guard<std::mutex> g(S().lock);
  S().path = path;
}

const base::Status& UserStatsFileStatus() { return S().fileStatus; }

base::Result<uint64_t> ParseUserStatsFile(const std::string& text) {
  uint64_t set = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    if (!line.empty()) {
      const int n = AchievementIndex(line.c_str());
      if (n < 0) return base::Error::At("not an achievement name", pos);
      set |= uint64_t(1) << n;
    }
    pos = end + 1;
  }
  return set;
}

void SetSteamInitFails(bool fails) { S().initFails = fails; }

void ResetUserStatsForTest() {
  std::lock_guard<std::mutex> g(S().lock);
  S().ready = false;
  S().unlocked = S().pending = 0;
  S().fileStatus = {};
}

void QueueNoticeForTest(const UserStatsReceived_t& notice) { Post(notice); }
void QueueNoticeForTest(const UserStatsStored_t& notice) { Post(notice); }
void QueueNoticeForTest(const UserAchievementStored_t& notice) { Post(notice); }

bool InitUserStats() {
  std::lock_guard<std::mutex> g(S().lock);
  Stats& s = S();
  if (s.initFails) {
    s.ready = false;
    return false;
  }
  if (s.ready) return true;
  s.ready = true;
  s.unlocked = s.pending = 0;
  s.fileStatus = {};
  if (s.path.empty() || !win32::PathExists(s.path)) return true;
  base::Result<std::string> text = win32::ReadRegularFile(s.path, 4096);
  if (!text) {
    s.fileStatus = text.error().In(s.path);
    return true;
  }
  base::Result<uint64_t> set = ParseUserStatsFile(*text);
  if (set)
    s.unlocked = *set;
  else
    s.fileStatus = set.error().In(s.path);
  return true;
}

}  // namespace platform::steam
