/*
 * Turns the current code states of a device into one value per action. A helper's Cast looks up
 * the code each action has in the sets of its family, skips codes outside the family's range and
 * passes the rest to CastBinding, which adds the family's input types and scale and lets CastRule
 * write the action's cell. Setup has to run before the first cast, since the entries it writes
 * decide what CastRule does. Cells are shared by all helpers and keep their value until it is
 * overwritten or ClearValues runs.
 */
#include "input/bindings/cast_helpers.h"

#include <cmath>

#include "input/bindings/binding_manager.h"
#include "input/devices/direct_input_pad.h"
#include "input/devices/input_device.h"

using input::bindings::kActionCount;
using input::bindings::kBindingSetKeyboardMouse;
using input::bindings::kBindingSetXInput;
using Cell = VInputCastHelperMgrWindowsOrbit::Cell;

namespace {

std::unique_ptr<VInputCastHelperMgrWindowsOrbit> gCastHelperManager;

// Action ids, matched by position with kNegative as opposite directions: 0 is W and 1 is S in the
// default profile.
constexpr int32_t kPositive[] = {0, 2, 5, 7, 28, 72, 74, 81, 83, 98, 100};
constexpr int32_t kNegative[] = {1, 3, 6, 8, 29, 73, 75, 82, 84, 99, 101};
// Mouse codes follow the keyboard's 0 to 255, so one set can hold both; subtracting the base gives
// the index in the mouse's state table.
constexpr int32_t kMouseCodeBase = 256;

// Scales of a stick value: XInput by 32767.5, DirectInput by 32767, the
// mouse not at all.
const float kXInputScale = static_cast<float>(1.0 / 32767.5);
// A full 32767 gives exactly 1 here, while the XInput scale gives about 0.99998.
const float kDirectInputScale = static_cast<float>(1.0 / 32767.0);

// The rules of one binding: `analogType` is the input type that counts as
// analog for the family (-1 for the keyboard, which has none).
void CastRule(VInputCastHelperMgrWindowsOrbit* mgr, int32_t action, const InputCodeState& e, int32_t analogType,
              int32_t stickType, float scale) {
  Cell* cell = mgr->GetValueCell(action);
  // This test must come before Entry, which indexes its array without a range check.
  if (!cell) return;
  const auto& entry = mgr->Entry(action);
  const bool button = e.inputType == kInputTypeButton && e.held;
  if (button) {
    if (entry.kind == input::bindings::kCastDigital) cell->i |= entry.constant;
    // A held button counts as full deflection: 2 * 0.5 = 1, or -1 for a negative entry.
    if (entry.kind == input::bindings::kCastAnalog) cell->f = static_cast<float>(entry.constant) * 0.5f;
    return;
  }
  // A resting axis leaves the cell alone, so it does not wipe what another binding of the same
  // action wrote.
  if (e.value == 0) return;
  const bool analog =
      e.inputType == analogType || (analogType == kInputTypeStickHalfAxis && e.inputType == kInputTypeTrigger);
  // A pad trigger can pass only this branch; the analog one wants stickType, so triggers do not
  // drive analog cells.
  if (analog && entry.kind == input::bindings::kCastDigital) {
    cell->i |= entry.constant;
  } else if (e.inputType == stickType && entry.kind == input::bindings::kCastAnalog) {
    // The sign comes from the entry and not from the input: on DirectInput both 16384 and -16384
    // give about -0.5 for an entry of -2. The cell is assigned, so the last matching binding in
    // the walk wins.
    const float v = std::fabs(static_cast<float>(e.value)) * scale;
    cell->f = entry.constant < 0 ? -v : v;
  }
}

// No range check here: the limits that each Cast applies keep the code below N.
template <int N>
const InputCodeState& Entry(VInputStates<N>* s, int32_t code) {
  return s->current[static_cast<size_t>(code)];
}

// The walk of one family over the sets of a kind.
template <class Helper>
bool CastSetsOfKind(Helper* helper, int32_t setKind, int32_t first, int32_t end, int32_t lo, int32_t hi,
                    int32_t shift) {
  VBindingInfoMgr* bindings = GetBindingManager();
  if (!bindings) return true;
  const std::vector<VBindingInfo*> sets = bindings->GetBindingSetsOfKind(setKind);
  for (int32_t a = first < 0 ? 0 : first; a < end && a < kActionCount; ++a) {
    for (const VBindingInfo* set : sets) {
      // A masked or unbound action yields 300, which is above the range of each family and is
      // therefore skipped.
      const int32_t code = set->GetBinding(a).code;
      if (code >= lo && code <= hi) helper->CastBinding(a, code - shift);
    }
  }
  return true;
}

}  // namespace

// The order matters: every action starts as digital and the later loops overwrite the exceptions.
// CastRule has no branch for kCastNone or kCastUnhandled, so both leave the cell untouched.
void VInputCastHelperMgrWindowsOrbit::Setup() {
  for (CastEntry& e : entries_) e = CastEntry{0, input::bindings::kCastDigital};
  for (int32_t a : kPositive) entries_[static_cast<size_t>(a)] = CastEntry{2, input::bindings::kCastAnalog};
  for (int32_t a : kNegative) entries_[static_cast<size_t>(a)] = CastEntry{-2, input::bindings::kCastAnalog};
  for (int32_t a : {108, 109}) entries_[static_cast<size_t>(a)] = CastEntry{0, input::bindings::kCastUnhandled};
  for (int32_t a : {70, 71}) entries_[static_cast<size_t>(a)] = CastEntry{0, input::bindings::kCastNone};
  ClearValues();
}

