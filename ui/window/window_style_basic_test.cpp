/*
 * Drives CWindowStyleBasic one Update() at a time and compares its states, scales, sizes, points
 * and matrices with values worked out by hand. MakeBalloon gives a created style with equal size
 * records, and RunWhile counts the updates a state lasts. Tests with a speaker keep a SpeakerScene
 * alive, whose hooks read gSpeaker on each call, so moving that variable moves the speaker.
 * Placement 11 holds its first point, so gSpeaker has to be set before the first update.
 */
#include "ui/window/window_style_basic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "ui/window/window_services.h"

namespace {

// Leaves the style in its created state, so a caller's first Update() is spent on the step to
// opening and changes no scale yet. Records 1 and 2 both get 300 x 60; a test that wants a morph
// sets record 2 again later.
std::unique_ptr<CWindowStyleBasic> MakeBalloon(uint32_t kind = 0, uint32_t placement = 4, uint32_t tail = 1,
                                               uint32_t options = 0) {
  auto b = std::make_unique<CWindowStyleBasic>();
  WindowStyleParams p;
  p.shape = 0;
  p.kind = kind;
  p.placement = placement;
  p.tail = tail;
  p.options = options;
  EXPECT_TRUE(b->Create(&p));
  b->SetSize(1, 300, 60);
  b->SetSize(2, 300, 60);
  return b;
}

// Updates until the state leaves `state`; the number of updates.
int RunWhile(CWindowStyleBasic* b, int state, int limit = 100) {
  // The limit ends the loop when a state never changes, so a stuck style shows up as a wrong count
  // instead of a hang.
  int n = 0;
  while (b->GetState() == state && n < limit) b->Update(), ++n;
  return n;
}

TEST(WindowStyleBasic, Kind0PopsByTenthsAndClosesByTenths) {
  auto b = MakeBalloon();
  EXPECT_EQ(b->GetStyleClass(), 2);
  EXPECT_EQ(b->Update(), 1);  // created -> opening
  EXPECT_EQ(b->GetState(), kStyleOpening);
  // Nine updates give 0.1 to 0.9 and return 0; the tenth changes the state and returns 1. The
  // exact comparison with 1.0 afterwards means the scale must end on the whole value, not on a sum
  // of tenths that is nearly there.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(b->Update(), 0) << i;
    EXPECT_NEAR(b->ScaleX(), 0.1f * i, 1e-5f);
  }
  EXPECT_EQ(b->Update(), 1);
  EXPECT_EQ(b->GetState(), kStyleOpened);
  EXPECT_EQ(b->ScaleX(), 1.0f);
  EXPECT_TRUE(b->GetFlag(4));
  b->SetState(kStyleClosing);
  EXPECT_EQ(RunWhile(b.get(), kStyleClosing), 10);
  EXPECT_EQ(b->GetState(), kStyleCloseDone);
  // Closing takes ten updates to reach kStyleCloseDone, and one more, returning 2, to reach
  // kStyleClosed.
  EXPECT_EQ(b->Update(), 2);
  EXPECT_EQ(b->GetState(), kStyleClosed);
}

TEST(WindowStyleBasic, Kind2OvershootsThenMorphsInEightAndDropsByTwentieths) {
  auto b = MakeBalloon(2);
  b->Update();
  float peak = 0;
  int n = 0;
  while (b->GetState() == kStyleOpening && n < 50) {
    b->Update();
    peak = std::max(peak, b->ScaleX());
    ++n;
  }
  EXPECT_NEAR(peak, 1.3f, 1e-5f);
  // 13 steps from 0 to 1.3 and 3 back to 1.0 make 16; rounding in the repeated 0.1 can cost one
  // more.
  EXPECT_GE(n, 16);  // up to 1.3 by 0.1, then back down to 1.0 (float steps)
  EXPECT_LE(n, 17);
  EXPECT_EQ(b->ScaleX(), 1.0f);
  // A text change: 8 updates of morph, then 1.3 back to 1.0 by 0.05.
  b->SetSize(2, 340, 100);
  b->SetState(kStyleOpening);
  // The morph's updates all return 0 because the state stays kStyleOpening. The eighth both
  // completes the morph and puts the scale at 1.3, ready for the drop.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(b->Update(), 0);
  EXPECT_EQ(b->Update(), 0);
  EXPECT_EQ(b->MorphT(), 1.0f);
  EXPECT_NEAR(b->ScaleX(), 1.3f, 1e-6f);
  EXPECT_NEAR(b->GetWidth(0), 340.0f, 1e-3f);
  b->Update();
  EXPECT_NEAR(b->ScaleX(), 1.25f, 1e-6f);
  // The 1 stands for the update just made to 1.25. From 1.3 to 1.0 by 0.05 is 6 updates, or 7 when
  // rounding leaves a remainder.
  int drop = 1 + RunWhile(b.get(), kStyleOpening);
  EXPECT_GE(drop, 6);
  EXPECT_LE(drop, 7);
  EXPECT_EQ(b->ScaleX(), 1.0f);
}

