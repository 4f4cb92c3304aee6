// Scopes: the inside test, the pool's order and lifetimes, the events the
// task raises (enter, leave, act, re-arm, ring shot), the action icon and
// the scope commands with their refusals.
#include "field/map/scope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/memory.h"
#include "engine/sysflag.h"
#include "engine/task.h"
#include "field/map/script_context.h"
#include "gfx/model/chara_object.h"
#include "input/devices/input_manager.h"
#include "input/devices/input_state.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"

namespace {

using script::commands::test::CallById;
using script::commands::test::CScriptCaller;
using script::commands::test::Ptr;

constexpr float kDeg = 0.017453292f;

// A device whose last code the test sets (300: nothing pressed).
class TestDevice : public VInputDeviceBase {
 public:
  TestDevice() : VInputDeviceBase(kInputDeviceKeyboard) {}
  void Init() override {}
  void Term() override {}
  bool Poll() override { return false; }
  void SetCastRange(int32_t, int32_t) override {}
  int32_t GetLastCode() override { return code; }
  // Frame changes this between kNoCode and a pressed code to imitate the player's input.
  int32_t code = input::devices::kNoCode;
};

struct Icon {
  int32_t id, kind, size, value;
};
std::vector<Icon> gIcons;
int32_t gNextIcon = 0;
// Holds copies, because the ring reuses its records. Entry i belongs to the scope at
// gEventScopes[i], so tests that look at both clear both.
std::vector<ScopeEvent> gEvents;
std::vector<ScopeHandle> gEventScopes;
bool gLockOnAct = false;

bool Record(ScopeHandle scope, ScopeEvent* e) {
  gEvents.push_back(*e);
  gEventScopes.push_back(scope);
  // Takes the lock inside the callback, in the middle of a task step, so a test can see whether
  // scopes visited later in that step still get the act.
  if (gLockOnAct && e->code == kScopeAct) SetSystemFlag(kFlagControlLock, 1);
  // Returning true leaves the event unconsumed, so dispatch continues past the callback.
  return true;
}

class Scopes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    ResetSystemFlags();
    InitCharaPool();
    script::ClearCommands();
    RegisterScopeCommands();
    // With no main script, events can be observed through the callback alone, unless a test
    // registers a script itself.
    gMainScript = nullptr;
    gIcons.clear();
    gNextIcon = 0;
    gEvents.clear();
    gEventScopes.clear();
    gLockOnAct = false;
    ScopeHooks hooks;
    hooks.actInfoShow = [](int32_t kind, int32_t size, int32_t value) {
      // The icon is stored under the current id before the counter moves on, so the returned id is
      // the one a later hide call erases.
      gIcons.push_back({gNextIcon, kind, size, value});
      return gNextIcon++;
    };
    hooks.actInfoHide = [](int32_t id) { std::erase_if(gIcons, [id](const Icon& i) { return i.id == id; }); };
    hooks.getTopActInfo = [] { return gIcons.empty() ? -1 : gIcons.back().id; };
    SetScopeHooks(hooks);
    StartScopeTask();
    auto manager = std::make_unique<VInputMgr>();
    // device_ is a borrowed pointer: the device itself is handed to the manager, which
    // SetInputManager then takes over. It must not be used after TearDown replaces the manager.
    device_ = static_cast<TestDevice*>(manager->AddDevice(std::make_unique<TestDevice>()));
    manager->SetActiveDevice(0);
    SetInputManager(std::move(manager));
    ASSERT_TRUE(CreateChara(&player_, 0));
    // Makes this character the one that scopes treat as the player.
    FocusCharaHandle = player_;
  }
  void TearDown() override {
    StartScopeTask();  // frees every scope
    FocusCharaHandle = 0;
    SetInputManager(nullptr);
    SetScopeHooks({});
  }
  void PlacePlayer(Vec3 p, float yaw = 0) {
    CharaObject* o = GetCharaObject(&player_);
    o->position = p;
    o->yaw = yaw;
  }
  // A 100 x 100 square around the origin, wound so that it contains points.
  ScopeHandle Square(int32_t kind) {
    ScopeHandle h = 0;
    EXPECT_TRUE(ScopeCreate(&h, kind));
    // The order of the points matters: up the x = -50 side towards +z, then across to x = 50 and
    // back down. Reversed, the square would contain nothing.
    const Vec3 pts[4] = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
    ScopeSetPolygon(h, pts, 4);
    ScopeSetCallback(h, Record);
    return h;
  }
  void Frame(bool press = false) {
    // 5 serves as an arbitrary pressed code. Two pressed frames in a row are one press, so a test
    // needs a frame without one before it can press again.
    device_->code = press ? 5 : input::devices::kNoCode;
    ScopeTaskStep();
  }
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> c;
    for (const ScopeEvent& e : gEvents) c.push_back(e.code);
    return c;
  }

  CharaHandle player_ = 0;
  TestDevice* device_ = nullptr;
};

