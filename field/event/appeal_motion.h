// Appeal motions: a character standing idle may play its "APPEAL"
// flourish. The field's main task starts and stops it, the ladder stops it,
// and the character's motion conditions ask (kind 20) whether it still
// plays. Up to 8 characters hold a slot at once; each start points the
// character's "APPEAL" alias at "APPEAL0" or "APPEAL1", alternating with a
// process-wide counter.
#pragma once
#include <cstdint>

// Gives the character a slot and points its alias; true when a slot was
// taken, or when the character's appeal still counts as playing (then
// nothing changes). False when all slots are held by others.
bool StartAppealMotion(uint64_t chara);
// Whether the character's appeal still counts as playing: while its layer
// 0 runs another motion, or an appeal motion that has not finished. A
// character without a motion set, with layer 0 stopped or with its appeal
// finished loses its slot (false).
bool IsAppealPlaying(uint64_t chara);
void StopAppealMotion(uint64_t chara);
// Motion condition 20.
bool MotionCondAppeal(uint64_t chara, float parameter);
// Empties the slots and restarts the counter (tests).
void ResetAppealMotions();
