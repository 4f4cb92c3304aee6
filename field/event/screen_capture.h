// The freeze frame: an event script captures the picture into a render
// target, the field world (maps, player, camera) is hidden and the captured
// picture is drawn over the whole screen in its place until the script ends
// the capture or the map changes; the field then comes back as it was.
//
// Starting requests the capture and suspends the script for the frames the
// capture needs; on the next frame "Task Screen Capture PreWork" hides the
// field and starts "Task Screen Capture Draw"; "Task Screen Capture Work"
// marks the capture as running from the start to the end.
#pragma once
#include <cstdint>

#include "engine/task.h"

// Mode flags of start_screen_capture.
constexpr uint32_t kCaptureHalfSize = 0x1;    // a half-size copy (else the screen-size one)
constexpr uint32_t kCaptureAtFrameEnd = 0x2;  // taken at the end of the frame (else after the post effects)
constexpr uint32_t kCaptureNoPicture = 0x4;   // the field is hidden, nothing drawn in its place

// Start-up: no capture, no tasks, nothing hidden.
void InitScreenCapture();
// Starts a capture with the mode flags; false (nothing done) while one runs
// or while system flag 2, 3, 1025, 17, 10, 21, 13, 14, 23, 15, 9, 18 or 20
// is set.
bool StartScreenCapture(uint32_t mode);
// Ends a running capture: the tasks go, the field comes back. Nothing
// without one; the map change calls it too.
void EndScreenCapture();
// True from the start to the end of a capture (the game's main task leaves
// the sky out meanwhile).
bool IsScreenCaptureActive();
// Kills the tasks and forgets what was hidden without restoring it.
void ReleaseScreenCapture();

// Registers start_screen_capture (504; mode flags; only from the field's
// main and event hosts, kinds 0 and 4) and end_screen_capture (505).
void RegisterScreenCaptureCommands();

void TaskScreenCapturePreWork(TaskHandle self);
void TaskScreenCaptureDraw(TaskHandle self);

// The mode of the running capture (0 when none) and the name of the
// texture its picture is drawn from ("" when none), for tests.
uint32_t GetScreenCaptureMode();
const char* GetScreenCaptureTextureName();
