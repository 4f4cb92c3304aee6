/*
 * Keeps the game's device list in step with what is plugged in and tracks whether input may be
 * read. The window and overlay callbacks just store flags and a countdown, which later updates act
 * on. In an update the derived class rescans the controllers and reassigns the binding sets first,
 * then the base class refreshes the focus flag and runs VInputMgr's update. A scan matches
 * controllers by instance GUID, fills free DirectInput slots and marks the bindings dirty, so one
 * reassignment covers several changes. Init starts the joystick layer before the devices are
 * built, and Term ends the devices before that layer.
 */
#include "input/input_manager_windows.h"

#include "input/bindings/binding_manager.h"
#include "input/bindings/cast_helpers.h"
#include "input/devices/direct_input_pad.h"
#include "input/devices/keyboard.h"
#include "input/devices/mouse.h"
#include "input/devices/xinput_pad.h"
#include "platform/input/input_system.h"

namespace pi = platform::input;
using namespace input::devices;

namespace {
constexpr int32_t kOverlayDelay = 3;

// lParam carries a pointer to the broadcast header. A null one, or a broadcast about something
// else such as a volume, is refused so that it causes no controller scan.
bool IsInterfaceBroadcast(int64_t lParam) {
  const auto* hdr = reinterpret_cast<const pi::DEV_BROADCAST_HDR*>(lParam);
  return hdr && hdr->dbch_devicetype == pi::DBT_DEVTYP_DEVICEINTERFACE;
}
}  // namespace

VInputMgrWindows::VInputMgrWindows(HWND window) : window(window) {
  SteamAPI_RegisterCallback(&overlayCallback_, GameOverlayActivated_t::k_iCallback);
  if (VBindingInfoMgr* bindings = GetBindingManager()) {
    // The lambda keeps this pointer, so the binding manager has to exist before the input manager
    // and stay alive while the callback can run. Without one the callback stays empty, which
    // OpenDirectInputDevice tests for.
    onDirectInputDevice = [bindings](const std::string& instance, const std::string& product, const std::string& name) {
      bindings->LoadDirectInputProfiles(instance, product, name);
    };
  }
}

VInputMgrWindows::~VInputMgrWindows() { SteamAPI_UnregisterCallback(&overlayCallback_); }

void VInputMgrWindows::OverlayCallback::Run(void* param) {
  if (param) owner_->OnOverlayChanged(static_cast<const GameOverlayActivated_t*>(param)->m_bActive != 0);
}

void VInputMgrWindows::OnOverlayChanged(bool active) {
  overlayCountdown = kOverlayDelay;
  overlayActive_.store(active);
  overlayChangeSeen.store(0);
}

void VInputMgrWindows::OnDeviceRemoval(uint64_t wParam, int64_t lParam) {
  if (wParam == pi::DBT_DEVICEREMOVECOMPLETE && IsInterfaceBroadcast(lParam)) deviceChangePending.store(1);
}

void VInputMgrWindows::OnDeviceArrival(uint64_t wParam, int64_t lParam) {
  if (wParam == pi::DBT_DEVICEARRIVAL && IsInterfaceBroadcast(lParam)) deviceChangePending.store(1);
}

void VInputMgrWindows::Init() {
  pi::Start();
  directInput = true;
}

void VInputMgrWindows::Term() {
  if (!directInput) return;
  pi::RegisterDeviceNotification(nullptr);
  pi::Stop();
  directInput = false;
}

void VInputMgrWindows::Update(int32_t mode) {
  if (overlayCountdown > 0) {
    // From 3, two updates just count down and the third finds 1. The mask takes the overlay's
    // state at that moment, so an overlay opened and closed again within the countdown ends
    // unmasked; each change restarts the count.
    if (overlayCountdown == 1) {
      if (VBindingInfoMgr* bindings = GetBindingManager()) bindings->SetAllActionsMasked(IsOverlayActive());
    }
    --overlayCountdown;
  }
  // CanReadInput depends on this flag, so it is refreshed before the base update runs.
  windowActive_.store(pi::GetForegroundWindow() == window);
  VInputMgr::Update(mode);
}

bool VInputMgrWindows::IsDirectInputAttached(const std::string& instanceGuid) const {
  for (int32_t i = 0; i < GetDeviceCount(); ++i) {
    auto* pad = dynamic_cast<VDirectInputPad*>(GetDevice(i));
    // A pad can still be open after its controller has gone, so a matching id alone is not enough.
    if (pad && pad->IsOpen() && pad->instanceId == instanceGuid && pi::JoystickIsAttached(pad->device)) return true;
  }
  return false;
}

// The result indexes the whole device list, not just the DirectInput pads: with the list that
// VInputMgrWindowsOrbit::Init builds it lies between 6 and 9.
int32_t VInputMgrWindows::FindFreeDirectInputSlot() const {
  for (int32_t i = 0; i < GetDeviceCount(); ++i) {
    VInputDeviceBase* d = GetDevice(i);
    if (d->kind != kInputDeviceDirectInputPad) continue;
    auto* pad = dynamic_cast<VDirectInputPad*>(d);
    if (pad && !pad->IsOpen()) return i;
  }
  return -1;
}