void VInputCastHelperMgrWindowsOrbit::ClearValues() {
  // Zeroing the integer clears all four bytes, which also reads as 0.0f.
  for (Cell& c : cells_) c.i = 0;
}

Cell* VInputCastHelperMgrWindowsOrbit::GetValueCell(int32_t action) {
  return input::bindings::IsActionId(action) ? &cells_[static_cast<size_t>(action)] : nullptr;
}

float VInputCastHelperMgrWindowsOrbit::GetValue(int32_t action) const {
  return input::bindings::IsActionId(action) ? cells_[static_cast<size_t>(action)].f : 0.0f;
}

VInputCastHelperMgrWindowsOrbit* GetCastHelperManager() { return gCastHelperManager.get(); }

// Helpers keep a raw pointer to the table they were made with, so they must not cast again once
// that table is replaced.
void SetCastHelperManager(std::unique_ptr<VInputCastHelperMgrWindowsOrbit> manager) {
  gCastHelperManager = std::move(manager);
}

template <class Mgr>
bool VInputCastKeyboardHelper<Mgr>::Cast(int32_t first, int32_t end) {
  return CastSetsOfKind(this, kBindingSetKeyboardMouse, first, end, 0, 255, 0);
}

// Covers 256 to 269 inclusive, the 14 mouse codes; 268 reaches CastBinding as 12.
template <class Mgr>
bool VInputCastMouseHelper<Mgr>::Cast(int32_t first, int32_t end) {
  return CastSetsOfKind(this, kBindingSetKeyboardMouse, first, end, kMouseCodeBase, kMouseCodeBase + 13,
                        kMouseCodeBase);
}

template <class Mgr>
bool VInputCastXInputHelper<Mgr>::Cast(int32_t first, int32_t end) {
  return CastSetsOfKind(this, kBindingSetXInput, first, end, 0, 23, 0);
}

// Reads the single set named after the pad's instance id instead of all sets of the kind, so the
// alternative set is not walked. It returns false when there is no manager, id or set, where the
// other families return true.
template <class Mgr>
bool VInputCastDirectInputHelper<Mgr>::Cast(int32_t first, int32_t end) {
  VBindingInfoMgr* bindings = GetBindingManager();
  const VBindingInfo* set = bindings && instanceId_ ? bindings->FindBindingSet(*instanceId_) : nullptr;
  if (!set) return false;
  for (int32_t a = first < 0 ? 0 : first; a < end && a < kActionCount; ++a) {
    const int32_t code = set->GetBinding(a).code;
    if (code >= 0 && code <= 31) this->CastBinding(a, code);
  }
  return true;
}

// The Cast bodies are visible only in this source file, so another manager type would need its own
// instantiations here.
template class VInputCastKeyboardHelper<VInputCastHelperMgrWindowsOrbit>;
template class VInputCastMouseHelper<VInputCastHelperMgrWindowsOrbit>;
template class VInputCastXInputHelper<VInputCastHelperMgrWindowsOrbit>;
template class VInputCastDirectInputHelper<VInputCastHelperMgrWindowsOrbit>;

void VInputCastKeyboardHelperOrbit::CastBinding(int32_t action, int32_t code) {
  // With -1 for both types no axis can match, so only held keys have an effect and the scale is
  // unused.
  CastRule(mgr_, action, Entry(states_, code), -1, -1, 0.0f);
}

void VInputCastMouseHelperOrbit::CastBinding(int32_t action, int32_t code) {
  CastRule(mgr_, action, Entry(states_, code), kInputTypeRelativeAxis, kInputTypeRelativeAxis, 1.0f);
}

void VInputCastXInputHelperOrbit::CastBinding(int32_t action, int32_t code) {
  CastRule(mgr_, action, Entry(states_, code), kInputTypeStickHalfAxis, kInputTypeStickHalfAxis, kXInputScale);
}

void VInputCastDirectInputHelperOrbit::CastBinding(int32_t action, int32_t code) {
  CastRule(mgr_, action, Entry(states_, code), kInputTypeStickHalfAxis, kInputTypeStickHalfAxis, kDirectInputScale);
}

namespace input::bindings {

// The kind picks the case and the cast confirms the real type; a mismatch gives null. The helper
// points into the device's states and instance id, so the device must outlive it.
std::unique_ptr<VInputCastHelperBase> MakeCastHelper(VInputDeviceBase& device, VInputCastHelperMgrWindowsOrbit* mgr) {
  switch (device.kind) {
    case kInputDeviceMouse:
      if (auto* d = dynamic_cast<VInputDevice<14>*>(&device))
        return std::make_unique<VInputCastMouseHelperOrbit>(&d->states, mgr);
      break;
    case kInputDeviceKeyboard:
      if (auto* d = dynamic_cast<VInputDevice<256>*>(&device))
        return std::make_unique<VInputCastKeyboardHelperOrbit>(&d->states, mgr);
      break;
    case kInputDeviceXInputPad:
      if (auto* d = dynamic_cast<VInputDevice<24>*>(&device))
        return std::make_unique<VInputCastXInputHelperOrbit>(&d->states, mgr);
      break;
    case kInputDeviceDirectInputPad:
      if (auto* d = dynamic_cast<VDirectInputPad*>(&device))
        return std::make_unique<VInputCastDirectInputHelperOrbit>(&d->states, mgr, &d->instanceId);
      break;
    default: break;
  }
  return nullptr;
}

}  // namespace input::bindings
