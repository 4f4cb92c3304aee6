/*
 * Reads one XInput pad into 24 codes, tracks its connection and times its vibration. Poll takes
 * the state through ReadConnection, which also reports a change to the input manager, then writes
 * buttons, triggers and stick halves and calls Update. Vibrate starts the motors and stores a
 * check that later polls run, so the timed stop depends on polling a connected pad.
 */
#include "input/devices/xinput_pad.h"

#include <cmath>

#include "input/devices/input_manager.h"
#include "platform/input/input_system.h"

namespace pi = platform::input;
using namespace input::devices;

namespace input::devices {
int64_t TicksNow() { return static_cast<int64_t>(RepeatClockNanoseconds() / 100); }
}  // namespace input::devices

namespace {

// The per-axis thresholds of a stick: the dead zone times the axis's share
// of the stick's length, so a code fires outside a circle.
void Thresholds(int16_t x, int16_t y, float deadZone, float* tx, float* ty) {
  const float fx = x, fy = y;
  const float m = std::sqrt(fx * fx + fy * fy);
  // Each axis gets its share: (3000, 4000) has length 5000, so 7849 splits into about 4709 and
  // 6279 and neither axis fires. In this direction both fire once the length passes 7849. A
  // centred stick has no direction to divide by and takes the full dead zone.
  if (m > 0) {
    *tx = std::fabs(fx / m * deadZone);
    *ty = std::fabs(fy / m * deadZone);
  } else {
    *tx = *ty = deadZone;
  }
}

void SetHalfAxes(VInputStates<24>& s, int32_t firstCode, int16_t x, int16_t y, float tx, float ty) {
  auto set = [&](int32_t code, int32_t value) {
    auto& e = s.current[static_cast<size_t>(code)];
    e.value = value;
    *e.sink = 1;
  };
  const float fx = x, fy = y;
  // The value is the distance from the centre, so full left, -32768, gives 32768 on the first
  // code, more than an int16_t holds.
  if (fx < -tx) set(firstCode, -static_cast<int32_t>(x));
  if (fx > tx) set(firstCode + 1, x);
  if (fy > ty) set(firstCode + 2, y);
  if (fy < -ty) set(firstCode + 3, -static_cast<int32_t>(y));
}

}  // namespace

void VXInputPad::Init() {
  for (int32_t c = 0; c < 24; ++c) {
    auto& e = states.current[static_cast<size_t>(c)];
    if (c < 14) {
      e.inputType = kInputTypeButton;
      e.parameter = kXInputButtonMasks[c];
    } else {
      e.inputType = c < 16 ? kInputTypeTrigger : kInputTypeStickHalfAxis;
      e.parameter = 0;
    }
  }
}

bool VXInputPad::ReadConnection(void* out) {
  pi::XINPUT_STATE state{};
  const bool now = pi::XInputGetState(static_cast<uint32_t>(padIndex), &state) == 0;
  const bool before = connected != 0;
  // The new state is stored before the notice goes out, so a handler that looks at connected sees
  // it. With no manager the change is stored but not sent.
  connected = now ? 1 : 0;
  if (now != before) {
    if (VInputMgr* input = GetInputManager()) input->NotifyConnection(kind, padIndex + kFirstXInputIndex, now);
  }
  if (out) *static_cast<pi::XINPUT_STATE*>(out) = state;
  return now;
}

void VXInputPad::CheckConnection() { ReadConnection(nullptr); }

bool VXInputPad::Poll() {
  states.ResetCurrent();
  pi::XINPUT_STATE state{};
  if (!ReadConnection(&state)) return false;
  const pi::XINPUT_GAMEPAD& g = state.Gamepad;
  float lx, ly, rx, ry;
  Thresholds(g.sThumbLX, g.sThumbLY, static_cast<float>(kLeftStickDeadZone), &lx, &ly);
  Thresholds(g.sThumbRX, g.sThumbRY, static_cast<float>(kRightStickDeadZone), &rx, &ry);
  for (int32_t c = 0; c < 14; ++c) {
    if (g.wButtons & kXInputButtonMasks[c]) {
      states.current[static_cast<size_t>(c)].held = 1;
      *states.current[static_cast<size_t>(c)].sink = 1;
    }
  }
  const uint8_t triggers[2] = {g.bLeftTrigger, g.bRightTrigger};
  for (int32_t t = 0; t < 2; ++t) {
    if (triggers[t] > kTriggerThreshold) {
      states.current[static_cast<size_t>(14 + t)].value = triggers[t];
      *states.current[static_cast<size_t>(14 + t)].sink = 1;
    }
  }
  SetHalfAxes(states, 16, g.sThumbLX, g.sThumbLY, lx, ly);
  SetHalfAxes(states, 20, g.sThumbRX, g.sThumbRY, rx, ry);
  states.Update();
  if (stopCheck) stopCheck();
  return states.anyInput != 0;
}

void VXInputPad::Vibrate(int64_t duration, float strength) {
  vibrationStart = TicksNow();
  vibrationDuration = duration;
  // Strength 1 gives 65535 and 0.5 gives 32767 for both motors. The mask below keeps 16 bits, so
  // the strength must lie in 0 to 1.
  const auto speed = static_cast<int64_t>(strength * kMotorScale);
  const auto motor = static_cast<uint16_t>(speed & 0xFFFF);
  const pi::XINPUT_VIBRATION v{motor, motor};
  pi::XInputSetState(static_cast<uint32_t>(padIndex), &v);
  stopCheck = [this] { StopRule(); };
}

void VXInputPad::StopRule() {
  // Ticks of 100 nanoseconds divided by 10 are microseconds, the unit of the duration: 3000 ticks
  // make 300.
  const int64_t elapsed = (TicksNow() - vibrationStart) / 10;
  if (elapsed < vibrationDuration) return;
  vibrationStart = 0;
  const pi::XINPUT_VIBRATION off{0, 0};
  pi::XInputSetState(static_cast<uint32_t>(padIndex), &off);
}
