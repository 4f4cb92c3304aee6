// The system tasks that run every frame: pad input, and the two tasks that
// hand the field's draw environment to the renderer.
#pragma once

#include "engine/task.h"

// Resets the draw-environment values and creates "TaskUpdateInput" (queue 1,
// priority 252), "TaskUpdateDrawEnvWork" (queue 1, priority 5) and
// "TaskUpdateDrawEnvDraw" (queue 5, priority 5).
void SystemTasksInit();
// Work thread only (elsewhere it returns at once): copies the frame values
// of the draw environment into the renderer's frame context.
void UpdateDrawEnvironment();
// The bodies of "TaskUpdateInput", "TaskUpdateDrawEnvWork" and
// "TaskUpdateDrawEnvDraw".
void UpdateInputTask(TaskHandle self);
void DrawEnvWorkTask(TaskHandle self);
void DrawEnvDrawTask(TaskHandle self);