TEST(WindowStyleBasic, MorphRestartedMidwayBlendsFromTheAskedSize) {
  auto b = MakeBalloon();
  RunWhile(b.get(), kStyleCreated);
  RunWhile(b.get(), kStyleOpening);
  // The weight at 300 is about 0.765. For width 100 the same formula would give about 0.18, yet
  // the blend below aims at 0.4, so small widths do not follow it. One step of the new morph gives
  // 0.765 - 0.0365, about 0.728.
  const float w0 = b->GetWidthWeight();  // 300: (300-40)/340
  b->SetSize(2, 380, 120);
  b->SetState(kStyleOpening);
  for (int i = 0; i < 5; ++i) b->Update();
  // Record 0 is the size in effect: five of ten steps from 300 to 380 give 340.
  EXPECT_NEAR(b->GetWidth(0), 340.0f, 1e-3f);
  b->SetSize(2, 100, 40);
  b->Update();  // restarts: t = 0.1 between 380 (asked before) and 100
  EXPECT_NEAR(b->MorphT(), 0.1f, 1e-6f);
  // The new blend starts from the 380 that was asked for, not from the 340 on show, so the width
  // goes to 380 - 28 = 352.
  EXPECT_NEAR(b->GetWidth(0), 380.0f + (100.0f - 380.0f) * 0.1f, 1e-3f);
  // Weights start from those at the start of the interrupted morph.
  EXPECT_NEAR(b->CurrentWidthWeight(), w0 + (0.4f - w0) * 0.1f, 1e-5f);
  // The restarting update already used the first tenth, so nine are left.
  EXPECT_EQ(RunWhile(b.get(), kStyleOpening), 9);
  EXPECT_NEAR(b->GetWidth(0), 100.0f, 1e-3f);
}

TEST(WindowStyleBasic, SizeModeFourHoldsRecordTwo) {
  auto b = MakeBalloon(0, 4, 1, 0x80);  // option bit 7: size mode 4
  EXPECT_EQ(b->GetValue(6), 4);
  // In size mode 4 this call has no effect on what record 2 reads, which stays 480 x 142, while
  // record 1 still takes new sizes.
  b->SetSize(2, 100, 20);
  EXPECT_EQ(b->GetWidth(2), 480.0f);
  EXPECT_EQ(b->GetHeight(2), 142.0f);
  b->SetSize(1, 100, 20);
  EXPECT_EQ(b->GetWidth(1), 100.0f);
}

