// The pad-disconnect prompt: when player 1's controller goes away the game
// pauses and an information window asks for a controller; the device that
// then presses the resume action (Confirm) becomes player 1's device and
// the menu input device, and the game resumes unless it was paused before.
// One step per frame, run by the field's main task.
#pragma once
#include <cstdint>

class CWindowBase;

// Text of the prompt window.
constexpr uint32_t kPadDisconnectTextId = 30794;
// The prompt's modal window id.
constexpr int32_t kPadDisconnectWindowId = 666;

// -1 idle, 0 opening, 1 waiting for the resume press.
void TaskPadDisconnectPrompt();
int32_t GetPadDisconnectState();
// The prompt window while it is open, else null.
CWindowBase* GetPadDisconnectWindow();
// Back to idle, without touching flags or windows (tests).
void ResetPadDisconnectPrompt();
