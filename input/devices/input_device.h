// The device base every input device derives from: its kind, whether it is
// present, and the operations the input manager calls; the template that
// adds a state table of N codes; and the platform-neutral mouse.
#pragma once
#include <cstdint>

#include "input/devices/input_state.h"

class VInputDeviceBase {
 public:
  explicit VInputDeviceBase(int32_t kind) : kind(kind) {}
  VInputDeviceBase(const VInputDeviceBase&) = delete;
  VInputDeviceBase& operator=(const VInputDeviceBase&) = delete;
  virtual ~VInputDeviceBase() = default;

  // Opens the device and sets the input type and parameter of every code.
  virtual void Init() = 0;
  virtual void Term() = 0;
  // Reads the device into the current entries, runs the table's update and
  // answers whether the poll saw any input.
  virtual bool Poll() = 0;
  virtual void Clear() {}
  virtual void SetCastRange(int32_t first, int32_t end) = 0;
  // Duration in microseconds, strength 0..1.
  virtual void Vibrate(int64_t, float) {}
  virtual int32_t GetLastCode() { return input::devices::kNoCode; }
  virtual input::devices::BindingPair GetCapturedPair() { return {}; }
  virtual void SetCaptureMode(bool) {}

  // The device's state table.
  VInputStatesBase& States() { return *states_; }
  const VInputStatesBase& States() const { return *states_; }

  int32_t kind;
  uint8_t connected = 0;

 protected:
  VInputStatesBase* states_ = nullptr;
};

template <int N>
class VInputDevice : public VInputDeviceBase {
 public:
  explicit VInputDevice(int32_t kind) : VInputDeviceBase(kind) { states_ = &states; }

  // Clears every current entry and runs the update, so that codes that were
  // active report their release once.
  void Clear() override {
    states.ResetCurrent();
    states.Update();
  }
  void SetCastRange(int32_t first, int32_t end) override { states.SetCastRange(first, end); }
  int32_t GetLastCode() override { return states.lastCode; }
  input::devices::BindingPair GetCapturedPair() override { return states.GetCapturedPair(); }
  void SetCaptureMode(bool on) override { states.SetCaptureMode(on); }

  VInputStates<N> states;
};

// The mouse without a system behind it: 14 codes, eight buttons, four
// movement half-axes and two wheel directions.
class VMouse : public VInputDevice<14> {
 public:
  explicit VMouse(int32_t kind) : VInputDevice<14>(kind) {}

  void Init() override {}
  void Term() override {}
  bool Poll() override { return false; }
  void Vibrate(int64_t, float) override {}
  // Mouse codes are answered in the binding code space (code + 256).
  int32_t GetLastCode() override { return states.lastCode + 256; }
  virtual void SetCursorVisible(bool) {}
  virtual void SetCursorClip(bool on) { clipCursor = on ? 1 : 0; }
  virtual void ClipCursorToClient() {}

  int32_t sensitivity = 5000;  // factor applied to raw movement
  uint8_t clipCursor = 0;
  uint8_t cursorShown = 0;
  int32_t cursorPos[2] = {0, 0};  // client pixels
  float cursorRel[2] = {0, 0};    // cursorPos / clientSize
  int32_t clientSize[2] = {0, 0};
};
