// The display settings: the nine video options of the game, kept in one
// process-wide record and in the text file "settings.ini" in the user's data
// folder under the maker's and the product's folders; and the render-size
// rule: the game always renders a 16:9 picture (full width below an aspect
// of 2.4, full height above) that the present step letterboxes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IDirect3DDevice9Wrapper;

struct DisplaySettings {
  int32_t vsync;  // 1 = present with vertical sync
  int32_t resX;   // display (back buffer) size
  int32_t resY;
  int32_t windowMode;    // 0 windowed, 1 full screen, 2 borderless
  int32_t antialiasing;  // 0 off, 1 4x multisampling, 2+ the post pass
  int32_t shadow;
  int32_t drawDist;
  int32_t anisotropic;  // 0 = ordinary filtering, else the maximum anisotropy
  int32_t lod;
};

// The record. On the first call, and on every later call as long as neither
// a load nor a save has succeeded, it starts from the defaults, loads the
// file and, when that fails, writes the defaults to a new file.
DisplaySettings& GetDisplaySettings();
// Reads the file into the record: keys missing from the file keep the values
// already there; a value outside its field's range takes the field's
// default; an invalid resolution or window mode 2 is replaced by the screen
// size (the default size without a screen); full screen larger than the
// screen is shrunk to it; a corrected record is written back at once.
// False when the file is missing or refused (not a plain file, or over
// 1 MiB), which is logged with the reason.
bool LoadDisplaySettings();
// Writes the nine "key=value" lines. False when the file cannot be written.
bool SaveDisplaySettings();
// Builds the file path (GetDisplaySettingsFilePath) and creates the folders
// on the way to it. False when no folder can be found.
bool GetDisplaySettingsPath();
const std::string& GetDisplaySettingsFilePath();
// The integer after the first "=" of the line (skipping at most 260
// characters to it); 0 when no number follows.
int32_t ParseSettingInt(const char* line);
// The defaults {1, 1280, 720, 1, 1, 0, 1, 0, 1} with the desktop's size,
// taken once per process.
DisplaySettings GetDesktopSize();

int32_t GetDisplayResX();
int32_t GetDisplayResY();
float GetDisplayWidth();
float GetDisplayHeight();
float GetDisplayAspect();
int32_t GetRenderWidth();
int32_t GetRenderHeight();
float GetRenderWidthF();
float GetRenderHeightF();
float GetRenderAspect();

// Mutex-guarded: set by the window procedure and the configuration menu,
// polled and cleared by the renderer.
bool IsDisplayModeChanged();
void SetDisplayModeChanged(bool value);
bool IsDisplayResetPending();
void SetDisplayResetPending(bool value);
// Set while a mini-game mode suppresses the post antialiasing pass.
bool IsPostAntialiasSuppressed();
void SetPostAntialiasSuppressed(bool value);

// Stores the display size and window mode in the record and marks the
// display mode changed: the renderer resets the device to them before its
// next frame.
void SetDisplayResolution(int32_t width, int32_t height, int32_t windowMode);

// The device's distinct display sizes (width in the low 32 bits, height in
// the high), without those smaller than 800 x 600 in both orientations.
void GetDisplayModeList(IDirect3DDevice9Wrapper* device, std::vector<uint64_t>* list);
// The same rule on a list of sizes: equal neighbours merged, then the sizes
// below 800 x 600 that are not at least 600 x 800 dropped; appended to
// `list` in their order.
void ListDisplayResolutions(const std::vector<uint64_t>& sizes, std::vector<uint64_t>* list);

namespace gfx::device {
// The largest display side: the largest texture the device can make.
constexpr int32_t kMaxDisplaySide = 16384;
// At least 800 x 600, at most kMaxDisplaySide a side, and an aspect from
// 1:1 to 7:3.
bool IsValidDisplayResolution(int32_t resX, int32_t resY);
// Render size for a display size.
int32_t RenderWidthFor(int32_t resX, int32_t resY);
int32_t RenderHeightFor(int32_t resX, int32_t resY);
// Forgets that the settings were loaded and the desktop size taken, so the
// next GetDisplaySettings starts over (tests).
void ResetDisplaySettingsForTest();
}  // namespace gfx::device