TEST(WindowStyleBasic, FitBalloonToScreenReportsEdges) {
  struct Case {
    Vec3 in;
    int dir;
    float w, h;
    Vec3 out;
    uint32_t hit;
  };
  // The expected points follow from a safe area of x 64 to 1216 and y 36 to 684. Direction 1
  // centres the width on the point and needs the full height above it: x 10 becomes 64 + 100 =
  // 164, y 50 becomes 36 + 100 = 136. Direction 2 needs the height below: 684 - 100 = 584.
  // Direction 3 extends right, so x ends at 1216 - 200 = 1016, and direction 4 extends left, so x
  // starts at 64 + 200 = 264. The result bits are 1 left, 2 right, 4 top, 8 bottom.
  const Case cases[] = {
      {{640, 360, 0}, 1, 200, 100, {640, 360, 0}, 0},   {{10, 360, 0}, 1, 200, 100, {164, 360, 0}, 1},
      {{1270, 360, 0}, 1, 200, 100, {1116, 360, 0}, 2}, {{640, 50, 0}, 1, 200, 100, {640, 136, 0}, 4},
      {{640, 700, 0}, 2, 200, 100, {640, 584, 0}, 8},   {{10, 360, 0}, 3, 200, 100, {64, 360, 0}, 1},
      {{1200, 360, 0}, 3, 200, 100, {1016, 360, 0}, 2}, {{100, 360, 0}, 4, 200, 100, {264, 360, 0}, 1},
  };
  for (const Case& c : cases) {
    Vec3 p = c.in;
    EXPECT_EQ(FitBalloonToScreen(&p, c.dir, c.w, c.h), c.hit) << c.in.x << " " << c.dir;
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
  }
  for (int d = 0; d <= 8; ++d) EXPECT_EQ(IsTailBelow(d), d == 2 || d == 5 || d == 6 || d == 8) << d;
}

// A speaker whose bones stand at gSpeaker, projected 1:1 to the screen.
Vec3 gSpeaker{640, 400, 0};

class SpeakerScene {
 public:
  SpeakerScene() {
    ui::window::WindowSceneHooks hooks;
    hooks.speakerPoint = [](uint64_t, uint32_t, Vec3* out) {
      *out = gSpeaker;
      return true;
    };
    // The projection is the identity, so world coordinates in these tests can be read as screen
    // pixels.
    hooks.worldToScreen = [](const Vec3& w, Vec3* s) {
      *s = w;
      return true;
    };
    ui::window::SetWindowSceneHooks(hooks);
  }
  // Puts empty hooks back, so tests that run later in the process find no speaker.
  ~SpeakerScene() { ui::window::SetWindowSceneHooks({}); }
};

std::unique_ptr<CWindowStyleBasic> MakeSpoken(uint32_t placement, uint32_t tail) {
  auto b = MakeBalloon(0, placement, tail);
  b->SetChara(1);
  return b;
}

TEST(WindowStyleBasic, NoSpeakerDropsTheTailAtTheCentre) {
  auto lone = MakeBalloon(0, 11, 7);
  lone->Update();
  // Without a speaker the first update rewrites the stored values: tail 7 becomes 0 and placement
  // 11 becomes 4. The body then sits on the base position, with no tail offset and no vertical
  // flip.
  EXPECT_EQ(lone->GetValue(4), 0);
  EXPECT_EQ(lone->GetValue(3), 4);
  Vec3 base;
  lone->GetBasePosition(&base);
  EXPECT_EQ(lone->BodyMatrix().m[3][0], base.x);
  EXPECT_EQ(lone->BodyMatrix().m[3][1], base.y);
  EXPECT_GE(lone->BodyMatrix().m[1][1], 0.0f);
}

TEST(WindowStyleBasic, TailSevenTurnsAtTheEdgesAndPlacementElevenStays) {
  SpeakerScene scene;
  struct Case {
    float x;
    uint32_t placement;
    int dir;
  };
  // The balloon is 300 wide. Centred on x 80 it would reach -70, and on 1200 it would reach 1350,
  // so the direction turns to 3 or 4; on 640 it spans 490 to 790 and stays 1. Placement 10 keeps 7
  // as its stored tail, while placement 11 stores the direction chosen.
  const Case cases[] = {{80, 10, 3}, {1200, 10, 4}, {640, 10, 1}, {80, 11, 3}, {1200, 11, 4}};
  for (const Case& c : cases) {
    gSpeaker = Vec3{c.x, 400, 0};
    auto b = MakeSpoken(c.placement, 7);
    EXPECT_EQ(b->FitBalloon(), c.dir) << c.x;
    EXPECT_EQ(b->GetValue(4), c.placement == 11 ? c.dir : 7) << c.x;
  }
  // Placement 11 keeps its first point when the speaker walks away.
  gSpeaker = Vec3{500, 400, 0};
  auto b = MakeSpoken(11, 1);
  b->Update();
  const Vec3 first = b->BalloonPoint();
  EXPECT_EQ(first.x, 500.0f);
  gSpeaker = Vec3{900, 300, 0};
  for (int i = 0; i < 3; ++i) b->Update();
  EXPECT_EQ(b->BalloonPoint().x, first.x);
  EXPECT_EQ(b->BalloonPoint().y, first.y);
  // Placement 10 follows.
  auto f = MakeSpoken(10, 1);
  f->Update();
  EXPECT_EQ(f->BalloonPoint().x, 900.0f);
}