// Borders belong to the scope: x = 50 is inside and 50.01 is not. The height was never set, so the
// default of 50 applies both ways, which accepts y = 50 and y = -50 but refuses 50.5.
TEST_F(Scopes, PolygonInsideTestFollowsWindingEdgesAndHeight) {
  const ScopeHandle h = Square(5);
  struct Case {
    Vec3 p;
    bool inside;
  } cases[] = {
      {{0, 0, 0}, true},  {{50, 0, 0}, true},     {{50, 0, 50}, true}, {{50.01f, 0, 0}, false},
      {{0, 50, 0}, true}, {{0, 50.5f, 0}, false}, {{0, -50, 0}, true}, {{-49, 0, 49}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ScopeContains(h, c.p, 0), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
  // The same square wound the other way contains nothing.
  ScopeHandle reversed = 0;
  ASSERT_TRUE(ScopeCreate(&reversed, 5));
  const Vec3 back[4] = {{50, 0, -50}, {50, 0, 50}, {-50, 0, 50}, {-50, 0, -50}};
  ScopeSetPolygon(reversed, back, 4);
  for (const Case& c : cases) EXPECT_FALSE(ScopeContains(reversed, c.p, 0));
  // Two points make no polygon.
  ScopeSetPolygon(reversed, back, 2);
  // The probe lies on the segment joining the two points, where a degenerate polygon would be most
  // likely to accept it.
  EXPECT_FALSE(ScopeContains(reversed, Vec3{50, 0, 0}, 0));
}

TEST_F(Scopes, PolygonsOfEightPointsFanFromTheCentroid) {
  // An octagon with a notch at point 2 (pulled in to 30 on the +x side).
  // A fan from point 0 would cover the notch beyond the tip; the centroid's
  // fan leaves it out.
  ScopeHandle h = 0;
  ASSERT_TRUE(ScopeCreate(&h, 1));
  std::vector<Vec3> pts;
  for (int i = 0; i < 8; ++i) {
    // Angles run from +z towards +x, which gives the same winding as Square. Point 2 sits at 90
    // degrees, so its shorter radius puts it at (30,0,0).
    const float a = float(i) * 45.0f * kDeg, r = i == 2 ? 30.0f : 100.0f;
    pts.push_back(Vec3{r * std::sin(a), 0, r * std::cos(a)});
  }
  ScopeSetPolygon(h, pts.data(), 8);
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 0, 0}, 0));
  EXPECT_TRUE(ScopeContains(h, Vec3{20, 0, 0}, 0));
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 0, 90}, 0));
  // Lies beyond the tip at x = 30. The triangle of points 0, 3 and 4 reaches x = 41.4 at z = 0, so
  // a fan from point 0 would wrongly take this point in.
  EXPECT_FALSE(ScopeContains(h, Vec3{40, 0, 0}, 0));
  // At z = -30 the notch's edge from point 2 to point 3 is at about x = 47.3, so 50 is outside,
  // while a fan from point 0 would reach about 53.8.
  EXPECT_FALSE(ScopeContains(h, Vec3{50, 0, -30}, 0));
}

