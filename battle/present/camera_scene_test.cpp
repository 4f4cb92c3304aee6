// The set pieces and the magic adjuster: the two openings and their skip,
// the menu hold following the distance option, the result orbit's speeds,
// the extra camera's moving flag and the adjuster's floors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/core/pad.h"
#include "battle/present/camera_math.h"
#include "battle/present/camera_movers.h"
#include "battle/present/camera_test_world.h"

namespace {

using BTL::CameraMode;
using BTL::kDeg;
using CameraScenes = camtest::CameraFixture;

TEST_F(CameraScenes, OpeningsRunTheirLength) {
  struct Case {
    int32_t variant;
    uint32_t length;
    Vec3 lookAtHalf;
    float distAtHalf;
  };
  // The half-way values follow from Set(0.5): the focus x is -500 + 500 = 0 in variant 0, and the
  // distance is 400 + 300 = 700 in variant 1.
  const Case cases[] = {{0, 160, {0, 0, 0}, 1000}, {1, 180, {0, 100, 0}, 700}};
  for (const Case& c : cases) {
    cam->ChangeMode(CameraMode::None);
    auto* s = new ("BTL_CAMERA", nullptr) BTL::CBtlCameraMoveStartTask(cam, c.variant);
    EXPECT_EQ(s->GetLength(), c.length);
    // Update draws the frame before counting it, so frame 80 of 160 is drawn by the 81st call,
    // hence the <=.
    for (uint32_t i = 0; i <= c.length / 2; ++i) s->Update();
    EXPECT_NEAR(cam->GetFocusPoint().x, c.lookAtHalf.x, 1e-3);
    EXPECT_NEAR(cam->GetFocusPoint().y, c.lookAtHalf.y, 1e-3);
    EXPECT_NEAR(cam->GetDistance(), c.distAtHalf, 1e-2);
    while (s->IsActive()) s->Update();
    // The closing update, which cuts and cross-fades, is counted as well.
    EXPECT_EQ(s->GetFrame(), c.length + 1);
    EXPECT_TRUE(cam->IsCut());
    EXPECT_EQ(cam->GetDistance(), 1000.0f);
    EXPECT_EQ(cam->GetFocusPoint().y, 0.0f);
    EXPECT_TRUE(IsScreenCrossfadeStarting());
    EXPECT_TRUE(CrossfadeLasts(16.0f / 60.0f));
    // The cut flag is cleared so that the next case proves its own cut.
    cam->ClearCut();
    s->AddFlags(BTL::CTask::kDead);
  }
}

TEST_F(CameraScenes, ButtonNineSkipsTheOpening) {
  BTL::CPad pad;
  pad.SetAutoRepeat(0, 9, 1);  // the repeat presses button 9 from the second update on
  pad.UpdatePlayer(0);
  pad.UpdatePlayer(0);
  ASSERT_TRUE(pad.IsPress(0, 9));
  world.pad = 0;
  auto* s = new ("BTL_CAMERA", nullptr) BTL::CBtlCameraMoveStartTask(cam, 1);
  s->Update();  // no current pad: not skipped
  EXPECT_EQ(s->GetFrame(), 1u);
  BTL::SetCurrentPad(&pad);
  s->Update();
  BTL::SetCurrentPad(nullptr);
  // The skip sets the frame from 1 to 180 and the closing update adds one.
  EXPECT_EQ(s->GetFrame(), 181u);
  EXPECT_FALSE(s->IsActive());
  EXPECT_TRUE(cam->IsCut());
  EXPECT_TRUE(IsScreenCrossfadeStarting());
}

TEST_F(CameraScenes, PausedOpeningWaits) {
  auto* s = new ("BTL_CAMERA", nullptr) BTL::CBtlCameraMoveStartTask(cam, 0);
  cam->SetCameraPause(true);
  // This is far more than the 160 frames of the opening, so a pause that still counted would
  // finish it.
  for (int i = 0; i < 500; ++i) s->Update();
  EXPECT_EQ(s->GetFrame(), 0u);
  EXPECT_TRUE(s->IsActive());
}

TEST_F(CameraScenes, MenuFollowsTheDistanceOption) {
  LeaderAndEnemy();
  // The linear view needs time to settle, or the distance held by the menu would be compared with
  // one still moving.
  Frames(200);
  ASSERT_EQ(cam->GetMode(), CameraMode::Linear);
  root->Menu().pending = 1;
  Frame();
  ASSERT_EQ(cam->GetMode(), CameraMode::Menu);
  const float held = cam->GetDistance();
  Frames(30);
  EXPECT_NEAR(cam->GetDistance(), held, 1e-3);  // the view is kept
  CConfigData::Get()->c.naviB = 1;              // 250 further
  Frames(120);
  // The goal is clamped to 3000, so the expected value has to be clamped as well.
  EXPECT_NEAR(cam->GetDistance(), std::min(held + 250.0f, 3000.0f), 1e-3);
  // The options are shared by all tests, so the changed one is put back.
  CConfigData::Get()->c.naviB = 0;
}

TEST_F(CameraScenes, ResultOrbitSpeeds) {
  LeaderAndEnemy();
  cam->StartResult();
  ASSERT_EQ(cam->GetMode(), CameraMode::Result);
  EXPECT_EQ(cam->GetDistance(), 450.0f);
  const float start = cam->GetRotation().y;
  Frames(10);
  EXPECT_EQ(cam->GetRotation().y, start);  // still until told to turn
  cam->StartResultTurn();
  world.pad = 0;
  struct Case {
    bool angle, zoom;
    float degPerSecond;
  };
  // The speeds are the steps per frame times 60: 0.1 degrees gives 6 a second, 0.3 gives 18 and
  // 0.02 gives 1.2. The last case shows that the angle button wins over zoom.
  const Case cases[] = {{false, false, 6}, {true, false, 18}, {false, true, 1.2f}, {true, true, 18}};
  for (const Case& c : cases) {
    world.angleHeld = c.angle;
    world.zoomHeld = c.zoom;
    const float before = cam->GetRotation().y;
    Frames(60);
    // The orbit lowers the yaw, so the old value comes first, and WrapPi keeps the difference
    // right when the yaw crosses pi.
    EXPECT_NEAR(BTL::WrapPi(before - cam->GetRotation().y), c.degPerSecond * kDeg, 1e-4);
  }
  world.pad = -1;  // no pad: the normal speed
  // The button is held on purpose: with pad -1 it must not be asked.
  world.angleHeld = true;
  const float before = cam->GetRotation().y;
  Frames(60);
  EXPECT_NEAR(BTL::WrapPi(before - cam->GetRotation().y), 6 * kDeg, 1e-4);
}

TEST_F(CameraScenes, ExtraCameraStopsMovingNearItsGoal) {
  LeaderAndEnemy();
  world.Unit(9000)->position = {400, 0, 0};
  cam->StartExtraCamera();
  ASSERT_EQ(cam->GetMode(), CameraMode::Extra);
  EXPECT_TRUE(cam->IsMoveExtraCamera());
  Frames(5);
  EXPECT_TRUE(cam->IsMoveExtraCamera());
  // The flag needs pitch, yaw and distance to match their goals exactly, so the approach gets
  // ample time to land.
  Frames(2000);
  EXPECT_FALSE(cam->IsMoveExtraCamera());
  EXPECT_EQ(cam->GetDistance(), 1600.0f);
  cam->EndExtraCamera();
  EXPECT_FALSE(cam->IsMoveExtraCamera());
  // A cut copies the goal and stops at once.
  cam->StartExtraCamera();
  cam->SetCut(true);
  Frame();
  EXPECT_FALSE(cam->IsMoveExtraCamera());
}

TEST_F(CameraScenes, MagicFloorsRiseNearAnEffectAndSinkAfter) {
  cam->ChangeMode(CameraMode::Extra);  // an active mode without a unit: the view stays
  cam->SetFocusPoint({0, 0, 0});
  cam->SetRotation({0.1f, 0, 0});
  cam->SetDistance(800);
  BTL::CBtlCameraMoveMagicTask* m = cam->GetMagicMover();
  ASSERT_FALSE(m->IsSuspended());
  m->Register(7, 500, 0.6f, 1500);
  // The first Register seeds both floors from the view set above.
  EXPECT_NEAR(m->GetPitchFloor(), 0.1f, 1e-6);
  EXPECT_EQ(m->GetDistanceFloor(), 800.0f);
  world.effectSlots[7] = {0, 0, 2000};  // far from the eye: not active
  for (int i = 0; i < 10; ++i) cam->ApplyView();
  EXPECT_EQ(m->Entries()[0].active, 0u);
  EXPECT_EQ(cam->GetDistance(), 800.0f);
  world.effectSlots[7] = {0, 0, -700};  // near the eye, in front of it
  // The floors approach their goals by steps, so they need many passes to reach 0.6 and 1500.
  for (int i = 0; i < 200; ++i) cam->ApplyView();
  EXPECT_EQ(m->Entries()[0].active, 1u);
  EXPECT_NEAR(cam->GetRotation().x, 0.6f, 1e-4);
  EXPECT_NEAR(cam->GetDistance(), 1500.0f, 1e-3);
  world.effectSlots[7] = {0, 0, 5000};  // once active it stays active
  cam->ApplyView();
  EXPECT_EQ(m->Entries()[0].active, 1u);
  m->Unregister(7);
  // Slot 8 is the first entry of an empty list, so the floors are seeded again from the raised
  // view. It has no effect position and never becomes active, but it keeps Apply running so that
  // the floors can sink.
  m->Register(8, 100, 0.6f, 1500);
  world.effectSlots.clear();
  for (int i = 0; i < 300; ++i) cam->ApplyView();
  // The floors must land on exactly 0, not merely come near it.
  EXPECT_EQ(m->GetPitchFloor(), 0.0f);
  EXPECT_EQ(m->GetDistanceFloor(), 0.0f);
}

TEST_F(CameraScenes, MagicWaitsWhileSuspended) {
  BTL::CBtlCameraMoveMagicTask* m = cam->GetMagicMover();
  cam->ChangeMode(CameraMode::Fix);
  EXPECT_TRUE(m->IsSuspended());
  // The radius takes in the whole arena, so the entry would become active at once if the adjuster
  // were running.
  m->Register(1, 10000, 1.0f, 2500);
  world.effectSlots[1] = {0, 0, 0};
  for (int i = 0; i < 50; ++i) cam->ApplyView();
  // The distance is still the one the camera was built with.
  EXPECT_EQ(cam->GetDistance(), 1000.0f);
  EXPECT_EQ(m->Entries()[0].active, 0u);
}

}  // namespace
