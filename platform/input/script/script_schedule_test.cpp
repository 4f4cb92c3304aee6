// The input script's schedule: events counted from the start in their
// frames, those counted from an anchor N frames after the frame in which
// the anchor first holds (never before), one moment after the other, and
// the installed queries asked for each kind of anchor.
#include "platform/input/script/script_schedule.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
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
  EXPECT_FALSE(AnchorQueriesComplete());  // the leader's place is missing
  LeaderPlace place;
  EXPECT_FALSE(InstalledLeaderPlace(&place));
  q.leaderPlace = [](LeaderPlace* out) {
    out->x = 12.5f;
    return true;
  };
  SetAnchorQueries(q);
  EXPECT_TRUE(AnchorQueriesComplete());
  EXPECT_TRUE(InstalledLeaderPlace(&place));
  EXPECT_EQ(place.x, 12.5f);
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

// The leader as a walk test moves him: each frame the stick (as the events
// left it) moves him `step` along its direction on the ground axes, as the
// field does at its walking pace with the frame's time, so that a busy
// machine's long frames are long steps.
struct Leader {
  bool present = true;
  float x = 0.0f, z = 0.0f;
  LeaderPlace axes;
  int16_t stick[2] = {0, 0};
  int asked = 0;
};
Leader gLeader;

bool FakePlace(LeaderPlace* out) {
  ++gLeader.asked;
  if (!gLeader.present) return false;
  *out = gLeader.axes;
  out->x = gLeader.x;
  out->z = gLeader.z;
  return true;
}

// One frame: the schedule's step, its stick events applied, the leader
// moved; returns the events as Frame() writes them, the stick's as "x" and
// "y" with their values.
std::string WalkFrame(ScriptSchedule& s, float step) {
  std::vector<ScriptEvent> out;
  std::string r;
  if (const uint32_t k = s.Step(&out)) r += "@" + std::to_string(k);
  for (const ScriptEvent& e : out) {
    const bool x = e.control == Control{ControlKind::kAxis, SDL_CONTROLLER_AXIS_LEFTX};
    const bool y = e.control == Control{ControlKind::kAxis, SDL_CONTROLLER_AXIS_LEFTY};
    if (x || y) gLeader.stick[y ? 1 : 0] = e.value;
    if (e.control.kind == ControlKind::kWalk)
      r += (r.empty() ? "w" : " w") + std::to_string(e.line);
    else if (!x && !y)
      r += (r.empty() ? "" : " ") + std::string(e.value ? "+" : "-") + std::to_string(e.line);
  }
  const double sx = gLeader.stick[0] / 32767.0, sy = -gLeader.stick[1] / 32767.0;
  const LeaderPlace& a = gLeader.axes;
  const double mx = a.rightX * sx + a.forwardX * sy, mz = a.rightZ * sx + a.forwardZ * sy;
  const double m = std::hypot(mx, mz);
  if (gLeader.present && m >= 0.1) {
    gLeader.x += float(mx / m * step);
    gLeader.z += float(mz / m * step);
  }
  return r;
}

// Walks arrive however long the frames are and however the camera looks:
// the stick is set again from where the leader stands, not for a count of
// frames. The line after the walk counts from the arrival.
TEST(InputScriptSchedule, AWalkArrivesAtItsPointAtAnySpeedAndTheNextLineCountsFromThere) {
  const float kHalf = 0.70710678f;
  struct Case {
    const char* name;
    std::vector<float> steps;  // the leader's step in successive frames, repeated
    LeaderPlace axes;          // the camera's ground axes
  } cases[] = {
      {"quiet", {2.5f}, {}},
      {"busy", {2.5f, 14.0f, 0.5f, 9.0f}, {}},
      {"turned camera", {6.0f}, {0, 0, 0.0f, -1.0f, 1.0f, 0.0f}},
      {"oblique camera", {2.5f, 11.0f}, {0, 0, kHalf, -kHalf, kHalf, kHalf}},
  };
  for (const Case& c : cases) {
    gHolding = {"map:m"};
    gLeader = Leader{};
    gLeader.axes = c.axes;
    ScriptSchedule s(Parse("2@map:m walk 215 215 12\n"
                           "1@arrived walk -255 150 12\n"
                           "3@arrived hold 2 a\n"),
                     FakeHolds, FakePlace);
    std::vector<std::string> frames;
    std::vector<ScriptEvent> ended;
    size_t arrivedFirst = 0, arrivedSecond = 0;
    for (size_t f = 0; f < 2000 && !s.Finished(); ++f) {
      frames.push_back(WalkFrame(s, c.steps[f % c.steps.size()]));
      for (const WalkReport& r : s.WalksEnded()) {
        EXPECT_EQ(r.end, WalkEnd::kArrived) << c.name << " line " << r.line;
        EXPECT_LE(r.distance, 12.0f) << c.name;
        EXPECT_TRUE(r.placed) << c.name;
        (r.line == 1 ? arrivedFirst : arrivedSecond) = frames.size();
        EXPECT_EQ(std::string(gLeader.stick[0] || gLeader.stick[1] ? "moving" : "let go"), "let go") << c.name;
        if (r.line == 1) EXPECT_LE(std::hypot(gLeader.x - 215.0f, gLeader.z - 215.0f), 12.0f) << c.name;
      }
    }
    ASSERT_TRUE(s.Finished()) << c.name << " at (" << gLeader.x << ", " << gLeader.z << ")";
    EXPECT_FALSE(s.GaveUp()) << c.name;
    EXPECT_LE(std::hypot(gLeader.x + 255.0f, gLeader.z - 150.0f), 12.0f) << c.name;
    ASSERT_GT(arrivedFirst, 3u) << c.name;
    ASSERT_GT(arrivedSecond, arrivedFirst + 1) << c.name;
    // The moment "arrived" is the frame after the walk's end; the second
    // walk starts in the frame after it, A three frames after the second's.
    EXPECT_EQ(frames[0], "@1") << c.name;
    EXPECT_EQ(frames[2], "w1") << c.name;
    EXPECT_EQ(frames[arrivedFirst], "@2") << c.name;
    EXPECT_EQ(frames[arrivedFirst + 1], "w2") << c.name;
    EXPECT_EQ(frames[arrivedSecond], "@3") << c.name;
    EXPECT_EQ(frames[arrivedSecond + 3], "+3") << c.name;
    EXPECT_EQ(frames[arrivedSecond + 5], "-3") << c.name;
    EXPECT_EQ(frames.size(), arrivedSecond + 6) << c.name;
  }
}

