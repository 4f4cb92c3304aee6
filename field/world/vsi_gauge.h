// The gauge of the maps "vsid10" and "vsid06": a vertical bar at the right
// edge of the screen with the party leader's portrait above it, drawn by
// "TaskDrawVsiMap" from the value (0-100) the scenario script keeps at byte
// 124 of the global area while `set_vsigauge` has it on. Leaving those
// maps switches it off.
#pragma once
#include <cstdint>

namespace field::world {

void OpenVsiMap();
void CloseVsiMap();
bool IsVsiMapOpen();
// One quad in the 1280 x 720 layout space, white, with gauge texture 0-2;
// 2 pulses with the first angle, -1 draws red without a texture, pulsing
// with the second.
void DrawVsiQuad(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1,
                 int32_t texture);
// The gauge of a value (0-100) and a party leader id (1-9 draws a
// portrait), as the draw task draws it on the two maps.
void DrawVsiGauge(float value, int32_t leader);
// One run of the draw task (tests).
void VsiMapDrawStep();
// Command 640 `set_vsigauge`.
void RegisterVsiGaugeCommands();

}  // namespace field::world
