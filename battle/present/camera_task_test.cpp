// The battle camera task over a scripted battle of synthetic units: its
// construction, the mode choice in rule order, what each mode does to the
// config flags and the magic adjuster, the slow-turn window, the eye's
// limits, the cross-fade's first frame, pausing and the named camera it
// writes.
#include "battle/present/camera_task.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/core/battle_system.h"
#include "battle/present/camera_fix.h"
#include "battle/present/camera_math.h"
#include "battle/present/camera_movers.h"
#include "battle/present/camera_quake.h"
#include "battle/present/camera_test_world.h"

namespace {

using BTL::CameraMode;
using camtest::CameraFixture;
namespace cf = BTL::camflag;

using CameraTask = CameraFixture;

// The task keeps its state in degrees and units while the named camera holds its own record, so
// both sides are checked here.
TEST_F(CameraTask, ConstructionStateAndNamedCamera) {
  EXPECT_EQ(cam->GetFov(), 45.0f);
  EXPECT_EQ(cam->GetDistance(), 1000.0f);
  EXPECT_EQ(cam->GetFlags32(), 0u);  // bit 31 cleared by the first eye
  EXPECT_EQ(cam->GetMode(), CameraMode::None);
  EXPECT_EQ(BTL::GetDefaultCameraNear(), 10.0f);
  EXPECT_EQ(BTL::GetDefaultCameraFar(), 100000.0f);
  EXPECT_STREQ(BTL::GetBtlCameraName(), "BtlMainCamera");
  const uint64_t h = cam->GetCameraHandle();
  ASSERT_TRUE(CameraIsValid(h));
  EXPECT_STREQ(CameraGetName(h), "BtlMainCamera");
  CameraView d;
  ASSERT_TRUE(CameraGetViewBlock(h, &d));
  // The task keeps the field of view in degrees, but the named camera takes radians: 45 *
  // 0.017453292 is about 0.7854.
  EXPECT_NEAR(d.fov, 45.0f * 0.017453292f, 1e-7);
  EXPECT_EQ(d.nearZ, 10.0f);
  EXPECT_EQ(d.farZ, 100000.0f);
  EXPECT_NEAR(d.eye[2], -1000.0f, 1e-3);  // pitch and yaw 0: the eye behind on -z
  uint64_t again = 0;
  ASSERT_TRUE(AcquireCamera(&again, "BtlMainCamera"));
  EXPECT_EQ(again, h);  // the same record, one more reference
  EXPECT_EQ(CameraGetRefCount(h), 2);
  ReleaseCamera(&again);
  EXPECT_EQ(CameraGetRefCount(h), 1);
}

// Building the camera hands the view back from any event macro camera
// before the battle camera is taken.
TEST_F(CameraTask, ConstructionRestoresTheFieldCameraFirst) {
  // The hook's lambda captures nothing, so what it reports has to live in statics. The counter is
  // reset below because a static would carry its value into a repeated run of the test.
  static int restores;
  static bool heldBefore;
  restores = 0;
  BTL::BtlFieldHooks h;
  h.restoreFieldCameraAfterMacro = [] {
    ++restores;
    uint64_t found = 0;
    // The fixture's own task already holds one reference, so a count above 1 would mean that the
    // second task had taken the camera before the hook ran. FindCamera looks the record up without
    // adding a reference, which would spoil that count.
    heldBefore = FindCamera(&found, "BtlMainCamera") != 0 && CameraGetRefCount(found) > 1;
  };
  BTL::SetBtlFieldHooks(h);
  auto* second = new ("BTL_CAMERA", "CBtlCameraTask") BTL::CBtlCameraTask(top);
  BTL::SetBtlFieldHooks({});
  EXPECT_EQ(restores, 1);
  EXPECT_FALSE(heldBefore);  // before this task holds "BtlMainCamera"
  // Two tasks now share one record: one reference from the fixture's task and one from this one.
  EXPECT_EQ(CameraGetRefCount(second->GetCameraHandle()), 2);
}

TEST_F(CameraTask, NamedCameraViewIsLookAtAndPerspective) {
  cam->SetFocusPoint({100, 50, -20});
  cam->SetRotation({0.3f, 1.1f, 0.0f});
  cam->SetDistance(800);
  cam->SetFov(50);
  cam->WriteCamera(true);
  Matrix4 view, want;
  cam->GetViewMatrix(&view);
  // The plain y axis serves as up vector because the roll, the rotation's z, is 0 here. With a
  // roll the expected matrix needs a turned up vector.
  const Vec3 eye = cam->GetEyePoint(), look = cam->GetFocusPoint(), up{0, 1, 0};
  MtxLookAt(&want, &eye, &look, &up);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(view.m[r][c], want.m[r][c], 1e-4) << r << c;
  // The projection is the named camera's own rule on what the task wrote.
  CameraView v;
  ASSERT_TRUE(CameraGetViewBlock(cam->GetCameraHandle(), &v));
  EXPECT_NEAR(v.fov, 50 * 0.017453292f, 1e-6);
  EXPECT_EQ(v.nearZ, 10.0f);
  EXPECT_EQ(v.farZ, 100000.0f);
  // Without setClip the clip distances stay.
  CameraSetView(cam->GetCameraHandle(), eye, look, v.fov, 20.0f, 3000.0f);
  // The clip distances set just before, 20 and 3000, differ from the defaults 10 and 100000, so a
  // write that touched them would show.
  cam->WriteCamera(false);
  ASSERT_TRUE(CameraGetViewBlock(cam->GetCameraHandle(), &v));
  EXPECT_EQ(v.nearZ, 20.0f);
  EXPECT_EQ(v.farZ, 3000.0f);
}

TEST_F(CameraTask, RollTurnsTheNamedCameraAboutItsSight) {
  cam->SetFocusPoint({0, 0, 0});
  // With pitch and yaw 0 the sight stays on +z and the roll alone acts. For 0.5 rad the expected
  // up vector is about (-0.479, 0.878, 0).
  cam->SetRotation({0.0f, 0.0f, 0.5f});
  cam->WriteCamera(true);
  Matrix4 view, want;
  cam->GetViewMatrix(&view);
  const Vec3 eye = cam->GetEyePoint(), look = cam->GetFocusPoint();
  // The eye looks along +z: a roll of r turns the up vector to (-sin r, cos r).
  const Vec3 up{-std::sin(0.5f), std::cos(0.5f), 0.0f};
  MtxLookAt(&want, &eye, &look, &up);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(view.m[r][c], want.m[r][c], 1e-3) << r << c;
}

// The mode rules in their order, each case a battle situation.
TEST_F(CameraTask, SelectModeFollowsTheRulesInOrder) {
  // The cases share one starting point, leader 9000 with enemy 9050 as target, which by itself
  // gives Linear as the last row shows. A setUp function then changes the situation so that an
  // earlier rule applies. The functions capture nothing, so they fit a plain function pointer and
  // get the world, task and root as arguments.
  struct Case {
    const char* what;
    void (*setUp)(camtest::World&, BTL::CBtlCameraTask*, BTL::CBtlMainRoot*);
    CameraMode want;
  };
  using W = camtest::World;
  using C = BTL::CBtlCameraTask;
  using R = BTL::CBtlMainRoot;
  const Case cases[] = {
      {"no priority player", [](W& w, C*, R*) { w.priority = 0; }, CameraMode::None},
      {"off", [](W&, C* c, R*) { c->SetActive(false); }, CameraMode::None},
      {"focus", [](W&, C* c, R*) { c->FocusUnit(9000); }, CameraMode::Fix},
      {"opening", [](W&, C* c, R*) { c->StartOpening(); }, CameraMode::Start},
      {"menu", [](W&, C*, R* r) { r->Menu().pending = 1; }, CameraMode::Menu},
      {"state 12, kind 2",
       [](W& w, C*, R* r) {
         // State 12 looks at the marked unit: with cameraKind 2 it gives Target, and the next
         // case, which leaves the kind alone, gives All.
         r->State().SetBattleState(12);
         w.marked = 9050;
         w.Unit(9050)->cameraKind = 2;
       },
       CameraMode::Target},
      {"state 12",
       [](W& w, C*, R* r) {
         r->State().SetBattleState(12);
         w.marked = 9050;
       },
       CameraMode::All},
      {"control 0x20000006, no marked unit", [](W& w, C*, R*) { w.rootControl = 0x20000006; }, CameraMode::None},
      {"fixed camera", [](W&, C* c, R*) { c->StartFixCamera(9000, false); }, CameraMode::Fix},
      {"ending", [](W&, C* c, R*) { c->StartEnding(); }, CameraMode::Auto},
      {"result", [](W&, C* c, R*) { c->StartResult(); }, CameraMode::Result},
      {"extra", [](W&, C* c, R*) { c->StartExtraCamera(); }, CameraMode::Extra},
      {"automatic leader, switch on",
       [](W& w, C*, R*) {
         // An automatic leader leads to two modes, and the camera switch decides: on gives
         // Dynamic, off gives Auto as in the next case.
         w.Unit(9000)->controlMode = 2;
         w.cameraSwitch = true;
       },
       CameraMode::Dynamic},
      {"automatic leader", [](W& w, C*, R*) { w.Unit(9000)->controlMode = 2; }, CameraMode::Auto},
      {"leader at 0 HP", [](W& w, C*, R*) { w.Unit(9000)->hp = 0; }, CameraMode::Multi},
      {"no target", [](W& w, C*, R*) { w.Unit(9000)->target = 0; }, CameraMode::Lonely},
      {"free run", [](W& w, C*, R*) { w.Unit(9000)->freeRunHeld = true; }, CameraMode::Freerun},
      {"two pad players",
       [](W& w, C*, R*) {
         w.Add(9001, 1, {200, 0, 0}, 1);
       },
       CameraMode::Multi},
      {"else", [](W&, C*, R*) {}, CameraMode::Linear},
  };
  for (const Case& c : cases) {
    // Focus, opening, ending and similar flags stay in the task and would outrank the rule of a
    // later case, so the fixture is rebuilt for every case. The calls stay paired with those of
    // the test framework: this first TearDown closes its SetUp, and its final TearDown closes the
    // last SetUp made here.
    TearDown();
    world = camtest::World();
    SetUp();
    LeaderAndEnemy();
    c.setUp(world, cam, root);
    // The choice is run alone, not as part of a whole frame, so the result is that of a single
    // pass through the rules.
    cam->SelectMode();
    EXPECT_EQ(cam->GetMode(), c.want) << c.what;
  }
}

TEST_F(CameraTask, ListsOfTheModes) {
  LeaderAndEnemy(2);
  world.Add(9001, 1, {200, 0, 0}, 2);
  world.Add(9080, 3, {0, 0, 900});
  cam->SelectMode();
  ASSERT_EQ(cam->GetMode(), CameraMode::Auto);
  ASSERT_EQ(cam->GetUnitCount(), 3);  // the leader first, no side-3 unit
  // The list does not follow the ids: 9001, added after the other two, comes after 9050.
  EXPECT_EQ(cam->GetUnitId(0), 9000);
  EXPECT_EQ(cam->GetUnitId(1), 9050);
  EXPECT_EQ(cam->GetUnitId(2), 9001);
}

TEST_F(CameraTask, FreerunIsKeptFourFramesAfterRelease) {
  LeaderAndEnemy();
  world.Unit(9000)->freeRunHeld = true;
  cam->SelectMode();
  ASSERT_EQ(cam->GetMode(), CameraMode::Freerun);
  world.Unit(9000)->freeRunHeld = false;
  // The hold is counted in calls of SelectMode: four calls after the release still give Freerun,
  // and the fifth lets the ordinary rules decide.
  for (int i = 0; i < 4; ++i) {
    cam->SelectMode();
    EXPECT_EQ(cam->GetMode(), CameraMode::Freerun) << i;
  }
  cam->SelectMode();
  EXPECT_EQ(cam->GetMode(), CameraMode::Linear);
  // Leaving mode 3 opens the slow-turn window for 40 frames.
  EXPECT_TRUE(cam->IsTurnWindow());
  // The counter still has its full value because CountTurnWindow has not run. After a whole frame
  // it would read 39, as in the target change test.
  EXPECT_EQ(cam->GetTurnCounter(), 40);
}

TEST_F(CameraTask, ConfigFlagsAndAdjusterPerMode) {
  // For pitch and dist, 1 means that entering the mode sets the config flag and 0 that it clears
  // it. Menu leaves both as the previous mode had them, hence its -1.
  struct Case {
    CameraMode mode;
    bool suspended;
    int pitch, dist;  // -1 unchanged
  };
  const Case cases[] = {
      {CameraMode::Start, true, 0, 0},   {CameraMode::Linear, false, 1, 1}, {CameraMode::Freerun, false, 1, 1},
      {CameraMode::Lonely, false, 1, 1}, {CameraMode::Multi, false, 1, 0},  {CameraMode::Dynamic, false, 0, 0},
      {CameraMode::Auto, false, 1, 0},   {CameraMode::All, false, 1, 0},    {CameraMode::Target, true, 0, 1},
      {CameraMode::Menu, true, -1, -1},  {CameraMode::Fix, true, 0, 0},     {CameraMode::Result, true, 0, 0},
      {CameraMode::Extra, false, 0, 0},  {CameraMode::None, true, 0, 0},
  };
  LeaderAndEnemy();
  for (const Case& c : cases) {
    // From a mode with both flags set and then from one with both clear.
    for (CameraMode from : {CameraMode::Linear, CameraMode::Dynamic}) {
      // If the case is itself the starting mode, Extra takes its place, so that the ChangeMode
      // under test really switches modes.
      cam->ChangeMode(from == c.mode ? CameraMode::Extra : from);
      // Read after the first change and before the second, these are the values that a -1 column
      // expects to find again.
      const bool p0 = cam->HasConfigPitch(), d0 = cam->HasConfigDistance();
      cam->ChangeMode(c.mode);
      EXPECT_EQ(cam->GetMagicMover()->IsSuspended(), c.suspended) << int(c.mode);
      EXPECT_EQ(cam->HasConfigPitch(), c.pitch < 0 ? p0 : c.pitch == 1) << int(c.mode);
      EXPECT_EQ(cam->HasConfigDistance(), c.dist < 0 ? d0 : c.dist == 1) << int(c.mode);
      // None and Fix have no current mover; the fixed camera is steered by the separate focus and
      // fix movers. Code that uses GetCurrentMover must therefore expect null in these two modes.
      EXPECT_EQ(cam->GetCurrentMover() == nullptr, c.mode == CameraMode::None || c.mode == CameraMode::Fix);
    }
  }
}

TEST_F(CameraTask, GetAngleByMover) {
  LeaderAndEnemy();
  struct Case {
    CameraMode mode;
    float deg;
  };
  // The angles are listed in degrees, while GetAngle returns radians. None and Fix cannot stand in
  // this table, since they have no mover to ask.
  const Case cases[] = {{CameraMode::All, 25},   {CameraMode::Auto, 25},  {CameraMode::Freerun, 25},
                        {CameraMode::Multi, 25}, {CameraMode::Extra, 20}, {CameraMode::Lonely, 15},
                        {CameraMode::Linear, 3}, {CameraMode::Start, 0},  {CameraMode::Result, 0},
                        {CameraMode::Target, 0}, {CameraMode::Dynamic, 0}};
  for (const Case& c : cases) {
    cam->ChangeMode(c.mode);
    EXPECT_NEAR(cam->GetCurrentMover()->GetAngle(), c.deg * BTL::kDeg, 1e-6) << int(c.mode);
  }
}

TEST_F(CameraTask, TurnWindowByTargetChangesAndArtes) {
  LeaderAndEnemy();
  Frame();  // the first pair seen opens the window
  EXPECT_TRUE(cam->IsTurnWindow());
  Frames(60);
  EXPECT_FALSE(cam->IsTurnWindow());
  world.Add(9051, 2, {500, 0, 0});
  world.Unit(9000)->target = 9051;
  Frame();
  EXPECT_TRUE(cam->IsTurnWindow());
  // The new target sets the counter to 40 in PreparePost, and CountTurnWindow takes one off in the
  // Update of the same frame, leaving 39.
  EXPECT_EQ(cam->GetTurnCounter(), 39);
  Frames(45);
  EXPECT_FALSE(cam->IsTurnWindow());
  // An arte in progress holds it open at least 3 frames.
  world.Unit(9000)->actionState = 11;
  Frame();
  EXPECT_TRUE(cam->IsTurnWindow());
  // The same order of phases applies here: the counter is raised to 3 and then counted down to 2
  // within the frame.
  EXPECT_EQ(cam->GetTurnCounter(), 2);
  // Ten frames are more than the three that one raise gives, so the window can stay open only if
  // the arte renews it as it goes on.
  Frames(10);
  EXPECT_TRUE(cam->IsTurnWindow());
  world.Unit(9000)->actionState = 1;
  // With the arte over, nothing renews the counter, and the few frames left on it run out within
  // these five.
  Frames(5);
  EXPECT_FALSE(cam->IsTurnWindow());
}

TEST_F(CameraTask, TurnWindowStaysOpenInTargetAndMenuModes) {
  struct Case {
    CameraMode mode;
    void (*enter)(camtest::World&, BTL::CBtlMainRoot*);
  };
  const Case cases[] = {
      {CameraMode::Menu, [](camtest::World&, BTL::CBtlMainRoot* r) { r->Menu().pending = 1; }},
      {CameraMode::Target,
       [](camtest::World& w, BTL::CBtlMainRoot* r) {
         r->State().SetBattleState(12);
         w.marked = 9050;
         w.Unit(9050)->cameraKind = 2;
       }},
  };
  for (const Case& c : cases) {
    TearDown();
    world = camtest::World();
    SetUp();
    LeaderAndEnemy();
    Frame();  // a new target opens the window for 40 frames
    ASSERT_TRUE(cam->IsTurnWindow());
    c.enter(world, root);
    // A hundred frames are well over the 40 that the window was opened for, so a counter still
    // running in these modes would have closed it.
    Frames(100);
    EXPECT_EQ(cam->GetMode(), c.mode);
    EXPECT_TRUE(cam->IsTurnWindow()) << int(c.mode);
  }
}

TEST_F(CameraTask, EyeStaysInTheArenaAndAboveGroundExceptFixed) {
  world.hasGround = true;
  world.ground = 300.0f;
  cam->SetFocusPoint({2500, 0, 0});
  cam->SetRotation({-0.5f, -kHalfPi, 0});  // eye further out and low
  cam->SetDistance(2000);
  // The eye is copied because GetEyePoint returns a reference to the task's own member, which the
  // later steps overwrite. Without limits it would lie about 2500 + 2000 * cos 0.5 = 4255 out and
  // 2000 * sin 0.5 = 959 below the look-at point. The limits bring it to radius 2600 and to 20
  // above the ground at 300.
  const Vec3 e = cam->GetEyePoint();
  EXPECT_NEAR(std::sqrt(e.x * e.x + e.z * e.z), 2600.0f, 0.5f);
  EXPECT_EQ(e.y, 320.0f);
  cam->ChangeMode(CameraMode::Fix);
  // The distance changes by one unit so that the eye is worked out anew under the fixed mode
  // instead of being read back from the previous result.
  cam->SetDistance(2001);
  const Vec3 f = cam->GetEyePoint();
  EXPECT_GT(std::sqrt(f.x * f.x + f.z * f.z), 2700.0f);
  EXPECT_LT(f.y, 0.0f);
  // Leaving the fixed mode brings the eye back at once, even when nothing
  // else moves the camera.
  cam->ChangeMode(CameraMode::None);
  const Vec3 g = cam->GetEyePoint();
  EXPECT_NEAR(std::sqrt(g.x * g.x + g.z * g.z), 2600.0f, 0.5f);
  EXPECT_EQ(g.y, 320.0f);
}

TEST_F(CameraTask, NothingIsWrittenOnTheCrossFadesFirstFrame) {
  const uint64_t h = cam->GetCameraHandle();
  cam->SetFocusPoint({10, 20, 30});
  cam->CrossFade(16);
  EXPECT_TRUE(IsScreenCrossfadeStarting());
  // This call leaves the named camera untouched, but the look-at point stays in the task, so the
  // next ApplyView after the frame's end writes it without being set again.
  cam->ApplyView();
  EXPECT_EQ(CameraGetData(h)[4], 0.0f);  // the look point's x
  CameraPoolFrame(1.0f / 60.0f);         // the frame ends
  cam->ApplyView();
  EXPECT_EQ(CameraGetData(h)[4], 10.0f);
}

TEST_F(CameraTask, PauseFreezesViewAndQuakesButKeepsTheShake) {
  LeaderAndEnemy();
  cam->Quake(100, 100, 0.5f, 60);
  Frames(5);
  ASSERT_TRUE(cam->GetFlags32() & cf::kQuakeOffset);
  Vec2 before;
  cam->GetQuakeScreenOffset(&before);
  const Vec3 look = cam->GetFocusPoint();
  const Vec3 rot = cam->GetRotation();
  cam->SetCameraPause(true);
  Frames(20);
  Vec2 after;
  cam->GetQuakeScreenOffset(&after);
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  EXPECT_EQ(cam->GetFocusPoint().x, look.x);
  EXPECT_EQ(cam->GetRotation().y, rot.y);
  EXPECT_TRUE(IsCameraShaking(cam->GetCameraHandle()));
  // About 55 of the quake's 60 frames are left, as the paused ones did not advance it, so 70 more
  // frames are enough to finish it and stop the shake.
  cam->SetCameraPause(false);
  Frames(70);
  EXPECT_FALSE(cam->GetFlags32() & cf::kQuakeOffset);
  EXPECT_FALSE(IsCameraShaking(cam->GetCameraHandle()));
}

TEST_F(CameraTask, FocusNeedsEveryHoldReleased) {
  LeaderAndEnemy();
  world.Unit(9050)->focusOffset = {0, 100, 0};
  world.Unit(9050)->focusDistance = 600;
  cam->FocusUnit(9050);
  cam->FocusUnit(9050);
  Frames(3);
  EXPECT_EQ(cam->GetMode(), CameraMode::Fix);
  EXPECT_EQ(cam->GetFocusMover()->GetHoldCount(), 2u);
  // Two FocusUnit calls made two holds, so this release leaves one and the focus stays. Holds
  // belong to the focused unit: a release naming another unit changes nothing.
  cam->ReleaseUnitFocus(9050);
  EXPECT_TRUE(cam->IsFixOrFocus());
  cam->ReleaseUnitFocus(9000);  // not the owner
  EXPECT_TRUE(cam->IsFixOrFocus());
  cam->ReleaseUnitFocus(9050);
  EXPECT_FALSE(cam->IsFixOrFocus());
  // The last release clears the flag at once, but the mode changes only when SelectMode runs
  // again, which takes a frame.
  Frame();
  EXPECT_EQ(cam->GetMode(), CameraMode::Linear);
  cam->FocusUnit(4242);  // no such unit
  EXPECT_FALSE(cam->IsFixOrFocus());
}

TEST_F(CameraTask, FixCameraRefusedWhileAnotherPadPlayerFights) {
  LeaderAndEnemy();
  // Without force the request for 9050 is turned down, while the same request for the leader 9000
  // is accepted.
  cam->StartFixCamera(9050, false);
  EXPECT_FALSE(cam->IsFixCamera(9050));
  cam->StartFixCamera(9000, false);
  EXPECT_TRUE(cam->IsFixCamera(9000));
  // A second start for the same unit adds a hold, so it takes two ends to let go. The one that
  // releases the camera passes cut, which sets the cut flag checked below.
  cam->StartFixCamera(9000, false);
  cam->EndFixCamera(9000, false);
  EXPECT_TRUE(cam->IsFixCamera(9000));
  cam->EndFixCamera(9000, true);
  EXPECT_FALSE(cam->IsFixCamera(9000));
  EXPECT_TRUE(cam->IsCut());
  EXPECT_EQ(cam->GetRememberedUnit(), 9000);
}

TEST_F(CameraTask, OpeningEndsWhenTheStartMoverIsDone) {
  LeaderAndEnemy();
  cam->StartOpening();
  EXPECT_EQ(cam->GetMode(), CameraMode::Start);
  // The cast is valid only while the mode is Start, because the current mover is then the start
  // mover.
  auto* start = static_cast<BTL::CBtlCameraMoveStartTask*>(cam->GetCurrentMover());
  const int len = int(start->GetLength());
  // The opening lasts one frame longer than the mover's length: after this many frames it still
  // runs, and the next one ends it.
  Frames(len);
  EXPECT_TRUE(cam->IsOpening());
  Frame();  // the last frame: cross-fade, state reset, cut
  EXPECT_FALSE(cam->IsOpening());
  // The opening ended after that frame's mode choice, so Linear is picked in the Prepare of this
  // one.
  Frame();
  EXPECT_EQ(cam->GetMode(), CameraMode::Linear);
  EXPECT_FALSE(cam->IsCut());  // the Linear mover took its goal at once
  auto* linear = static_cast<BTL::CBtlCameraMoveAutoBase*>(cam->GetCurrentMover());
  EXPECT_EQ(cam->GetDistance(), linear->GoalDistance());
}

// Strength is compared by size and the sign is kept. On x, 3 gives way to -5, and 4 is then too
// weak; on y, -8 holds against 2 and 7. Adding them up would give 2 and 1 instead. The result is
// scaled by 2560 across and 1440 down.
TEST_F(CameraTask, QuakeOffsetKeepsTheStrongestPerAxis) {
  cam->AddQuakeOffset(3, -8);
  cam->AddQuakeOffset(-5, 2);
  cam->AddQuakeOffset(4, 7);
  Vec2 o;
  cam->GetQuakeScreenOffset(&o);
  EXPECT_FLOAT_EQ(o.x, -5.0f / 2560.0f);
  EXPECT_FLOAT_EQ(o.y, -8.0f / 1440.0f);
  cam->ClearQuakeOffset();
  cam->GetQuakeScreenOffset(&o);
  EXPECT_EQ(o.x, 0.0f);
  EXPECT_EQ(o.y, 0.0f);
}

// What the battle projects onto the screen is seen through its own camera
// while it exists: the field's current camera is 0 during a battle, and
// projecting through it put every unit and damage number at (0, 0).
TEST_F(CameraTask, BattleProjectionsSeeThroughTheBattlesCamera) {
  constexpr uint64_t kField = 77;
  // The fixture's own camera task exists already, but it was not made by CreateCameraTask and does
  // not count here, so the passed handle comes back.
  EXPECT_EQ(BTL::ProjectionCamera(kField), kField);
  BTL::CreateCameraTask();
  ASSERT_TRUE(BTL::IsCameraTaskCreated());
  const uint64_t battle = BTL::GetCameraTask()->GetCameraHandle();
  ASSERT_NE(battle, 0u);
  EXPECT_EQ(BTL::ProjectionCamera(kField), battle);
  EXPECT_EQ(BTL::ProjectionCamera(0), battle);
  BTL::KillCameraTask();
  // KillCameraTask only asks for the end; the task goes when the root system reaps it, and from
  // then on the fallback applies again.
  rootSystem.Reap();
  EXPECT_EQ(BTL::ProjectionCamera(kField), kField);
}

TEST_F(CameraTask, LifeCycleThroughTheCameraGroup) {
  EXPECT_FALSE(BTL::IsCameraTaskCreated());
  BTL::CreateCameraTask();
  ASSERT_TRUE(BTL::IsCameraTaskCreated());
  BTL::CBtlCameraTask* made = BTL::GetCameraTask();
  EXPECT_EQ(made->GetParent(), root->GetGroup(BTL::CBtlMainRoot::kCamera));
  BTL::KillCameraTask();
  // Between the kill and the reap the task is still there, so a tear-down step has to wait for
  // IsCameraTaskGone before it relies on the camera being gone.
  EXPECT_FALSE(BTL::IsCameraTaskGone());
  rootSystem.Reap();
  EXPECT_TRUE(BTL::IsCameraTaskGone());
  // The global pointer is cleared along with the task, so a later GetCameraTask returns null and
  // not a dangling pointer.
  EXPECT_EQ(BTL::GetCameraTask(), nullptr);
}

}  // namespace
