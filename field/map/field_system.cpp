#include "field/map/field_system.h"

#include <atomic>

namespace {
std::atomic<int> gCameraHistoryResets{0};
}

uint64_t CurrentFieldCamera = 0;
float gSceneClearColor[3] = {0.0f, 0.0f, 0.0f};
double gWorldMapDrawValues[3] = {0.0, 0.0, 0.0};
MapRecord CurrentMapRecord;

const MapWindEntry* CurrentMapWindEntry() { return nullptr; }

void StartCameraTask() {}
void FieldMapSystemInit() {}
void FieldModeInit() {}
void FieldGameInit() {}
void LoadWorldNavi() {}
void ReleaseWorldNavi() {}
void EncounterInit() {}
void FieldColliderPoolInit() {}
void TreasureInit() {}
void StartUnhealthyGadgetTask() {}
void FieldScenarioShutdown() {}

void ResetCameraHistory() { gCameraHistoryResets.fetch_add(1); }
int GetCameraHistoryResets() { return gCameraHistoryResets.load(); }

void CameraApplyToRenderer(uint64_t*, int) {}
