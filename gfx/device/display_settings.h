// The display settings record and the render-size rule: the game renders a
// 16:9 picture (full width below an aspect of 2.4, full height above) and
// the present step letterboxes it. The record starts from the defaults with
// the desktop's size; the settings file comes with the video configuration.
#pragma once
#include <cstdint>

struct DisplaySettings {
  int32_t vsync;
  int32_t resX;
  int32_t resY;
  int32_t windowMode;  // 0 windowed, 1 full screen, 2 borderless
  int32_t antialiasing;
  int32_t shadow;
  int32_t drawDist;
  int32_t anisotropic;
  int32_t lod;
};

// The record, filled with the defaults {1, desktop width, desktop height, 1,
// 1, 0, 1, 0, 1} on first use.
DisplaySettings& GetDisplaySettings();
// The defaults with the desktop's size (1280 x 720 when none is known).
DisplaySettings GetDesktopSize();

int32_t GetDisplayResX();
int32_t GetDisplayResY();
float GetDisplayWidth();
float GetDisplayHeight();
int32_t GetRenderWidth();
int32_t GetRenderHeight();
float GetRenderWidthF();
float GetRenderHeightF();

// Mutex-guarded: set by the window procedure and the configuration menu,
// polled and cleared by the renderer.
bool IsDisplayModeChanged();
void SetDisplayModeChanged(bool value);
// Set while a mini-game mode suppresses the post antialiasing pass.
bool IsPostAntialiasSuppressed();
void SetPostAntialiasSuppressed(bool value);
