// The pause overlay's draw task.
#include "game/state/pause_overlay.h"

#include <atomic>
#include <cmath>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/device/front/device.h"
#include "gfx/device/front/sys_primitive.h"
#include "gfx/render/system_textures.h"

namespace {

// Draws a pulsing panel from a task while the pause flag is set. ShowPauseOverlay binds the
// texture and resets the shared counter and phase before it creates the task, which then advances
// them through PauseOverlayFrame and draws only when that returns true. HidePauseOverlay kills the
// task first, then releases the texture it draws with.
CSysTexObj gTexture;
TaskHandle gTask = 0;
game::state::PauseOverlayState gState;
std::atomic<uint64_t> gDrawn{0};

void DrawPauseTask(TaskHandle) {
  float alpha = 0.0f;
  if (!game::state::PauseOverlayFrame(&gState, &alpha)) return;
  CSysPrimitive* p = GetSysPrimitive();
  if (!p) return;
  using namespace game::state;
  p->Begin(6);
  p->SetTexture(&gTexture, nullptr);
  p->AddQuadOneColor(kPausePanelX, kPausePanelY, 0.0f, kPausePanelWidth, kPausePanelHeight, 0.0f,
                     GfxColorFromFloat4(1.0f, 1.0f, 1.0f, alpha), 0.0f, 0.0f, 0.5625f, 0.625f, 0.0f);
  p->Draw(1, 128, 0, 0);
  gDrawn.fetch_add(1);
}

}  // namespace

namespace game::state {

bool PauseOverlayFrame(PauseOverlayState* s, float* alpha) {
  if (!GetSystemFlag(kFlagPaused)) {
    s->counter = 0;
    s->phase = 0.0f;
    return false;
  }
  // Leaves counter and phase untouched, so the pulse later resumes where it stopped.
  for (int flag : {3, 5, 21, 17, 10, 32})
    if (GetSystemFlag(flag)) return false;
  bool draw = false;
  // Tested before the increment: counter is 9 on the tenth paused frame, which draws with phase
  // 0.05.
  if (s->counter > 8) {
    s->phase += 0.05f;
    *alpha = std::fabs(std::sin(s->phase));
    draw = true;
  }
  ++s->counter;
  return draw;
}

uint64_t PausePanelsDrawn() { return gDrawn.load(); }

}  // namespace game::state

void ShowPauseOverlay() {
  gTexture.Init("U_USUALFIEINFO02", &GetSystemTexDic());
  gState = {};
  // A second call while the task lives restarts the pulse but adds no task.
  if (!TaskIsAlive(&gTask)) TaskCreate(&gTask, 6, DrawPauseTask, 128, nullptr, "DrawPauseSystem");
}

void HidePauseOverlay() {
  TaskKill(&gTask);
  gTexture.Release();
}
