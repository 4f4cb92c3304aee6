// A test aid of the game program: "--hold-talk N" keeps the demo
// conversation's talk window from advancing by itself (as the title has it
// do after its voice) until the draw thread has drawn N frames, counted as
// the draw log counts them, so that checks of the drawn frames find it open
// however far the work thread runs ahead. The confirm aid (confirm_aid.h)
// makes no press while the hold is on.
#pragma once
#include <cstdint>

// False for a count below 1.
bool SetTalkHoldOption(int64_t frames);
// True while the option is on and N frames have not yet been drawn.
bool TalkHoldOn();
// Draw thread, after a frame has been presented.
void NoteTalkHoldFrameDrawn();
