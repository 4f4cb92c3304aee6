// The achievement table, the achievements object with its platform notices,
// and the flag listener that unlocks rows.
#include "game/online/achievements.h"

#include <array>
#include <cstdio>
#include <memory>

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "game/online/game_flags.h"

namespace game::online {
namespace {

// Position matters: the row index also selects the entry in unlocked_, and row 0 must stay the
// platinum row, which the code below treats apart from the rest.
constexpr AchievementRow kFixedRows[] = {
    {104, 54, "PLATINIUM", "TROP000"},
    {25, 1, "COMPOUND", "TROP001"},
    {27, 2, "FINISHBLOW", "TROP002"},
    {29, 3, "LLMONSTER", "TROP003"},
    {34, 5, "PLAYTIME", "TROP005"},
    {35, 6, "WALK", "TROP006"},
    {36, 7, "ENEMY", "TROP007"},
    {38, 8, "COIN", "TROP008"},
    {42, 10, "DOLM", "TROP010"},
    {43, 44, "COMPLETEFAME", "TROP044"},
    {44, 11, "COMPLETECHAT", "TROP011"},
    {45, 12, "LEVELMAXPARTY", "TROP012"},
    {46, 45, "COMPLETELLMONSTER", "TROP045"},
    {49, 46, "COMPLETEWORLDMAP", "TROP046"},
    {50, 47, "COMPLETEMONSTERBOOK", "TROP047"},
    {51, 48, "COMPLETECOLECTORBOOK", "TROP048"},
    {54, 14, "LEVELMAXCOMPOUND", "TROP014"},
    {58, 15, "LOWLEVEL", "TROP015"},
    {59, 16, "LOWTIME", "TROP016"},
    {60, 49, "CLEAREXTRADUNGEON", "TROP049"},
    {4, 51, "CLEARFIRSTEPISODE", "TROP051"},
    {5, 52, "CLEARSECONDEPISODE", "TROP052"},
    {0, 53, "CLEARGAME", "TROP053"},
    {61, 9, "CLEARQUIZ", "TROP009"},
    {62, 13, "COMPLETESAVEPOINT", "TROP013"},
    {71, 17, "USAMIMI", "TROP017"},
    {73, 4, "COMBO", "TROP004"},
};

// Rows 0 to 26 are the fixed ones, 27 to 51 are generated and 52 and 53 close the table. For k = 0
// row 27 gets flag 77, SECRETMISSION01 and TROP019; for k = 24 row 51 gets flag 101,
// SECRETMISSION25 and TROP043.
std::array<AchievementRow, kAchievementRows> BuildTable() {
  std::array<AchievementRow, kAchievementRows> rows{};
  for (int i = 0; i < 27; ++i) rows[i] = kFixedRows[i];
  for (int k = 0; k < 25; ++k) {
    AchievementRow& r = rows[27 + k];
    r.flag = 77 + k;
    r.number = 19 + k;
    std::snprintf(r.label, sizeof r.label, "SECRETMISSION%02d", k + 1);
    std::snprintf(r.name, sizeof r.name, "TROP0%02d", 19 + k);
  }
  rows[52] = {102, 18, "SNOWBOARD", "TROP018"};
  rows[53] = {103, 50, "CLEAREXTRADUNGEON2", "TROP050"};
  return rows;
}

const std::array<AchievementRow, kAchievementRows>& Table() {
  static const std::array<AchievementRow, kAchievementRows> table = BuildTable();
  return table;
}

// Gives -1 for a flag that no row has, which callers must test before indexing. Flag 0 is a real
// entry (CLEARGAME), so it can't serve as "none".
int RowOfFlag(int32_t flag) {
  for (int i = 0; i < kAchievementRows; ++i)
    if (Table()[i].flag == flag) return i;
  return -1;
}

std::unique_ptr<CSteamAchievements> gAchievements;
TaskHandle gAchievementTask = 0;

void AchievementTask(TaskHandle) {}

// The null test matters because the listener stays registered after DestroyAchievementsForTest has
// dropped the object.
void AchievementListener(int32_t id, uint8_t value) {
  if (gAchievements) gAchievements->OnFlag(id, value);
}

}  // namespace

// An index outside the table, such as -1, yields row 0, so the reference is valid for any
// argument.
const AchievementRow& GetAchievementRow(int row) { return Table()[row >= 0 && row < kAchievementRows ? row : 0]; }

CSteamAchievements* GetSteamAchievements() { return gAchievements.get(); }

void DestroyAchievementsForTest() { gAchievements.reset(); }

}  // namespace game::online

using game::online::kAchievementRows;

