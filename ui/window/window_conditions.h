// The lip-sync tests that motion scripts ask of a character (conditions 7
// and 8): whether the character speaks in an open talk window and its mouth
// should take the record's shape now. Without voice the mouth moves on a
// period drawn from the C library generator (40 + r and 28 + r, r < 10);
// with voice it follows the voice's mouth label (1 for condition 7, 2 or 3
// for condition 8) and holds each shape for 60, 15 or 5 frames. A motion
// playing on the character's layer 5 keeps the mouth (with voice only while
// the window's flag 7 is on). Draws come from the game's C run-time
// generator (engine::rand).
#pragma once
#include <cstdint>

bool WindowMouthCondition7(int kind, uint64_t chara, float argument);
bool WindowMouthCondition8(int kind, uint64_t chara, float argument);
