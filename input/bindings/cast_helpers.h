// Cast helpers: after every update of a device's code states, its helper
// walks the bindings of the device's family and writes an analog value
// into each bound action's value cell. The cells live in one process-wide
// action value table, which also says how each action is cast.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "input/bindings/action_table.h"
#include "input/devices/input_state.h"

class VInputCastHelperMgrWindowsOrbit {
 public:
  struct CastEntry {
    int32_t constant = 0;  // +2 or -2 for analog actions: the direction
    int32_t kind = 0;      // 0 none, 1 digital, 2 analog, 3 not cast
  };
  // Four bytes per action: a float for analog casts, an int for digital.
  union Cell {
    float f;
    int32_t i;
  };

  // Writes the cast entries and clears the cells.
  void Setup();
  void ClearValues();
  // The action's cell; null outside the action ids.
  Cell* GetValueCell(int32_t action);
  // The cell read as a float; 0 outside the action ids.
  float GetValue(int32_t action) const;
  const CastEntry& Entry(int32_t action) const { return entries_[static_cast<size_t>(action)]; }

 private:
  std::array<CastEntry, input::bindings::kActionCount> entries_{};
  std::array<Cell, input::bindings::kActionCount> cells_{};
};

namespace input::bindings {
enum CastKind : int32_t { kCastNone = 0, kCastDigital = 1, kCastAnalog = 2, kCastUnhandled = 3 };
}  // namespace input::bindings

// The process-wide action value table, or null before the input manager's
// start-up; replacing it destroys the old one.
VInputCastHelperMgrWindowsOrbit* GetCastHelperManager();
void SetCastHelperManager(std::unique_ptr<VInputCastHelperMgrWindowsOrbit> manager);

template <int N, class Mgr>
class VInputCastHelper : public VInputCastHelperBase {
 public:
  VInputCastHelper(VInputStates<N>* states, Mgr* mgr) : states_(states), mgr_(mgr) {}

 protected:
  VInputStates<N>* states_;
  Mgr* mgr_;
};

template <class Mgr>
class VInputCastKeyboardHelper : public VInputCastHelper<256, Mgr> {
 public:
  using VInputCastHelper<256, Mgr>::VInputCastHelper;
  bool Cast(int32_t first, int32_t end) override;
};

template <class Mgr>
class VInputCastMouseHelper : public VInputCastHelper<14, Mgr> {
 public:
  using VInputCastHelper<14, Mgr>::VInputCastHelper;
  bool Cast(int32_t first, int32_t end) override;
};

template <class Mgr>
class VInputCastXInputHelper : public VInputCastHelper<24, Mgr> {
 public:
  using VInputCastHelper<24, Mgr>::VInputCastHelper;
  bool Cast(int32_t first, int32_t end) override;
};

template <class Mgr>
class VInputCastDirectInputHelper : public VInputCastHelper<32, Mgr> {
 public:
  VInputCastDirectInputHelper(VInputStates<32>* states, Mgr* mgr, const std::string* instanceId)
      : VInputCastHelper<32, Mgr>(states, mgr), instanceId_(instanceId) {}
  bool Cast(int32_t first, int32_t end) override;

 protected:
  const std::string* instanceId_;  // the pad's, names its binding set
};

class VInputCastKeyboardHelperOrbit : public VInputCastKeyboardHelper<VInputCastHelperMgrWindowsOrbit> {
 public:
  using VInputCastKeyboardHelper::VInputCastKeyboardHelper;
  void CastBinding(int32_t action, int32_t code) override;
};

class VInputCastMouseHelperOrbit : public VInputCastMouseHelper<VInputCastHelperMgrWindowsOrbit> {
 public:
  using VInputCastMouseHelper::VInputCastMouseHelper;
  void CastBinding(int32_t action, int32_t code) override;
};

class VInputCastXInputHelperOrbit : public VInputCastXInputHelper<VInputCastHelperMgrWindowsOrbit> {
 public:
  using VInputCastXInputHelper::VInputCastXInputHelper;
  void CastBinding(int32_t action, int32_t code) override;
};

class VInputCastDirectInputHelperOrbit : public VInputCastDirectInputHelper<VInputCastHelperMgrWindowsOrbit> {
 public:
  using VInputCastDirectInputHelper::VInputCastDirectInputHelper;
  void CastBinding(int32_t action, int32_t code) override;
};

class VInputDeviceBase;
namespace input::bindings {
// The helper of a device's family over its table and the action value
// table; null for a device of no known kind.
std::unique_ptr<VInputCastHelperBase> MakeCastHelper(VInputDeviceBase& device, VInputCastHelperMgrWindowsOrbit* mgr);
}  // namespace input::bindings
