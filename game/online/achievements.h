// The achievements: 54 platform achievements ("TROP000" to "TROP053"),
// each unlocked when its trigger flag becomes non-zero while a game runs.
// Row 0 has no trigger inside the flag table; it is marked, never sent,
// once rows 1-53 are all unlocked.
#pragma once
#include <cstdint>

#include "platform/steam/steam_api.h"
#include "platform/steam/steam_user_stats.h"

namespace game::online {

struct AchievementRow {
  int32_t flag;
  int32_t number;
  char label[24];
  char name[8];
};
inline constexpr int kAchievementRows = 54;
// The constant table (rows 27-51 filled in step from flag 77, number 19).
const AchievementRow& GetAchievementRow(int row);

}  // namespace game::online

class CSteamAchievements {
 public:
  CSteamAchievements();
  CSteamAchievements(const CSteamAchievements&) = delete;
  CSteamAchievements& operator=(const CSteamAchievements&) = delete;

  // Asks the platform for rows 1-53; marks the list read.
  void ReadAchievementList();
  // The flag listener's body.
  void OnFlag(int32_t id, uint8_t value);
  bool IsListRead() const { return listRead_; }
  bool IsUnlocked(int row) const { return row >= 0 && row < game::online::kAchievementRows && unlocked_[row]; }

 private:
  void OnUserStatsReceived(UserStatsReceived_t* notice);
  void OnUserStatsStored(UserStatsStored_t* notice);
  void OnAchievementStored(UserAchievementStored_t* notice);
  void MarkPlatinumWhenComplete();

  uint32_t appId_;
  bool listRead_ = false;
  CCallback<CSteamAchievements, UserStatsReceived_t> received_;
  CCallback<CSteamAchievements, UserStatsStored_t> stored_;
  CCallback<CSteamAchievements, UserAchievementStored_t> achievementStored_;
  bool unlocked_[game::online::kAchievementRows] = {};
};

// After the boot logos: the platform API, the achievements object, the
// task "TaskWorkAchievements" and the flag listener; nothing when the
// platform API fails.
void InitAchievements();
bool IsAchievementListPending();
// The unlocked flag of the first row triggered by the flag.
bool IsAchievementUnlocked(int32_t flagId);

namespace game::online {
// The achievements object, null before InitAchievements or without the
// platform.
CSteamAchievements* GetSteamAchievements();
// Tests: drop the object (its listener stays but does nothing).
void DestroyAchievementsForTest();
}  // namespace game::online
