#include "field/event/event_system.h"

#include <atomic>
#include <cstring>

#include "game/save/save_image.h"

namespace {
std::atomic<uint32_t> gSkitRenderThread{0};
// Event blocks saved as plain bytes until the events come.
uint8_t gSavePoint[1024];
}  // namespace

void SetSkitMovieOption(uint32_t threadId) { gSkitRenderThread.store(threadId); }
uint32_t GetSkitMovieRenderThread() { return gSkitRenderThread.load(); }
void InitCharaMoves() {}
void StartMoveOnNpcTask() {}
void InitFootmarkTable() {}
void StartRingShotReady() {}
void ClearLadders() {}
void ClearDragObjects() {}
void ClearDoors() {}
void InitFootmarks() { game::save::RegisterPlainBlock("SavePoint", gSavePoint, sizeof gSavePoint, 128); }
void InitItemInfo() {}

namespace {
std::atomic<int32_t> gFieldModeValue{0};
}  // namespace

int32_t GetFieldModeValue() { return gFieldModeValue.load(std::memory_order_relaxed); }
void SetFieldModeValue(int32_t value) { gFieldModeValue.store(value, std::memory_order_relaxed); }

bool MotionCondPlayerEvent(int, uint64_t, float) { return false; }

namespace {
int32_t gTitleChoice = 0;
bool gFootmarksVisible = true;
}  // namespace

void UnregisterTalkTarget(uint64_t) {}
void SetTitleChoice(int32_t value) { gTitleChoice = value; }
int32_t GetTitleChoice() { return gTitleChoice; }
void SetFootmarkEffectsVisible(bool on) { gFootmarksVisible = on; }
bool GetFootmarksEnabled() { return gFootmarksVisible; }
float GetMacroCameraTime() { return 0.0f; }
