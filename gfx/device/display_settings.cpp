/*
 * Owns the display settings record and keeps it in step with a settings.ini file in the user's
 * local application data folder. The first GetDisplaySettings call fills the record with desktop
 * defaults, lays the file's values over them, and writes a file if none could be read. Loading
 * also corrects resolutions that do not suit the current screen. The render size is derived from
 * the record at each call, and the mode-changed and reset-pending flags each have their own mutex.
 */
#include "gfx/device/display_settings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/config.h"
#include "gfx/device/d3d9on11/device.h"
#include "platform/win32/shell.h"
#include "platform/window/window.h"

namespace {

DisplaySettings gSettings{1, 1280, 720, 1, 1, 0, 1, 0, 1};
// Set after a successful load or save; until then GetDisplaySettings starts again from the desktop
// defaults.
bool gLoaded = false;
std::string gPath;

std::mutex gModeChangedLock;
bool gModeChanged = false;
std::mutex gResetPendingLock;
bool gResetPending = false;
bool gPostAntialiasSuppressed = false;

// The nine keys in file order; loading tests them in this order too.
constexpr const char* kKeys[9] = {"vsync", "resX", "resY", "windowMode", "antialiasing",
                                  "shadow", "drawDist", "anisotropic", "lod"};

// Maps a key index to its member. The order must match kKeys, since loading and saving pair the
// two by index; i must be 0 to 8.
int32_t* Field(DisplaySettings& s, int i) {
  int32_t* fields[9] = {&s.vsync, &s.resX, &s.resY, &s.windowMode, &s.antialiasing,
                        &s.shadow, &s.drawDist, &s.anisotropic, &s.lod};
  return fields[i];
}

}  // namespace

namespace KW {

// Accepts at least 800 x 600 with an aspect from 1 to 7/3. 1920 x 1080 (1.78) passes; 2560 x 1080
// (2.37) and portrait sizes do not.
bool IsValidDisplayResolution(int32_t resX, int32_t resY) {
  if (resX < 800 || resY < 600) return false;
  float aspect = static_cast<float>(resX) / static_cast<float>(resY);
  return aspect >= 1.0f && aspect <= 7.0f / 3.0f;
}

// Above 2.4 the width follows from the height: 5120 x 1440 (3.56) gives 1440 * 16 / 9 = 2560.
// Otherwise the full width stays.
int32_t RenderWidthFor(int32_t resX, int32_t resY) {
  float aspect = static_cast<float>(resX) / static_cast<float>(resY);
  return aspect > 2.4f ? static_cast<int32_t>(static_cast<float>(resY) * 16.0f / 9.0f) : resX;
}

int32_t RenderHeightFor(int32_t resX, int32_t resY) {
  float aspect = static_cast<float>(resX) / static_cast<float>(resY);
  return aspect < 2.4f ? static_cast<int32_t>(static_cast<float>(resX) * 9.0f * 0.0625f) : resY;
}

void ResetDisplaySettingsForTest() { gLoaded = false; }

}  // namespace KW

DisplaySettings GetDesktopSize() {
  // Measured once per process; later calls return a copy of the same values even if the desktop
  // changes size.
  static const DisplaySettings defaults = [] {
    DisplaySettings d{1, 1280, 720, 1, 1, 0, 1, 0, 1};
    plat::RECT r{};
    // Without a display (no desktop size) the fixed size stays.
    if (plat::GetWindowRect(plat::GetDesktopWindow(), &r) && r.right > 0 && r.bottom > 0) {
      d.resX = r.right;
      d.resY = r.bottom;
    }
    return d;
  }();
  return defaults;
}

bool GetDisplaySettingsPath() {
  std::string folder = plat::GetLocalAppDataFolder();
  if (folder.empty()) return false;
  folder += '/';
  folder += KW::kMakerFolderName;
  folder += '/';
  folder += KW::kProductFolderName;
  // A folder that cannot be made shows up when the file is opened.
  if (!plat::PathExists(folder)) plat::CreateDirectories(folder);
  gPath = folder + "/settings.ini";
  return true;
}

const std::string& GetDisplaySettingsFilePath() { return gPath; }

int32_t ParseSettingInt(const char* line) {
  std::istringstream in(line ? line : "");
  // Skips through the '='. "resX=1920" followed by a carriage return gives 1920, since the number
  // ends at the first non-digit. A short line without '=' is consumed whole and gives 0.
  in.ignore(260, '=');
  int32_t value = 0;
  in >> std::ws >> value;
  // A failed read leaves 0; an out-of-range number reads as the nearest
  // int32, as the stream gives it.
  return value;
}

