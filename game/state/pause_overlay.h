// The pause overlay: a pulsing panel in the middle of the screen while the
// game is paused (system flag 9), shown from the tenth paused frame and
// frozen while a skit, a modal window or another overlay is up.
#pragma once
#include <cstdint>

// Binds the panel texture and registers the draw task "DrawPauseSystem"
// (queue 6, priority 128).
void ShowPauseOverlay();
// Kills the draw task and releases the texture.
void HidePauseOverlay();

namespace game::state {

struct PauseOverlayState {
  int32_t counter = 0;
  float phase = 0.0f;
};
// One run of the draw task's logic: true with the panel's alpha when the
// panel is drawn this frame.
bool PauseOverlayFrame(PauseOverlayState* state, float* alpha);
// The panel: top-left corner and size in the 1280 x 720 layout space.
inline constexpr float kPausePanelX = 568.0f, kPausePanelY = 340.0f;
inline constexpr float kPausePanelWidth = 144.0f, kPausePanelHeight = 40.0f;
// Panels drawn so far (for the draw log of tests and test runs).
uint64_t PausePanelsDrawn();

}  // namespace game::state
