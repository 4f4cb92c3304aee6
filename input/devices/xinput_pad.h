// An XInput pad of one user index: fourteen buttons, two triggers and two
// sticks as 24 codes, its connection notices and its two motors.
#pragma once
#include <cstdint>
#include <functional>

#include "input/devices/input_device.h"

class VXInputPad : public VInputDevice<24> {
 public:
  VXInputPad(int32_t kind, int32_t padIndex) : VInputDevice<24>(kind), padIndex(padIndex) {}

  // Writes the code table (button masks and input types).
  void Init() override;
  void Term() override {}
  // Reads the pad; false when it is not connected.
  bool Poll() override;
  // Both motors at strength x 65535 until the next poll after the duration
  // (microseconds) has passed.
  void Vibrate(int64_t duration, float strength) override;
  // Reads the connection once and sends the notices, nothing else.
  void CheckConnection();

  int32_t padIndex;
  int64_t vibrationStart = 0;     // 100-nanosecond ticks, 0 once stopped
  int64_t vibrationDuration = 0;  // microseconds
  std::function<void()> stopCheck;

 private:
  // Reads the state into `state`; notices a change of connection. Answers
  // whether the pad is connected.
  bool ReadConnection(void* state);
  void StopRule();
};

namespace input::devices {
inline constexpr int32_t kLeftStickDeadZone = 7849;
inline constexpr int32_t kRightStickDeadZone = 8689;
inline constexpr int32_t kTriggerThreshold = 30;
inline constexpr double kMotorScale = 65535.0;
// The button mask of codes 0 to 13.
inline constexpr uint16_t kXInputButtonMasks[14] = {0x0040, 0x0080, 0x0010, 0x0020, 0x0001, 0x0008, 0x0002,
                                                    0x0004, 0x0100, 0x0200, 0x8000, 0x2000, 0x1000, 0x4000};
// Now in 100-nanosecond ticks (the repeat clock's).
int64_t TicksNow();
}  // namespace input::devices
