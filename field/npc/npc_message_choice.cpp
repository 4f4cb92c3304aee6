// The eligibility and score rules of NPC messages.
#include "field/npc/npc_message_choice.h"

#include "game/state/game_data.h"
#include "game/state/pc_status.h"

namespace {

// Scores a message row by three independent rules that share one convention: -1 is an unmet
// condition, 0 is no condition, and a positive number is a match. The Test functions turn a score
// into yes or no, and the eligibility check stops at the first no. Leader and title come from the
// installed queries, or from the game data where a query is null, so the answers depend on this
// shared state.
NpcTalkQueries gQueries;

int32_t Leader() {
  if (gQueries.leader) return gQueries.leader();
  return GetGameData().GetPartyTop();
}

int32_t LeaderTitle() {
  if (gQueries.leaderTitle) return gQueries.leaderTitle();
  // The -1 for a missing status cannot match by accident, because NpcTitleScore has already
  // returned for a row title of -1.
  const CPCStatus* s = GetGameData().GetPCStatus(GetGameData().GetPartyTop());
  return s != nullptr ? s->GetTitle() : -1;
}

int32_t Title(FieldRow m) { return m.I16(kNpcMessageTitle); }
int32_t Flag(FieldRow m) { return m.I16(kNpcMessageFlag); }
int32_t LeaderCondition(FieldRow m) { return m.U8(kNpcMessageLeader); }

}  // namespace

void SetNpcTalkQueries(const NpcTalkQueries& queries) { gQueries = queries; }
const NpcTalkQueries& GetNpcTalkQueries() { return gQueries; }

int32_t NpcLeaderScore(int32_t leader, int32_t condition) {
  if (condition == 0) return 0;
  if (condition >= 1 && condition <= 9) return leader == condition ? 1000 : -1;
  if (condition == 10) return leader == 1 || leader == 3 || leader == 5 || leader == 7 || leader == 8 ? 500 : -1;
  if (condition == 11) return leader == 2 || leader == 4 || leader == 6 || leader == 9 ? 500 : -1;
  return -1;
}

int32_t NpcTitleScore(int32_t title) {
  if (title == -1) return 0;
  return LeaderTitle() == title ? 100 : -1;
}

int32_t NpcFlagScore(int32_t flag) {
  if (flag == -1) return 0;
  // With no flag test installed, a row that names a flag is never eligible.
  return gQueries.testGameFlagBit && gQueries.testGameFlagBit(flag) ? 50 : -1;
}

bool NpcLeaderTest(int32_t leader, int32_t condition, int32_t* score) {
  // The scratch target lets callers pass a null score; a failed test still writes -1 to a given
  // one.
  int32_t scratch;
  int32_t& s = score ? *score : scratch;
  s = NpcLeaderScore(leader, condition);
  return s >= 0;
}

bool NpcTitleTest(int32_t title, int32_t* score) {
  int32_t scratch;
  int32_t& s = score ? *score : scratch;
  s = NpcTitleScore(title);
  return s >= 0;
}

bool NpcFlagTest(int32_t flag, int32_t* score) {
  int32_t scratch;
  int32_t& s = score ? *score : scratch;
  s = NpcFlagScore(flag);
  return s >= 0;
}

bool NpcMessageExtraCondition(FieldRow message, int32_t* score) {
  if (!message) return false;
  int32_t flag = 0, title = 0, leader = 0;
  if (!NpcFlagTest(Flag(message), &flag)) return false;
  if (!NpcTitleTest(Title(message), &title)) return false;
  if (!NpcLeaderTest(Leader(), LeaderCondition(message), &leader)) return false;
  // Written only on success, so a refused message leaves the caller's score untouched. Leader
  // 1000, title 100 and flag 50 give 1150.
  if (score) *score = flag + title + leader;
  return true;
}

bool NpcMessageIsEligible(FieldRow message, const NpcTalkContext* context, int32_t* score) {
  if (!message || context == nullptr) return false;
  const uint32_t from = message.U32(kNpcMessageFrom), to = message.U32(kNpcMessageTo);
  // Both ends are inclusive.
  if (context->progress < from || context->progress > to) return false;
  const uint32_t bits = message.U32(kNpcMessageBits);
  if ((bits & (context->night ? 8u : 4u)) == 0) return false;
  return NpcMessageExtraCondition(message, score);
}

int32_t NpcMessageScore(FieldRow message) {
  if (!message) return -1;
  // All three rules are summed without stopping, so a positive result does not prove eligibility:
  // 1000 + 0 - 1 is 999.
  return NpcLeaderScore(Leader(), LeaderCondition(message)) + NpcTitleScore(Title(message)) +
         NpcFlagScore(Flag(message));
}

bool NpcMessageSameGroup(FieldRow a, FieldRow b) {
  return a && b && LeaderCondition(a) == LeaderCondition(b) && Title(a) == Title(b) && Flag(a) == Flag(b);
}
