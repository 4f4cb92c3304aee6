// What a character grows into after a won battle, shared by the result
// screen (which applies it at once after a skip, or queues the character for
// a growth notice) and the growth notices (which apply it step by step).
#pragma once
#include <cstdint>

class CPCStatus;

namespace BTL {

// Whether the character levelled up or has a skill to master, an arte of
// record kind 6 or 7 to learn or a title to earn.
bool HasPendingGrowth(CPCStatus& status, int32_t charaId);
// Every level-up, masterable skill, learnable arte of kind 6 or 7 and earned
// title applied at once, with their achievements.
void ApplyAllGrowth(CPCStatus& status, int32_t charaId);

// The steps, for the notices.
// Levels up while the experience allows: achievement 6 when it levelled at
// all, 45 when the level is now 200; whether it levelled.
bool LevelUpFully(CPCStatus& status);
// The first skill from `from` to 1023 the character can master now, the
// first arte from `from` to 2047 of record kind 6 or 7 it can learn now;
// -1 when none.
int32_t NextMasterableSkill(const CPCStatus& status, int32_t from);
int32_t NextLearnableArte(const CPCStatus& status, int32_t from);
// Masters the skill (achievement 13) or learns the arte, marked new.
void MasterSkill(CPCStatus& status, int32_t skill);
void LearnArte(CPCStatus& status, int32_t arte);

// The title table: 43 rows searched in order by the title search.
struct TitleRule {
  int32_t chara;
  int32_t title;
  // 1 level for the experience, 2 the battle's highest combo (party
  // positions 0-3 only), 4, 8, 16 the character's counters 4039, 4041,
  // 4040, 32 the party record 15020; any other kind holds at once.
  int32_t kind;
  int32_t threshold;
  uint32_t minProgress;
};
inline constexpr int kTitleRuleCount = 43;
extern const TitleRule kTitleRules[kTitleRuleCount];

}  // namespace BTL
