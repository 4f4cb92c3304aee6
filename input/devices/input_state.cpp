/*
 * The cast helper's defaults, which do nothing, and the replaceable clock behind auto-repeat.
 */
#include "input/devices/input_state.h"

#include "engine/timer.h"

bool VInputCastHelperBase::Cast(int32_t, int32_t) { return true; }
void VInputCastHelperBase::CastBinding(int32_t, int32_t) {}

namespace input::devices {
namespace {
RepeatClock gClock = TimerGetMicroseconds;
}  // namespace

void SetRepeatClock(RepeatClock clock) { gClock = clock ? clock : TimerGetMicroseconds; }

// The clock's microseconds times 1000, matching the nanosecond repeat constants.
uint64_t RepeatClockNanoseconds() { return gClock() * 1000u; }

}  // namespace input::devices
