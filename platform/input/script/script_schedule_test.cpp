// The input script's schedule: events counted from the start in their
// frames, those counted from an anchor N frames after the frame in which
// the anchor first holds (never before), one moment after the other, and
// the installed queries asked for each kind of anchor.
#include "platform/input/script/script_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::input_script {
namespace {

// The game as the test plays it: which anchors hold in the current frame.
std::vector<std::string> gHolding;
std::vector<std::string> gAsked;  // the anchors asked, in order

bool FakeHolds(const Anchor& a) {
  gAsked.push_back(DescribeAnchor(a));
  Anchor plain = a;  // "!" is how the script writes it, not a game state
  plain.cuts = false;
  const std::string name = DescribeAnchor(plain);
  for (const std::string& h : gHolding)
    if (h == name) return true;
  return false;
}

InputScript Parse(const char* text) {
  base::Result<InputScript> script = ParseInputScript(text, "t");
  EXPECT_TRUE(script) << script.error().ToString();
  return script ? *script : InputScript{};
}

// Frame by frame: the lines of the events played (by line, "+" down and
// "-" up) and "@k" when anchor k's moment comes.
std::string Frame(ScriptSchedule& s) {
  std::vector<ScriptEvent> out;
  std::string r;
  if (const uint32_t k = s.Step(&out)) r += "@" + std::to_string(k);
  for (const ScriptEvent& e : out)
    r += (r.empty() ? "" : " ") + std::string(e.value ? "+" : "-") + std::to_string(e.line);
  return r;
}

TEST(InputScriptSchedule, AnchoredEventsPlayTheirFramesAfterTheMomentNotBefore) {
  gHolding.clear();
  ScriptSchedule s(Parse("2 hold 6 x\n"
                         "3@map:m hold 2 a\n"
                         "1@map:m press b\n"
                         "2@window:open release b\n"),
                   FakeHolds);
  std::vector<std::string> frames;
  for (int f = 1; f <= 4; ++f) frames.push_back(Frame(s));
  // The map is ready in frame 5 (the anchor asked from frame 1 on).
  gHolding = {"map:m"};
  for (int f = 5; f <= 9; ++f) frames.push_back(Frame(s));
  // The window was open all along: its moment is the frame after the map's
  // last event, not before.
  gHolding = {"map:m", "window:open"};
  for (int f = 10; f <= 14; ++f) frames.push_back(Frame(s));
  EXPECT_EQ(frames,
            (std::vector<std::string>{"", "+1", "", "", "@1", "+3", "", "-1 +2", "", "-2", "@2", "", "-4", ""}));
  EXPECT_TRUE(s.Finished());
  EXPECT_EQ(s.Frame(), 14u);
}

TEST(InputScriptSchedule, AnAnchorReachedTwiceCountsTheFirstTimeAfterTheEventsBefore) {
  // Two windows, each answered: the second "window:open" is a new moment
  // only after a "window:closed" line between them; it is not the window
  // that was open when the first moment came.
  gHolding.clear();
  ScriptSchedule s(Parse("1@window:open hold 1 a\n"
                         "1@window:closed press b\n"
                         "1@window:open release b\n"),
                   FakeHolds);
  const std::vector<std::vector<std::string>> holding = {
      {}, {"window:open"}, {"window:open"}, {"window:open"}, {"window:closed"}, {"window:closed"},
      {}, {"window:open"}, {"window:open"}, {"window:open"},
  };
  std::vector<std::string> frames;
  for (const auto& h : holding) {
    gHolding = h;
    frames.push_back(Frame(s));
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"", "@1", "+1", "-1", "@2", "+2", "", "@3", "-3", ""}));
  EXPECT_TRUE(s.Finished());
}

TEST(InputScriptSchedule, AnAnchorThatNeverHoldsLeavesItsEventsAndLaterOnesUnplayed) {
  gHolding.clear();
  gAsked.clear();
  ScriptSchedule s(Parse("1@battle:over press a\n1@title press b\n4 press x\n"), FakeHolds);
  std::string played;
  for (int f = 0; f < 50; ++f) played += Frame(s);
  EXPECT_EQ(played, "+3");
  EXPECT_FALSE(s.Finished());
  EXPECT_EQ(s.Waiting(), 1u);
  // Only the anchor waited for is asked, once a frame.
  EXPECT_EQ(gAsked, std::vector<std::string>(50, "battle:over"));
}