TEST_F(Scopes, CircleHeightDirectionAndLookAt) {
  ScopeHandle h = 0;
  ASSERT_TRUE(ScopeCreate(&h, 1));
  ScopeSetCircle(h, Vec3{0, 0, 0}, 100);
  // Distance is measured flat: 99 is within the radius although the straight-line distance with y
  // = 50 is about 111. Height is a separate test, which refuses y = 60 on the next line.
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 50, 99}, 0));
  EXPECT_FALSE(ScopeContains(h, Vec3{0, 60, 0}, 0));
  // The flat distance is about 113, past the radius of 100, though each coordinate alone is below
  // it.
  EXPECT_FALSE(ScopeContains(h, Vec3{80, 0, 80}, 0));
  // The width is the whole arc, so 90 degrees allows 45 to either side: 44 passes and 46 fails.
  ScopeSetDirection(h, 0, 90 * kDeg);
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 0, 0}, 44 * kDeg));
  EXPECT_FALSE(ScopeContains(h, Vec3{0, 0, 0}, 46 * kDeg));
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 0, 0}, -44 * kDeg));
  // Across +-180 degrees: facing 179 with direction -179 is 2 degrees off.
  ScopeSetDirection(h, -179 * kDeg, 10 * kDeg);
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 0, 0}, 179 * kDeg));
  // 170 is 11 degrees away from -179 across the wrap, more than the 5 that a width of 10 allows.
  EXPECT_FALSE(ScopeContains(h, Vec3{0, 0, 0}, 170 * kDeg));
  // A width of 0 turns the facing limit off; otherwise the heading of 25 degrees below would be
  // refused whatever the look-at arc said.
  ScopeSetDirection(h, 0, 0);
  // Look-at: standing at z = -50, the centre lies ahead along +z.
  ScopeSetLookAtArc(h, 60 * kDeg);
  // The centre is at heading 0 from here and the arc allows 30 degrees to either side, so 25
  // passes and 35 fails.
  EXPECT_TRUE(ScopeContains(h, Vec3{0, 0, -50}, 25 * kDeg));
  EXPECT_FALSE(ScopeContains(h, Vec3{0, 0, -50}, 35 * kDeg));
  // From z = 50 the centre lies behind a character facing +z, 180 degrees off.
  EXPECT_FALSE(ScopeContains(h, Vec3{0, 0, 50}, 0));
}

TEST_F(Scopes, WalksVisitTheNewestFirstAndSkipInactiveScopes) {
  ScopeHandle a = Square(3), b = Square(4), c = Square(3);
  // b sits between the other two in age, so the walk has to step over it to get from c to a.
  ScopeSetActive(b, 0);
  std::vector<ScopeHandle> seen;
  ScopeIterator it;
  for (ScopeIterator::Begin(&it, 0); !ScopeIterator::IsEnd(&it); ScopeIterator::Next(&it))
    seen.push_back(ScopeIterator::GetHandle(&it));
  EXPECT_EQ(seen, (std::vector<ScopeHandle>{c, a}));
  // delete_scope (0) and the map change spare the inactive scope.
  EXPECT_EQ(CallById(140, {0}), 0u);
  EXPECT_FALSE(ScopeIsValid(a));
  EXPECT_FALSE(ScopeIsValid(c));
  EXPECT_TRUE(ScopeIsValid(b));
  ReleaseAllScopes();
  EXPECT_TRUE(ScopeIsValid(b));
  // An inactive scope can still be released through its own handle, and the release sets that
  // handle to 0.
  ScopeRelease(&b);
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(GetScopeCount(), 0);
}

