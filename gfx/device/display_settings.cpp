#include "gfx/device/display_settings.h"

#include <mutex>

#include "platform/window/window.h"

namespace {

DisplaySettings gSettings{};
std::once_flag gFilled;
std::mutex gModeChangedLock;
bool gModeChanged = false;
bool gPostAntialiasSuppressed = false;

}  // namespace

DisplaySettings GetDesktopSize() {
  static DisplaySettings defaults = [] {
    DisplaySettings d{1, 1280, 720, 1, 1, 0, 1, 0, 1};
    plat::RECT r{};
    if (plat::GetWindowRect(plat::GetDesktopWindow(), &r) && r.right > 0 && r.bottom > 0) {
      d.resX = r.right;
      d.resY = r.bottom;
    }
    return d;
  }();
  return defaults;
}

DisplaySettings& GetDisplaySettings() {
  std::call_once(gFilled, [] { gSettings = GetDesktopSize(); });
  return gSettings;
}

int32_t GetDisplayResX() { return GetDisplaySettings().resX; }
int32_t GetDisplayResY() { return GetDisplaySettings().resY; }
float GetDisplayWidth() { return static_cast<float>(GetDisplaySettings().resX); }
float GetDisplayHeight() { return static_cast<float>(GetDisplaySettings().resY); }

int32_t GetRenderWidth() {
  const DisplaySettings& s = GetDisplaySettings();
  if (s.resY <= 0) return s.resX;
  float aspect = static_cast<float>(s.resX) / static_cast<float>(s.resY);
  return aspect > 2.4f ? static_cast<int32_t>(static_cast<float>(s.resY) * 16.0f / 9.0f) : s.resX;
}

int32_t GetRenderHeight() {
  const DisplaySettings& s = GetDisplaySettings();
  if (s.resY <= 0) return s.resY;
  float aspect = static_cast<float>(s.resX) / static_cast<float>(s.resY);
  return aspect < 2.4f ? static_cast<int32_t>(static_cast<float>(s.resX) * 9.0f * 0.0625f) : s.resY;
}

float GetRenderWidthF() { return static_cast<float>(GetRenderWidth()); }
float GetRenderHeightF() { return static_cast<float>(GetRenderHeight()); }

bool IsDisplayModeChanged() {
  std::lock_guard<std::mutex> g(gModeChangedLock);
  return gModeChanged;
}

void SetDisplayModeChanged(bool value) {
  std::lock_guard<std::mutex> g(gModeChangedLock);
  gModeChanged = value;
}

bool IsPostAntialiasSuppressed() { return gPostAntialiasSuppressed; }
void SetPostAntialiasSuppressed(bool value) { gPostAntialiasSuppressed = value; }
