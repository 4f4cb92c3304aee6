// Field mode and maps as the engine core uses them: the start-ups and
// shutdown of the field services, the camera history reset of a camera cut,
// and the field camera and scene clear colour that the draw environment
// hands to the renderer. Maps, cameras and encounters come with the field
// issues; until then there is no map and no field camera.
#pragma once
#include <cstdint>

void StartCameraTask();
void FieldMapSystemInit();
void FieldModeInit();
void FieldGameInit();
void LoadWorldNavi();
void ReleaseWorldNavi();
void EncounterInit();
void FieldColliderPoolInit();
void TreasureInit();
void StartUnhealthyGadgetTask();
void FieldScenarioShutdown();

// Forgets the previous frame's camera view (a camera cut).
void ResetCameraHistory();
int GetCameraHistoryResets();

// The field camera (0 = none) and handing it to the renderer.
extern uint64_t CurrentFieldCamera;
void CameraApplyToRenderer(uint64_t* camera, int mode);

// The scene clear colour kept by the field and battle code.
extern float gSceneClearColor[3];
// The three world-map values the scenario and character code keep for the
// renderer (zeros until the world map comes).
extern double gWorldMapDrawValues[3];
