// The message-window states that motion scripts test of a character
// (conditions 7 and 8: a talking character's window open and showing, with
// the window's own timing test). No message window exists yet: both false.
#pragma once
#include <cstdint>

bool MotionCondTalkWindowA(int condition, uint64_t chara, float parameter);
bool MotionCondTalkWindowB(int condition, uint64_t chara, float parameter);
