// Skit condition tests: the 100 condition kinds of the skit list, each a
// small test of one piece of game state under an operator, and how a
// record's condition sets combine (alternatives of conjunctions).
#pragma once
#include <cstdint>

#include "field/skit/skit_list.h"

using ChatConditionFn = bool (*)(const ChatCondition& condition);
inline constexpr int kChatConditionKinds = 100;
extern const ChatConditionFn ChatConditionTable[kChatConditionKinds];

// One condition; a kind outside 0-99 is false and never reaches the table.
bool TestChatCondition(const ChatCondition& condition);
// The record's condition sets: none passes; else the first set that holds.
// A set whose first condition is none ends the search (fail); an empty set
// does not hold.
bool TestChatConditionSets(const FileMap& map, ChatRecord record);

// The operator conventions (false for any other operator).
bool ChatCompare(int32_t op, int32_t current, int32_t operand);
bool ChatCompareUnsigned(int32_t op, uint32_t current, uint32_t operand);
bool ChatEqual(int32_t op, int32_t current, int32_t operand);
bool ChatFlag(int32_t op, bool fact);
