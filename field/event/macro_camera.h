// Event macro cameras: the eight named cameras ("MacroCamera...") that
// event scripts film scenes with. A script sets the current macro camera's
// parameters piece by piece (eye, focus, target person, field of view,
// shift time); every change becomes a new camera that blends from the one
// it replaces over the shift time ("TaskWorkShiftMacroCamera"). Giving the
// view back blends to the field camera (or the battle camera in a battle).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMacroCameraSlots = 8;
// The parameter record as native scripts see it.
constexpr size_t kMacroCameraRecordSize = 284;
// The same record in the DREMA machine's 32-bit layout.
constexpr size_t kMacroCameraDremaRecordSize = 256;
// The person id that names the player ("myself").
constexpr int64_t kMacroCameraMyself = 0x7FFFFFFF;

struct MacroCameraSlot {
  // Native layout, little-endian; the text fields (name, target name,
  // further name, preset names) are kept below, not as pointers.
  uint8_t record[kMacroCameraRecordSize] = {};
  uint64_t camera = 0;
  // A valid camera here: the parameters changed and a new camera blends
  // from this one at the next shift run.
  uint64_t blendSource = 0;
  int64_t targetPerson = 0;
  char name[32] = {};
  char targetName[96] = {};
  char furtherName[96] = {};
  char presetNames[4][96] = {};
};

// Start-up: every slot empty, macro cameras off, "MacroCamera" current, the
// shift task started (queue 1, priority 95).
void InitMacroCameras();
// The slot of a macro camera name (the first 11 characters "MacroCamera"),
// made with a new named camera when none is live; -1 for another name, a
// full table or a name of 32 bytes or more.
int32_t FindMacroCamera(const char* name);
const MacroCameraSlot* GetMacroCameraSlot(int32_t slot);
// The slot's camera handle, 0 for an empty slot.
uint64_t GetMacroCameraHandle(int32_t slot);
const char* GetMacroCameraName();
bool IsMacroCameraActive();
// On: macro cameras own the view and "MacroCamera" exists; off: the field
// camera is chosen again.
void SetMacroCameraMode(bool on);
// The current macro camera's handle (0 when it has no slot camera).
uint64_t GetCurrentMacroCamera();
// How long the macro camera still needs to settle, in seconds: a pending
// change's shift time (1/60 for a change at once), else 0.
float GetMacroCameraTime();
// Every slot whose camera is the active one (two empty handles count as
// equal) gives the view back to the field camera; then every slot's camera
// is released and macro cameras are off (map change, battle start).
void RestoreFieldCameraAfterMacro();
// One run of "TaskWorkShiftMacroCamera".
void ShiftMacroCamerasFrame();
// The animated camera model: its motion controller while macro cameras are
// on, a motion file is loaded and "TaskWorkMotionMacroCamera" runs (else
// null), and one run of that task: the controller advances, poses the
// model's first skinned model with effect points, and the current macro
// camera takes its eye, direction and up from effect point 0's bone.
struct MotionController* GetMacroCameraMotion();
bool IsMacroCameraMotionRunning();
void MacroCameraMotionFrame();
// The battle camera's name, to which the view goes back in a battle.
void SetMacroBattleCameraName(const char* (*name)());

// set_camera (99), set_camera_data (100), set_camera_from (101),
// set_camera_at (102), set_camera_target (103), set_camera_shifttime (104),
// set_camera_fov (112), set_camera_from_relative (141),
// set_camera_motion_file (168), set_camera_motion (169), get_camera_data
// (247), set_camera_pause (914).
void RegisterMacroCameraCommands();
