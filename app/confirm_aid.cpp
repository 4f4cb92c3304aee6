#include "app/confirm_aid.h"

#include "app/talk_hold.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "game/state/player_settings.h"
#include "menu/framework/title_agreement.h"
#include "menu/scene/title.h"
#include "ui/window/window_base.h"
#include "ui/window/window_manager.h"
#include "ui/window/window_services.h"

namespace {

int32_t gEvery = 0;
int32_t gFrame = 0;
int32_t gSincePress = 0;
bool gPressed = false, gReleased = false;
TaskHandle gTask = 0;
ui::window::WindowInputSource gInput;  // the input layer's answers

bool IsConfirm(int32_t action) { return action == CWindowBase::kActionConfirm; }

// While the title's consent stage runs, a press waits until its window is
// shown (the style settled open, as the window reads input): between the
// two documents, and before the first, no window would take it. On the
// title before the player's consent, a press waits for the stage (its
// script asks for it once the title map runs).
bool AgreementWaiting() {
  if (!menu::framework::IsTitleAgreementRunning()) return menu::scene::IsTitleTaskAlive() && !IsAgreementAccepted();
  const int32_t id = menu::framework::GetTitleAgreementWindowId();
  const CWindowBase* window = id != -1 ? GetWindowManager().GetWindowById(id) : nullptr;
  return window == nullptr || !window->IsActive() || !window->GetStyle()->IsState(kStyleShown);
}

// Before the window system's work (priority 128), after the input task;
// counts from the end of the talk hold. A press lasts one frame and is
// released in the next.
void ConfirmAidTask(TaskHandle) {
  gReleased = gPressed;
  gPressed = false;
  if (TalkHoldOn()) return;
  ++gFrame;
  if (gSincePress < gEvery) ++gSincePress;
  if (gSincePress < gEvery || AgreementWaiting()) return;
  gSincePress = 0;
  gPressed = true;
  DebugPrintf("confirm aid: Confirm pressed at frame %d\n", gFrame);
}

}  // namespace

bool SetConfirmAidOption(int32_t frames) {
  if (frames < 2) return false;
  gEvery = frames;
  return true;
}

void RunConfirmAid() {
  if (gEvery == 0 || TaskIsAlive(&gTask)) return;
  gInput = ui::window::GetWindowInputSource();
  ui::window::WindowInputSource s = gInput;
  s.actionPressed = [](int32_t a) {
    return (IsConfirm(a) && gPressed) || (gInput.actionPressed && gInput.actionPressed(a));
  };
  s.actionHeld = [](int32_t a) { return (IsConfirm(a) && gPressed) || (gInput.actionHeld && gInput.actionHeld(a)); };
  s.actionReleased = [](int32_t a) {
    return (IsConfirm(a) && gReleased) || (gInput.actionReleased && gInput.actionReleased(a));
  };
  ui::window::SetWindowInputSource(s);
  TaskCreate(&gTask, 1, ConfirmAidTask, 200, nullptr, "TaskTestConfirm");
}
