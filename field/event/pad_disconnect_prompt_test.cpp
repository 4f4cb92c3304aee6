// The pad-disconnect prompt frame by frame over the game's device list:
// player 1's pad goes away, the game pauses, the prompt opens modally, and
// the device that presses Confirm becomes player 1's; the pause before the
// prompt and flag 3 keep the game paused; nothing happens while the window
// lacks focus, a map loads or the loading indicator shows.
#include "field/event/pad_disconnect_prompt.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/config.h"
#include "engine/frame.h"
#include "engine/sysflag.h"
#include "input/bindings/action_table.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/fake_device_test_util.h"
#include "input/input.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_test_util.h"

namespace {

namespace dt = input::devices::testing;

constexpr int32_t kKeyboard = 1, kPadOne = 2, kPadTwo = 3;

struct Press {
  int32_t action = -1, device = -1;
  int consumed = 0;
};
Press gPress;

// The game's binding manager with its four player slots; a press is the
// test's, answered for the device that is active.
class PromptBindings : public VBindingInfoMgrWindowsOrbit {
 public:
  using VBindingInfoMgrWindowsOrbit::VBindingInfoMgrWindowsOrbit;
  void Load() override { LoadPlayerDevices(); }
  bool IsPressed(int32_t action, int32_t device) override {
    if (device == INT_MAX) device = GetInputManager()->GetActiveDeviceIndex();
    return action == gPress.action && device == gPress.device;
  }
  void ConsumePressed(int32_t action, int32_t) override {
    if (action == gPress.action) {
      gPress.action = -1;
      ++gPress.consumed;
    }
  }
};

class PadDisconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSystemFlags();
    ResetLoadingIndicator();
    ResetPadDisconnectPrompt();
    devices_ = dt::InstallFakeDevices();
    auto bindings = std::make_unique<PromptBindings>(doc_);
    bindings->Load();
    players_ = bindings.get();
    SetBindingManager(std::move(bindings));
    CSysInput::GetInstance() = CSysInput{};
    gPress = Press{};
    // Player 1 plays on the first pad; a second one is plugged in too.
    devices_.xinput[0]->connected = 1;
    devices_.xinput[1]->connected = 1;
    players_->SetPlayerDevice(0, kPadOne);
    players_->SetPlayerDevice(1, kPadTwo);
    devices_.manager->SetActiveDevice(kPadOne);
  }
  void TearDown() override {
    ResetPadDisconnectPrompt();
    SetBindingManager(nullptr);
    SetInputManager(nullptr);
    ResetSystemFlags();
  }
  // Player 1's pad unplugged, then one frame each for the pause and the
  // prompt.
  void Disconnect() {
    devices_.xinput[0]->connected = 0;
    TaskPadDisconnectPrompt();
    EXPECT_EQ(GetPadDisconnectState(), 0);
    EXPECT_TRUE(GetSystemFlag(kFlagPaused));
    TaskPadDisconnectPrompt();
    EXPECT_EQ(GetPadDisconnectState(), 1);
  }
  void PressConfirm(int32_t device) {
    devices_.manager->SetActiveDevice(device);
    gPress.action = ACTION_Confirm;
    gPress.device = device;
  }

  window_test::ManagerGuard windows_;
  ConfigFile doc_{13, 1};
  dt::FakeDevices devices_{};
  PromptBindings* players_ = nullptr;
};

TEST_F(PadDisconnectTest, ConnectedPadShowsNothing) {
  for (int i = 0; i < 3; ++i) TaskPadDisconnectPrompt();
  EXPECT_EQ(GetPadDisconnectState(), -1);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
}

