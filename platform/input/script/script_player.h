// Plays an input script (script_file.h) frame by frame through SDL, as a
// player's hands would reach the game: pad buttons and axes on a virtual
// game controller (SDL's virtual joystick, typed as a game controller),
// keys as SDL keyboard events for the game window. The window's message
// queue takes them in on the main thread and the input hardware state
// (platform/input) records them, for the input layer to read.
//
// So that a frame's events reach the input layer in that frame on a busy
// machine too, each frame's events are followed by a marker event, and the
// frame waits until the window queue has taken the marker (and with it
// everything before it). The wait gives up when the caller's stop check
// answers true (the game is ending) or after about five seconds.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "platform/input/script/script_file.h"
#include "platform/input/script/script_schedule.h"
#include "platform/win32/wintypes.h"

namespace platform::input_script {

// Asked while a frame waits for the window queue; true gives up the wait.
using StopCheck = bool (*)();

class ScriptPlayer {
 public:
  // Anchors are asked of `holds`, the leader's place of `place` (the
  // game's installed queries).
  explicit ScriptPlayer(InputScript script, ScriptSchedule::Holds holds = AnchorHolds,
                        ScriptSchedule::Place place = InstalledLeaderPlace);
  // Unplugs the controller.
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Plugs the virtual controller in and gives the window the keyboard
  // focus (a player clicking it), then waits until the window queue has
  // taken both. The error keeps SDL's reason.
  base::Status Start(HWND window, StopCheck stop);
  // The next frame: its events set on the controller or sent as key
  // events, then delivered; returns them (empty for a frame without any).
  // *delivered is false when the wait for the window queue gave up. The
  // first Step after Start is frame 0 and plays nothing: in it the input
  // layer takes the new controller in, and its bindings at the start of the
  // next, so that a press in frame 1 is a press of the bound actions.
  std::span<const ScriptEvent> Step(StopCheck stop, bool* delivered);

  // The frame the last Step played (0 before the second).
  uint32_t Frame() const { return schedule_.Frame(); }
  // The anchor (1 and up) whose moment the last Step's frame was, 0 for
  // none; and the script's anchors.
  uint32_t Reached() const { return reached_; }
  const std::vector<Anchor>& Anchors() const { return schedule_.Script().anchors; }
  // Whether every event has been played (and no walk is under way), or a
  // walk gave up and with it the script.
  bool Finished() const { return schedule_.Finished(); }
  bool GaveUp() const { return schedule_.GaveUp(); }
  // The walks the last Step ended.
  const std::vector<WalkReport>& WalksEnded() const { return schedule_.WalksEnded(); }
  // The controller's SDL instance id (-1 before Start).
  int32_t ControllerId() const { return controllerId_; }

 private:
  ScriptSchedule schedule_;
  std::vector<ScriptEvent> played_;
  uint32_t reached_ = 0;
  HWND window_ = nullptr;
  bool settled_ = false;
  int32_t deviceIndex_ = -1;
  int32_t controllerId_ = -1;
  void* joystick_ = nullptr;  // SDL_Joystick
};

}  // namespace platform::input_script