TEST_F(Scopes, ThePoolHolds512AndAStaleHandleDoesNothing) {
  std::vector<ScopeHandle> all(kScopeCount);
  for (ScopeHandle& h : all) ASSERT_TRUE(ScopeCreate(&h, 1));
  // Starts non-zero to show that a failed create writes 0 to the handle.
  ScopeHandle extra = 7;
  EXPECT_FALSE(ScopeCreate(&extra, 1));
  EXPECT_EQ(extra, 0u);
  // ScopeRelease zeroes the handle it is given, so a copy is needed to have a stale one to test
  // with.
  ScopeHandle first = all[0];
  ScopeRelease(&all[0]);
  ScopeHandle again = 0;
  // The pool was full, so the new scope has to take the place just freed. Its handle must still
  // differ, or the stale copy would reach it.
  ASSERT_TRUE(ScopeCreate(&again, 2));
  EXPECT_NE(again, first);
  EXPECT_EQ(ScopeGetKind(first), 0);
  // Writing through the stale handle must not touch the scope now in that place, whose kind stays
  // 2.
  ScopeSetKind(first, 9);
  EXPECT_EQ(ScopeGetKind(again), 2);
  EXPECT_EQ(ScopeGetCenter(first), nullptr);
}

TEST_F(Scopes, ANewScopeWatchesThePlayerOnce) {
  const ScopeHandle h = Square(0);
  // The player is on the list from creation, so this call succeeds without adding a second entry.
  // A duplicate would show up as two enter events in the first frame.
  EXPECT_TRUE(ScopeAddWatch(h, kScopePlayerId));
  PlacePlayer({0, 0, 0});
  Frame();
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].code, kScopeEntered);
  EXPECT_EQ(gEvents[0].charaId, kScopePlayerId);
  PlacePlayer({200, 0, 0});
  Frame();
  EXPECT_EQ(Codes(), (std::vector<int32_t>{kScopeEntered, kScopeLeft}));
}

TEST_F(Scopes, PeopleAreWatchedByPersonId) {
  const ScopeHandle h = Square(0);
  // Keeps the player outside so that events can come from person 77 alone.
  PlacePlayer({500, 0, 0});
  CharaHandle a = 0, b = 0;
  ASSERT_TRUE(CreateChara(&a, 77));
  // Both characters share one person id, and one of them inside is enough: the scope is entered
  // when b moves in while a stays at x = 300.
  ASSERT_TRUE(CreateChara(&b, 77));
  GetCharaObject(&a)->position = Vec3{300, 0, 0};
  GetCharaObject(&b)->position = Vec3{300, 0, 0};
  ASSERT_TRUE(ScopeAddWatch(h, 77));
  Frame();
  // Being outside on the first frame is no change, so no left event is raised.
  EXPECT_TRUE(gEvents.empty());
  GetCharaObject(&b)->position = Vec3{10, 0, 0};
  Frame();
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].charaId, 77);
  // A character whose model is off does not count.
  GetCharaObject(&b)->modelEnabled = 0;
  Frame();
  EXPECT_EQ(Codes(), (std::vector<int32_t>{kScopeEntered, kScopeLeft}));
}

TEST_F(Scopes, OneActReachesTheNewerScopeOnlyOnceTheControlLockIsTaken) {
  const ScopeHandle older = Square(1), newer = Square(2);
  PlacePlayer({0, 0, 0});
  Frame();
  gEvents.clear();
  gEventScopes.clear();
  Frame(true);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{kScopeAct, kScopeAct}));
  // The task visits the newest scope first, and this order decides who gets the act once a
  // callback takes the lock.
  EXPECT_EQ(gEventScopes, (std::vector<ScopeHandle>{newer, older}));
  gEvents.clear();
  gEventScopes.clear();
  Frame();  // the press is no new input any more
  EXPECT_TRUE(gEvents.empty());
  gLockOnAct = true;
  Frame(true);
  // The newer scope's callback takes the lock during the step, so the older one, visited after it,
  // gets nothing.
  EXPECT_EQ(gEventScopes, (std::vector<ScopeHandle>{newer}));
  gEvents.clear();
  Frame(true);  // the lock holds: no act at all
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(Scopes, ABattleEndingRaisesExactlyOneRearm) {
  const ScopeHandle h = Square(1);
  ScopeHandle labelled = Square(1);
  // The name info is set without the kScopeHasName flag, and it is enough to keep re-arm and act
  // events from this scope. Being the newer one, it would otherwise come first in gEventScopes.
  ScopeSetNameInfo(labelled, 40, 0, 0, 0);
  PlacePlayer({0, 0, 0});
  Frame();
  gEvents.clear();
  gEventScopes.clear();
  SetSystemFlag(kFlagBattle, 1);
  Frame();
  Frame();
  EXPECT_TRUE(gEvents.empty());
  SetSystemFlag(kFlagBattle, 0);
  Frame();
  // A second frame after the battle shows that the re-arm is not repeated while the player stays
  // inside.
  Frame();
  ASSERT_EQ(Codes(), (std::vector<int32_t>{kScopeRearm}));
  EXPECT_EQ(gEventScopes[0], h);
  // A labelled scope also gets no act.
  gEvents.clear();
  gEventScopes.clear();
  Frame(true);
  EXPECT_EQ(gEventScopes, (std::vector<ScopeHandle>{h}));
}

