/*
 * Keeps three single values for the rest of the engine behind setters and getters, and forwards
 * motion-script tests to the event modules that own the states. The skit render thread's id and
 * the field mode are atomic, while the title choice is a plain integer without synchronisation.
 */
#include "field/event/event_system.h"

#include <atomic>
#include <cstring>

#include "field/event/doors.h"
#include "field/event/drag_blocks.h"
#include "field/event/ladders.h"
#include "field/event/ring_shot.h"
#include "field/event/save_points.h"

namespace {
std::atomic<uint32_t> gSkitRenderThread{0};
}  // namespace

void SetSkitMovieOption(uint32_t threadId) { gSkitRenderThread.store(threadId); }
uint32_t GetSkitMovieRenderThread() { return gSkitRenderThread.load(); }
void InitFootmarks() { InitSavePoints(); }

namespace {
std::atomic<int32_t> gFieldModeValue{0};
}  // namespace

int32_t GetFieldModeValue() { return gFieldModeValue.load(std::memory_order_relaxed); }
// Relaxed order publishes nothing but the value itself, so a reader must not infer other data from
// it.
void SetFieldModeValue(int32_t value) { gFieldModeValue.store(value, std::memory_order_relaxed); }

// The float reaches just the ladder and drag block tests; an unknown index answers false.
bool MotionCondPlayerEvent(int which, uint64_t chara, float value) {
  switch (which) {
    case 0: return LadderStateFor(chara, value);
    case 1: return DragBlockStateFor(chara, value);
    case 2: return RingShotRunningFor(chara);
    case 3: return DoorOpenedFor(chara);
    default: return false;
  }
}

namespace {
int32_t gTitleChoice = 0;
}  // namespace

void SetTitleChoice(int32_t value) { gTitleChoice = value; }
int32_t GetTitleChoice() { return gTitleChoice; }
