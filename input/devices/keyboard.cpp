/*
 * Fills the 256 keyboard codes from the asynchronous key state. Init types codes 8 and up as
 * buttons and marks the device connected. Poll then clears the current states, samples keys 8 to
 * 235, calls Update and answers whether there was any input.
 */
#include "input/devices/keyboard.h"

#include "platform/input/input_system.h"

namespace {
constexpr int32_t kFirstSampled = 8;
constexpr int32_t kLastSampled = 235;
constexpr int32_t kCapsLock = 20;
constexpr int32_t kOemAttn = 0xF0;
constexpr int32_t kLeftAlt = 164;
constexpr int32_t kRightAlt = 165;
constexpr int16_t kDownOrPressed = static_cast<int16_t>(0x8001);
}  // namespace

void VKeyboard::Init() {
  for (int32_t c = 8; c < 256; ++c) {
    states.current[static_cast<size_t>(c)].inputType = kInputTypeButton;
    states.current[static_cast<size_t>(c)].parameter = c;
  }
  connected = 1;
}

bool VKeyboard::Poll() {
  namespace pi = platform::input;
  states.ResetCurrent();
  auto set = [&](int32_t k, bool active) {
    auto& e = states.current[static_cast<size_t>(k)];
    e.held = active ? 1 : 0;
    e.value = active ? 0x7FFF : 0;
    *e.sink = active ? 1 : 0;
  };
  for (int32_t k = kFirstSampled; k <= kLastSampled; ++k) {
    const int16_t s = pi::GetAsyncKeyState(k) & kDownOrPressed;
    if (k == kCapsLock) {
      if (s != 0 || (pi::GetAsyncKeyState(kOemAttn) & 1)) set(k, true);
      continue;
    }
    if (s == 0) continue;
    // The generic keys 16 to 18 stay inactive and leave the work to the sided codes such as 164. A
    // held Alt also silences every other key but Caps Lock: with 164 down, F4 (115) is set to 0.
    const bool generic = k == 16 || k == 17 || k == 18;
    const bool leftAlt = k != kLeftAlt && (pi::GetAsyncKeyState(kLeftAlt) & kDownOrPressed);
    const bool rightAlt = k != kRightAlt && (pi::GetAsyncKeyState(kRightAlt) & kDownOrPressed);
    set(k, !(generic || leftAlt || rightAlt));
  }
  states.Update();
  return states.anyInput != 0;
}
