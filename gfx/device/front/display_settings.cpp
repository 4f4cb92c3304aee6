#include "gfx/device/front/display_settings.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/config.h"
#include "engine/file/load_file.h"
#include "gfx/device/d3d9on11/device.h"
#include "platform/win32/shell.h"
#include "platform/window/window.h"

namespace {

DisplaySettings gSettings{1, 1280, 720, 1, 1, 0, 1, 0, 1};
bool gLoaded = false;
std::string gPath;

std::mutex gModeChangedLock;
bool gModeChanged = false;
std::mutex gResetPendingLock;
bool gResetPending = false;
bool gPostAntialiasSuppressed = false;

// The nine keys in file order; loading tests them in this order too.
constexpr const char* kKeys[9] = {"vsync",  "resX",     "resY",        "windowMode", "antialiasing",
                                  "shadow", "drawDist", "anisotropic", "lod"};

int32_t* Field(DisplaySettings& s, int i) {
  int32_t* fields[9] = {&s.vsync,  &s.resX,     &s.resY,        &s.windowMode, &s.antialiasing,
                        &s.shadow, &s.drawDist, &s.anisotropic, &s.lod};
  return fields[i];
}

// The values each field may take, in file order (the sizes are checked by
// the resolution rule): vsync on or off, the three window modes, the
// video menu's five antialiasing choices, three shadow and detail levels,
// any draw distance index, and the device's anisotropy up to 16.
struct FieldRange {
  int32_t min, max;
};
constexpr FieldRange kRanges[9] = {{0, 1}, {0, 0}, {0, 0}, {0, 2}, {0, 4}, {0, 2}, {0, 0x7FFFFFFF}, {0, 16}, {0, 2}};

// A settings file is a few hundred bytes; anything over this is not one.
constexpr size_t kMaxFileBytes = 1 << 20;

// Test override of the screen size (0: ask the system), and the defaults
// taken from the desktop once.
std::mutex gDesktopLock;
bool gDesktopKnown = false;
DisplaySettings gDesktop{};

// Puts every field outside its range back to its default; true when one
// was changed.
bool ClampToRanges(DisplaySettings& s, const DisplaySettings& defaults) {
  bool changed = false;
  DisplaySettings d = defaults;
  for (int i = 0; i < 9; ++i) {
    if (i == 1 || i == 2) continue;
    int32_t* f = Field(s, i);
    if (*f < kRanges[i].min || *f > kRanges[i].max) {
      *f = *Field(d, i);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

namespace gfx::device {

bool IsValidDisplayResolution(int32_t resX, int32_t resY) {
  if (resX < 800 || resY < 600) return false;
  // Beyond the largest texture the device can make, no back buffer exists.
  if (resX > kMaxDisplaySide || resY > kMaxDisplaySide) return false;
  float aspect = static_cast<float>(resX) / static_cast<float>(resY);
  return aspect >= 1.0f && aspect <= 7.0f / 3.0f;
}

int32_t RenderWidthFor(int32_t resX, int32_t resY) {
  float aspect = static_cast<float>(resX) / static_cast<float>(resY);
  return aspect > 2.4f ? static_cast<int32_t>(static_cast<float>(resY) * 16.0f / 9.0f) : resX;
}

int32_t RenderHeightFor(int32_t resX, int32_t resY) {
  float aspect = static_cast<float>(resX) / static_cast<float>(resY);
  return aspect < 2.4f ? static_cast<int32_t>(static_cast<float>(resX) * 9.0f * 0.0625f) : resY;
}

void ResetDisplaySettingsForTest() {
  gLoaded = false;
  std::lock_guard<std::mutex> g(gDesktopLock);
  gDesktopKnown = false;
}

}  // namespace gfx::device

DisplaySettings GetDesktopSize() {
  std::lock_guard<std::mutex> g(gDesktopLock);
  if (!gDesktopKnown) {
    DisplaySettings d{1, 1280, 720, 1, 1, 0, 1, 0, 1};
    RECT r{};
    // Without a display (no desktop size), or with one larger than any
    // back buffer, the fixed size stays.
    if (platform::window::GetWindowRect(platform::window::GetDesktopWindow(), &r) && r.right > 0 && r.bottom > 0 &&
        r.right <= gfx::device::kMaxDisplaySide && r.bottom <= gfx::device::kMaxDisplaySide) {
      d.resX = r.right;
      d.resY = r.bottom;
    }
    gDesktop = d;
    gDesktopKnown = true;
  }
  return gDesktop;
}

bool GetDisplaySettingsPath() {
  std::string folder = platform::win32::GetLocalAppDataFolder();
  if (folder.empty()) return false;
  folder += '/';
  folder += engine::kMakerFolderName;
  folder += '/';
  folder += engine::kProductFolderName;
  // A folder that cannot be made shows up when the file is opened.
  if (!platform::win32::PathExists(folder)) platform::win32::CreateDirectories(folder);
  gPath = folder + "/settings.ini";
  return true;
}

const std::string& GetDisplaySettingsFilePath() { return gPath; }

int32_t ParseSettingInt(const char* line) {
  std::istringstream in(line ? line : "");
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
    char line[48];
    std::snprintf(line, sizeof line, "%s=%u\r\n", kKeys[i], static_cast<uint32_t>(*Field(gSettings, i)));
    text += line;
  }
  if (!platform::win32::WriteFileAtomic(gPath, text.data(), text.size())) return false;
  gLoaded = true;
  return true;
}

bool LoadDisplaySettings() {
  if (!GetDisplaySettingsPath()) return false;
  // Temporary files of a save that was cut short go at the next start.
  platform::win32::RemoveStaleTempFiles(gPath);
  if (!platform::win32::PathExists(gPath)) return false;
  base::Result<std::string> text = platform::win32::ReadRegularFile(gPath, kMaxFileBytes);
  if (!text) {
    DebugPrintf("settings: %s; using the defaults\n", text.error().ToString().c_str());
    return false;
  }
  size_t pos = 0;
  const std::string& data = *text;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    const std::string line = data.substr(pos, end - pos);
    pos = end + 1;
    for (int i = 0; i < 9; ++i) {
      if (line.find(kKeys[i]) == std::string::npos) continue;
      *Field(gSettings, i) = ParseSettingInt(line.c_str());
      break;
    }
  }

  const DisplaySettings defaults = GetDesktopSize();
  bool corrected = ClampToRanges(gSettings, defaults);
  int32_t screenX = platform::window::GetSystemMetrics(platform::window::SM_CXSCREEN);
  int32_t screenY = platform::window::GetSystemMetrics(platform::window::SM_CYSCREEN);
  // Without a usable screen size (no display) the defaults stand in for it.
  bool haveScreen =
      screenX > 0 && screenY > 0 && screenX <= gfx::device::kMaxDisplaySide && screenY <= gfx::device::kMaxDisplaySide;
  if (!haveScreen) {
    screenX = defaults.resX;
    screenY = defaults.resY;
  }
  if ((haveScreen && gSettings.windowMode == 2) ||
      !gfx::device::IsValidDisplayResolution(gSettings.resX, gSettings.resY)) {
    gSettings.resX = screenX;
    gSettings.resY = screenY;
    corrected = true;
  }
  if (haveScreen && gSettings.windowMode == 1 && (screenX < gSettings.resX || screenY < gSettings.resY)) {
    gSettings.resX = screenX;
    gSettings.resY = screenY;
    corrected = true;
  }
  if (corrected) SaveDisplaySettings();
  gLoaded = true;
  DebugPrintf("settings: %s\n", gPath.c_str());
  return true;
}

DisplaySettings& GetDisplaySettings() {
  if (!gLoaded) {
    gSettings = GetDesktopSize();
    if (!LoadDisplaySettings()) {
      gSettings = GetDesktopSize();
      if (SaveDisplaySettings()) DebugPrintf("settings: %s (the defaults, written anew)\n", gPath.c_str());
    }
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
  return gfx::device::RenderWidthFor(s.resX, s.resY);
}

int32_t GetRenderHeight() {
  const DisplaySettings& s = GetDisplaySettings();
  return gfx::device::RenderHeightFor(s.resX, s.resY);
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

void SetDisplayResolution(int32_t width, int32_t height, int32_t windowMode) {
  DisplaySettings& ds = GetDisplaySettings();
  ds.resX = width;
  ds.resY = height;
  ds.windowMode = windowMode;
  SetDisplayModeChanged(true);
}

void GetDisplayModeList(IDirect3DDevice9Wrapper* device, std::vector<uint64_t>* list) {
  if (!device || !list) return;
  std::vector<uint64_t> all;
  device->GetResolutionList(&all);
  ListDisplayResolutions(all, list);
}

void ListDisplayResolutions(const std::vector<uint64_t>& sizes, std::vector<uint64_t>* list) {
  if (!list) return;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const uint64_t entry = sizes[i];
    if (i > 0 && sizes[i - 1] == entry) continue;
    uint32_t w = static_cast<uint32_t>(entry);
    uint32_t h = static_cast<uint32_t>(entry >> 32);
    if ((w >= 800 && h >= 600) || (w >= 600 && h >= 800)) list->push_back(entry);
  }
}
