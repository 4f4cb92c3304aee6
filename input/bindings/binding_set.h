// A binding set: for each of the 123 actions the code of one device profile
// that stands for it (and, for the keyboard and mouse, the key that must be
// held with it), with the defaults, the copy the key-configuration menu
// edits, the required and mask bits and the set's names.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/bindings/action_table.h"
#include "input/devices/input_state.h"

namespace input::bindings {

// Set kinds.
enum BindingSetKind : int32_t {
  kBindingSetKeyboardMouse = 0,
  kBindingSetXInput = 1,
  kBindingSetDirectInput = 2,
};

}  // namespace input::bindings

class VBindingInfo {
 public:
  VBindingInfo() { required.set(); }
  VBindingInfo(int32_t kind, uint32_t displayTextId) : VBindingInfo() {
    this->kind = kind;
    this->displayTextId = displayTextId;
  }

  // The pair of the action, {300, 300} when masked or not an action id.
  input::devices::BindingPair GetBinding(int32_t action) const {
    if (!input::bindings::IsActionId(action) || mask.test(static_cast<size_t>(action))) return {};
    return bindings[static_cast<size_t>(action)];
  }

  std::array<input::devices::BindingPair, input::bindings::kActionCount> bindings{};
  std::array<input::devices::BindingPair, input::bindings::kActionCount> defaults{};
  std::array<input::devices::BindingPair, input::bindings::kActionCount> edited{};
  std::bitset<input::bindings::kActionCount> required;  // the action must be bound
  std::bitset<input::bindings::kActionCount> mask;      // queries treat the action as unbound
  int32_t kind = input::bindings::kBindingSetKeyboardMouse;
  std::string name;         // identity and ini section
  std::string productId;    // DirectInput: the pad's product GUID text
  std::string displayName;  // shown when displayTextId is 0
  uint32_t displayTextId = 0;
  // Action pairs that may share a code without a conflict.
  std::vector<std::pair<int32_t, int32_t>> shareable;
};

// The set kind that serves a device kind (mouse and keyboard 0, XInput 1,
// DirectInput 2, kinds 5 to 7 the unused 3 to 5); -1 for any other kind.
int32_t BindingSetKindOfDevice(int32_t deviceKind);
