#include "ui/window/window_conditions.h"

// A character without a message window fails both tests.
bool MotionCondTalkWindowA(int, uint64_t, float) { return false; }
bool MotionCondTalkWindowB(int, uint64_t, float) { return false; }