TEST(InputScriptSchedule, ACuttingAnchorEndsTheMomentBeforeAndLetsGoOfItsControls) {
  // B every 4 frames of a fight until it is won, the stick held from the
  // fight's start; then A until the battle is over; then X.
  gHolding.clear();
  gAsked.clear();
  ScriptSchedule s(Parse("1@battle:fighting hold 2 b\n"
                         "5@battle:fighting hold 2 b\n"
                         "9@battle:fighting hold 2 b\n"
                         "13@battle:fighting hold 2 b\n"
                         "1@battle:fighting hold 30 leftx 0.5\n"
                         "2@!battle:won hold 1 a\n"
                         "4@!battle:won hold 1 a\n"
                         "6@!battle:won hold 1 a\n"
                         "1@!battle:over press x\n"),
                   FakeHolds);
  // "won" holds before the fight's moment and in its frame (2): no cut,
  // the cutting anchor is asked from the frame after. The fight is won in
  // frame 12, b down since frame 11; the battle is over in frame 18.
  const std::vector<std::string> fighting = {"battle:fighting"}, won = {"battle:won"}, over = {"battle:over"};
  const std::vector<std::vector<std::string>> holding = {won,      {"battle:fighting", "battle:won"},
                                                         fighting, fighting,
                                                         fighting, fighting,
                                                         fighting, fighting,
                                                         fighting, fighting,
                                                         fighting, won,
                                                         won,      won,
                                                         won,      won,
                                                         won,      over,
                                                         over,     over};
  std::vector<std::string> frames;
  std::vector<size_t> asked;  // how many anchors each frame asked
  for (const auto& h : holding) {
    gHolding = h;
    const size_t before = gAsked.size();
    frames.push_back(Frame(s));
    asked.push_back(gAsked.size() - before);
  }
  // Frame 12: the cut lets go of b (line 3) and the stick (line 5); the
  // press of line 4 never comes. Frame 18: the third A never comes.
  EXPECT_EQ(frames, (std::vector<std::string>{"",   "@1",       "+1 +5", "",   "-1", "",   "+2", "",   "-2", "",
                                              "+3", "@2 -3 -5", "",      "+6", "-6", "+7", "-7", "@3", "+9", ""}));
  EXPECT_TRUE(s.Finished());
  // One anchor a frame: the fight's until its moment, then the cutting one
  // after it; none once the last moment has come.
  std::vector<size_t> want(18, 1);
  want.insert(want.end(), {0, 0});
  ASSERT_EQ(asked, want);
  EXPECT_EQ(gAsked[1], "battle:fighting");
  EXPECT_EQ(gAsked[2], "!battle:won");
  EXPECT_EQ(gAsked[12], "!battle:over");
}

bool gTitle, gMap, gWindow, gFighting, gWon, gOver;
std::string gMapAsked;
int32_t gSceneAsked = -1;

TEST(InputScriptSchedule, EachAnchorAsksItsQuery) {
  EXPECT_FALSE(AnchorQueriesComplete());
  // Without queries no anchor holds.
  for (const char* line : {"1@title press a", "1@window:closed press a", "1@scene:3:closed press a"}) {
    base::Result<InputScript> script = ParseInputScript(line, "q");
    ASSERT_TRUE(script);
    EXPECT_FALSE(AnchorHolds(script->anchors[0])) << line;
  }
  AnchorQueries q;
  q.titleIdle = [] { return gTitle; };
  q.mapReady = [](const char* name) {
    gMapAsked = name;
    return gMap;
  };
  q.windowOpen = [] { return gWindow; };
  q.battleFighting = [] { return gFighting; };
  q.battleWon = [] { return gWon; };
  q.battleOver = [] { return gOver; };
  q.sceneOpen = [](int32_t id) {
    gSceneAsked = id;
    return id == 7;
  };
  SetAnchorQueries(q);
  EXPECT_TRUE(AnchorQueriesComplete());
  struct Case {
    const char* anchor;
    bool* state;  // the answer turned on (null: none)
    bool holds;   // with it on
  };
  const Case cases[] = {
      {"title", &gTitle, true},           {"map:dmap01", &gMap, true},           {"window:open", &gWindow, true},
      {"window:closed", &gWindow, false}, {"battle:fighting", &gFighting, true}, {"battle:over", &gOver, true},
      {"scene:7:open", nullptr, true},    {"scene:7:closed", nullptr, false},    {"scene:8:open", nullptr, false},
      {"scene:8:closed", nullptr, true},  {"battle:won", &gWon, true},           {"!battle:won", &gWon, true},
  };
  for (const Case& c : cases) {
    const std::string line = std::string("1@") + c.anchor + " press a";
    base::Result<InputScript> script = ParseInputScript(line, "q");
    ASSERT_TRUE(script) << line;
    const Anchor& a = script->anchors[0];
    gTitle = gMap = gWindow = gFighting = gWon = gOver = false;
    if (c.state) {
      EXPECT_EQ(AnchorHolds(a), !c.holds) << c.anchor << " off";
      *c.state = true;
    }
    EXPECT_EQ(AnchorHolds(a), c.holds) << c.anchor;
  }
  EXPECT_EQ(gMapAsked, "dmap01");
  EXPECT_EQ(gSceneAsked, 8);
  SetAnchorQueries(AnchorQueries{});
}

}  // namespace
}  // namespace platform::input_script
