/*
 * Holds the default codes of the actions and builds the keyboard, XInput and DirectInput sets from
 * them and the key-binding document. For each action a loader reads the stored code or the
 * default, limits it to the codes of the device kind, stores it in the set and writes the result
 * back. Write-backs only mark the document as changed; each profile loader ends with one
 * FlushWriteBacks, so a whole profile costs at most one save. The document holds scan codes for
 * keys, while the sets hold virtual-key codes.
 */
#include "input/bindings/key_binding_file.h"

#include "engine/config.h"
#include "engine/log.h"
#include "input/devices/key_codes.h"

using input::bindings::kActionCount;
using input::bindings::kBindingSetDirectInput;
using input::bindings::kBindingSetKeyboardMouse;
using input::bindings::kBindingSetXInput;
using input::devices::kNoCode;

namespace input::bindings {

// clang-format off
const ProfileDefaults kProfileDefaults[kActionCount] = {
    {17, 18, 3},    {31, 19, 2},    {32, 17, 0},    {30, 16, 1},    {257, 11, 18},  // 0
    {266, 22, 11},  {267, 23, 10},  {265, 21, 4},   {264, 20, 5},   {268, 4, 12},   // 5
    {269, 6, 14},   {18, 5, 13},    {16, 7, 15},    {58, 1, 27},    {33, 0, 26},    // 10
    {256, 12, 17},  {57, 13, 16},   {57, 13, 16},   {15, 10, 19},   {15, 10, 19},   // 15
    {57, 13, 16},   {46, 9, 21},    {1, 2, 25},     {42, 3, 24},    {17, 4, 12},    // 20
    {31, 6, 14},    {32, 5, 13},    {30, 7, 15},    {268, 18, 3},   {269, 19, 2},   // 25
    {18, 17, 6},    {16, 16, 7},    {18, 9, 21},    {16, 8, 20},    {17, 10, 19},   // 30
    {31, 12, 17},   {30, 13, 16},   {32, 11, 18},   {16, 7, 15},    {18, 5, 13},    // 35
    {200, 15, 23},  {208, 14, 22},  {200, 4, 12},   {208, 6, 14},   {205, 5, 13},   // 40
    {203, 7, 15},   {201, 22, 11},  {209, 23, 10},  {28, 12, 17},   {1, 11, 18},    // 45
    {57, 13, 16},   {18, 15, 23},   {16, 14, 22},   {27, 9, 21},    {26, 8, 20},    // 50
    {46, 0, 26},    {33, 10, 19},   {15, 3, 24},    {42, 2, 25},    {42, 2, 25},    // 55
    {15, 10, 19},   {19, 1, 27},    {19, 9, 21},    {33, 8, 20},    {15, 3, 24},    // 60
    {19, 1, 27},    {33, 10, 19},   {33, 10, 19},   {15, 3, 24},    {47, 8, 20},    // 65
    {15, 3, 24},    {29, 2, 25},    {-1, -1, -1},   {-1, -1, -1},   {-1, -1, -1},   // 70
    {-1, -1, -1},   {42, 14, 22},   {57, 13, 16},   {0, 300, 300},  {0, 300, 300},  // 75
    {0, 300, 300},  {59, 22, 11},   {60, 23, 10},   {61, 20, 5},    {62, 21, 4},    // 80
    {2, 5, 13},     {3, 6, 14},     {4, 7, 15},     {5, 4, 12},     {256, 12, 17},  // 85
    {257, 11, 18},  {46, 0, 26},    {15, 10, 19},   {58, 15, 23},   {16, 1, 27},    // 90
    {18, 9, 21},    {1, 2, 25},     {29, 3, 24},    {2, 17, 0},     {3, 19, 2},     // 95
    {4, 16, 1},     {5, 18, 3},     {42, 8, 20},    {17, 4, 12},    {31, 6, 14},    // 100
    {32, 5, 13},    {30, 7, 15},    {57, 13, 16},   {18, 15, 23},   {16, 14, 22},   // 105
    {28, 12, 17},   {1, 11, 18},    {15, 10, 19},   {57, 13, 16},   {17, 4, 12},    // 110
    {30, 7, 15},    {31, 6, 14},    {32, 5, 13},    {46, 0, 26},    {16, 8, 20},    // 115
    {47, 8, 20},    {46, 0, 26},    {46, 0, 26},                                    // 120
};
// clang-format on

namespace {

// Both ends are included: Range(76, 80) gives five ids. A last below first gives an empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> out;
  for (int32_t a = first; a <= last; ++a) out.push_back(a);
  return out;
}

std::vector<int32_t> Concat(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The order shared by the keyboard and the pads up to action 80.
std::vector<int32_t> CommonLoadOrder() {
  // Action 56 is left out because the keyboard and pad lists place it differently. Actions 72 to
  // 75, whose defaults are -1, are in neither list, so the loaders never touch them and they stay
  // at {300, 300}.
  return Concat({Range(0, 31),
                 Range(34, 39),
                 {32, 33},
                 Range(40, 50),
                 {60, 51, 52, 62, 63, 53, 54, 57, 58, 59, 61, 64, 70, 71},
                 Range(65, 68),
                 {55, 69},
                 Range(76, 80)});
}

}  // namespace

// Filled during static initialisation, so static initialisers in other source files cannot count
// on these lists being ready.
const std::vector<int32_t> kKeyboardLoadOrder = Concat({CommonLoadOrder(), Range(81, 89), {56}, Range(90, 122)});
const std::vector<int32_t> kPadLoadOrder =
    Concat({CommonLoadOrder(), {56}, Range(81, 97), {101, 99, 98, 100}, Range(102, 122)});

// Second codes for a few actions, in scan codes like the main table: action 42 is 200 there and 17
// here, so either key works.
const std::vector<AltBinding> kKeyboardAltBindings = {{48, 256}, {49, 257}, {42, 17}, {43, 31}, {44, 32}, {45, 30}};
const std::vector<AltBinding> kXInputAltBindings = {{44, 17},  {45, 16},  {42, 18},  {43, 19},  {105, 17}, {106, 16},
                                                    {103, 18}, {104, 19}, {114, 18}, {115, 16}, {116, 19}, {117, 17}};
// The same actions in the same order as the XInput list, with DirectInput codes.
const std::vector<AltBinding> kDirectInputAltBindings = {{44, 0},  {45, 1},  {42, 3},  {43, 2},  {105, 0}, {106, 1},
                                                         {103, 3}, {104, 2}, {114, 3}, {115, 1}, {116, 2}, {117, 0}};

// The end is exclusive; 270 is the 256 keys plus 14 mouse codes. The code 24 is kept for
// DirectInput but becomes 300 for XInput. An unknown kind leaves end at 0, so each code becomes
// 300.
int32_t CodeInKindSpace(int32_t code, int32_t setKind) {
  int32_t end = 0;
  switch (setKind) {
    case kBindingSetKeyboardMouse: end = 270; break;
    case kBindingSetXInput: end = 24; break;
    case kBindingSetDirectInput: end = 32; break;
    default: break;
  }
  return (code >= 0 && code < end) ? code : kNoCode;
}

}  // namespace input::bindings

