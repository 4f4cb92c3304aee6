/*
 * Drives the window procedure, the after-message step and the endpoint watcher directly, without a
 * real window or message loop. Tests send a message, call AfterMessage where the loop would, and
 * then read the shared state: system flags, display settings, the sound library's output and the
 * input manager. That state is global and outlives a test, so the fixture resets part of it and
 * some tests set or compare the rest themselves.
 */
#include "app/winmain.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "input/input.h"
#include "input/input_manager_windows.h"
#include "platform/input/input_system.h"
#include "platform/steam/steam_api.h"
#include "sound/game/game_sound.h"
#include "sound/library/sound_library.h"

namespace {

using namespace platform::window;

class WindowProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSystemFlags();
    InitInput();
    // The sound library stays initialised from one test to the next, so only the first one to run
    // starts it.
    if (!woSoundIsInitialised()) woSoundInitNoWindow(nullptr, 0);
    gSkipNextSize = gInSizeMove = 0;
    SetDisplayModeChanged(false);
    GetDisplaySettings().windowMode = 0;
  }
  LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return WindowProc(nullptr, m, w, l); }
  void Flags(bool paused, bool byFocus) {
    EXPECT_EQ(GetSystemFlag(kFlagPaused), paused);
    EXPECT_EQ(GetSystemFlag(kFlagPausedByFocus), byFocus);
  }
};

TEST_F(WindowProcTest, AltEnterCyclesWindowModes) {
  const LPARAM alt = 1ll << 29;
  EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_RETURN, alt), 0);
  EXPECT_EQ(GetDisplaySettings().windowMode, 1);
  // Entering mode 1 leaves the flag alone; only the return to 0 raises it.
  EXPECT_FALSE(IsDisplayModeChanged());
  Send(WM_SYSKEYDOWN, VK_RETURN, alt);
  EXPECT_EQ(GetDisplaySettings().windowMode, 0);
  EXPECT_TRUE(IsDisplayModeChanged());
  SetDisplayModeChanged(false);
  GetDisplaySettings().windowMode = 2;
  Send(WM_SYSKEYDOWN, VK_RETURN, alt);
  EXPECT_EQ(GetDisplaySettings().windowMode, 0);
  EXPECT_TRUE(IsDisplayModeChanged());
  Send(WM_SYSKEYDOWN, VK_RETURN, 0);  // Enter without Alt
  EXPECT_EQ(GetDisplaySettings().windowMode, 0);

  // A pending full-screen request of the device is withdrawn.
  GfxInit(nullptr);
  ASSERT_NE(GfxGetDevice(), nullptr);
  GfxGetDevice()->SetFullscreenRequest(1);
  // Bit 0 works inverted: clear while a request waits, set when there is none.
  EXPECT_EQ(GfxGetDevice()->fullscreenRequest.load() & 1, 0);
  Send(WM_SYSKEYDOWN, VK_RETURN, alt);
  EXPECT_EQ(GfxGetDevice()->fullscreenRequest.load() & 1, 1);  // withdrawn
}

TEST_F(WindowProcTest, FocusLossPausesAndRegainingFocusResumes) {
  Send(WM_ACTIVATE, WA_INACTIVE);
  Flags(true, true);
  Send(WM_ACTIVATE, WA_ACTIVE);
  Flags(false, false);

  // Paused by a menu before: focus loss does not take the pause over.
  SetSystemFlag(kFlagPaused, 1);
  Send(WM_ACTIVATEAPP, WA_INACTIVE);
  // Paused without the focus mark, so the activation below finds nothing of its own to lift.
  Flags(true, false);
  Send(WM_ACTIVATEAPP, WA_CLICKACTIVE);
  Flags(true, false);
  SetSystemFlag(kFlagPaused, 0);

  // A modal window keeps the pause but the focus mark goes.
  Send(WM_ACTIVATE, WA_INACTIVE);
  SetSystemFlag(kFlagModalWindow, 1);
  Send(WM_ACTIVATE, WA_ACTIVE);
  // With the mark gone no activation would end this pause, so the test clears it by hand.
  Flags(true, false);
  SetSystemFlag(kFlagModalWindow, 0);
  SetSystemFlag(kFlagPaused, 0);

  // No automatic resume while flag 3 is set.
  Send(WM_ACTIVATE, WA_INACTIVE);
  SetSystemFlag(kFlagNoAutoResume, 1);
  Send(WM_ACTIVATE, WA_ACTIVE);
  Flags(true, true);
}

TEST_F(WindowProcTest, OverlayPausesThroughTheMessageLoop) {
  auto overlay = [](uint8_t shown) {
    // Raising only queues the record; SteamAPI_RunCallbacks delivers it to the input layer, and
    // AfterMessage then takes the change.
    const GameOverlayActivated_t record{shown};
    platform::steam::RaiseSteamCallback(GameOverlayActivated_t::k_iCallback, &record, sizeof record);
    SteamAPI_RunCallbacks();
  };
  overlay(1);
  AfterMessage();
  Flags(true, true);
  AfterMessage();  // latch set again: nothing new
  Flags(true, true);
  overlay(0);
  AfterMessage();
  Flags(false, false);
}

