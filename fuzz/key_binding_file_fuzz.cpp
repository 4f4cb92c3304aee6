// Fuzzes the key-binding file reader. Input: ini text read as the file's
// document, then the keyboard profiles, the player slots, the XInput
// profiles (a pad connected) and two DirectInput take-ups, a few queries and
// a save. Afterwards every binding code and every player slot lies in range.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/config.h"
#include "fuzz/fuzz_check.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/fake_device_test_util.h"

using input::bindings::kActionCount;
using input::bindings::kBindingSetDirectInput;
using input::bindings::kBindingSetKeyboardMouse;
using input::bindings::kBindingSetXInput;
using input::devices::BindingPair;
using input::devices::kNoCode;

namespace {

bool InSpace(int32_t code, int32_t kind) {
  if (code == kNoCode) return true;
  switch (kind) {
    case kBindingSetKeyboardMouse: return code >= 0 && code < 270;
    case kBindingSetXInput: return code >= 0 && code < 24;
    case kBindingSetDirectInput: return code >= 0 && code < 32;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto devices = input::devices::testing::InstallFakeDevices();
  devices.xinput[1]->connected = 1;
  devices.directInput[0]->instanceId = "{6F1D2B60-D5A0-11CF-BFC7-444553540000}";

  ConfigFile doc(13, 1);  // in memory: nothing reaches the disk
  doc.set_text(std::string(reinterpret_cast<const char*>(data), size));
  doc.CheckVersion();
  VBindingInfoMgrWindowsOrbit mgr(doc);
  mgr.Load();
  mgr.AssignBindingSets();
  mgr.LoadDirectInputProfiles("{6F1D2B60-D5A0-11CF-BFC7-444553540000}", "{05C4054C-0000-0000-0000-504944564944}",
                              "Pad");
  mgr.LoadDirectInputProfiles("{B}", "{P}", "Other pad");

  CHECK(mgr.GetBindingSetCount() == 2 + 8 + 4);
  for (int32_t i = 0; i < mgr.GetBindingSetCount(); ++i) {
    const VBindingInfo& set = *mgr.GetBindingSet(i);
    for (int32_t a = 0; a < kActionCount; ++a) {
      const BindingPair p = set.bindings[static_cast<size_t>(a)];
      CHECK(InSpace(p.code, set.kind));
      CHECK(set.kind == kBindingSetKeyboardMouse ? InSpace(p.modifier, set.kind) : p.modifier == kNoCode);
      CHECK(set.edited[static_cast<size_t>(a)] == p);
    }
  }
  CHECK(mgr.PlayerDevices().size() == 4);
  for (int32_t device : mgr.PlayerDevices()) CHECK((device >= 0 && device < 10) || device == INT_MAX);

  devices.keyboard->Press(0x57);
  devices.keyboard->Poll();
  for (int32_t a = 0; a < kActionCount; ++a) {
    mgr.IsHeld(a, INT_MAX);
    mgr.GetAnalog(a, 3);
    mgr.IsPressed(a, 6);
  }
  for (int32_t slot = 0; slot < 4; ++slot) mgr.ListConnectedDevices(slot);
  mgr.CompactPlayerDevices();
  mgr.SaveBindings();
  doc.SaveToText();
  SetInputManager(nullptr);
  return 0;
}