// Needs a successful SteamAPI_Init first, since SteamUtils is used without a null test. The list
// is read at once from what Steam already has, then again when the requested stats arrive in
// OnUserStatsReceived.
CSteamAchievements::CSteamAchievements()
    : appId_(SteamUtils()->GetAppID()),
      received_(this, &CSteamAchievements::OnUserStatsReceived),
      stored_(this, &CSteamAchievements::OnUserStatsStored),
      achievementStored_(this, &CSteamAchievements::OnAchievementStored) {
  ReadAchievementList();
  if (ISteamUserStats* stats = SteamUserStats()) stats->RequestCurrentStats();
}

void CSteamAchievements::ReadAchievementList() {
  ISteamUserStats* stats = SteamUserStats();
  // Row 0 is left out because it is derived from the other rows, not asked from Steam.
  for (int row = 1; row < kAchievementRows; ++row) {
    bool achieved = false;
    // A failed query keeps the earlier value, so a row unlocked during play isn't lost by it.
    if (stats && stats->GetAchievement(game::online::GetAchievementRow(row).name, &achieved)) unlocked_[row] = achieved;
  }
  listRead_ = true;
  MarkPlatinumWhenComplete();
}

// Row 0 follows once rows 1 to 53 are all unlocked. This is local state only: neither this method
// nor OnFlag sends row 0 to Steam.
void CSteamAchievements::MarkPlatinumWhenComplete() {
  if (unlocked_[0]) return;
  for (int row = 1; row < kAchievementRows; ++row)
    if (!unlocked_[row]) return;
  unlocked_[0] = true;
}

// Turns a raised flag into an unlock: flag 78 finds row 28, whose name TROP020 goes to Steam.
// Clearing a flag never locks a row again.
void CSteamAchievements::OnFlag(int32_t id, uint8_t value) {
  if (value == 0) return;
  const int row = game::online::RowOfFlag(id);
  if (row < 0) return;
  // Flags raised outside a running game or on the way back to the title must not unlock anything.
  if (!GetSystemFlag(kFlagGameRunning) || GetSystemFlag(kFlagReturnToTitle)) return;
  if (row != 0 && listRead_) {
    if (ISteamUserStats* stats = SteamUserStats()) {
      stats->SetAchievement(game::online::GetAchievementRow(row).name);
      // SetAchievement changes only the client's copy; StoreStats sends it to Steam, which answers
      // through the two stored callbacks.
      stats->StoreStats();
    }
  }
  // Marked without waiting for that answer, and also when Steam stats are absent, so
  // IsAchievementUnlocked sees it at once.
  unlocked_[row] = true;
  MarkPlatinumWhenComplete();
}

void CSteamAchievements::OnUserStatsReceived(UserStatsReceived_t* notice) {
  // Steam can deliver this notice for another game, whose result must not touch this list.
  if (notice->m_nGameID != appId_) return;
  if (notice->m_eResult == k_EResultOK)
    ReadAchievementList();
  else
    DebugPrintf("RequestStats - failed, %d\n", int(notice->m_eResult));
}

void CSteamAchievements::OnUserStatsStored(UserStatsStored_t* notice) {
  if (notice->m_nGameID != appId_) return;
  if (notice->m_eResult != k_EResultOK) DebugPrintf("StatsStored - failed, %d\n", int(notice->m_eResult));
}

void CSteamAchievements::OnAchievementStored(UserAchievementStored_t* notice) {
  if (notice->m_nGameID == appId_) DebugPrintf("Stored Achievement for Steam\n");
}

void InitAchievements() {
  // If Steam doesn't start, no object, task or listener is made, and every achievement reads as
  // locked.
  if (!SteamAPI_Init()) return;
  const base::Status& file = platform::steam::UserStatsFileStatus();
  if (!file) DebugPrintf("achievement state refused, nothing unlocked: %s\n", file.error().ToString().c_str());
  // The object and the task are created only when missing, so a later call keeps the unlocked rows
  // gathered so far.
  if (!game::online::gAchievements) game::online::gAchievements = std::make_unique<CSteamAchievements>();
  if (!TaskIsAlive(&game::online::gAchievementTask))
    TaskCreate(&game::online::gAchievementTask, 1, game::online::AchievementTask, 255, nullptr, "TaskWorkAchievements");
  AddAchievementFlagListener(game::online::AchievementListener);
}

bool IsAchievementListPending() {
  const CSteamAchievements* a = game::online::gAchievements.get();
  return a && !a->IsListRead();
}

// Answers false as well when there is no achievements object or no row has this flag.
bool IsAchievementUnlocked(int32_t flagId) {
  const CSteamAchievements* a = game::online::gAchievements.get();
  const int row = game::online::RowOfFlag(flagId);
  return a && row >= 0 && a->IsUnlocked(row);
}
