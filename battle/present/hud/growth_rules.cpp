/*
 * Finds and applies what a character has earned, by scans that each return the next item due: a
 * skill, an arte of kind 6 or 7, or a title from the rule table. The scans change nothing, so a
 * caller applies what it was given before it searches for the next title. Callers must pass a
 * status record and a character id that belong together, because the title search fetches the
 * record again by id. Levels are raised first when all growth is applied at once, so the later
 * scans see the new level.
 */
#include "battle/present/hud/growth_rules.h"

#include "battle/core/main_state.h"
#include "battle/present/hud/hud_manager.h"
#include "battle/present/hud/hud_world.h"
#include "game/state/game_data.h"
#include "game/state/pc_status.h"
#include "game/state/status_hooks.h"

namespace {

constexpr int32_t kLevelUpAchievement = 6;
constexpr int32_t kLevel200Achievement = 45;
constexpr int32_t kSkillAchievement = 13;
constexpr int32_t kMaxLevel = 200;
constexpr int32_t kSkillIds = 1024;
constexpr int32_t kArteIds = 2048;
// Story progress from which the last three titles of character 8 can be earned; the other rows
// have 0 and are open from the start.
constexpr uint32_t kStoryGate = 2000000;

// Does nothing when no achievement hook is installed, so growth is still applied without one.
void Achieve(int32_t id) {
  const BTL::HudHooks& h = BTL::GetHudHooks();
  if (h.setAchievement) h.setAchievement(id);
}

bool IsGrowthArteKind(int32_t arte) {
  const game::state::TableRecord r = game::state::FindArts(arte);
  // An arte without a record counts as kind 0 and is therefore never part of the growth.
  const int32_t kind = r ? r.Word(game::state::ArtsWords::kKind) : 0;
  return kind == 6 || kind == 7;
}

uint32_t StoryProgress() {
  const game::state::GameDataHooks& h = game::state::GetGameDataHooks();
  // Read as unsigned, so a value with the top bit set is far beyond the gate and not below it.
  // Without a hook the progress is 0 and the gated titles stay closed.
  return h.storyValue ? uint32_t(h.storyValue()) : 0u;
}

bool TitleConditionHolds(const BTL::TitleRule& rule, const CPCStatus& status) {
  switch (rule.kind) {
    // Compares the level the experience allows, not the level reached, so the title is already due
    // before LevelUp has run.
    case 1: return status.GetLevelForExp() >= rule.threshold;
    case 2: {
      const int32_t position = GetGameData().GetPartyPosition(rule.chara);
      const BTL::CBtlMainState* state = BTL::GetBtlMainState();
      // Without a battle state, or outside positions 0 to 3, the combo rule fails whatever the
      // threshold.
      return position >= 0 && position <= 3 && state && state->GetMaxComboHits() >= rule.threshold;
    }
    case 4: return status.GetCount4039() >= rule.threshold;
    // The kinds do not follow the counters' order: 8 reads 4041 and 16 reads 4040.
    case 8: return status.GetCount4041() >= rule.threshold;
    case 16: return status.GetCount4040() >= rule.threshold;
    case 32: return GetGameData().GetPartyDataK() >= rule.threshold;  // the party record 15020
    default: return true;
  }
}

}  // namespace

