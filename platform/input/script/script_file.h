// The input script of the "--input-script FILE" test aid: a text file of
// frame-numbered presses, holds and releases of pad buttons, stick and
// trigger axes and keyboard keys, one event a line:
//
//   FRAME press CONTROL [VALUE]     the control goes down (an axis to VALUE)
//   FRAME release CONTROL           the control goes up (an axis to 0)
//   FRAME hold N CONTROL [VALUE]    down at FRAME, up again at FRAME + N
//   FRAME walk X Z R                the party leader walked to (X, Z)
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
// A walk drives the left stick (half way, the leader's walking pace) toward
// the point (X, Z) on the ground, its direction set again each frame from
// where the leader stands and the way the field camera looks, until the
// leader stands within R of the point (R above 0); then it lets go. It also
// lets go when the leader is no longer on the field to walk (a map change
// or a battle began, as walking into an exit or a symbol does), when a
// later line moves leftx or lefty or starts another walk (cut short), and
// after kWalkFrames (1800) frames without arriving: then the script gives
// up and plays nothing more. X and Z are from -1000000 to 1000000. For the
// checks below a walk moves leftx and lefty, both centred before and after
// it.
// Names are read without regard to case. "#" starts a comment; blank lines
// are skipped. Lines may come in any order: events of one frame are played
// in the order of their lines. A control has at most one event a frame, a
// button or key is not pressed while down nor released while up, and an
// axis is not released while centred.
//
// A line's frame may instead be counted from a moment of the game:
//
//   N@ANCHOR ACTION ...             N frames after the anchor's moment
//
// with ANCHOR one of
//   title                 the title idles, its choice window waiting
//   map:NAME              the map NAME is ready, the player standing on it
//   window:open           a window (talk, message, choice) is open
//   window:closed         no window is open
//   battle:fighting       a battle runs, its start-up over
//   battle:won            a battle is won: its victory sequence runs
//   battle:over           no battle runs
//   scene:ID:open         menu scene ID is open
//   scene:ID:closed       menu scene ID is not open
//   arrived               the walk before it has ended (it needs a walk
//                         line before it; an "arrived" line after a walk
//                         line counted from an anchor is always a new
//                         moment, so that walks written one after the
//                         other follow each other)
// Anchored lines are waited for one anchor after the other, in the order of
// their lines: a line whose anchor is written as the anchored line before
// it shares that line's moment, another anchor is a new moment. A moment is
// the first frame in which its anchor holds, from the frame after the last
// event of the moment before (from frame 1 for the first); so an anchor
// reached twice counts the first time after the events before it. Frames
// counted from the start and from anchors run side by side; a control is
// used by one kind of line only, so that its presses and releases can be
// checked against each other. An anchor that never holds leaves its events
// and those after it unplayed.
//
// An anchor written "!ANCHOR" cuts the moment before short: once that
// moment has come, it is asked from the next frame on while the moment's
// events still play, and the first frame in which it holds is its moment.
// The moment before plays nothing more: of its events left, only the
// releases of controls it holds down are played, in that frame (a press it
// drops leaves its control up). So presses can run "until" a moment of the
// game whose frame is not known beforehand. The "!" is part of how the
// anchor is written: "N@!ANCHOR" lines share a moment with each other.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace platform::input_script {

// kWalk: a walk line (code 0), which moves the left stick's two axes.
enum class ControlKind : uint8_t { kButton, kAxis, kKey, kWalk };

// A button, an axis or a key by SDL's codes (SDL_GameControllerButton,
// SDL_GameControllerAxis, SDL_Scancode).
struct Control {
  ControlKind kind = ControlKind::kButton;
  int32_t code = 0;
  bool operator==(const Control&) const = default;
};

// A game moment an event's frame counts from.
enum class AnchorKind : uint8_t {
  kTitleIdle,
  kMapReady,
  kWindowOpen,
  kWindowClosed,
  kBattleFighting,
  kBattleWon,
  kBattleOver,
  kSceneOpen,
  kSceneClosed,
  kArrived,
};

struct Anchor {
  AnchorKind kind = AnchorKind::kTitleIdle;
  std::string map;    // kMapReady
  int32_t scene = 0;  // kSceneOpen, kSceneClosed
  uint32_t line = 0;  // the first line counted from it
  bool cuts = false;  // written "!ANCHOR": ends the moment before
  bool operator==(const Anchor&) const = default;
};

// Where a walk goes: the point on the ground and how near is there.
struct WalkTarget {
  float x = 0.0f, z = 0.0f, radius = 0.0f;
  bool operator==(const WalkTarget&) const = default;
};

struct ScriptEvent {
  uint32_t frame = 0;  // from the start, or after the anchor's moment
  Control control;
  int16_t value = 0;    // buttons and keys: 1 down, 0 up; axes: SDL's value
  uint32_t line = 0;    // the line of the file that asks for it
  uint32_t anchor = 0;  // 0: counted from the start; k: from anchors[k - 1]
  WalkTarget walk;      // kWalk
  bool operator==(const ScriptEvent&) const = default;
};

// Events counted from the start first, in frame order, then those of each
// anchor in the anchors' order and in frame order; those of one frame in
// the order of their lines.
struct InputScript {
  std::vector<ScriptEvent> events;
  std::vector<Anchor> anchors;
};

inline constexpr uint32_t kMaxScriptFrame = 100000000;  // about 19 days
// The longest walk: about 30 s at 60 frames a second, some 4500 units at
// the walking pace, which crosses any of the demo's maps.
inline constexpr uint32_t kWalkFrames = 1800;
inline constexpr float kMaxWalkCoordinate = 1000000.0f;

// The script of a file's text; the error names the file, the line and the
// reason (its offset is that of the line).
base::Result<InputScript> ParseInputScript(std::string_view text, const std::string& file);
// The same for a file read whole; a file that cannot be read, is not a
// plain file (a folder, a device, a pipe) or is larger than 16 MiB is
// refused with its reason.
base::Result<InputScript> LoadInputScript(const std::string& path);

// "a down", "leftx -0.50", "key Left Shift up", "walk to (250, 250)
// within 12": an event for the log.
std::string DescribeEvent(const ScriptEvent& event);
// "map:dmap00", "scene:11:open", "!battle:won": an anchor as the script
// writes it.
std::string DescribeAnchor(const Anchor& anchor);

}  // namespace platform::input_script
