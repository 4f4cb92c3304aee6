// The input script of the "--input-script FILE" test aid: a text file of
// frame-numbered presses, holds and releases of pad buttons, stick and
// trigger axes and keyboard keys, one event a line:
//
//   FRAME press CONTROL [VALUE]     the control goes down (an axis to VALUE)
//   FRAME release CONTROL           the control goes up (an axis to 0)
//   FRAME hold N CONTROL [VALUE]    down at FRAME, up again at FRAME + N
//
// FRAME counts the game's work frames (1 and up; the player's frame 0 takes
// the controller in); N is 1 or more. CONTROL is
//   - a pad button by its SDL name (a b x y back start leftstick rightstick
//     leftshoulder rightshoulder dpup dpdown dpleft dpright) or by the input
//     layer's own (up down left right for the directional pad);
//   - a stick axis (leftx lefty rightx righty) with VALUE from -1 to 1,
//     right and up positive, or a trigger (lefttrigger righttrigger) with
//     VALUE from 0 to 1, fully pulled when left out;
//   - "key" and a keyboard key by its SDL name (Return, Escape, Space, A,
//     Left Shift ...), the rest of the line.
// Names are read without regard to case. "#" starts a comment; blank lines
// are skipped. Lines may come in any order: events of one frame are played
// in the order of their lines. A control has at most one event a frame, a
// button or key is not pressed while down nor released while up, and an
// axis is not released while centred.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace platform::input_script {

enum class ControlKind : uint8_t { kButton, kAxis, kKey };

// A button, an axis or a key by SDL's codes (SDL_GameControllerButton,
// SDL_GameControllerAxis, SDL_Scancode).
struct Control {
  ControlKind kind = ControlKind::kButton;
  int32_t code = 0;
  bool operator==(const Control&) const = default;
};

struct ScriptEvent {
  uint32_t frame = 0;
  Control control;
  int16_t value = 0;  // buttons and keys: 1 down, 0 up; axes: SDL's value
  uint32_t line = 0;  // the line of the file that asks for it
  bool operator==(const ScriptEvent&) const = default;
};

// Events in frame order, those of one frame in the order of their lines.
struct InputScript {
  std::vector<ScriptEvent> events;
};

inline constexpr uint32_t kMaxScriptFrame = 100000000;  // about 19 days

// The script of a file's text; the error names the file, the line and the
// reason (its offset is that of the line).
base::Result<InputScript> ParseInputScript(std::string_view text, const std::string& file);
// The same for a file read whole; a file that cannot be read, is not a
// plain file (a folder, a device, a pipe) or is larger than 16 MiB is
// refused with its reason.
base::Result<InputScript> LoadInputScript(const std::string& path);

// "a down", "leftx -0.50", "key Left Shift up": an event for the log.
std::string DescribeEvent(const ScriptEvent& event);

}  // namespace platform::input_script
