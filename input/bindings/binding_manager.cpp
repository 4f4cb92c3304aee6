/*
 * Answers action queries by looking up the action's code in the binding sets and reading that
 * code's state from an input device. The query methods all go through Ask, which finds the device
 * kind and hands over to the pad, keyboard or mouse search; each search walks the sets in order
 * and stops at the first non-zero answer. The rest manages the list of sets, picks the set for a
 * device and writes edited bindings to the configuration file. Devices come from the input
 * manager, and without one the queries answer 0.
 */
#include "input/bindings/binding_manager.h"

#include <string>

#include "engine/config.h"
#include "input/devices/direct_input_pad.h"
#include "input/devices/input_device.h"
#include "input/devices/input_manager.h"
#include "input/devices/key_codes.h"

using input::bindings::kActionCount;
using input::bindings::kBindingSetDirectInput;
using input::bindings::kBindingSetKeyboardMouse;
using input::bindings::kBindingSetXInput;
using input::devices::BindingPair;
using input::devices::kNoCode;

using input::bindings::IsActionId;
using input::devices::kActiveDeviceIndex;

namespace {

std::unique_ptr<VBindingInfoMgr> gBindingManager;

// Keyboard-and-mouse sets keep both devices' codes in one range: keys lie below 256, and mouse
// code 4 is stored as 260.
constexpr int32_t kMouseCodeBase = 256;

// Indexed by device kind. Kinds 1 and 2 share set kind 0, which lets one set serve two devices.
constexpr int32_t kSetKindOfDevice[] = {-1, 0, 0, 1, 2, 3, 4, 5};

// The state a query reads of one code of a device; 0 for no code.
double ReadCode(VBindingInfoMgrWindows::Query query, VInputDeviceBase* device, int32_t code) {
  using Query = VBindingInfoMgrWindows::Query;
  if (!device || code == kNoCode) return 0;
  VInputStatesBase& s = device->States();
  // A binding may name a code this device does not have; it reads as 0 and the accessors below are
  // not reached.
  if (!s.HasCode(code)) return 0;
  switch (query) {
    case Query::kHeld: return s.IsHeld(code) ? 1 : 0;
    case Query::kPressed: return s.Pressed(code);
    // Clears the flag in the device's own state, so other actions on the same code no longer see
    // the press either. The 1 tells the search that a code was found and ends it.
    case Query::kConsumePressed: s.Pressed(code) = 0; return 1;
    case Query::kRepeat: return s.Repeat(code);
    case Query::kReleased: return s.Released(code);
    case Query::kHoldCount: return s.HoldCount(code);
    // Scales 32767 to 1.0, and 16384 to about 0.5. Rounding to float here means GetAnalog's cast
    // back from double loses nothing.
    case Query::kAnalog: return static_cast<float>(s.Current(code).value / 32767.0);
  }
  return 0;
}

bool CodeHeld(VInputDeviceBase* device, int32_t code) {
  return ReadCode(VBindingInfoMgrWindows::Query::kHeld, device, code) != 0;
}

// A keyboard-and-mouse modifier is held: a key below 256, a mouse code above.
bool ModifierHeld(int32_t modifier, VInputDeviceBase* keyboard, VInputDeviceBase* mouse) {
  // For example, modifier 160 is looked up on the keyboard, while 257 is mouse code 1.
  if (modifier < kMouseCodeBase) return CodeHeld(keyboard, modifier);
  return CodeHeld(mouse, modifier - kMouseCodeBase);
}

}  // namespace

int32_t BindingSetKindOfDevice(int32_t deviceKind) {
  return (deviceKind >= 1 && deviceKind <= 7) ? kSetKindOfDevice[deviceKind] : -1;
}

// --- Sets ---

VBindingInfo* VBindingInfoMgr::GetBindingSet(int32_t index) {
  if (sets_.empty()) return nullptr;
  // The unsigned cast turns -1 into a huge number, so one comparison catches negative and too
  // large indexes.
  if (static_cast<uint32_t>(index) >= sets_.size()) return &sets_[0];
  return &sets_[static_cast<size_t>(index)];
}

