// The input script's text format: a table of good lines with the events
// they give, a table of bad ones with the line and reason of the refusal,
// and the checks of events against each other.
#include "platform/input/script/script_file.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform::input_script {
namespace {

constexpr ControlKind kB = ControlKind::kButton, kA = ControlKind::kAxis, kK = ControlKind::kKey;

ScriptEvent Ev(uint32_t frame, ControlKind kind, int32_t code, int16_t value, uint32_t line = 1) {
  return ScriptEvent{frame, Control{kind, code}, value, line};
}

TEST(InputScriptFile, GoodLinesGiveTheirEvents) {
  struct Case {
    const char* text;
    std::vector<ScriptEvent> events;
  };
  const Case cases[] = {
      {"12 press a", {Ev(12, kB, SDL_CONTROLLER_BUTTON_A, 1)}},
      {"  7\tPRESS   LeftShoulder  # our names, any case", {Ev(7, kB, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1)}},
      {"3 press up", {Ev(3, kB, SDL_CONTROLLER_BUTTON_DPAD_UP, 1)}},
      {"3 press dpright", {Ev(3, kB, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1)}},
      {"5 hold 8 b", {Ev(5, kB, SDL_CONTROLLER_BUTTON_B, 1), Ev(13, kB, SDL_CONTROLLER_BUTTON_B, 0)}},
      // Sticks: right and up positive; SDL's Y axes point down.
      {"1 press leftx 0.5", {Ev(1, kA, SDL_CONTROLLER_AXIS_LEFTX, 16384)}},
      {"1 press lefty 1", {Ev(1, kA, SDL_CONTROLLER_AXIS_LEFTY, -32767)}},
      {"1 hold 2 righty -0.25",
       {Ev(1, kA, SDL_CONTROLLER_AXIS_RIGHTY, 8192), Ev(3, kA, SDL_CONTROLLER_AXIS_RIGHTY, 0)}},
      {"1 press lefttrigger", {Ev(1, kA, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)}},
      {"1 press righttrigger 0.5", {Ev(1, kA, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384)}},
      {"1 press key Return", {Ev(1, kK, SDL_SCANCODE_RETURN, 1)}},
      {"1 hold 1 key left shift  \r", {Ev(1, kK, SDL_SCANCODE_LSHIFT, 1), Ev(2, kK, SDL_SCANCODE_LSHIFT, 0)}},
      {"100000000 press x", {Ev(100000000, kB, SDL_CONTROLLER_BUTTON_X, 1)}},
      {"# only a comment\n\n   \n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    base::Result<InputScript> script = ParseInputScript(c.text, "t.txt");
    ASSERT_TRUE(script) << c.text << ": " << script.error().ToString();
    EXPECT_EQ(script->events, c.events) << c.text;
  }
}

TEST(InputScriptFile, BadLinesAreRefusedWithTheirLineAndReason) {
  struct Case {
    const char* text;
    const char* error;  // Error::ToString() of the refusal
  };
  const Case cases[] = {
      {"press a", "s.txt: line 1: 'press' is not a frame number from 1 to 100000000 at offset 0"},
      {"0 press a", "s.txt: line 1: '0' is not a frame number from 1 to 100000000 at offset 0"},
      {"-3 press a", "s.txt: line 1: '-3' is not a frame number from 1 to 100000000 at offset 0"},
      {"100000001 press a", "s.txt: line 1: '100000001' is not a frame number from 1 to 100000000 at offset 0"},
      {"# first\n12", "s.txt: line 2: no action after the frame (press, release or hold N) at offset 8"},
      {"12 tap a", "s.txt: line 1: unknown action 'tap' (press, release or hold N) at offset 0"},
      {"12 hold a", "s.txt: line 1: hold needs a number of frames from 1 to 100000000, not 'a' at offset 0"},
      {"12 hold 0 a", "s.txt: line 1: hold needs a number of frames from 1 to 100000000, not '0' at offset 0"},
      {"99999999 hold 2 a", "s.txt: line 1: the hold ends after frame 100000000 at offset 0"},
      {"12 press", "s.txt: line 1: no control after 'press' at offset 0"},
      {"12 press guide", "s.txt: line 1: unknown control 'guide' at offset 0"},
      {"12 press a 1", "s.txt: line 1: unexpected '1' after 'a' at offset 0"},
      {"12 release leftx 0", "s.txt: line 1: unexpected '0' after 'leftx' at offset 0"},
      {"12 press leftx", "s.txt: line 1: leftx needs a value from -1 to 1 at offset 0"},
      {"12 press leftx 1.5", "s.txt: line 1: '1.5' is not a value from -1 to 1 at offset 0"},
      {"12 press leftx nan", "s.txt: line 1: 'nan' is not a value from -1 to 1 at offset 0"},
      {"12 press lefttrigger -0.1", "s.txt: line 1: '-0.1' is not a value from 0 to 1 at offset 0"},
      {"12 press key", "s.txt: line 1: 'key' needs the name of a key at offset 0"},
      {"12 press key Hyperdrive", "s.txt: line 1: unknown key 'Hyperdrive' at offset 0"},
      // Events against each other, in frame order whatever the line order.
      {"20 press a\n10 press a\n", "s.txt: line 1: 'a' pressed at frame 20 while down since line 2 at offset 0"},
      {"5 release b", "s.txt: line 1: 'b' released at frame 5 while up at offset 0"},
      {"5 release leftx", "s.txt: line 1: 'leftx' released at frame 5 while centred at offset 0"},
      {"5 press key A\n6 hold 3 key a",
       "s.txt: line 2: 'key A' pressed at frame 6 while down since line 1 at offset 14"},
      {"5 press up\n5 press dpup", "s.txt: line 2: a second event for 'dpup' at frame 5 (line 1 has one) at offset 11"},
      {"5 hold 3 x\n8 press x", "s.txt: line 2: a second event for 'x' at frame 8 (line 1 has one) at offset 11"},
      {"5 press leftx 1\n5 press leftx -1",
       "s.txt: line 2: a second event for 'leftx' at frame 5 (line 1 has one) at offset 16"},
  };
  for (const Case& c : cases) {
    base::Result<InputScript> script = ParseInputScript(c.text, "s.txt");
    ASSERT_FALSE(script) << c.text;
    EXPECT_EQ(script.error().ToString(), c.error) << c.text;
  }
}

TEST(InputScriptFile, EventsComeInFrameOrderAndLineOrderWithinAFrame) {
  base::Result<InputScript> script = ParseInputScript(
      "30 release a\n"
      "10 press a\n"
      "10 hold 20 leftx -1\n"
      "10 press key Space   # same frame: line order\n"
      "30 release key space\n",
      "o.txt");
  ASSERT_TRUE(script) << script.error().ToString();
  const std::vector<ScriptEvent> want = {
      Ev(10, kB, SDL_CONTROLLER_BUTTON_A, 1, 2),   Ev(10, kA, SDL_CONTROLLER_AXIS_LEFTX, -32767, 3),
      Ev(10, kK, SDL_SCANCODE_SPACE, 1, 4),        Ev(30, kB, SDL_CONTROLLER_BUTTON_A, 0, 1),
      Ev(30, kA, SDL_CONTROLLER_AXIS_LEFTX, 0, 3), Ev(30, kK, SDL_SCANCODE_SPACE, 0, 5),
  };
  EXPECT_EQ(script->events, want);
  EXPECT_EQ(DescribeEvent(script->events[1]), "leftx -1.00");
  EXPECT_EQ(DescribeEvent(script->events[2]), "key Space down");
  EXPECT_EQ(DescribeEvent(script->events[3]), "a up");
}

TEST(InputScriptFile, AFileThatCannotBeReadIsNamed) {
  base::Result<InputScript> missing = LoadInputScript("/nonexistent/input.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().file, "/nonexistent/input.txt");
  EXPECT_NE(missing.error().what.find("cannot open"), std::string::npos) << missing.error().what;
  // A folder, and a device that never ends, are refused before a byte is read.
  for (const char* path : {"/", "/dev/zero"}) {
    base::Result<InputScript> odd = LoadInputScript(path);
    ASSERT_FALSE(odd) << path;
    EXPECT_EQ(odd.error().file, path);
    EXPECT_NE(odd.error().what.find("not a regular file"), std::string::npos) << odd.error().what;
  }
}

}  // namespace
}  // namespace platform::input_script
