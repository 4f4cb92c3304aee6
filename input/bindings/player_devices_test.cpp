#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/config.h"
#include "input/bindings/key_binding_file.h"
#include "input/devices/fake_device_test_util.h"
#include "testsupport/temp_dir.h"

namespace fs = std::filesystem;
using input::devices::testing::FakeDevices;
using input::devices::testing::InstallFakeDevices;
using Slots = std::vector<int32_t>;

namespace {

class PlayerSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Path("keys.ini");
    dev_ = InstallFakeDevices();
  }
  void TearDown() override { SetInputManager(nullptr); }
  VBindingInfoMgrWindowsOrbit& Start(const std::string& text = "") {
    if (!text.empty()) std::ofstream(path_) << text;
    file_ = std::make_unique<ConfigFile>(path_, 13);
    mgr_ = std::make_unique<VBindingInfoMgrWindowsOrbit>(*file_);
    mgr_->Load();
    return *mgr_;
  }
  std::string Stored(int32_t n) {
    ConfigFile f(path_, 13);
    f.Load();
    std::string v;
    return *f.GetValue(&v, "PlayerSettings", ("Player" + std::to_string(n)).c_str());
  }

  testsupport::TempDir dir_{"kw_players_"};
  std::string path_;
  FakeDevices dev_;
  std::unique_ptr<ConfigFile> file_;
  std::unique_ptr<VBindingInfoMgrWindowsOrbit> mgr_;
};

TEST_F(PlayerSlots, DefaultsAreThePlayerNumbersAndAreNotWritten) {
  EXPECT_EQ(Start().PlayerDevices(), (Slots{1, 2, 3, 4}));
  EXPECT_EQ(Stored(1), "");
}

TEST_F(PlayerSlots, FileValuesOutsideTheDeviceListFallBackToTheSlotDefault) {
  VBindingInfoMgrWindowsOrbit& mgr =
      Start("[PlayerSettings]\nPlayer1 = abc\nPlayer2 = 99\nPlayer3 = -1\nPlayer4 = 2147483647\n");
  EXPECT_EQ(mgr.PlayerDevices(), (Slots{0, 2, 3, INT_MAX}));
  EXPECT_EQ(Start("[PlayerSettings]\nPlayer1 = 9\nPlayer2 = 10\nPlayer3 = 4294967302\nPlayer4 =\n").PlayerDevices(),
            (Slots{9, 2, 3, 4}));
}

TEST_F(PlayerSlots, PrimaryDeviceSwapsWithItsHolderAndSavesAllFour) {
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  mgr.SetPrimaryDevice(3);
  EXPECT_EQ(mgr.PlayerDevices(), (Slots{3, 2, 1, 4}));
  EXPECT_EQ(Stored(1) + Stored(2) + Stored(3) + Stored(4), "3214");
  mgr.SetPrimaryDevice(7);  // held by nobody: replaces player 1's
  EXPECT_EQ(mgr.PlayerDevices(), (Slots{7, 2, 1, 4}));
  mgr.SetPlayerDevice(3, 6);
  mgr.SetPlayerDevice(4, 8);  // no such slot
  EXPECT_EQ(mgr.PlayerDevices(), (Slots{7, 2, 1, 6}));
  EXPECT_EQ(Stored(4), "6");
}

TEST_F(PlayerSlots, CompactMovesConnectedDevicesForward) {
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  dev_.xinput[2]->connected = 1;  // device 4
  mgr.CompactPlayerDevices();
  EXPECT_EQ(mgr.PlayerDevices(), (Slots{1, 4, 3, 2}));
  EXPECT_EQ(Stored(2), "4");

  mgr.SetPlayerDevice(0, 6);  // slot 0 never moves
  mgr.SetPlayerDevice(1, 7);
  mgr.SetPlayerDevice(2, 3);
  mgr.SetPlayerDevice(3, 5);
  dev_.xinput[3]->connected = 1;  // device 5
  dev_.xinput[1]->connected = 1;  // device 3
  mgr.CompactPlayerDevices();
  EXPECT_EQ(mgr.PlayerDevices(), (Slots{6, 3, 5, 7}));
}

TEST_F(PlayerSlots, ConnectedDevicesOfferedToAPlayer) {
  VBindingInfoMgrWindowsOrbit& mgr = Start();
  dev_.xinput[0]->connected = 1;       // device 2
  dev_.directInput[0]->connected = 1;  // device 6
  EXPECT_EQ(mgr.ListConnectedDevices(0), (Slots{1, 2, 6}));
  EXPECT_NE(mgr.FindBindingSet("XINPUT_1"), nullptr);  // listing made the XInput sets
  mgr.SetPlayerDevice(0, 2);
  EXPECT_EQ(mgr.ListConnectedDevices(1), (Slots{1, 6}));
  EXPECT_EQ(mgr.ListConnectedDevices(0), (Slots{1, 2, 6}));
  mgr.SetPlayerDevice(0, 1);
  EXPECT_EQ(mgr.ListConnectedDevices(3), (Slots{2, 6}));
}

}  // namespace