std::vector<VBindingInfo*> VBindingInfoMgr::GetBindingSetsOfKind(int32_t kind) {
  std::vector<VBindingInfo*> out;
  for (VBindingInfo& s : sets_) {
    if (s.kind == kind) out.push_back(&s);
  }
  return out;
}

VBindingInfo* VBindingInfoMgr::FindBindingSet(const std::string& name) {
  for (VBindingInfo& s : sets_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// The count serves as "not found": with three sets an unknown name gives 3, which GetBindingSet
// turns into the first set.
int32_t VBindingInfoMgr::FindBindingSetIndex(const std::string& name) const {
  for (size_t i = 0; i < sets_.size(); ++i) {
    if (sets_[i].name == name) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(sets_.size());
}

VBindingInfo* VBindingInfoMgr::AddBindingSet(const VBindingInfo& set) {
  VBindingInfo copy = set;  // the argument may live in sets_
  sets_.push_back(std::move(copy));
  return &sets_.back();
}

void VBindingInfoMgr::RemoveBindingSet(const std::string& name) {
  for (auto it = sets_.begin(); it != sets_.end(); ++it) {
    if (it->name == name) {
      // Only the first set with the name goes. The loop must end here because erase invalidates
      // the iterator.
      sets_.erase(it);
      return;
    }
  }
}

void VBindingInfoMgr::SetActionMaskBit(int32_t action, bool on) {
  // Checked before the cast to size_t, which would turn a negative id into a huge bit position.
  if (!IsActionId(action)) return;
  for (VBindingInfo& s : sets_) s.mask.set(static_cast<size_t>(action), on);
}

void VBindingInfoMgr::SetAllActionsMasked(bool on) {
  for (VBindingInfo& s : sets_) {
    if (on) {
      s.mask.set();
    } else {
      s.mask.reset();
    }
  }
}

// Compares codes only, not modifiers. The action itself is not skipped, so a range containing it
// finds a match in the first set looked at; callers that want other actions must leave it out of
// the range.
bool VBindingInfoMgr::IsCodeShared(int32_t action, int32_t first, int32_t end) {
  VInputMgr* input = GetInputManager();
  const int32_t activeKind = input ? input->GetActiveKind() : kInputDeviceNone;
  auto sharedIn = [&](const VBindingInfo& set) {
    const int32_t code = set.GetBinding(action).code;
    // The range is clipped to real ids: first -5 and end 200 compare ids 0 to 122.
    for (int32_t i = first < 0 ? 0 : first; i < end && i < kActionCount; ++i) {
      if (set.GetBinding(i).code == code) return true;
    }
    return false;
  };
  // Depends on the order of the device kind values, with the XInput pad as the last kind whose
  // sets are searched by kind.
  if (activeKind >= kInputDeviceMouse && activeKind <= kInputDeviceXInputPad) {
    const int32_t setKind = BindingSetKindOfDevice(activeKind);
    for (const VBindingInfo& s : sets_) {
      if (s.kind == setKind && sharedIn(s)) return true;
    }
    return false;
  }
  if (activeKind == kInputDeviceDirectInputPad) {
    // The input manager cannot be null here, since without one the active kind is "none". A
    // DirectInput pad has its own set, named by its instance id, so only that set is compared.
    auto* pad = dynamic_cast<VDirectInputPad*>(input->GetActiveDevice());
    const VBindingInfo* set = pad ? FindBindingSet(pad->instanceId) : nullptr;
    return set && sharedIn(*set);
  }
  return false;
}

// --- Queries ---

double VBindingInfoMgrWindows::Ask(Query query, int32_t action, int32_t deviceIndex) {
  VInputMgr* input = GetInputManager();
  if (!input || !IsActionId(action)) return 0;
  VInputDeviceBase* device = input->GetDevice(deviceIndex);
  int32_t kind = kInputDeviceNone;
  // For the active device the kind comes from the manager rather than from the device object. If
  // no kind is found, the switch below answers 0.
  if (deviceIndex == kActiveDeviceIndex) {
    kind = input->GetActiveKind();
  } else if (device) {
    kind = device->kind;
  }
  switch (kind) {
    case kInputDeviceMouse: return AskMouse(query, action, input->GetMouse());
    // The keyboard search gets the mouse as well, because its sets can bind mouse codes and mouse
    // modifiers.
    case kInputDeviceKeyboard: return AskKeyboard(query, action, device, input->GetMouse());
    case kInputDeviceXInputPad:
    case kInputDeviceDirectInputPad: return AskPad(query, action, deviceIndex, device);
    default: return 0;
  }
}

double VBindingInfoMgrWindows::AskPad(Query query, int32_t action, int32_t deviceIndex, VInputDeviceBase* device) {
  if (!device) return 0;
  const int32_t setKind = BindingSetKindOfDevice(device->kind);
  // An XInput pad asked by index reads the sets of its player (index - 1).
  std::string player;
  // Index 2 looks for "1" in the set name and so reads XINPUT_1. The active device leaves the text
  // empty and searches every XInput set.
  if (setKind == kBindingSetXInput && deviceIndex != kActiveDeviceIndex) player = std::to_string(deviceIndex - 1);
  for (const VBindingInfo& set : sets_) {
    if (set.kind != setKind) continue;
    if (!player.empty() && set.name.find(player) == std::string::npos) continue;
    // Pad bindings are read by code alone; a modifier in the pair has no effect.
    const double r = ReadCode(query, device, set.GetBinding(action).code);
    if (r != 0) return r;
  }
  return 0;
}

double VBindingInfoMgrWindows::AskKeyboard(Query query, int32_t action, VInputDeviceBase* keyboard,
                                           VInputDeviceBase* mouse) {
  for (const VBindingInfo& set : sets_) {
    if (set.kind != kBindingSetKeyboardMouse) continue;
    const BindingPair pair = set.GetBinding(action);
    if (pair.code == kNoCode) continue;
    // A chord counts only while its modifier is held; otherwise the next set is tried.
    if (pair.modifier != kNoCode && !ModifierHeld(pair.modifier, keyboard, mouse)) continue;
    double r = pair.code < kMouseCodeBase ? ReadCode(query, keyboard, pair.code)
                                          : ReadCode(query, mouse, pair.code - kMouseCodeBase);
    // A plain binding gives way to a chord on the same code while the
    // chord's modifier is held.
    if (r != 0 && pair.modifier == kNoCode) {
      // If one action is on code 70 alone and another on 70 with modifier 160, holding 160 makes
      // the first read 0 while the second answers. Only chords of the same set are compared.
      for (int32_t j = 0; j < kActionCount; ++j) {
        if (j == action) continue;
        const BindingPair other = set.GetBinding(j);
        if (other.code == pair.code && other.modifier != kNoCode && ModifierHeld(other.modifier, keyboard, mouse)) {
          r = 0;
          break;
        }
      }
    }
    if (r != 0) return r;
  }
  return 0;
}

// Reads the mouse half of the keyboard-and-mouse sets: bindings on keys are skipped, and a
// modifier counts only if it is a mouse code too, since no keyboard is at hand.
double VBindingInfoMgrWindows::AskMouse(Query query, int32_t action, VInputDeviceBase* mouse) {
  for (const VBindingInfo& set : sets_) {
    if (set.kind != kBindingSetKeyboardMouse) continue;
    const BindingPair pair = set.GetBinding(action);
    if (pair.code < kMouseCodeBase || pair.code == kNoCode) continue;
    const double r = ReadCode(query, mouse, pair.code - kMouseCodeBase);
    const bool modifierOk = pair.modifier == kNoCode ||
                            (pair.modifier >= kMouseCodeBase && CodeHeld(mouse, pair.modifier - kMouseCodeBase));
    if (r != 0 && modifierOk) return r;
  }
  return 0;
}

bool VBindingInfoMgrWindows::IsHeld(int32_t action, int32_t device) { return Ask(Query::kHeld, action, device) != 0; }
bool VBindingInfoMgrWindows::IsPressed(int32_t action, int32_t device) {
  return Ask(Query::kPressed, action, device) != 0;
}
void VBindingInfoMgrWindows::ConsumePressed(int32_t action, int32_t device) {
  Ask(Query::kConsumePressed, action, device);
}
bool VBindingInfoMgrWindows::IsRepeat(int32_t action, int32_t device) {
  return Ask(Query::kRepeat, action, device) != 0;
}
bool VBindingInfoMgrWindows::IsReleased(int32_t action, int32_t device) {
  return Ask(Query::kReleased, action, device) != 0;
}
uint32_t VBindingInfoMgrWindows::GetHoldCount(int32_t action, int32_t device) {
  // A double holds every 32-bit integer exactly, so the count survives the trip through Ask.
  return static_cast<uint32_t>(Ask(Query::kHoldCount, action, device));
}
float VBindingInfoMgrWindows::GetAnalog(int32_t action, int32_t device) {
  return static_cast<float>(Ask(Query::kAnalog, action, device));
}

// --- Sets by device ---

int32_t VBindingInfoMgrWindows::GetBindingSetIndex(int32_t deviceIndex) {
  VInputMgr* input = GetInputManager();
  // 0 stands for the first set, the fallback when there is no active device or none at this index.
  if (!input || input->GetActiveKind() == kInputDeviceNone) return 0;
  VInputDeviceBase* device = input->GetDevice(deviceIndex);
  if (!device) return 0;
  switch (device->kind) {
    case kInputDeviceMouse:
    case kInputDeviceKeyboard:
      for (size_t i = 0; i < sets_.size(); ++i) {
        if (sets_[i].kind == kBindingSetKeyboardMouse) return static_cast<int32_t>(i);
      }
      return -1;
    case kInputDeviceXInputPad: {
      const int32_t first = input::devices::kFirstXInputIndex;
      // The four XInput indexes map to the index minus one, so index 3 gives XINPUT_2 if it is
      // among them. Any other index, such as that of the active device, falls back to player 1.
      const int32_t player = (deviceIndex >= first && deviceIndex < first + 4) ? deviceIndex - 1 : 1;
      const std::string name = "XINPUT_" + std::to_string(player);
      for (size_t i = 0; i < sets_.size(); ++i) {
        if (sets_[i].name == name) return static_cast<int32_t>(i);
      }
      return -1;
    }
    case kInputDeviceDirectInputPad: {
      auto* pad = dynamic_cast<VDirectInputPad*>(device);
      // An unknown pad gives the set count here, not the -1 of the cases above, so callers must
      // allow for both.
      return FindBindingSetIndex(pad ? pad->instanceId : std::string());
    }
    default: return 0;
  }
}

void VBindingInfoMgrWindows::AssignBindingSets() {
  // Makes repeated calls harmless: once any XInput set exists, nothing is loaded again.
  if (!GetBindingSetsOfKind(kBindingSetXInput).empty()) return;
  VInputMgr* input = GetInputManager();
  if (!input) return;
  for (int32_t i = 0; i < input->GetDeviceCount(); ++i) {
    VInputDeviceBase* d = input->GetDevice(i);
    if (d && d->kind == kInputDeviceXInputPad && d->connected) {
      LoadXInputProfiles();
      // One load is enough however many pads are connected, so the search ends at the first.
      return;
    }
  }
}

// --- Reserved codes ---

bool VBindingInfoMgrWindows::IsReservedCode(BindingPair pair) {
  VInputMgr* input = GetInputManager();
  return IsReservedCodeForKind(pair, input ? input->GetActiveKind() : kInputDeviceNone);
}

bool VBindingInfoMgrWindows::IsReservedCodeForKind(BindingPair pair, int32_t kind) {
  // The lists hold for plain bindings only: on the keyboard, 27 alone is reserved but 27 with a
  // modifier is not. The range tests beside them ignore the modifier, so 230 is reserved either
  // way.
  auto listed = [&](std::initializer_list<int32_t> codes) {
    if (pair.modifier != kNoCode) return false;
    for (int32_t c : codes) {
      if (c == pair.code) return true;
    }
    return false;
  };
  switch (kind) {
    case kInputDeviceKeyboard:
      return listed({27, 12, 44, 92, 91, 164, 165, 145, 19, 144}) || (pair.code >= 227 && pair.code <= 255);
    case kInputDeviceXInputPad: return listed({2, 16, 17, 18, 19, 20, 21, 22, 23});
    case kInputDeviceDirectInputPad: return listed({25, 1, 0, 3, 2, 11, 10, 4, 5}) || pair.code >= 28;
    default: return false;
  }
}

// --- Saving ---

void VBindingInfoMgrWindows::SaveBindings() {
  for (size_t i = 0; i < sets_.size(); ++i) {
    switch (sets_[i].kind) {
      // The keyboard and XInput writers cover all sets of their kind at once. With two sets of a
      // kind they run twice, and the second run writes the same values.
      case kBindingSetKeyboardMouse: SaveKeyboardBindingSets(); break;
      case kBindingSetXInput: SaveXInputBindingSets(); break;
      case kBindingSetDirectInput: SaveDirectInputBindingSet(std::string(sets_[i].name)); break;
      default: break;
    }
  }
  // The writers only set values; this single call saves them after every set has been handled.
  file_.Save();
}

void VBindingInfoMgrWindows::SaveKeyboardBindingSets() {
  for (VBindingInfo& set : sets_) {
    if (set.kind != kBindingSetKeyboardMouse) continue;
    // The edits become the live bindings first, so what is written and what the queries use agree.
    set.bindings = set.edited;
    for (int32_t a = 0; a < kActionCount; ++a) {
      const BindingPair p = set.bindings[static_cast<size_t>(a)];
      const std::string key = ActionNames[static_cast<size_t>(a)];
      // Stored as scan codes, not as the codes held in memory, so reading them needs the reverse
      // conversion. The modifier has its own key, for example ACTION_Confirm_mod beside
      // ACTION_Confirm.
      file_.SetUInt(set.name.c_str(), key.c_str(), static_cast<uint32_t>(VirtualKeyToScanCode(p.code)));
      file_.SetUInt(set.name.c_str(), (key + "_mod").c_str(), static_cast<uint32_t>(VirtualKeyToScanCode(p.modifier)));
    }
  }
}

namespace {
// Shared by both pad kinds. Codes are written without conversion and modifiers are not stored.
void SavePadSet(ConfigFile& file, VBindingInfo& set) {
  set.bindings = set.edited;
  for (int32_t a = 0; a < kActionCount; ++a) {
    file.SetUInt(set.name.c_str(), ActionNames[static_cast<size_t>(a)],
                 static_cast<uint32_t>(set.bindings[static_cast<size_t>(a)].code));
  }
}
}  // namespace

void VBindingInfoMgrWindows::SaveXInputBindingSets() {
  for (VBindingInfo& set : sets_) {
    if (set.kind == kBindingSetXInput) SavePadSet(file_, set);
  }
}

void VBindingInfoMgrWindows::SaveDirectInputBindingSet(const std::string& name) {
  // A name that no set carries writes nothing; if several sets share it, only the first is
  // written.
  if (VBindingInfo* set = FindBindingSet(name)) SavePadSet(file_, *set);
}

VBindingInfoMgr* GetBindingManager() { return gBindingManager.get(); }

// Pointers obtained earlier from GetBindingManager are no longer valid after this. A null argument
// leaves the process without a manager.
void SetBindingManager(std::unique_ptr<VBindingInfoMgr> manager) { gBindingManager = std::move(manager); }
