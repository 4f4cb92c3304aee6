// The event scripts' commands on persons and the script flags: creating
// and placing people, their models and motions, their parameters by code,
// directions and distances, the demo lock of the player and the 4096
// script flags of the "Scenario" block. A person is every character made
// for its person id (0x7FFFFFFF the player).
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/model/chara_object.h"

// The live characters of a person, in the character list's order.
std::vector<CharaHandle> PersonCharas(int32_t person);
// The first of them; false when the person has none.
bool FirstPersonChara(int32_t person, CharaHandle* out);

// Script flags 0-4095; others are refused (read 0, set nothing).
bool GetScriptFlag(int32_t n);
void SetScriptFlag(int32_t n, bool on);

// A parameter of a character by the scripts' code; unknown codes change
// nothing and read 0.
void SetPersonParam(const CharaHandle* chara, int32_t code, int32_t value);
int32_t GetPersonParam(const CharaHandle* chara, int32_t code);

// Direction from a to b on the ground plane in whole degrees
// (atan2(dx, dz) x 57.295776, truncated).
int32_t DirectionDegrees(float ax, float az, float bx, float bz);

// The demo lock: start counts the control lock once more; finish drops one
// count, force drops them all.
void StartDemo();
void FinishDemo(bool force);

// The frame-rate divisor set_framerate chooses (1, 2 or 4).
int32_t GetFrameRateDivisor();

void RegisterPersonScriptCommands();
