// What a character grows into after a won battle, shared by the result
// screen (which applies it at once after a skip, or queues the character for
// a growth notice) and the growth notices (which apply it step by step).
#pragma once
#include <cstdint>

namespace game::state {
class CPCStatus;
}

namespace BTL {

// Whether the character levelled up or has a skill to master, an arte of
// record kind 6 or 7 to learn or a title to earn.
bool HasPendingGrowth(game::state::CPCStatus& status, int32_t charaId);
// Every level-up, masterable skill, learnable arte of kind 6 or 7 and earned
// title applied at once, with their achievements.
void ApplyAllGrowth(game::state::CPCStatus& status, int32_t charaId);

}  // namespace BTL