using namespace input::bindings;

namespace {

// The default table gives these three actions no pad code (300), so they may stay unbound without
// breaking the required rule.
bool IsActionOptional(int32_t action) { return action >= 78 && action <= 80; }

constexpr uint32_t kKeyboardTextId = 30784;
constexpr uint32_t kXInputTextId = 30785;
constexpr uint32_t kDirectInputAltTextId = 30004094;

}  // namespace

void VBindingInfoMgrWindowsOrbit::Load() {
  file_.Load();  // a file that cannot be read leaves the document empty
  // The keyboard sets go in first and take indexes 0 and 1; index 0 is also what GetBindingSet
  // falls back to.
  LoadKeyboardProfiles();
  LoadPlayerDevices();
}

void VBindingInfoMgrWindowsOrbit::WriteBack(const std::string& section, const std::string& key, int32_t value) {
  const std::string text = std::to_string(value);
  std::string old;
  file_.GetValue(&old, section.c_str(), key.c_str());
  // Equal text leaves unsaved_ alone, so loading an already complete document causes no save. A
  // stored 999 was limited to 300 by the caller, differs here and is replaced.
  if (old == text) return;
  // Values here are codes 0..300: the unsigned setter writes the same text
  // and leaves the save to FlushWriteBacks.
  file_.SetUInt(section.c_str(), key.c_str(), static_cast<uint32_t>(value));
  unsaved_ = true;
}

void VBindingInfoMgrWindowsOrbit::FlushWriteBacks() {
  if (!unsaved_) return;
  // Cleared before the save is tried: a failed write is logged once and not repeated until another
  // value changes.
  unsaved_ = false;
  // Only a document in mode 0 is written out; in other modes the changes stay in memory.
  if (file_.mode() == 0 && !file_.Save()) {
    std::string path;
    LogPrintf("key bindings: could not write %s\n", file_.GetPath(&path)->c_str());
  }
}

void VBindingInfoMgrWindowsOrbit::LoadKeyboardBinding(VBindingInfo& set, int32_t action, int32_t defaultCode,
                                                      int32_t defaultModifier, bool required) {
  const std::string key = ActionName(action);
  const std::string modKey = key + "_mod";
  int32_t code = 0;
  int32_t modifier = 0;
  file_.GetInt(set.name.c_str(), key.c_str(), &code, defaultCode);
  file_.GetInt(set.name.c_str(), modKey.c_str(), &modifier, defaultModifier);
  // The limit is applied before the conversion because its ranges are those of the document's scan
  // codes, not of virtual keys.
  code = CodeInKindSpace(code, kBindingSetKeyboardMouse);
  modifier = CodeInKindSpace(modifier, kBindingSetKeyboardMouse);
  const size_t a = static_cast<size_t>(action);
  // The live pair and the edited copy start out equal, so an edit begins from what is in force.
  set.bindings[a] = set.edited[a] = {ScanCodeToVirtualKey(code), ScanCodeToVirtualKey(modifier)};
  set.defaults[a] = {ScanCodeToVirtualKey(defaultCode), ScanCodeToVirtualKey(defaultModifier)};
  set.required.set(a, required);
  // Writes the scan code and not the converted key; storing the virtual key would make the next
  // load convert it a second time.
  WriteBack(set.name, key, code);
  WriteBack(set.name, modKey, modifier);
}