TEST_F(PadDisconnectTest, PromptOpensModallyAndWaitsForAPress) {
  GetWindowManager().SetSetting(3, 1);
  Disconnect();
  CWindowBase* prompt = GetPadDisconnectWindow();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(GetWindowManager().GetWindowById(kPadDisconnectWindowId), prompt);
  EXPECT_TRUE(GetSystemFlag(kFlagModalWindow));
  EXPECT_EQ(GetWindowManager().GetSetting(3), 1) << "the focus setting is given back";
  // Frames without the press, and a press of another action, change nothing.
  TaskPadDisconnectPrompt();
  gPress = Press{ACTION_Cancel, kPadTwo, 0};
  devices_.manager->SetActiveDevice(kPadTwo);
  TaskPadDisconnectPrompt();
  EXPECT_EQ(GetPadDisconnectState(), 1);
  EXPECT_EQ(GetPadDisconnectWindow(), prompt);
  EXPECT_TRUE(GetSystemFlag(kFlagPaused));
}

TEST_F(PadDisconnectTest, ResumePressMakesThePressingDevicePlayerOnes) {
  struct Case {
    const char* name;
    int32_t presser;
    bool pausedBefore, flag3;
    int32_t expectedDevice;
    bool pausedAfter;
  } cases[] = {
      {"second pad", kPadTwo, false, false, kPadTwo, false},
      {"keyboard", kKeyboard, false, false, kKeyboard, false},
      {"mouse counts as the keyboard", 0, false, false, kKeyboard, false},
      {"paused before", kPadTwo, true, false, kPadTwo, true},
      {"flag 3", kPadTwo, false, true, kPadTwo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetSystemFlag(kFlagPaused, c.pausedBefore ? 1 : 0);
    SetSystemFlag(kFlagNoAutoResume, c.flag3 ? 1 : 0);
    Disconnect();
    PressConfirm(c.presser);
    TaskPadDisconnectPrompt();
    EXPECT_EQ(GetPadDisconnectState(), -1);
    EXPECT_EQ(GetPlayerDeviceIndex(0), c.expectedDevice);
    EXPECT_EQ(CSysInput::GetInstance().GetUiInputDevice(), c.expectedDevice);
    EXPECT_EQ(gPress.consumed, 1);
    EXPECT_EQ(GetSystemFlag(kFlagPaused), c.pausedAfter);
    EXPECT_FALSE(GetSystemFlag(kFlagModalWindow));
    EXPECT_EQ(GetPadDisconnectWindow(), nullptr);
    EXPECT_EQ(GetWindowManager().GetWindowById(kPadDisconnectWindowId), nullptr);
    // The new device is connected: no new prompt.
    TaskPadDisconnectPrompt();
    EXPECT_EQ(GetPadDisconnectState(), -1);
    TearDown();
  }
}

TEST_F(PadDisconnectTest, NothingWhileUnfocusedLoadingOrTheMapLoads) {
  devices_.xinput[0]->connected = 0;
  for (int flag : {int(kFlagPausedByFocus), int(kFlagMapLoading)}) {
    SetSystemFlag(flag, 1);
    TaskPadDisconnectPrompt();
    EXPECT_EQ(GetPadDisconnectState(), -1) << flag;
    SetSystemFlag(flag, 0);
  }
  SetLoadingIndicator(true, true);
  TaskPadDisconnectPrompt();
  EXPECT_EQ(GetPadDisconnectState(), -1);
  EXPECT_FALSE(GetSystemFlag(kFlagPaused));
  ResetLoadingIndicator();
  TaskPadDisconnectPrompt();
  EXPECT_EQ(GetPadDisconnectState(), 0);
}

// While the key configuration is edited (flag 36) the menu input device is
// watched instead of player 1's.
TEST_F(PadDisconnectTest, KeyConfigWatchesTheMenuDevice) {
  SetSystemFlag(36, 1);
  CSysInput::GetInstance().SetUiInputDevice(kPadTwo);
  devices_.xinput[0]->connected = 0;
  TaskPadDisconnectPrompt();
  EXPECT_EQ(GetPadDisconnectState(), -1);
  devices_.xinput[1]->connected = 0;
  TaskPadDisconnectPrompt();
  EXPECT_EQ(GetPadDisconnectState(), 0);
}

}  // namespace
