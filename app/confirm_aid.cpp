#include "app/confirm_aid.h"

#include "app/talk_hold.h"
#include "engine/file/load_file.h"
#include "engine/task.h"
#include "ui/window/window_base.h"
#include "ui/window/window_services.h"

namespace {

int32_t gEvery = 0;
int32_t gFrame = 0;
bool gPressed = false, gReleased = false;
TaskHandle gTask = 0;
ui::window::WindowInputSource gInput;  // the input layer's answers

bool IsConfirm(int32_t action) { return action == CWindowBase::kActionConfirm; }

// Before the window system's work (priority 128), after the input task;
// counts from the end of the talk hold.
void ConfirmAidTask(TaskHandle) {
  if (TalkHoldOn()) return;
  ++gFrame;
  gPressed = gFrame % gEvery == 0;
  gReleased = gFrame % gEvery == 1 && gFrame > 1;
  if (gPressed) DebugPrintf("confirm aid: Confirm pressed at frame %d\n", gFrame);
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
