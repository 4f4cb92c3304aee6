// The field put aside and given back: map parts hidden and the ground off
// until the restore, cameras frozen and their own flags written back, a
// camera released in between skipped, two captures restoring as one, the
// focus character of the capture restored, and a restore without a capture
// leaving everything as it is.
#include "field/object/field_view_state.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/map/map_pool.h"
#include "field/object/effect_test_util.h"
#include "gfx/model/chara_object.h"
#include "gfx/model/collision/shape_world.h"
#include "gfx/render/named_camera.h"
#include "tools/demo_model.h"
#include "tools/map_pack_writer.h"

namespace {

constexpr int32_t kFrozen = 2;

class FieldViewStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { MainHeapInit(); }
  void SetUp() override {
    TaskSystemInit();
    InstallCollisionHooks();
    CameraPoolInit();
    MapPoolReset();
    MapInstancesInit();
    ResetEffectPoolsForTest();
    InitCharaPool();
    FieldViewState::Init(&view);
  }
  void TearDown() override {
    FieldViewState::Clear(&view);
    FocusCharaHandle = 0;
    MapPoolReset();
    CameraPoolInit();
    ResetEffectPoolsForTest();
  }
  FieldViewState view;
};

TEST_F(FieldViewStateTest, MapPartsAndGroundComeBackOnRestore) {
  const tools::ModelPackFiles ground = tools::DemoGroundPack(500);
  std::map<uint32_t, tools::MapPackEntry> e;
  e[50] = {"MDL_GROUND.TXV", "", ground.texture};
  // Parts from entry 100, ten entries a model part.
  e[100] = {"MDL_GROUND", "", ground.model};
  e[110] = {"MDL_SECOND", "", ground.model};
  e[120] = {"MDL_THIRD", "", ground.model};
  const tools::Bytes pack = tools::WriteMapPack("viewtest", e);
  uint64_t map = 0;
  ASSERT_TRUE(CreateMap(&map, pack.data(), pack.size(), false));
  MapSetShown(map, true);
  const int32_t parts = MapGetPartCount(map);
  ASSERT_EQ(parts, 3);
  MapSetPartVisible(map, 1, false);  // hidden before: stays hidden
  MapSetGroundEnabled(map, true);
  FieldViewState::Capture(&view);
  FieldViewState::Capture(&view);  // a second capture restores the first
  for (int32_t i = 0; i < parts; ++i) EXPECT_FALSE(MapGetPartVisible(map, i)) << i;
  EXPECT_FALSE(MapHasGround(map, true));
  FieldViewState::Restore(&view);
  EXPECT_TRUE(MapGetPartVisible(map, 0));
  EXPECT_FALSE(MapGetPartVisible(map, 1));
  for (int32_t i = 2; i < parts; ++i) EXPECT_TRUE(MapGetPartVisible(map, i)) << i;
  EXPECT_TRUE(MapHasGround(map, true));
}

TEST_F(FieldViewStateTest, CamerasAndTheFocusComeBackAsCaptured) {
  uint64_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(AcquireCamera(&a, "A"));
  ASSERT_TRUE(AcquireCamera(&b, "B"));
  ASSERT_TRUE(AcquireCamera(&c, "C"));
  CameraSetFlag(b, kFrozen, 1);
  FocusCharaHandle = 5;
  FieldViewState::Capture(&view);
  for (uint64_t cam : {a, b, c}) EXPECT_EQ(CameraGetFlag(cam, kFrozen), 1);
  ReleaseCamera(&c);
  FocusCharaHandle = 9;  // the owner's own focus
  FieldViewState::Restore(&view);
  EXPECT_EQ(CameraGetFlag(a, kFrozen), 0);
  EXPECT_EQ(CameraGetFlag(b, kFrozen), 1);
  EXPECT_EQ(FocusCharaHandle, 5u);
  // A restore without a capture leaves the cameras and the focus.
  CameraSetFlag(a, kFrozen, 1);
  FocusCharaHandle = 9;
  FieldViewState::Restore(&view);
  EXPECT_EQ(CameraGetFlag(a, kFrozen), 1);
  EXPECT_EQ(FocusCharaHandle, 9u);
}

}  // namespace
