#include "field/event/event_system.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gSkitRenderThread{0};
}

void ChatSystemInit() {}
void SetSkitMovieOption(uint32_t threadId) { gSkitRenderThread.store(threadId); }
uint32_t GetSkitMovieRenderThread() { return gSkitRenderThread.load(); }
uint32_t GetFadeColor() { return 0; }

void InitSetModelPC() {}
void InitMacroCameras() {}
void InitMapEnvOverrides() {}
void InitCharaMoves() {}
void StartMoveOnNpcTask() {}
void InitFootmarkTable() {}
void StartRingShotReady() {}
void ClearLadders() {}
void ClearDragObjects() {}
void ClearDoors() {}
void StartActInfoTasks() {}
void InitFootmarks() {}
void StartFadeDrawTasks() {}
void InitScreenCapture() {}
void StartEventSkipTasks() {}
void InitItemInfo() {}
void RegisterSnowBoardSaveBlock() {}
