/*
 * Holds the skit start button for the skit system from a chosen work frame until a skit begins,
 * then logs two flags once that skit is over. The option call stores the frame, and the run call
 * swaps in a world that forwards every query but that button to the live one. A task counts frames
 * and follows the skit player's busy state.
 */
#include "app/skit_aid.h"

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/skit/skit_player.h"
#include "field/skit/skit_system.h"
#include "field/skit/skit_world.h"

namespace {

// 0 means the option is off, since SetSkitAidOption refuses frames below 1.
int32_t gAt = 0;
int32_t gFrame = 0;
TaskHandle gTask = 0;
// A skit has started since the button went down; its end was logged.
bool gStarted = false;
bool gEndLogged = false;

// The live world, with the skit button held from the chosen frame until a
// skit starts.
class AidWorld final : public ChatWorld {
 public:
  int64_t Get(ChatFact f, int32_t a, int32_t b) override {
    // With gAt 3 the button reads as held once gFrame is 3, and other queries still pass through.
    if (f == ChatFact::ActionHeld && a == kChatStartAction && gFrame >= gAt && !gStarted) return 1;
    return GetLiveChatWorld().Get(f, a, b);
  }
  void SetGameFlag(int32_t bit, bool on) override { GetLiveChatWorld().SetGameFlag(bit, on); }
  bool PlayerPosition(float out[3]) override { return GetLiveChatWorld().PlayerPosition(out); }
  float VehicleParam(int32_t v) override { return GetLiveChatWorld().VehicleParam(v); }
  const char* MapName() override { return GetLiveChatWorld().MapName(); }
  const char* WeatherName() override { return GetLiveChatWorld().WeatherName(); }
  float FadeAlpha() override { return GetLiveChatWorld().FadeAlpha(); }
  void StopPlayer() override { GetLiveChatWorld().StopPlayer(); }
};
AidWorld gWorld;

// Before the skit system's work task (priority 96).
void SkitAidTask(TaskHandle) {
  if (++gFrame == gAt) DebugPrintf("skit aid: ACTION_Start_Skit held from frame %d\n", gFrame);
  if (gFrame < gAt || gEndLogged) return;
  // Start and end are tested on different frames, so an idle player before the skit is not taken
  // for its end.
  if (!gStarted) {
    gStarted = IsChatPlayerBusy();
    return;
  }
  if (IsChatPlayerBusy()) return;
  gEndLogged = true;
  DebugPrintf("skit aid: skit over, flag 11 %d, flag 21 %d\n", GetSystemFlag(kFlagControlLock) ? 1 : 0,
              GetSystemFlag(kFlagSkit) ? 1 : 0);
}

}  // namespace

bool SetSkitAidOption(int32_t frame) {
  if (frame < 1) return false;
  gAt = frame;
  return true;
}

void RunSkitAid() {
  if (gAt == 0 || TaskIsAlive(&gTask)) return;
  SetChatWorld(&gWorld);
  TaskCreate(&gTask, 1, SkitAidTask, 200, nullptr, "TaskTestSkit");
}