TEST(WindowStyleBasic, BodyAndTailMatricesAndLean) {
  SpeakerScene scene;
  // Tail 1: tail point 50 above Q, body centre half a height above, flipped.
  gSpeaker = Vec3{600, 500, 0};
  // With the speaker at y 500 the tail point is 500 - 50 = 450, and the 60-high body is centred at
  // 450 - 30 = 420.
  auto b = MakeSpoken(10, 1);
  RunWhile(b.get(), kStyleCreated);
  RunWhile(b.get(), kStyleOpening);
  ASSERT_EQ(b->GetState(), kStyleOpened);
  EXPECT_EQ(b->TailPoint().x, 600.0f);
  EXPECT_EQ(b->TailPoint().y, 450.0f);
  // numpy: diag(1,-1,1,1) @ diag(p,p,1,1) @ T(600, 420) with p = 1.01 + 0.01 sin(0.1), rows as vectors.
  const float pulse = 1.01f + 0.01f * std::sin(0.1f);
  const Matrix4& m = b->BodyMatrix();
  EXPECT_NEAR(m.m[0][0], pulse, 1e-6f);
  EXPECT_NEAR(m.m[1][1], -pulse, 1e-6f);
  EXPECT_EQ(m.m[3][0], 600.0f);
  EXPECT_EQ(m.m[3][1], 420.0f);
  EXPECT_EQ(b->TailMatrix().m[1][1], -1.0f);
  EXPECT_EQ(b->TailMatrix().m[3][1], 450.0f);
  EXPECT_EQ(b->LeanLeft(), 0.0f);
  EXPECT_EQ(b->LeanRight(), 0.0f);
  // The override: value 9 in percent; mirrored lean swaps sides.
  b->SetFlag(6, true);
  b->SetValue(9, -40);
  b->Update();
  EXPECT_NEAR(b->LeanRight(), 0.4f, 1e-6f);
  b->SetFlag(6, false);
  b->SetOffsetXYZ(250, 0, 0);
  b->Update();
  EXPECT_NEAR(b->LeanLeft(), 0.5f, 1e-6f);
  b->SetFlag(2, true);
  b->Update();
  EXPECT_NEAR(b->LeanRight(), 0.5f, 1e-6f);
  EXPECT_EQ(b->LeanLeft(), 0.0f);
}

TEST(WindowStyleBasic, SetFrameKindSameKindKeepsModelsButResetsTarget) {
  auto b = MakeBalloon(2);
  int loads = b->ModelLoads();
  EXPECT_EQ(loads, 2);  // construction (kind 0 set), then kind 2
  b->SetFrameKind(0, 2);
  EXPECT_EQ(b->ModelLoads(), loads);
  b->SetFrameKind(0, 3);
  EXPECT_EQ(b->ModelLoads(), loads + 1);
  EXPECT_EQ(b->TailSpeed(), 2.5f);
  b->SetFrameKind(0, 3);
  EXPECT_EQ(b->ModelLoads(), loads + 1);
  EXPECT_EQ(b->TailSpeed(), 2.5f);
  // A missing model list leaves every role empty and Draw draws nothing.
  for (int role = 0; role < CWindowStyleBasic::kModelCount; ++role) EXPECT_FALSE(b->HasModel(role));
  b->Draw();
}

TEST(WindowStyleBasic, NullRecordFailsAndStaysClosed) {
  CWindowStyleBasic b;
  EXPECT_FALSE(b.Create(nullptr));
  EXPECT_EQ(b.GetState(), kStyleClosed);
  // 2 is also what a finished close returns, so an owner polling Update() sees a failed creation
  // as a closed style.
  EXPECT_EQ(b.Update(), 2);
}

}  // namespace
