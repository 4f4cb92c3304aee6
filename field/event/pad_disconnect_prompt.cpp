/*
 * Runs a small state machine, one step per call: idle watches a device, the next call opens a
 * modal window, and later calls wait for Confirm and then return to idle. gState picks the step,
 * and gWasPaused carries the earlier pause state through to the resume. The window manager owns
 * the window and gWindow only points at it, so the pointer is checked with Exists before it is
 * used.
 */
#include "field/event/pad_disconnect_prompt.h"

#include <memory>
#include <utility>

#include "engine/frame.h"
#include "engine/sysflag.h"
#include "gfx/render/render_system.h"
#include "input/bindings/action_table.h"
#include "input/bindings/binding_manager.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/input_manager.h"
#include "input/input.h"
#include "ui/text/string_dic.h"
#include "ui/window/window_factory.h"
#include "ui/window/window_manager.h"

namespace {

constexpr int kFlagKeyConfig = 36;
constexpr int kInfoWindowKind = 2;
constexpr int kWindowSettingFocus = 3;

int32_t gState = -1;
bool gWasPaused = false;
CWindowBase* gWindow = nullptr;

// Player 1's device, or the menu input device while the key configuration
// is being edited.
int32_t WatchedDevice() {
  if (GetSystemFlag(kFlagKeyConfig)) return CSysInput::GetInstance().GetUiInputDevice();
  return GetPlayerDeviceIndex(0);
}

void WatchDevice() {
  VInputMgr* manager = GetInputManager();
  if (manager == nullptr) return;
  int32_t device = WatchedDevice();
  // The active-device index is a placeholder, so it is turned into a real index before the lookup.
  if (device == input::devices::kActiveDeviceIndex) device = manager->GetActiveDeviceIndex();
  // An index outside the device list names no controller that could go.
  const VInputDeviceBase* d = manager->GetDevice(device);
  if (d == nullptr || d->connected) return;
  // The old pause state must be read before the flag is raised, or the resume would always find
  // the game paused.
  gWasPaused = GetSystemFlag(kFlagPaused);
  SetSystemFlag(kFlagPaused, 1);
  gState = 0;
}

void OpenPrompt() {
  CWindowManager& windows = GetWindowManager();
  if (gWindow == nullptr || !windows.Exists(gWindow)) {
    const int saved = windows.GetSetting(kWindowSettingFocus);
    // The setting is 0 only while the window is created, and the saved value goes back before the
    // window is entered.
    windows.SetSetting(kWindowSettingFocus, 0);
    SetSystemFlag(kFlagModalWindow, 1);
    if (GetSystemFlag(kFlagMovie)) RenderSystem::Get().PauseMovie();
    std::unique_ptr<CWindowBase> window =
        CreateSystemWindow(kInfoWindowKind, 0, GetTextById(kPadDisconnectTextId), nullptr, nullptr);
    windows.SetSetting(kWindowSettingFocus, saved);
    // The raw pointer is taken first because the move below gives up ownership.
    gWindow = window.get();
    if (window == nullptr || !windows.EntryModal(std::move(window), kPadDisconnectWindowId)) gWindow = nullptr;
  }
  // The wait starts even when no window could be made, so a Confirm press still ends the pause.
  gState = 1;
}

void WaitForResume() {
  VBindingInfoMgr* bindings = GetBindingManager();
  VInputMgr* manager = GetInputManager();
  if (bindings == nullptr || manager == nullptr) return;
  // A press makes its device the active one.
  if (!bindings->IsPressed(ACTION_Confirm, input::devices::kActiveDeviceIndex)) return;
  int32_t device = manager->GetActiveDeviceIndex();
  // Index 0 is replaced by 1, so a press there assigns device 1.
  if (device <= 0) device = 1;
  if (auto* players = dynamic_cast<VBindingInfoMgrWindowsOrbit*>(bindings)) players->SetPrimaryDevice(device);
  CSysInput::GetInstance().SetUiInputDevice(device);
  bindings->ConsumePressed(ACTION_Confirm, input::devices::kActiveDeviceIndex);
  if (!GetSystemFlag(kFlagNoAutoResume) && !gWasPaused) SetSystemFlag(kFlagPaused, 0);
  SetSystemFlag(kFlagModalWindow, 0);
  CWindowManager& windows = GetWindowManager();
  if (gWindow != nullptr && windows.Exists(gWindow)) windows.RemoveModal(gWindow);
  gWindow = nullptr;
  gState = -1;
}

}  // namespace

void TaskPadDisconnectPrompt() {
  if (GetSystemFlag(kFlagPausedByFocus) || GetSystemFlag(kFlagMapLoading) || IsLoadingIndicatorVisible(false)) return;
  switch (gState) {
    case -1: WatchDevice(); break;
    case 0: OpenPrompt(); break;
    default: WaitForResume(); break;
  }
}

int32_t GetPadDisconnectState() { return gState; }
CWindowBase* GetPadDisconnectWindow() {
  return gWindow != nullptr && GetWindowManager().Exists(gWindow) ? gWindow : nullptr;
}

void ResetPadDisconnectPrompt() {
  gState = -1;
  gWasPaused = false;
  gWindow = nullptr;
}