void VInputMgrWindows::OpenDirectInputDevice(const std::string& instanceGuid, const std::string& productGuid,
                                             const std::string& name, int32_t index) {
  VInputDeviceBase* d = GetDevice(index);
  if (!d || d->kind != kInputDeviceDirectInputPad) return;
  auto* pad = dynamic_cast<VDirectInputPad*>(d);
  if (!pad) return;
  pad->instanceId = instanceGuid;
  pad->productId = productGuid;
  pad->Attach(this, instanceGuid);
  if (onDirectInputDevice) onDirectInputDevice(instanceGuid, productGuid, name);
}

void VInputMgrWindows::EnumerateDirectInput() {
  if (!directInput) return;
  VBindingInfoMgr* bindings = GetBindingManager();
  // Controllers with force feedback take the free slots first.
  for (bool forceFeedbackOnly : {true, false}) {
    for (const pi::JoystickInfo& info : pi::EnumJoysticks(forceFeedbackOnly)) {
      // XInput controllers are served by the VXInputPad devices; taking them here as well would
      // make one controller appear twice.
      if (pi::IsXInputDevice(info.productGuid)) continue;
      // The second pass is not limited to force feedback, so it can list a controller that the
      // first pass opened. This check keeps it from taking another slot.
      if (IsDirectInputAttached(info.instanceGuid)) continue;
      const int32_t slot = FindFreeDirectInputSlot();
      if (slot < 0) continue;
      OpenDirectInputDevice(info.instanceGuid, info.productGuid, info.name, slot);
      if (bindings) bindings->OnDeviceConnected(kInputDeviceDirectInputPad, slot);
      MarkBindingsDirty();
    }
  }
}

void VInputMgrWindows::RemoveLostDirectInputDevices() {
  VBindingInfoMgr* bindings = GetBindingManager();
  for (int32_t i = 0; i < GetDeviceCount(); ++i) {
    auto* pad = dynamic_cast<VDirectInputPad*>(GetDevice(i));
    if (!pad || !pad->IsOpen() || pi::JoystickIsAttached(pad->device)) continue;
    pad->DropLostDevice();
    if (bindings) bindings->OnDeviceDisconnected(kInputDeviceDirectInputPad, i);
    MarkBindingsDirty();
  }
}

void VInputMgrWindowsOrbit::Init() {
  VInputMgrWindows::Init();
  pi::RegisterDeviceNotification(window);
  auto castMgr = std::make_unique<VInputCastHelperMgrWindowsOrbit>();
  castMgr->Setup();
  SetCastHelperManager(std::move(castMgr));
  // castMgr is empty after the move, so the pointer for the helpers is fetched back from its new
  // owner.
  VInputCastHelperMgrWindowsOrbit* cast = GetCastHelperManager();
  auto add = [&](std::unique_ptr<VInputDeviceBase> device) {
    VInputDeviceBase* d = AddDevice(std::move(device));
    d->States().SetCastHelper(input::bindings::MakeCastHelper(*d, cast));
  };
  // The order of these calls fixes the device indices: mouse 0, keyboard 1, XInput users 2 to 5,
  // DirectInput slots 6 to 9.
  add(std::make_unique<VMouseWindows>(kInputDeviceMouse));
  add(std::make_unique<VKeyboard>(kInputDeviceKeyboard));
  for (int32_t u = 0; u < 4; ++u) add(std::make_unique<VXInputPad>(kInputDeviceXInputPad, u));
  for (int32_t s = 0; s < 4; ++s) add(std::make_unique<VDirectInputPad>(kInputDeviceDirectInputPad));
  SetActiveKind(kInputDeviceKeyboard);
  for (int32_t i = 0; i < GetDeviceCount(); ++i) GetDevice(i)->Init();
  SetCastRange(0, input::bindings::kActionCount);
  EnumerateDirectInput();
  for (int32_t i = 0; i < GetDeviceCount(); ++i) {
    if (auto* pad = dynamic_cast<VXInputPad*>(GetDevice(i))) pad->CheckConnection();
  }
  MarkBindingsDirty();
}

void VInputMgrWindowsOrbit::Term() {
  for (int32_t i = 0; i < GetDeviceCount(); ++i) GetDevice(i)->Term();
  VInputMgrWindows::Term();
}

void VInputMgrWindowsOrbit::Update(int32_t mode) {
  if (VInputCastHelperMgrWindowsOrbit* cast = GetCastHelperManager()) cast->ClearValues();
  // The flag is cleared before the scan, so a notice that comes in during the scan is kept for the
  // next update.
  if (deviceChangePending.exchange(0)) {
    EnumerateDirectInput();
    RemoveLostDirectInputDevices();
  }
  // Tested after the scan, so devices found or lost above get their binding sets in this same
  // update.
  if (TakeBindingsDirty()) {
    if (VBindingInfoMgr* bindings = GetBindingManager()) bindings->AssignBindingSets();
  }
  VInputMgrWindows::Update(mode);
}

void VInputMgrWindowsOrbit::NotifyConnection(int32_t kind, int32_t index, bool connected) {
  if (VBindingInfoMgr* bindings = GetBindingManager()) {
    if (connected) {
      bindings->OnDeviceConnected(kind, index);
    } else {
      bindings->OnDeviceDisconnected(kind, index);
    }
  }
  MarkBindingsDirty();
}