TEST_F(Scopes, TheIconShowsWhileEnabledAndThePlayerIsInside) {
  ScopeHandle h = 0;
  ASSERT_TRUE(ScopeCreate(&h, 0));  // kind 0, no callback
  ScopeSetCircle(h, Vec3{0, 0, 0}, 30);
  ScopeSetActInfo(h, 3, 128, 9);
  PlacePlayer({0, 0, 0});
  Frame();
  EXPECT_TRUE(gIcons.empty());  // not enabled yet
  ScopeSetFlag(h, kScopeEnabled, true);
  // No frame runs in between: setting the flag shows the icon at once, because the scope already
  // knows the player is inside.
  ASSERT_EQ(gIcons.size(), 1u);
  EXPECT_EQ(gIcons[0].kind, 3);
  EXPECT_EQ(gIcons[0].value, 9);
  EXPECT_TRUE(ScopeIsTopActInfo(h));
  EXPECT_TRUE(ScopeFireEvent(h, kScopePlayerId, kScopeAct));  // kind 0: no interrupt, still dispatched
  ScopeSetActInfo(h, 4, 64, 1);
  // New icon data on a shown icon replaces it, so the count stays 1 and the old icon is gone.
  ASSERT_EQ(gIcons.size(), 1u);
  EXPECT_EQ(gIcons[0].kind, 4);
  PlacePlayer({100, 0, 0});
  Frame();
  EXPECT_TRUE(gIcons.empty());
  EXPECT_FALSE(ScopeIsTopActInfo(h));
  PlacePlayer({0, 0, 0});
  Frame();
  EXPECT_EQ(gIcons.size(), 1u);
  ScopeRelease(&h);
  // Releasing a scope takes its icon down too, without waiting for a frame.
  EXPECT_TRUE(gIcons.empty());
}

TEST_F(Scopes, TheEventRingWrapsAfter128) {
  const ScopeHandle h = Square(0);
  ASSERT_FALSE(ScopeFireEvent(0, kScopePlayerId, kScopeAct));
  ScopeFireEvent(h, 5, kScopeEntered);
  const ScopeEvent* first = GetLastScopeEvent();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->interruptCode, kScopeInterruptCode);
  EXPECT_EQ(first->record, Ptr(first));
  // The first event plus these 127 fill the 128 records without a repeat. The 129th event must
  // then land on the first address again, wherever in the ring the test began.
  for (int i = 1; i < kScopeEventRing; ++i) {
    ScopeFireEvent(h, 5, kScopeEntered);
    EXPECT_NE(GetLastScopeEvent(), first);
  }
  ScopeFireEvent(h, 6, kScopeLeft);
  EXPECT_EQ(GetLastScopeEvent(), first);
  // Reads through the old pointer: the record was overwritten in place, so a pointer to an event
  // is good for the next 127 events at most.
  EXPECT_EQ(first->charaId, 6);
}