namespace BTL {

// Row order decides which title is offered first when several are earned. Adding a row means
// raising kTitleRuleCount as well: too many rows do not compile, and too few leave rows of zeros
// at the end.
const TitleRule kTitleRules[kTitleRuleCount] = {
    {1, 18, 1, 20, 0},
    {1, 19, 1, 60, 0},
    {1, 20, 1, 100, 0},
    {1, 21, 2, 10, 0},
    {1, 22, 2, 30, 0},
    {1, 23, 2, 100, 0},
    {1, 24, 2, 150, 0},
    {1, 25, 4, 100, 0},
    {1, 26, 32, 255, 0},
    {2, 70, 1, 20, 0},
    {2, 71, 1, 60, 0},
    {2, 72, 1, 100, 0},
    {2, 74, 4, 100, 0},
    {3, 118, 1, 20, 0},
    {3, 119, 1, 60, 0},
    {3, 120, 1, 100, 0},
    {3, 121, 8, 100, 0},
    {3, 122, 4, 100, 0},
    {4, 166, 1, 20, 0},
    {4, 167, 1, 60, 0},
    {4, 168, 1, 100, 0},
    {4, 169, 4, 100, 0},
    {5, 215, 1, 20, 0},
    {5, 216, 1, 60, 0},
    {5, 217, 1, 100, 0},
    {5, 218, 4, 100, 0},
    {6, 265, 1, 20, 0},
    {6, 266, 1, 60, 0},
    {6, 267, 1, 100, 0},
    {6, 268, 4, 100, 0},
    {7, 311, 1, 20, 0},
    {7, 312, 1, 60, 0},
    {7, 313, 1, 100, 0},
    {7, 314, 16, 100, 0},
    {7, 315, 4, 100, 0},
    {8, 359, 1, 20, 0},
    {8, 360, 1, 60, kStoryGate},
    {8, 361, 1, 100, kStoryGate},
    {8, 362, 4, 100, kStoryGate},
    {9, 408, 1, 20, 0},
    {9, 409, 1, 60, 0},
    {9, 410, 1, 100, 0},
    {9, 411, 4, 100, 0},
};

// Returns 0 for no title or no record. It learns nothing itself, so a repeated call gives the same
// title until the caller has learned it.
int32_t CBtl2DManagerTask::FindNewTitle(int32_t charaId) {
  const CPCStatus* status = GetGameData().GetPCStatus(charaId);
  if (!status) return 0;
  const uint32_t progress = StoryProgress();
  for (const TitleRule& rule : kTitleRules) {
    if (rule.chara != charaId || status->IsTitleLearned(rule.title) || rule.minProgress > progress) continue;
    if (TitleConditionHolds(rule, *status)) return rule.title;
  }
  return 0;
}

bool LevelUpFully(CPCStatus& status) {
  bool levelled = false;
  while (status.CanLevelUp()) {
    const int32_t before = status.GetLevel();
    status.LevelUp();
    if (status.GetLevel() == before) break;  // a table that raises nothing
    levelled = true;
  }
  if (!levelled) return false;
  // Reported once however many levels were gained. A call that gains no level returned above, so a
  // character already at 200 does not report 45 again.
  Achieve(kLevelUpAchievement);
  if (status.GetLevel() == kMaxLevel) Achieve(kLevel200Achievement);
  return true;
}

int32_t NextMasterableSkill(const CPCStatus& status, int32_t from) {
  for (int32_t s = from < 0 ? 0 : from; s < kSkillIds; ++s) {
    if (status.CanMasterSkill(s)) return s;
  }
  return -1;
}

int32_t NextLearnableArte(const CPCStatus& status, int32_t from) {
  for (int32_t a = from < 0 ? 0 : from; a < kArteIds; ++a) {
    // The character's own condition is tested first, so the record is looked up just for artes
    // that pass it.
    if (status.LearnArtsOnLevel(a) && IsGrowthArteKind(a)) return a;
  }
  return -1;
}

void MasterSkill(CPCStatus& status, int32_t skill) {
  status.LearnSkill(skill, true, false);
  Achieve(kSkillAchievement);
}

void LearnArte(CPCStatus& status, int32_t arte) { status.LearnArts(arte, true); }

bool HasPendingGrowth(CPCStatus& status, int32_t charaId) {
  return status.CanLevelUp() || NextMasterableSkill(status, 0) >= 0 || NextLearnableArte(status, 0) >= 0 ||
         CBtl2DManagerTask::FindNewTitle(charaId) != 0;
}

void ApplyAllGrowth(CPCStatus& status, int32_t charaId) {
  LevelUpFully(status);
  // Each search resumes one past the last id, so the loop ends even if a skill stays masterable
  // after it was applied.
  for (int32_t s = NextMasterableSkill(status, 0); s >= 0; s = NextMasterableSkill(status, s + 1))
    MasterSkill(status, s);
  for (int32_t a = NextLearnableArte(status, 0); a >= 0; a = NextLearnableArte(status, a + 1)) LearnArte(status, a);
  // Each title learned is skipped by the next search; at most one per row.
  for (int guard = 0; guard < kTitleRuleCount; ++guard) {
    const int32_t title = CBtl2DManagerTask::FindNewTitle(charaId);
    if (title == 0) break;
    status.LearnTitle(title);
    if (!status.IsTitleLearned(title)) break;  // a title id the record cannot keep
  }
}

}  // namespace BTL
