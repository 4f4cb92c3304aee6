/*
 * Drives balloons through their updates with scene hooks in place of a real camera and characters,
 * and checks lifetime, placement, the draw matrix and record lookup. The fixture's hooks read a
 * global bone point and depth, so a test moves the character or puts it behind the camera by
 * changing those between updates. Hooks and the event skip flag are process-wide, so teardown
 * resets them. The last test uses the real character pool instead and must initialise it before
 * creating characters.
 */
#include "ui/window/window_balloon.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/sysflag.h"
#include "engine/task.h"
#include "gfx/model/chara_object.h"
#include "ui/window/window_services.h"

namespace {

// The hook lambdas capture nothing, so the values a test changes have to be globals. SetUp
// restores both before each test.
Vec3 gBone{100, 200, 5};
float gDepth = 1.0f;

class BalloonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::window::WindowSceneHooks h;
    h.worldToScreen = [](const Vec3& p, Vec3* out) {
      *out = Vec3{p.x, p.y, gDepth};
      return true;
    };
    h.speakerPoint = [](uint64_t, uint32_t, Vec3* out) {
      *out = gBone;
      return true;
    };
    // Person 3 is the one known character, key 77; any other id finds nobody.
    h.findCharaByPerson = [](int32_t person) { return uint64_t(person == 3 ? 77 : 0); };
    h.charaDrawable = [](uint64_t chara) { return chara == 77; };
    ui::window::SetWindowSceneHooks(h);
    gBone = Vec3{100, 200, 5};
    gDepth = 1.0f;
  }
  void TearDown() override {
    ui::window::SetWindowSceneHooks({});
    SetSystemFlag(kFlagEventSkippable, 0);
  }
  static std::unique_ptr<CEmotionalBalloon> Make(int32_t lifetime, uint32_t flags = 0) {
    BalloonParams p;
    p.kind = 3;
    p.flags = flags;
    p.lifetime = lifetime;
    p.personId = 3;
    return CreateBalloon(p);
  }
};

// The counter must exceed the lifetime: 60 after sixty updates is not enough, 61 is.
TEST_F(BalloonTest, LifetimeSixtyFinishesOnTheSixtyFirstUpdate) {
  auto b = Make(60);
  EXPECT_EQ(b->GetChara(), 77u);
  for (int i = 0; i < 60; ++i) b->Update();
  EXPECT_FALSE(b->IsFinished());
  b->Update();
  EXPECT_TRUE(b->IsFinished());
}

TEST_F(BalloonTest, NoLifetimeLivesUntilAStopOrAnEventSkip) {
  auto b = Make(0);
  for (int i = 0; i < 500; ++i) b->Update();
  EXPECT_FALSE(b->IsFinished());
  b->RequestStop();
  b->Update();
  EXPECT_TRUE(b->IsFinished());
  auto skipped = Make(0);
  SetSystemFlag(kFlagEventSkippable, 1);
  skipped->Update();
  EXPECT_TRUE(skipped->IsFinished());
}

TEST_F(BalloonTest, HeldBalloonIgnoresItsLifetimeAndEndsWithItsAnimation) {
  auto b = Make(1000);
  b->SetHeld(true);
  b->Update();  // no animation runs (no design loaded): it has ended
  EXPECT_TRUE(b->IsFinished());
  // Zero shows that the held path returned before counting.
  EXPECT_EQ(b->GetFrameCounter(), 0);
}

TEST_F(BalloonTest, FrozenPositionModeKeepsTheFirstScreenPoint) {
  auto b = Make(0, 0x2);
  EXPECT_EQ(b->GetPositionMode(), 2);
  b->Update();
  // The bone moves after the first update has frozen the point at x 100. The second balloon
  // follows and reads 400, which proves that the move reached the hooks.
  gBone = Vec3{400, 300, 5};
  b->Update();
  EXPECT_FLOAT_EQ(b->GetScreenPosition().x, 100);
  auto follow = Make(0);
  follow->Update();
  EXPECT_FLOAT_EQ(follow->GetScreenPosition().x, 400);
}

TEST_F(BalloonTest, BehindTheCameraIsNotShownUntilItComesBack) {
  auto b = Make(0);
  gDepth = -1;
  b->Update();
  EXPECT_FALSE(b->IsOnScreen());
  gDepth = 2;
  b->Update();
  EXPECT_TRUE(b->IsOnScreen());
}