// A walk lets go when the leader leaves the field (a map change), when a
// later line takes the stick, and gives up after its frames: then nothing
// after it plays, and the stick is let go in each case.
TEST(InputScriptSchedule, AWalkEndsWhenTheLeaderLeavesWhenCutShortAndGivesUpInTime) {
  gHolding = {"map:m"};
  gLeader = Leader{};
  {
    // Into an exit at (0, -100): the map changes at z -40.
    ScriptSchedule s(Parse("1@map:m walk 0 -100 5\n1@map:n press b\n"), FakeHolds, FakePlace);
    std::string ends;
    for (int f = 0; f < 200 && !s.Finished(); ++f) {
      WalkFrame(s, 3.0f);
      if (gLeader.z < -40.0f && gLeader.present) {
        gLeader.present = false;
        gHolding = {"map:n"};
      }
      for (const WalkReport& r : s.WalksEnded()) ends += DescribeWalkEnd(r) + ";";
    }
    EXPECT_TRUE(s.Finished());
    EXPECT_EQ(ends.substr(0, 40), "ended: the leader left the field to walk");
    EXPECT_EQ(gLeader.stick[0], 0);
    EXPECT_EQ(gLeader.stick[1], 0);
  }
  gHolding = {"map:m"};
  gLeader = Leader{};
  {
    // West for ever, cut short after 10 frames by a press of lefty: leftx
    // is let go, lefty is the line's.
    ScriptSchedule s(Parse("1@map:m walk -5000 0 5\n10@map:m press lefty 0.25\n"), FakeHolds, FakePlace);
    std::vector<WalkReport> ends;
    for (int f = 0; f < 20; ++f) {
      WalkFrame(s, 3.0f);
      for (const WalkReport& r : s.WalksEnded()) ends.push_back(r);
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].end, WalkEnd::kCutShort);
    EXPECT_EQ(ends[0].by, 2u);
    EXPECT_EQ(ends[0].frames, 9u);
    EXPECT_EQ(gLeader.stick[0], 0);
    EXPECT_EQ(gLeader.stick[1], -8192);
    EXPECT_TRUE(s.Finished());
  }
  gLeader = Leader{};
  {
    // Against a wall: the leader does not move; the walk gives up after
    // kWalkFrames and B is never pressed.
    ScriptSchedule s(Parse("1@map:m walk 100 0 5\n1@arrived press b\n"), FakeHolds, FakePlace);
    std::string played;
    std::vector<WalkReport> ends;
    uint32_t frames = 0;
    for (; frames < kWalkFrames + 100 && !s.Finished(); ++frames) {
      played += WalkFrame(s, 0.0f);
      for (const WalkReport& r : s.WalksEnded()) ends.push_back(r);
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].end, WalkEnd::kGaveUp);
    EXPECT_EQ(ends[0].frames, kWalkFrames);
    EXPECT_EQ(DescribeWalkEnd(ends[0]), "gave up at (0.0, 0.0), 100.0 from (100, 0), after 1800 frames");
    EXPECT_TRUE(s.GaveUp() && s.Finished());
    EXPECT_EQ(frames, kWalkFrames + 2);  // the moment's frame, then the walk's first
    EXPECT_EQ(played, "@1w1");
    EXPECT_EQ(gLeader.stick[0], 0);
    // Nothing more is asked or played.
    const int asked = gLeader.asked;
    EXPECT_EQ(WalkFrame(s, 0.0f), "");
    EXPECT_EQ(gLeader.asked, asked);
  }
}

}  // namespace
}  // namespace platform::input_script
