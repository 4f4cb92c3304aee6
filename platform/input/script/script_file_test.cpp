// The input script's text format: a table of good lines with the events
// they give, a table of bad ones with the line and reason of the refusal,
// and the checks of events against each other.
#include "platform/input/script/script_file.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace platform::input_script {
namespace {

// Checks how script text becomes a list of events and anchors, and how bad text is refused,
// without playing any script. Most tests hand a text straight to the parser under a made-up file
// name and compare the result field by field with events built by one small helper, or compare the
// error word for word. Good and bad lines have their own tables, first for frames counted from the
// start, then for frames counted from an anchor, then for walks. The last test alone goes through
// the file system. The tests share no state, so they can run in any order.
constexpr ControlKind kB = ControlKind::kButton, kA = ControlKind::kAxis, kK = ControlKind::kKey;

// Builds an expected event counted from the start: the 0 is the anchor number, where 0 means no
// anchor, and the empty braces leave the walk target at its default. The line defaults to 1
// because the one-line texts need no other. An anchored event takes the result and sets its anchor
// afterwards.
ScriptEvent Ev(uint32_t frame, ControlKind kind, int32_t code, int16_t value, uint32_t line = 1) {
  return ScriptEvent{frame, Control{kind, code}, value, line, 0, {}};
}

TEST(InputScriptFile, GoodLinesGiveTheirEvents) {
  // One text and the full list of events it must give; an empty list stands for a text that is
  // accepted but does nothing.
  struct Case {
    const char* text;
    std::vector<ScriptEvent> events;
  };
  // A hold becomes two events, so frame 5 with hold 8 presses at 5 and releases at 5 + 8 = 13.
  // Axis values are scaled by 32767 and rounded: 0.5 gives 16383.5, stored as 16384, and righty
  // -0.25 gives 8192 once the sign is turned for SDL. A trigger without a value is pressed fully.
  // The table also pins the highest frame allowed, a carriage return at the line's end, and
  // comments, blank lines and empty text as no events.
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
    // ASSERT ends the whole test at the first refused text, since the comparison below reads the
    // script and there is none after an error. The cases after it are then not tried.
    ASSERT_TRUE(script) << c.text << ": " << script.error().ToString();
    // The source line is part of the comparison, so a text in this table that gives events must
    // give them from its first line, or the expected events must name the line.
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
      {"# first\n12", "s.txt: line 2: no action after the frame (press, release, hold N or walk) at offset 8"},
      {"12 tap a", "s.txt: line 1: unknown action 'tap' (press, release, hold N or walk) at offset 0"},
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
    // The full text is compared, with file name, line and offset, so any rewording of a message in
    // the parser has to be made in these tables too.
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
  // The description shows the value in the script's scale, -32767 / 32767 = -1.00, and not SDL's
  // number.
  EXPECT_EQ(DescribeEvent(script->events[1]), "leftx -1.00");
  EXPECT_EQ(DescribeEvent(script->events[2]), "key Space down");
  EXPECT_EQ(DescribeEvent(script->events[3]), "a up");
}

TEST(InputScriptFile, AnchoredLinesCountFromTheirMoments) {
  const std::string text =
      "5 press x\n"
      "40@map:dmap00 hold 10 a\n"
      "3@MAP:dmap00 press leftx -0.5   # the same moment\n"
      "20@window:open hold 2 b\n"
      "60@map:dmap00 release leftx     # a new moment: the map again\n"
      "1@title press y\n"
      "2@scene:11:open press dpup\n"
      "2@scene:11:closed release dpup\n"
      "1@battle:fighting hold 1 key Return\n"
      "1@battle:over release y\n"
      "3@!battle:won hold 1 b          # a cutting anchor: a new moment\n"
      "5@!battle:won hold 1 a\n";
  // A control is used by one kind of line only.
  const std::string mixed = text + "1@window:closed release x\n";
  base::Result<InputScript> script = ParseInputScript(mixed, "a.txt");
  ASSERT_FALSE(script);
  EXPECT_EQ(script.error().ToString(),
            "a.txt: line 13: 'x' is used counted from the start and from an anchor (line 1): one kind of line a "
            "control at offset " +
                std::to_string(text.size()));

  // The same text without the added line must pass, which shows that the refusal came from that
  // line alone.
  script = ParseInputScript(text, "a.txt");
  ASSERT_TRUE(script) << script.error().ToString();
  using K = AnchorKind;
  const std::vector<Anchor> anchors = {
      {K::kMapReady, "dmap00", 0, 2}, {K::kWindowOpen, {}, 0, 4},  {K::kMapReady, "dmap00", 0, 5},
      {K::kTitleIdle, {}, 0, 6},      {K::kSceneOpen, {}, 11, 7},  {K::kSceneClosed, {}, 11, 8},
      {K::kBattleFighting, {}, 0, 9}, {K::kBattleOver, {}, 0, 10}, {K::kBattleWon, {}, 0, 11, true},
  };
  EXPECT_EQ(script->anchors, anchors);
  // Takes the event by value, so it changes and returns a copy with the anchor number set.
  const auto at = [](ScriptEvent e, uint32_t anchor) {
    e.anchor = anchor;
    return e;
  };
  const std::vector<ScriptEvent> want = {
      Ev(5, kB, SDL_CONTROLLER_BUTTON_X, 1, 1),
      at(Ev(3, kA, SDL_CONTROLLER_AXIS_LEFTX, -16384, 3), 1),
      at(Ev(40, kB, SDL_CONTROLLER_BUTTON_A, 1, 2), 1),
      at(Ev(50, kB, SDL_CONTROLLER_BUTTON_A, 0, 2), 1),
      at(Ev(20, kB, SDL_CONTROLLER_BUTTON_B, 1, 4), 2),
      at(Ev(22, kB, SDL_CONTROLLER_BUTTON_B, 0, 4), 2),
      at(Ev(60, kA, SDL_CONTROLLER_AXIS_LEFTX, 0, 5), 3),
      at(Ev(1, kB, SDL_CONTROLLER_BUTTON_Y, 1, 6), 4),
      at(Ev(2, kB, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, 7), 5),
      at(Ev(2, kB, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 8), 6),
      at(Ev(1, kK, SDL_SCANCODE_RETURN, 1, 9), 7),
      at(Ev(2, kK, SDL_SCANCODE_RETURN, 0, 9), 7),
      at(Ev(1, kB, SDL_CONTROLLER_BUTTON_Y, 0, 10), 8),
      at(Ev(3, kB, SDL_CONTROLLER_BUTTON_B, 1, 11), 9),
      at(Ev(4, kB, SDL_CONTROLLER_BUTTON_B, 0, 11), 9),
      at(Ev(5, kB, SDL_CONTROLLER_BUTTON_A, 1, 12), 9),
      at(Ev(6, kB, SDL_CONTROLLER_BUTTON_A, 0, 12), 9),
  };
  EXPECT_EQ(script->events, want);
  std::vector<std::string> names;
  for (const Anchor& a : script->anchors) names.push_back(DescribeAnchor(a));
  // Descriptions give the anchor in the script's own spelling, with the '!' of a cutting one. The
  // two moments of the same map read alike and are told apart by number or line only.
  EXPECT_EQ(names, (std::vector<std::string>{"map:dmap00", "window:open", "map:dmap00", "title", "scene:11:open",
                                             "scene:11:closed", "battle:fighting", "battle:over", "!battle:won"}));
}

TEST(InputScriptFile, BadAnchoredLinesAreRefusedWithTheirLineAndReason) {
  // The tail shared by the unknown-anchor messages; a new anchor kind has to be added here as
  // well.
  const std::string kinds =
      " (title, map:NAME, window:open, window:closed, battle:fighting, battle:won, battle:over, scene:ID:open, "
      "scene:ID:closed, arrived; a '!' before it cuts the moment before short)";
  const std::string scene = " is not scene:ID:open or scene:ID:closed with ID from 0 to 255 at offset 0";
  // The frame is checked before the anchor, and the anchor is everything after the first '@' up to
  // the blank, so a second '@' stays in the name. One '!' is taken off, so '!!title' is reported
  // as '!title'. In the last cases a button's state carries over from moment to moment: a pressed
  // after title is still down after map:m, though both frames are 1. A hold collides as before, 5
  // + 3 = 8 after title.
  const std::pair<const char*, std::string> cases[] = {
      {"@title press a", "n.txt: line 1: '' is not a frame number from 1 to 100000000 at offset 0"},
      {"0@title press a", "n.txt: line 1: '0' is not a frame number from 1 to 100000000 at offset 0"},
      {"4@ press a", "n.txt: line 1: unknown anchor ''" + kinds + " at offset 0"},
      {"4@titel press a", "n.txt: line 1: unknown anchor 'titel'" + kinds + " at offset 0"},
      {"4@title@map:x press a", "n.txt: line 1: unknown anchor 'title@map:x'" + kinds + " at offset 0"},
      {"4 @title press a", "n.txt: line 1: unknown action '@title' (press, release, hold N or walk) at offset 0"},
      {"4@map: press a", "n.txt: line 1: the anchor 'map:' needs a map name of 1 to 64 characters at offset 0"},
      {"4@window press a", "n.txt: line 1: unknown anchor 'window'" + kinds + " at offset 0"},
      {"4@! press a", "n.txt: line 1: unknown anchor ''" + kinds + " at offset 0"},
      {"4@!!title press a", "n.txt: line 1: unknown anchor '!title'" + kinds + " at offset 0"},
      {"4@scene:11 press a", "n.txt: line 1: the anchor 'scene:11'" + scene},
      {"4@scene:256:open press a", "n.txt: line 1: the anchor 'scene:256:open'" + scene},
      {"4@scene:-1:open press a", "n.txt: line 1: the anchor 'scene:-1:open'" + scene},
      {"4@scene:x:open press a", "n.txt: line 1: the anchor 'scene:x:open'" + scene},
      {"4@scene:3:shut press a", "n.txt: line 1: the anchor 'scene:3:shut'" + scene},
      {"4@title tap a", "n.txt: line 1: unknown action 'tap' (press, release, hold N or walk) at offset 0"},
      // Against each other: one moment's events come before the next's.
      {"1@title press a\n1@map:m press a",
       "n.txt: line 2: 'a' pressed at frame 1 after map:m while down since line 1 at offset 16"},
      {"5@title hold 3 a\n8@title press a",
       "n.txt: line 2: a second event for 'a' at frame 8 after title (line 1 has one) at offset 17"},
      {"1@title press a\n2@window:open release a\n1@title release a",
       "n.txt: line 3: 'a' released at frame 1 after title while up at offset 40"},
      {"9 press b\n1@title release b",
       "n.txt: line 2: 'b' is used counted from the start and from an anchor (line 1): one kind of line a control "
       "at offset 10"},
  };
  for (const auto& [text, error] : cases) {
    base::Result<InputScript> script = ParseInputScript(text, "n.txt");
    ASSERT_FALSE(script) << text;
    EXPECT_EQ(script.error().ToString(), error) << text;
  }
}

// Walks: their targets, the moments "arrived" makes (each after a walk a
// new one, so that walks one after the other follow each other), and the
// left stick's checks a walk takes part in.
TEST(InputScriptFile, WalksAndTheirArrivals) {
  const std::string text =
      "20@map:dmap00 walk 215 215.5 12\n"     // 1 map:dmap00
      "1@arrived hold 2 a\n"                  // 2 arrived
      "9@arrived press x\n"                   // the same moment: no walk between
      "30@window:closed walk -255 150 1e3\n"  // 3 window:closed
      "1@arrived walk -255 -150 12\n"         // 4 arrived
      "1@arrived walk 305 -150 8\n"           // 5 arrived (a walk before it)
      "4@arrived release x\n"                 // 6 arrived
      "1@arrived press lefty -0.5\n"          // the same moment
      "1@map:dmap01 release lefty\n";         // 7
  base::Result<InputScript> script = ParseInputScript(text, "w.txt");
  ASSERT_TRUE(script) << script.error().ToString();
  std::vector<std::string> anchors;
  for (const Anchor& a : script->anchors) anchors.push_back(DescribeAnchor(a) + "/" + std::to_string(a.line));
  EXPECT_EQ(anchors, (std::vector<std::string>{"map:dmap00/1", "arrived/2", "window:closed/4", "arrived/5", "arrived/6",
                                               "arrived/7", "map:dmap01/9"}));
  std::vector<std::string> events;
  for (const ScriptEvent& e : script->events)
    events.push_back(std::to_string(e.anchor) + ":" + std::to_string(e.frame) + " " + DescribeEvent(e));
  EXPECT_EQ(events, (std::vector<std::string>{"1:20 walk to (215, 215.5) within 12", "2:1 a down", "2:3 a up",
                                              "2:9 x down", "3:30 walk to (-255, 150) within 1000",
                                              "4:1 walk to (-255, -150) within 12", "5:1 walk to (305, -150) within 8",
                                              "6:1 lefty -0.50", "6:4 x up", "7:1 lefty 0.00"}));
  const ScriptEvent& walk = script->events[0];
  EXPECT_EQ(walk.control.kind, ControlKind::kWalk);
  // Exact comparison of floats works here because 215, 215.5 and 12 have exact binary forms.
  EXPECT_EQ(walk.walk, (WalkTarget{215.0f, 215.5f, 12.0f}));

  // A walk counts as an event for both leftx and lefty, so either axis in the same frame is a
  // second event. A hold of 4 from frame 2 keeps lefty moved until 6, and a walk at 3 falls inside
  // it. The radius must be above 0, while X and Z may be negative.
  const std::pair<const char*, std::string> bad[] = {
      {"1@arrived press a", "line 1: 'arrived' with no walk line before it"},
      {"3 walk 1 2", "line 1: walk needs X Z R (the point on the ground and how near), no R"},
      {"3 walk", "line 1: walk needs X Z R (the point on the ground and how near), no X"},
      {"3 walk 1 2 0", "line 1: walk's R '0' is not a distance above 0 to 1000000"},
      {"3 walk 1 2 -4", "line 1: walk's R '-4' is not a distance above 0 to 1000000"},
      {"3 walk 1e7 2 4", "line 1: walk's X '1e7' is not a number from -1000000 to 1000000"},
      {"3 walk 1 nan 4", "line 1: walk's Z 'nan' is not a number from -1000000 to 1000000"},
      {"3 walk 1 2 4 5", "line 1: unexpected '5' after the walk"},
      {"3 walk 1 2 4 leftx", "line 1: unexpected 'leftx' after the walk"},
      // The left stick: centred before a walk, centred after it, one event a
      // frame, one kind of line.
      {"2 press leftx 0.5\n3 walk 1 2 4", "line 2: a walk at frame 3 while 'leftx' is moved since line 1"},
      {"2 hold 4 lefty 0.5\n3 walk 1 2 4", "line 2: a walk at frame 3 while 'lefty' is moved since line 1"},
      {"3 walk 1 2 4\n5 release leftx", "line 2: 'leftx' released at frame 5 while centred"},
      {"3 walk 1 2 4\n3 press lefty 1", "line 2: a second event for 'lefty' at frame 3 (line 1 has one)"},
      {"3 walk 1 2 4\n3 walk 5 6 7", "line 2: a second event for 'leftx' at frame 3 (line 1 has one)"},
      {"3 walk 1 2 4\n1@title walk 5 6 7",
       "line 2: 'leftx' is used counted from the start and from an anchor (line 1): one kind of line a control"},
  };
  for (const auto& [line, error] : bad) {
    base::Result<InputScript> refused = ParseInputScript(line, "w.txt");
    ASSERT_FALSE(refused) << line;
    // Only the message itself is compared here, without the file name and offset that ToString
    // adds around it.
    EXPECT_EQ(refused.error().what, error) << line;
  }
  // A walk, then the stick by hand, then a walk again.
  EXPECT_TRUE(ParseInputScript("3 walk 1 2 4\n5 press leftx 1\n9 release leftx\n10 walk 0 0 1", "w.txt"));
}

TEST(InputScriptFile, AFileThatCannotBeReadIsNamed) {
  // The parent folder does not exist either, so the open fails whatever rights the test runs with.
  base::Result<InputScript> missing = LoadInputScript("/nonexistent/input.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().file, "/nonexistent/input.txt");
  // A part of the message is enough, which leaves the rest of its wording free.
  EXPECT_NE(missing.error().what.find("cannot open"), std::string::npos) << missing.error().what;
  // A folder, and a device that never ends, are refused before a byte is read.
  for (const char* path : {"/", "/dev/zero"}) {
    // On Linux both paths can be opened for reading, so a failed open would not catch them; the
    // kind of file has to be checked.
    base::Result<InputScript> odd = LoadInputScript(path);
    ASSERT_FALSE(odd) << path;
    EXPECT_EQ(odd.error().file, path);
    EXPECT_NE(odd.error().what.find("not a regular file"), std::string::npos) << odd.error().what;
  }
}

}  // namespace
}  // namespace platform::input_script
