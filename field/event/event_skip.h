// Event skip: while the game is paused during a skippable event (or during a
// movie) a prompt band is drawn over the dimmed screen, and the skip action
// sets system flag 30 (skip in progress) and resumes the game. Flag 30 stays
// set until the event is over; the fade jumps to its end and turns black
// meanwhile. The work task (queue 1, priority 127) watches for the press,
// the draw task (queue 6, priority 128) draws the prompt or the black cover.
#pragma once
#include <cstdint>

#include "engine/task.h"

struct SysPrimitiveVertex;

// Start-up: sets the skippable switch, binds the prompt's textures and
// creates both tasks unless they run.
void StartEventSkipTasks();
// The switch scripts set (set_env 38) and the map change sets; clearing it
// also ends a skip in progress (clears flag 30).
void SetEventSkippable(bool on);
bool IsEventSkippable();
// Whether the skip prompt is offered now.
bool CanSkipEvent();

void TaskWorkEventSkip(TaskHandle self);
void TaskDrawEventSkip(TaskHandle self);

// Whether an event script runs; the field's scenario answers by default
// (tests install their own; null restores the default). The fade asks too.
void SetEventRunningQuery(bool (*query)());
bool EventScriptRunning();

// The skip action's binding index.
constexpr int32_t kEventSkipAction = 19;
// The prompt's layer on the 2D list: 55 during a movie, else 16.
int32_t EventSkipLayer();
// The prompt's text id: 10302 during a movie, else 10297.
uint32_t EventSkipTextId();
// The prompt's 12 vertices (upper dim, lower dim, band; 4 strip corners
// each), as the draw builds them.
const SysPrimitiveVertex* EventSkipPromptVertices();
// What the draw task drew on its last run (tests): 0 nothing, 1 the black
// cover, 2 the prompt.
int32_t EventSkipLastDraw();
void ResetEventSkipForTest();
