// The macro-camera table: which names get a slot, the eight-slot limit, and
// the hand-back after an event releasing every slot's camera.
#include "field/event/macro_camera.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/render/named_camera.h"

namespace {

class MacroCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CameraPoolInit();
    InitMacroCameras();
  }
  void TearDown() override {
    RestoreFieldCameraAfterMacro();
    CameraPoolInit();
  }
};

TEST_F(MacroCameraTest, OnlyMacroCameraNamesGetASlot) {
  EXPECT_EQ(FindMacroCamera(nullptr), -1);
  EXPECT_EQ(FindMacroCamera("FieldCamera"), -1);
  EXPECT_EQ(FindMacroCamera("macroCamera"), -1);  // the prefix is case-sensitive
  EXPECT_EQ(FindMacroCamera("MacroCamera_with_a_name_far_too_long"), -1);
  const int32_t a = FindMacroCamera("MacroCamera");
  const int32_t b = FindMacroCamera("MacroCamera2");
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(FindMacroCamera("MacroCamera"), a);  // found again by its name
  EXPECT_STREQ(CameraGetName(GetMacroCameraHandle(b)), "MacroCamera2");
  EXPECT_EQ(GetMacroCameraHandle(-1), 0u);
  EXPECT_EQ(GetMacroCameraHandle(kMacroCameraSlots), 0u);
}

TEST_F(MacroCameraTest, EightSlotsThenNone) {
  for (int i = 0; i < kMacroCameraSlots; ++i)
    EXPECT_EQ(FindMacroCamera(("MacroCamera" + std::to_string(i)).c_str()), i);
  EXPECT_EQ(FindMacroCamera("MacroCameraNine"), -1);
  EXPECT_EQ(FindMacroCamera("MacroCamera3"), 3);
}

TEST_F(MacroCameraTest, RestoreReleasesEverySlotCamera) {
  const uint64_t a = GetMacroCameraHandle(FindMacroCamera("MacroCamera"));
  const uint64_t b = GetMacroCameraHandle(FindMacroCamera("MacroCameraB"));
  uint64_t kept = 0;
  ASSERT_TRUE(AcquireCamera(&kept, "MacroCameraB"));  // someone else holds it too
  ASSERT_EQ(kept, b);
  RestoreFieldCameraAfterMacro();
  EXPECT_FALSE(CameraIsValid(a));
  EXPECT_TRUE(CameraIsValid(b));
  EXPECT_EQ(CameraGetRefCount(b), 1);
  EXPECT_FALSE(IsMacroCameraActive());
  for (int i = 0; i < kMacroCameraSlots; ++i) EXPECT_EQ(GetMacroCameraHandle(i), 0u) << i;
  EXPECT_EQ(FindMacroCamera("MacroCamera"), 0);  // the table is free again
  ReleaseCamera(&kept);
}

// A camera of a macro name that lives outside the table is not taken over.
TEST_F(MacroCameraTest, ALiveCameraOfTheNameStaysOutside) {
  uint64_t outside = 0;
  ASSERT_TRUE(AcquireCamera(&outside, "MacroCameraX"));
  const int32_t slot = FindMacroCamera("MacroCameraX");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(GetMacroCameraHandle(slot), 0u);
  RestoreFieldCameraAfterMacro();
  EXPECT_TRUE(CameraIsValid(outside));
  ReleaseCamera(&outside);
}

}  // namespace
