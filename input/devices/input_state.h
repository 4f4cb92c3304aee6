// Per-code state tables of the input devices: the raw states a device writes
// on every poll and the one update step that turns them into held, pressed,
// released and auto-repeat flags, hold counts and the last code pressed, and
// then hands the table to the device's cast helper.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

// Kinds of input device (field `kind` of every device).
enum InputDeviceKind : int32_t {
  kInputDeviceNone = 0,
  kInputDeviceMouse = 1,
  kInputDeviceKeyboard = 2,
  kInputDeviceXInputPad = 3,
  kInputDeviceDirectInputPad = 4,
};

// How a code becomes active (held) and when it counts as newly pressed.
enum InputType : int32_t {
  kInputTypeButton = 1,         // `held` byte set
  kInputTypeStickHalfAxis = 2,  // value > 21000
  kInputTypeTrigger = 3,        // value > 30
  kInputTypeRelativeAxis = 4,   // value != 0
};

namespace input::devices {

// The code that stands for "no code": no last code, unbound, no modifier.
inline constexpr int32_t kNoCode = 300;

// A binding: the code and the code that must be held with it (kNoCode: none).
struct BindingPair {
  int32_t code = kNoCode;
  int32_t modifier = kNoCode;
  bool operator==(const BindingPair&) const = default;
};

}  // namespace input::devices

struct InputCodeState {
  uint8_t held = 0;
  int32_t value = 0;
  int32_t parameter = 0;  // what the device reads for this code
  int32_t inputType = 0;
};

namespace input::devices {

// A current entry: the state plus the byte the device sets when it sees
// input on the code (by default the table's own `anyInput`).
struct CurrentCodeState : InputCodeState {
  uint8_t* sink = nullptr;
};

}  // namespace input::devices

// Turns a device's code states into per-action values after every update.
class VInputCastHelperBase {
 public:
  virtual ~VInputCastHelperBase() = default;
  // Casts the actions first..end-1; true when done.
  virtual bool Cast(int32_t first, int32_t end);
  virtual void CastBinding(int32_t action, int32_t code);
};

namespace input::devices {

// The repeat clock: microseconds of a steady clock. The game uses
// TimerGetMicroseconds; tests install their own. Null restores the default.
using RepeatClock = uint64_t (*)();
void SetRepeatClock(RepeatClock clock);
uint64_t RepeatClockNanoseconds();

// Held test of one entry by its input type.
inline bool IsActiveState(const InputCodeState& e, int32_t inputType) {
  switch (inputType) {
    case kInputTypeStickHalfAxis: return e.value > 21000;
    case kInputTypeTrigger: return e.value > 30;
    case kInputTypeRelativeAxis: return e.value != 0;
    default: return e.held != 0;
  }
}

}  // namespace input::devices

// The code-count independent face of a state table, which the binding
// manager reads.
class VInputStatesBase {
 public:
  VInputStatesBase() = default;
  VInputStatesBase(const VInputStatesBase&) = delete;
  VInputStatesBase& operator=(const VInputStatesBase&) = delete;
  virtual ~VInputStatesBase() = default;

  virtual input::devices::BindingPair GetCapturedPair() { return {}; }
  virtual void SetCastRange(int32_t first, int32_t end) = 0;
  virtual void SetCaptureMode(bool) {}
  // Installs the table's cast helper (deleting the one there).
  virtual void SetCastHelper(std::unique_ptr<VInputCastHelperBase> helper) = 0;

  int32_t CodeCount() const { return count_; }
  bool HasCode(int32_t code) const { return code >= 0 && code < count_; }
  // Per-code reads; the code must satisfy HasCode.
  input::devices::CurrentCodeState& Current(int32_t code) { return current_[code]; }
  const input::devices::CurrentCodeState& Current(int32_t code) const { return current_[code]; }
  const InputCodeState& Previous(int32_t code) const { return previous_[code]; }
  bool IsHeld(int32_t code) const { return input::devices::IsActiveState(current_[code], current_[code].inputType); }
  uint8_t& Pressed(int32_t code) { return pressed_[code]; }
  uint8_t Released(int32_t code) const { return released_[code]; }
  uint8_t Repeat(int32_t code) const { return repeat_[code]; }
  uint32_t HoldCount(int32_t code) const { return holdCount_[code]; }

  uint8_t anyInput = 0;
  int32_t lastCode = input::devices::kNoCode;

