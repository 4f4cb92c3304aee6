// The field navigation window in the top right corner of the screen: a
// mini-map following the player, a big map of everything explored, or
// nothing, cycled by "ACTION_Switch_Minimap_Display" with a short animation
// each; markers for the roaming gadgets and the ship, mini-game targets,
// and arrows for the camera's view and the followed character's heading.
// Beside it "TaskWorkFieldInformation" keeps the compass effect
// ("E_A015_COMPASS") turned with the camera.
#pragma once
#include <cstdint>

namespace field::world {

void FieldInformationInit();
void FieldInformationStart();
void FieldInformationStop();
bool IsFieldInformationTaskAlive();
uint64_t GetCompassEffect();

// The map button and one animation step (in the navigation work task).
void NaviWindowStep();
// Whether the button went down this frame (tests replace the input).
void SetNaviButtonSource(bool (*pressed)());
// The window's drawing (in the navigation draw task).
void DrawNaviWindow();
// One run of the compass task (tests).
void FieldInformationStep();

}  // namespace field::world
