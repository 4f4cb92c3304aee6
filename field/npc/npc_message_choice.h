// Which NPC messages may be said now and which fits best: a message row of
// the NPC message file is eligible within its story-progress range, by day
// or at night as its bits allow, and when its leader, title and game-flag
// conditions hold; its score prefers a matching leader (1000, or 500 for a
// leader group), then a matching title (100), then a set flag (50). Two
// messages with the same three conditions belong to one group, whose
// messages the talk says in turn.
#pragma once
#include <cstdint>

#include "field/object/field_row.h"

// The talk's moment: the story progress and whether it is night.
struct NpcTalkContext {
  uint32_t progress = 0;
  uint8_t night = 0;
};

// The leader, its title and the game-progress flag bits, as the talk asks
// them; app/ installs the flag test (without it every bit reads clear).
struct NpcTalkQueries {
  int32_t (*leader)() = nullptr;
  int32_t (*leaderTitle)() = nullptr;
  bool (*testGameFlagBit)(int32_t bit) = nullptr;
};
void SetNpcTalkQueries(const NpcTalkQueries& queries);
const NpcTalkQueries& GetNpcTalkQueries();

// Message row fields.
constexpr size_t kNpcMessageFrom = 0, kNpcMessageTo = 4, kNpcMessageTextId = 8, kNpcMessageBits = 12,
                 kNpcMessageLeader = 19, kNpcMessageTitle = 20, kNpcMessageFlag = 22;

bool NpcMessageIsEligible(FieldRow message, const NpcTalkContext* context, int32_t* score);
bool NpcMessageExtraCondition(FieldRow message, int32_t* score);
// -1 for a null message; an unmet condition costs 1.
int32_t NpcMessageScore(FieldRow message);
bool NpcMessageSameGroup(FieldRow a, FieldRow b);
int32_t NpcLeaderScore(int32_t leader, int32_t condition);
int32_t NpcTitleScore(int32_t title);
int32_t NpcFlagScore(int32_t flag);
bool NpcLeaderTest(int32_t leader, int32_t condition, int32_t* score);
bool NpcTitleTest(int32_t title, int32_t* score);
bool NpcFlagTest(int32_t flag, int32_t* score);