 protected:
  void Bind(int32_t count, InputCodeState* previous, input::devices::CurrentCodeState* current, uint8_t* pressed,
            uint8_t* released, uint8_t* repeat, uint32_t* holdCount) {
    count_ = count;
    previous_ = previous;
    current_ = current;
    pressed_ = pressed;
    released_ = released;
    repeat_ = repeat;
    holdCount_ = holdCount;
  }

 private:
  int32_t count_ = 0;
  InputCodeState* previous_ = nullptr;
  input::devices::CurrentCodeState* current_ = nullptr;
  uint8_t* pressed_ = nullptr;
  uint8_t* released_ = nullptr;
  uint8_t* repeat_ = nullptr;
  uint32_t* holdCount_ = nullptr;
};

template <int N>
class VInputStates : public VInputStatesBase {
 public:
  VInputStates() {
    for (input::devices::CurrentCodeState& e : current) e.sink = &anyInput;
    Bind(N, previous.data(), current.data(), pressed.data(), released.data(), repeat.data(), holdCount.data());
  }

  void SetCastRange(int32_t first, int32_t end) override {
    castFirst = first;
    castEnd = end;
  }

  void SetCastHelper(std::unique_ptr<VInputCastHelperBase> helper) override { castHelper = std::move(helper); }

  // Clears every current entry and the byte its sink points at.
  void ResetCurrent() {
    for (input::devices::CurrentCodeState& e : current) {
      e.held = 0;
      e.value = 0;
      if (e.sink) *e.sink = 0;
    }
  }

  // The update step: edges, repeat, hold counts and the last code from the
  // previous and the current entries, then the cast helper.
  void Update();

  std::array<InputCodeState, N> previous{};
  std::array<input::devices::CurrentCodeState, N> current{};
  std::array<uint8_t, N> pressed{};
  std::array<uint8_t, N> released{};
  std::array<uint8_t, N> repeat{};
  std::array<int64_t, N> nextRepeatTime{};  // nanoseconds of the repeat clock
  std::array<uint32_t, N> holdCount{};
  std::unique_ptr<VInputCastHelperBase> castHelper;
  int32_t castFirst = 0;
  int32_t castEnd = 0;
};

namespace input::devices {

inline constexpr int64_t kRepeatStepNs = 100'000'000;   // between repeats
inline constexpr int64_t kRepeatDelayNs = 200'000'000;  // stored at the press

// Magnitude of a value without overflow on INT32_MIN.
inline int64_t Magnitude(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// The pressed edge of one code.
inline bool IsPressedEdge(const InputCodeState& prev, const InputCodeState& cur, int32_t inputType) {
  switch (inputType) {
    case kInputTypeStickHalfAxis: return prev.value <= 21000 && cur.value > 21000;
    case kInputTypeTrigger: return prev.value <= 30 && cur.value > 30;
    case kInputTypeRelativeAxis: return prev.value == 0 && cur.value != 0;
    default: return (cur.held & ~prev.held) != 0;
  }
}

}  // namespace input::devices

template <int N>
void VInputStates<N>::Update() {
  using namespace input::devices;
  lastCode = kNoCode;
  for (int i = 0; i < N; ++i) {
    const CurrentCodeState& cur = current[i];
    const InputCodeState& prev = previous[i];
    const int32_t type = cur.inputType;
    repeat[i] = 0;
    int64_t now = 0;
    if (IsActiveState(cur, type)) {  // the clock is read for active codes only
      ++holdCount[i];
      now = static_cast<int64_t>(RepeatClockNanoseconds());
      if (now >= nextRepeatTime[i] + kRepeatStepNs) {
        repeat[i] = 1;
        nextRepeatTime[i] = now;
      }
    }
    if (IsPressedEdge(prev, cur, type)) {  // a pressed code is active
      pressed[i] = 1;
      holdCount[i] = 0;
      nextRepeatTime[i] = now + kRepeatDelayNs;
      repeat[i] = 1;
      if (lastCode == kNoCode || Magnitude(cur.value) > Magnitude(current[lastCode].value)) lastCode = i;
    } else {
      pressed[i] = 0;
    }
    released[i] = (IsActiveState(prev, type) && !IsActiveState(cur, type)) ? 1 : 0;
  }
  for (int i = 0; i < N; ++i) previous[i] = static_cast<const InputCodeState&>(current[i]);
  if (castHelper) castHelper->Cast(castFirst, castEnd);
}