bool SaveDisplaySettings() {
  if (!GetDisplaySettingsPath()) return false;
  std::string text;
  for (int i = 0; i < 9; ++i) {
    // Room enough for the longest line: "antialiasing=" with ten digits, the line end and the
    // terminator takes 26 bytes.
    char line[48];
    std::snprintf(line, sizeof line, "%s=%u\r\n", kKeys[i], static_cast<uint32_t>(*Field(gSettings, i)));
    text += line;
  }
  if (!plat::WriteFileAtomic(gPath, text.data(), text.size())) return false;
  gLoaded = true;
  return true;
}

bool LoadDisplaySettings() {
  if (!GetDisplaySettingsPath()) return false;
  std::ifstream file(gPath, std::ios::binary);
  if (!file.is_open()) return false;
  std::string line;
  while (std::getline(file, line)) {
    for (int i = 0; i < 9; ++i) {
      // The key may stand anywhere in the line, and the first match in kKeys order takes it. Lines
      // may come in any order, a repeated key keeps its last value, and a missing key leaves the
      // record's value.
      if (line.find(kKeys[i]) == std::string::npos) continue;
      *Field(gSettings, i) = ParseSettingInt(line.c_str());
      break;
    }
  }
  // Closed first because the corrections below may write the same path.
  file.close();

  int32_t screenX = plat::GetSystemMetrics(plat::SM_CXSCREEN);
  int32_t screenY = plat::GetSystemMetrics(plat::SM_CYSCREEN);
  // Without a screen size (no display) the record keeps what it has.
  bool haveScreen = screenX > 0 && screenY > 0;
  // Borderless mode always takes the screen's size, whatever the file says; so does any mode with
  // a rejected resolution.
  if (haveScreen && (gSettings.windowMode == 2 || !KW::IsValidDisplayResolution(gSettings.resX, gSettings.resY))) {
    gSettings.resX = screenX;
    gSettings.resY = screenY;
    SaveDisplaySettings();
  }
  // Full screen cannot exceed the screen in either direction: a stored 2560 x 1440 on a 1920 x
  // 1080 screen becomes 1920 x 1080.
  if (haveScreen && gSettings.windowMode == 1 && (screenX < gSettings.resX || screenY < gSettings.resY)) {
    gSettings.resX = screenX;
    gSettings.resY = screenY;
    SaveDisplaySettings();
  }
  gLoaded = true;
  return true;
}

DisplaySettings& GetDisplaySettings() {
  if (!gLoaded) {
    gSettings = GetDesktopSize();
    if (!LoadDisplaySettings()) SaveDisplaySettings();
  }
  return gSettings;
}

int32_t GetDisplayResX() { return GetDisplaySettings().resX; }
int32_t GetDisplayResY() { return GetDisplaySettings().resY; }
float GetDisplayWidth() { return static_cast<float>(GetDisplaySettings().resX); }
float GetDisplayHeight() { return static_cast<float>(GetDisplaySettings().resY); }
float GetDisplayAspect() { return GetDisplayWidth() / GetDisplayHeight(); }

int32_t GetRenderWidth() {
  const DisplaySettings& s = GetDisplaySettings();
  return KW::RenderWidthFor(s.resX, s.resY);
}

int32_t GetRenderHeight() {
  const DisplaySettings& s = GetDisplaySettings();
  return KW::RenderHeightFor(s.resX, s.resY);
}

float GetRenderWidthF() { return static_cast<float>(GetRenderWidth()); }
float GetRenderHeightF() { return static_cast<float>(GetRenderHeight()); }
float GetRenderAspect() { return GetRenderWidthF() / GetRenderHeightF(); }

bool IsDisplayModeChanged() {
  std::lock_guard<std::mutex> g(gModeChangedLock);
  return gModeChanged;
}

void SetDisplayModeChanged(bool value) {
  std::lock_guard<std::mutex> g(gModeChangedLock);
  gModeChanged = value;
}

bool IsDisplayResetPending() {
  std::lock_guard<std::mutex> g(gResetPendingLock);
  return gResetPending;
}

void SetDisplayResetPending(bool value) {
  std::lock_guard<std::mutex> g(gResetPendingLock);
  gResetPending = value;
}

bool IsPostAntialiasSuppressed() { return gPostAntialiasSuppressed; }
void SetPostAntialiasSuppressed(bool value) { gPostAntialiasSuppressed = value; }

// Appends to the list without clearing it. An entry holds the width in its low 32 bits and the
// height in its high 32 bits, so 1280 x 720 is 0x000002D000000500. Portrait modes pass from 600 x
// 800; 1024 x 576 is dropped.
void GetDisplayModeList(IDirect3DDevice9Wrapper* device, std::vector<uint64_t>* list) {
  if (!device || !list) return;
  std::vector<uint64_t> all;
  device->GetResolutionList(&all);
  for (uint64_t entry : all) {
    uint32_t w = static_cast<uint32_t>(entry);
    uint32_t h = static_cast<uint32_t>(entry >> 32);
    if ((w >= 800 && h >= 600) || (w >= 600 && h >= 800)) list->push_back(entry);
  }
}
