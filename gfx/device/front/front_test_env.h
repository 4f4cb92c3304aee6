// Shared set-up of the front end's tests: a private user data folder (so the
// settings file of the person running the tests is never touched), settings
// file helpers, and a device made through the front end with a small shader
// pack whose programs 54000 (present) and 30300 (debug) exist.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/device/front/device.h"
#include "gfx/device/front/display_settings.h"
#include "gfx/device/shader/shader_pack.h"
#include "platform/d3d11/standin.h"
#include "testsupport/temp_dir.h"
#include "tools/shader_pack_writer.h"

namespace gfx::device {

// The user data folder of the whole test program, removed when it ends.
inline const std::string& DataHome() {
  static const testsupport::TempDir folder("kw_front_");
  static const std::string dir = [] {
    std::string path = std::filesystem::path(folder.root()).parent_path().string();
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    return path;
  }();
  return dir;
}
// Set before any test (and any settings access) runs.
inline const bool kDataHomeReady = !DataHome().empty();

inline std::string SettingsPath() { return DataHome() + "/KOTEMI RUVAL Entertainment/Zandu of Quorvane/settings.ini"; }

inline void WriteSettings(const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
  std::ofstream(SettingsPath(), std::ios::binary) << text;
}

inline std::string ReadSettings() { return testsupport::ReadText(SettingsPath()); }

inline void RemoveSettings() {
  std::error_code ec;
  std::filesystem::remove(SettingsPath(), ec);
}

inline HWND FakeWindow() { return reinterpret_cast<HWND>(uintptr_t(0x5150)); }

// Two programs (54000 and 30300) on vertex shader 1 and pixel shader 1.
inline tools::Bytes SmallShaderPack() { return tools::WritePlainShaderPack({54000, 30300}); }

// The front end's device at the given display size and antialiasing, with
// the small shader pack. Once per process (one device per process).
inline void StartDevice(int resX, int resY, int antialiasing) {
  DisplaySettings& ds = GetDisplaySettings();
  ds.resX = resX;
  ds.resY = resY;
  ds.antialiasing = antialiasing;
  ds.windowMode = 0;
  ds.vsync = 0;  // presents need not wait for the vertical blank
  GfxInit(FakeWindow());
  ASSERT_NE(GfxGetDevice(), nullptr);
  platform::d3d11::SetDrawRecording(GfxGetDevice()->GetImmediateContext(), true);
  tools::Bytes pack = SmallShaderPack();
  ASSERT_TRUE(LoadShaderPackFromMemory(pack.data(), pack.size()));
}

}  // namespace gfx::device