// Pad codes need no conversion and have no modifier. The set's kind and name must be filled in
// first: the kind picks the code range and the name is the section read and written.
void VBindingInfoMgrWindowsOrbit::LoadPadBinding(VBindingInfo& set, int32_t action, int32_t defaultCode,
                                                 bool required) {
  const std::string key = ActionName(action);
  int32_t code = 0;
  file_.GetInt(set.name.c_str(), key.c_str(), &code, defaultCode);
  code = CodeInKindSpace(code, set.kind);
  const size_t a = static_cast<size_t>(action);
  set.bindings[a] = set.edited[a] = {code, kNoCode};
  set.defaults[a] = {defaultCode, kNoCode};
  set.required.set(a, required);
  WriteBack(set.name, key, code);
}

void VBindingInfoMgrWindowsOrbit::LoadKeyboardProfiles() {
  VBindingInfo set(kBindingSetKeyboardMouse, kKeyboardTextId);
  set.displayName = "Keyboard & Mouse";
  set.name = "KEYBOARD_AND_MOUSE";
  for (int32_t a : kKeyboardLoadOrder)
    LoadKeyboardBinding(set, a, kProfileDefaults[a].keyboard, kNoCode, !IsActionOptional(a));
  // Actions 16 and 17 have the same default on each device (57 on the keyboard), so without this
  // pair the defaults themselves would count as a conflict.
  set.shareable.push_back({16, 17});
  AddBindingSet(set);

  VBindingInfo alt(kBindingSetKeyboardMouse, kKeyboardTextId);
  alt.displayName = "Keyboard & Mouse Alt";
  alt.name = "KEYBOARD_AND_MOUSE_ALT";
  // Only these few actions get a code; the others stay at 300 in the alternative set. Confirm
  // alone is not required here.
  for (const AltBinding& b : kKeyboardAltBindings)
    LoadKeyboardBinding(alt, b.action, b.code, kNoCode, b.action != ACTION_Confirm);
  AddBindingSet(alt);
  FlushWriteBacks();
}

void VBindingInfoMgrWindowsOrbit::LoadXInputProfiles() {
  for (int32_t n = 1; n <= 4; ++n) {
    const std::string number = std::to_string(n);
    // A player's set that already exists is reloaded in place instead of being added again under
    // the same name.
    VBindingInfo* set = FindBindingSet("XINPUT_" + number);
    if (!set) {
      VBindingInfo fresh(kBindingSetXInput, kXInputTextId);
      fresh.displayName = "Xbox Controller " + number;
      // The name doubles as the document section, so each player has separate bindings.
      fresh.name = "XINPUT_" + number;
      set = AddBindingSet(fresh);
    }
    for (int32_t a : kPadLoadOrder) LoadPadBinding(*set, a, kProfileDefaults[a].xinput, !IsActionOptional(a));
    set->shareable.push_back({16, 17});

    VBindingInfo alt(kBindingSetXInput, kXInputTextId);
    alt.displayName = "XInput_Alt";
    alt.name = "XINPUT_ALT_" + number;
    for (const AltBinding& b : kXInputAltBindings) LoadPadBinding(alt, b.action, b.code, true);
    // Adding the alternative set inside the loop puts it right after its player's main set:
    // XINPUT_1, XINPUT_ALT_1, XINPUT_2 and so on.
    AddBindingSet(alt);  // `set` is not used after this
  }
  // One flush after the loop covers all four players.
  FlushWriteBacks();
}

void VBindingInfoMgrWindowsOrbit::LoadDirectInputProfiles(const std::string& instance, const std::string& product,
                                                          const std::string& productName) {
  VBindingInfo* set = FindBindingSet(instance);
  if (!set) {
    // With a text id of 0 the product name given by the caller is what gets shown.
    VBindingInfo fresh(kBindingSetDirectInput, 0);
    fresh.displayName = productName;
    // The instance id is the set's name, and the DirectInput cast helper finds the set by that
    // same id; naming it otherwise would make Cast return false.
    fresh.name = instance;
    fresh.productId = product;
    set = AddBindingSet(fresh);
  }
  for (int32_t a : kPadLoadOrder) LoadPadBinding(*set, a, kProfileDefaults[a].directInput, true);

  VBindingInfo alt(kBindingSetDirectInput, kDirectInputAltTextId);
  alt.displayName = "DInput_Alt";
  // The name is the same for every pad, so they all share one section: a second pad reads the
  // codes stored for the first.
  alt.name = "DINPUT_ALT";
  for (const AltBinding& b : kDirectInputAltBindings) LoadPadBinding(alt, b.action, b.code, true);
  // Must come before AddBindingSet, after which `set` is no longer used, as in LoadXInputProfiles.
  set->shareable.push_back({16, 17});
  AddBindingSet(alt);
  FlushWriteBacks();
}