TEST_F(Scopes, WithoutAMainScriptAnEventOfAKindReachesOnlyTheCallback) {
  const ScopeHandle h = Square(4);
  // False means that neither the callback nor a script took the event, though the callback did
  // run. With kind 0 the same call returns true.
  EXPECT_FALSE(ScopeFireEvent(h, kScopePlayerId, kScopeAct));
  EXPECT_EQ(gEvents.size(), 1u);
  // A consuming callback ends the dispatch as handled.
  ScopeSetCallback(h, [](ScopeHandle, ScopeEvent*) { return false; });
  EXPECT_TRUE(ScopeFireEvent(h, kScopePlayerId, kScopeAct));
}

TEST_F(Scopes, TheRingShotPointRaisesCode3) {
  const ScopeHandle h = Square(1);
  // Static so that the captureless lambda below can return its address. At y = 500 it is far above
  // the scope's height of 50, yet the event comes, so height does not limit ring shots.
  static Vec3 shot{0, 500, 0};
  ScopeHooks hooks;
  hooks.getRingShotPosition = []() -> const Vec3* { return &shot; };
  SetScopeHooks(hooks);
  PlacePlayer({300, 0, 0});
  Frame();
  EXPECT_TRUE(gEvents.empty());  // ring-shot mode is off
  SetSystemFlag(15, 1);
  Frame();
  // The shot has not moved, so the second frame adds no further event.
  Frame();
  ASSERT_EQ(Codes(), (std::vector<int32_t>{kScopeRingShot}));
  EXPECT_EQ(gEvents[0].charaId, 0);
  EXPECT_EQ(gEventScopes[0], h);
}

TEST_F(Scopes, ShapeCommandsRefuseBadCountsAndForeignMemory) {
  const Vec3 square[4] = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
  EXPECT_EQ(CallById(28, {7, Ptr(square), 0}), 0u);
  // 0 and 17 lie just outside the range of 1 to 16. The array has 4 points, so the refusal has to
  // come before any point is read.
  EXPECT_EQ(CallById(28, {7, Ptr(square), 17}), 0u);
  EXPECT_EQ(GetScopeCount(), 0);
  EXPECT_EQ(CallById(28, {7, Ptr(square), 4}), 1u);
  ScopeIterator it;
  ScopeIterator::Begin(&it, 7);
  ASSERT_FALSE(ScopeIterator::IsEnd(&it));
  EXPECT_TRUE(ScopeContains(ScopeIterator::GetHandle(&it), Vec3{0, 0, 0}, 0));
  // A script's points must lie in its own memory.
  CScriptCaller caller("pts: .float 0 0 0 0 0 100\n");
  // The address is readable by the process but outside this script's memory, so the command fails
  // and no scope is created.
  EXPECT_EQ(CallById(122, {8, Ptr(square)}, caller.script()), 0u);
  EXPECT_EQ(CallById(122, {8, Ptr(caller.At("pts"))}, caller.script()), 1u);
  EXPECT_EQ(GetScopeCount(), 2);
}

TEST_F(Scopes, TheLineBoxAlwaysHasTheWorkingWinding) {
  const Vec3 forward[2] = {{0, 0, 0}, {0, 0, 100}};
  // Runs along -x, so the corners are (100,0,-25), (0,0,-25), (0,0,25) and (100,0,25), which wind
  // the same way as the box of the forward line.
  const Vec3 backward[2] = {{100, 0, 0}, {0, 0, 0}};
  ASSERT_EQ(CallById(122, {1, Ptr(forward)}), 1u);
  ASSERT_EQ(CallById(122, {2, Ptr(backward)}), 1u);
  ScopeIterator it;
  ScopeIterator::Begin(&it, 1);
  const ScopeHandle a = ScopeIterator::GetHandle(&it);
  ScopeIterator::Begin(&it, 2);
  const ScopeHandle b = ScopeIterator::GetHandle(&it);
  EXPECT_TRUE(ScopeContains(a, Vec3{24, 0, 50}, 0));
  EXPECT_TRUE(ScopeContains(a, Vec3{-24, 0, 1}, 0));
  EXPECT_FALSE(ScopeContains(a, Vec3{26, 0, 50}, 0));
  EXPECT_TRUE(ScopeContains(b, Vec3{50, 0, 24}, 0));
  EXPECT_TRUE(ScopeContains(b, Vec3{50, 0, -24}, 0));
  EXPECT_FALSE(ScopeContains(b, Vec3{50, 0, 26}, 0));
}

