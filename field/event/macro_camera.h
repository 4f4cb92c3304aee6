// Event macro cameras: the table of eight named cameras ("MacroCamera...")
// that event scripts film scenes with, and the hand-back of the view to the
// field camera. The script commands that move them come with the events.
#pragma once
#include <cstdint>

constexpr int kMacroCameraSlots = 8;

// Start-up: every slot empty, macro cameras off.
void InitMacroCameras();
// The slot of a macro camera name (the first 11 characters "MacroCamera"),
// made with a new named camera when none is live; -1 for another name, a
// full table or a name the camera pool refuses.
int32_t FindMacroCamera(const char* name);
// The slot's camera handle, 0 for an empty slot.
uint64_t GetMacroCameraHandle(int32_t slot);
bool IsMacroCameraActive();
// Every slot whose camera is the active one (two empty handles count as
// equal) gives the view back to the field camera; then every slot's camera
// is released and macro cameras are off.
void RestoreFieldCameraAfterMacro();
