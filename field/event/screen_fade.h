// The screen fade: one colour over the whole screen whose opacity rises over
// a time (fade-out), holds, and falls again (fade-in). One fade serves the
// whole process. The work task "TaskWorkFade" (queue 1, priority 8) steps it
// by 1/60 s per run while the fade lives; the draw body "TaskDrawFade" is
// registered twice at start-up: queue 6 (the 2D list, layer 24) and queue 3
// (the draw thread's 2D pass, drawing directly while the cover is nearly
// opaque). The draw side reads only atomics written by the work side.
#pragma once
#include <cstdint>

#include "engine/task.h"

// Fades to `color` (ARGB; its alpha is the opacity reached) over `seconds`;
// 0 or less covers at once. While a fade lives only the colour changes and a
// fade-in under way is cancelled (elapsed time and fade-out length kept).
void StartFadeOut(float seconds, uint32_t color);
// Ends the running fade over `seconds`; 0 or less ends it at once. Nothing
// without a running fade.
void StartFadeIn(float seconds);
// True while the fade lives; `phase` (may be null) gets 1 while fading out,
// 2 while fading in, 0 while holding.
bool IsFading(int32_t* phase);
inline bool IsFading() { return IsFading(nullptr); }
// The poll of script suspend kind 11: the fade lives and its fade-out is not
// complete or a fade-in has been asked for.
bool IsFadeInMotion();
// The current opacity, 0 without a fade.
float GetFadeAlpha();
// ARGB with alpha = opacity x 255 (truncated) and the colour's RGB; 0
// without a fade.
uint32_t GetFadeColor();
// Also draws the cover directly in the draw thread's 2D pass while it is
// nearly opaque (on) or only through the 2D list (off).
void SetFadeOnTop(bool onTop);
bool IsFadeOnTop();
// Start-up: sets the direct draw and registers both draw tasks (once).
void StartFadeDrawTasks();

void TaskWorkFade(TaskHandle self);
void TaskDrawFade(TaskHandle self);

// Registers the "fadeout" (38) and "fadein" (39) script commands.
void RegisterFadeCommands();
// The two commands with their default (zero) arguments, as set_env 16
// calls them.
void ScriptFadeOut();
void ScriptFadeIn();

// The fade's timeline and its work task (0 when no fade lives), for tests.
struct FadeTimes {
  float elapsed, fadeInStart, fadeOutLength, fadeInEnd;
};
FadeTimes GetFadeTimes();
TaskHandle FadeWorkTask();
// The quad both draw tasks draw for the current values: 4 strip corners in
// layout units reaching a screen width and height beyond each edge of the
// layout (BuildCoverQuad), so that it covers the screen through the 2D
// lists' menu camera too.
struct SysPrimitiveVertex;
void BuildFadeQuad(SysPrimitiveVertex* out);
// Whether the queue-3 draw would draw now (direct draw on, opacity 0.99 or
// more, no message window asking to stay uncovered).
bool FadeDrawsDirect();
// Back to no fade and no draw tasks (tests).
void ResetFadeForTest();