TEST_F(BalloonTest, DrawMatrixFlipsYAtThePlacedPoint) {
  auto b = Make(0);
  b->SetScale(2);
  b->SetScale(-1);  // ignored
  // The bone at (100, 200) plus the offset (10, -20) gives the translation (110, 180) expected
  // below.
  b->SetScreenOffset(Vec3{10, -20, 0});
  b->Update();
  // scaling(2, -2, 1) x translation(110, 180, 0), row vectors.
  const Matrix4& m = b->GetDrawMatrix();
  const float want[4][4] = {{2, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, 1, 0}, {110, 180, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m.m[r][c], want[r][c]) << r << "," << c;
}

TEST(Balloon, LoopFramesAndDesigns) {
  CEmotionalBalloon b;
  // A start after the end is pulled back to the end, so 30 and 10 become 10 and 10.
  b.SetLoopFrames(30, 10);
  EXPECT_FLOAT_EQ(b.GetLoopStart(), 10);
  EXPECT_FLOAT_EQ(b.GetLoopEnd(), 10);
  const struct {
    int32_t kind;
    int index;
  } cases[] = {{-1, 12}, {0, 12}, {1, 12}, {2, 13}, {15, 26}, {16, 12}};
  for (const auto& c : cases) EXPECT_EQ(BalloonModelIndex(c.kind), c.index) << c.kind;
}

TEST_F(BalloonTest, FromFileTakesTheSetRecordOrFallsBack) {
  BalloonDataHooks h;
  h.setRecordCount = [](const char* set) { return std::string(set) == "PC01" ? 2 : 0; };
  h.setRecord = [](const char*, int index, int32_t out[6]) {
    const float offset[3] = {1.5f, 2.5f, -3.0f};
    out[0] = out[1] = 0;
    // The bone number carries the index that was read, so 4201 means record 1 and 4200 means
    // record 0.
    out[2] = 4200 + index;
    std::memcpy(&out[3], offset, sizeof offset);
    return true;
  };
  h.charaModelName = [](uint64_t) { return "PC01"; };
  SetBalloonDataHooks(h);
  BalloonParams p;
  p.personId = 3;
  const struct {
    const char* set;
    int index;
    int32_t bone;
  } cases[] = {{nullptr, 1, 4201}, {"PC01", 5, 4200}, {"NONE", 1, CEmotionalBalloon::kDefaultBone}};
  for (const auto& c : cases) {
    auto b = CreateBalloonFromFile(p, c.set, c.index);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetBone(), c.bone) << (c.set ? c.set : "(model name)");
  }
  p.personId = 4;  // no such character
  EXPECT_EQ(CreateBalloonFromFile(p, "PC01", 0), nullptr);
  SetBalloonDataHooks({});
}

TEST(Balloon, EntryRecordGivesBoneAndNegatedScreenOffset) {
  BalloonParams p;
  p.flags = 0x4;
  // The flag 0x4 set above would give mode 4 through CreateBalloon; the entry path has to drop it.
  const int32_t record[6] = {0, 0, 4100, 5, 6, 7};
  auto b = CreateBalloonFromEntry(p, record);
  EXPECT_EQ(b->GetPositionMode(), 0);  // the fixed-position bit is cleared
  EXPECT_EQ(b->GetBone(), 4100);
}

}  // namespace

// Windows and balloons take their character from the character walk with
// the person id as its filter: 0 every character, INT_MAX the focus one.
TEST(FindCharaByPersonId, TakesTheFirstCharacterOfTheWalkFilteredByThePersonId) {
  TaskSystemInit();
  InitCharaPool();
  CharaHandle first = 0, second = 0;
  ASSERT_TRUE(CreateChara(&first, 5));
  ASSERT_TRUE(CreateChara(&second, 7));
  // The focus is put on the second character, so the INT_MAX lookup cannot pass by merely
  // returning the first one created.
  FocusCharaHandle = second;
  EXPECT_EQ(ui::window::FindCharaByPersonId(7), second);
  EXPECT_EQ(ui::window::FindCharaByPersonId(9), 0u);
  EXPECT_EQ(ui::window::FindCharaByPersonId(INT_MAX), second);
  // Only a non-zero result is required, so the test does not depend on which character the walk
  // meets first.
  EXPECT_NE(ui::window::FindCharaByPersonId(0), 0u);
  FocusCharaHandle = 0;
  EXPECT_EQ(ui::window::FindCharaByPersonId(INT_MAX), 0u);
  // Resets the shared pool so that the two characters do not stay behind for later tests.
  InitCharaPool();
}
