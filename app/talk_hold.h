// A test aid of the game program: "--hold-talk N" keeps the demo
// conversation's talk window from advancing by itself (as the title has it
// do after its voice) until the draw thread has drawn N frames, counted as
// the draw log counts them, so that checks of the drawn frames find it open
// however far the work thread runs ahead. The confirm aid (confirm_aid.h)
// makes no press while the hold is on. With the option on, each work step
// that changes how many glyphs of the talk window's line are revealed logs
// the new count with the step's number ("zandu: demo talk: line glyphs G at
// work step S"), so that a check can follow the reveal frame by frame.
#pragma once
#include <cstdint>

// False for a count below 1.
bool SetTalkHoldOption(int64_t frames);
// True while the option is on and N frames have not yet been drawn.
bool TalkHoldOn();
// Draw thread, after a frame has been presented.
void NoteTalkHoldFrameDrawn();
// Work thread, after a step's tasks have run.
void NoteTalkRevealStep();