TEST_F(Scopes, ResetCommandsReshapeTheNewestScopeOfTheKind) {
  const Vec3 centre{0, 0, 0};
  ASSERT_EQ(CallById(121, {3, Ptr(&centre), 10}), 1u);
  ASSERT_EQ(CallById(121, {3, Ptr(&centre), 10}), 1u);
  const Vec3 far{500, 0, 0};
  // Kind 0 is refused even though scopes exist, and kind 4 is refused because none has it.
  EXPECT_EQ(CallById(440, {0, Ptr(&far), 10}), 0u);
  EXPECT_EQ(CallById(440, {4, Ptr(&far), 10}), 0u);
  EXPECT_EQ(CallById(440, {3, Ptr(&far), 10}), 1u);
  ScopeIterator it;
  ScopeIterator::Begin(&it, 3);
  EXPECT_TRUE(ScopeContains(ScopeIterator::GetHandle(&it), far, 0));
  ScopeIterator::Next(&it);
  // The older scope keeps its first place, so just one of the two was moved.
  EXPECT_TRUE(ScopeContains(ScopeIterator::GetHandle(&it), centre, 0));
}

TEST_F(Scopes, KindCommandsSetEveryActiveScopeOfTheKind) {
  const ScopeHandle a = Square(6), b = Square(6), other = Square(2);
  PlacePlayer({0, 0, 0});
  // Lets the scopes notice the player, so that command 44 below shows both icons without another
  // frame.
  Frame();
  EXPECT_EQ(CallById(44, {6, 12, 3}), 1u);
  EXPECT_EQ(gIcons.size(), 2u);
  int32_t kind = 0, size = 0, value = 0;
  ASSERT_TRUE(ScopeGetActInfo(a, &kind, &size, &value));
  EXPECT_EQ(kind, 12);
  EXPECT_EQ(size, 128);
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(ScopeTestFlag(other, kScopeEnabled));
  EXPECT_EQ(CallById(187, {6, 80}), 1u);
  EXPECT_EQ(ScopeGetHeight(b), 80.0f);
  // The scope of another kind keeps the default height.
  EXPECT_EQ(ScopeGetHeight(other), 50.0f);
  // Kind 0 addresses every active scope, so the one of kind 2 gets the label as well.
  EXPECT_EQ(CallById(380, {0, 33, 100, 200, 4}), 1u);
  int32_t text = 0, extra = 0;
  float x = 0, y = 0;
  ASSERT_TRUE(ScopeGetNameInfo(other, &text, &x, &y, &extra));
  EXPECT_EQ(text, 33);
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(y, 200.0f);
  EXPECT_EQ(extra, 4);
  EXPECT_TRUE(ScopeTestFlag(a, kScopeHasName));
}

TEST_F(Scopes, TheEventRingIsReadOnlyToTheMainScript) {
  const ScopeHandle h = Square(1);
  CScriptCaller caller("x: .word 0\n");
  // Before this call the ring is ordinary host memory to the script; registering it opens it for
  // reading while writes stay refused.
  RegisterScopeEventBlock(caller.script());
  ScopeFireEvent(h, kScopePlayerId, kScopeAct);
  const uint64_t at = Ptr(GetLastScopeEvent());
  EXPECT_NE(caller.script()->Access(at, sizeof(ScopeEvent)), nullptr);
  EXPECT_EQ(caller.script()->Writable(at, sizeof(ScopeEvent)), nullptr);
}

}  // namespace