TEST_F(WindowProcTest, MinimiseSuspendsSoundAndSkipsTheNextSize) {
  Send(WM_SIZE, SIZE_MINIMIZED);
  EXPECT_EQ(gMinimised, 1);
  EXPECT_TRUE(woSoundIsOutputSuspended());
  // 3 is none of the minimised, maximised and restored values, so it reaches the branches that
  // test the skip and the size-move state.
  Send(WM_SIZE, 3);  // the size message after a minimise is ignored once
  EXPECT_FALSE(IsDisplayModeChanged());
  Send(WM_SIZE, 3);
  EXPECT_TRUE(IsDisplayModeChanged());
  SetDisplayModeChanged(false);
  gInSizeMove = 0;
  Send(WM_ENTERSIZEMOVE);
  // Sizes during a drag are passed over while gInSizeMove is set.
  Send(WM_SIZE, 3);
  EXPECT_FALSE(IsDisplayModeChanged());
  Send(WM_EXITSIZEMOVE);
  Send(WM_SIZE, SIZE_RESTORED);
  EXPECT_EQ(gMinimised, 0);
  EXPECT_FALSE(woSoundIsOutputSuspended());
}

TEST_F(WindowProcTest, WheelAccumulatorsAndDeviceChanges) {
  // The fixture doesn't reset the accumulators.
  gWheelDownAccum = gWheelUpAccum = 0;
  // The delta is the signed high word. Going through uint16_t keeps the sign from spreading
  // upwards: -120 becomes 0xFF88, then 0xFF880000.
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16);
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-240)) << 16);
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16);
  Send(WM_MOUSEWHEEL, 0);
  // Two downward messages of step 8 give 16 although their deltas differ; the zero delta adds to
  // neither side.
  EXPECT_EQ(gWheelDownAccum, 16);
  EXPECT_EQ(gWheelUpAccum, 8);

  // Only a device-interface arrival or removal is news for the input layer.
  auto* input = dynamic_cast<VInputMgrWindows*>(GetInputManager());
  ASSERT_NE(input, nullptr);
  input->deviceChangePending = 0;
  Send(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED);
  EXPECT_EQ(input->deviceChangePending.load(), 0);
  const platform::input::DEV_BROADCAST_HDR hdr{12, platform::input::DBT_DEVTYP_DEVICEINTERFACE, 0};
  Send(WM_DEVICECHANGE, platform::input::DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&hdr));
  EXPECT_EQ(input->deviceChangePending.load(), 1);

  MINMAXINFO mmi{};
  Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  EXPECT_EQ(mmi.ptMinTrackSize.x, 320);
  EXPECT_EQ(mmi.ptMinTrackSize.y, 180);
}

TEST_F(WindowProcTest, EndpointWatcherReattachesSoundOnTheNextMessage) {
  CMMNotificationClient& c = gNotificationClient;
  void* out = nullptr;
  EXPECT_EQ(c.QueryInterface(IID_IMMNotificationClient, &out), S_OK);
  EXPECT_EQ(out, &c);
  // Gives back the reference QueryInterface added, so the global's count is 1 again.
  c.Release();
  EXPECT_EQ(c.QueryInterface(GUID{1, 2, 3, {4}}, &out), E_NOINTERFACE);

  // Other tests may have attached already, so the counts are compared with this starting value.
  int attached = GetSoundOutputAttachCount();
  // An input device, or an output role other than the console one, leaves the latch set.
  c.OnDefaultDeviceChanged(eCapture, eConsole, nullptr);
  c.OnDefaultDeviceChanged(eRender, eMultimedia, nullptr);
  AfterMessage();
  EXPECT_EQ(GetSoundOutputAttachCount(), attached);

  c.OnDefaultDeviceChanged(eRender, eConsole, nullptr);
  AfterMessage();
  EXPECT_EQ(GetSoundOutputAttachCount(), attached + 1);
  // The previous call set the latch again, so one change attaches once.
  AfterMessage();
  EXPECT_EQ(GetSoundOutputAttachCount(), attached + 1);

  PROPERTYKEY other{GUID{0x12345678, 0, 0, {0}}, 0};
  c.OnPropertyValueChanged(nullptr, other);
  AfterMessage();
  EXPECT_EQ(GetSoundOutputAttachCount(), attached + 1);
  // The watcher compares just the first 32 bits of the id.
  PROPERTYKEY format{GUID{0xF19F064D, 0x082C, 0x4E27, {0xBC, 0x73, 0x68, 0x82, 0xA1, 0xBB, 0x8E, 0x4C}}, 0};
  c.OnPropertyValueChanged(nullptr, format);
  // Suspended inside the callback itself, before AfterMessage attaches anew.
  EXPECT_TRUE(woSoundIsOutputSuspended());
  AfterMessage();
  EXPECT_EQ(GetSoundOutputAttachCount(), attached + 2);
}

}  // namespace
