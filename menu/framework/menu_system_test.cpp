/*
 * Checks that the developer camera and the edit toggle in MenuSystemUpdate obey their flag, switch
 * and button conditions, and that the set-up MenuSystemDraw posts resets the shader state. The
 * camera test writes pad state by hand, runs one update and reads the shared offset. The draw test
 * records one frame, hands it over and replays the render lists on top of wrong shader values.
 * Both work on program-wide state, so flags, offset and queues are reset around them.
 */
#include "menu/framework/menu_system.h"

#include <gtest/gtest.h>

#include "engine/sysflag.h"
#include "gfx/device/front/render_state.h"
#include "gfx/device/queue/frame_triple_buffer.h"
#include "gfx/device/queue/render_queue.h"
#include "input/input.h"
#include "menu/facade/menu_if_system.h"
#include "menu/framework/lib_camera.h"

namespace {

// Fills every pad alike, so the result does not depend on which pad is read. It has to run before
// each update, because the update replaces the pad state.
void SetPads(uint32_t held, uint32_t pressed, int16_t rightX, int16_t rightTrigger) {
  for (PadState& p : CSysInput::GetInstance().pads) {
    p.held = held;
    p.pressed = pressed;
    p.rightX = rightX;
    p.rightTrigger = rightTrigger;
  }
}

class DebugCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSystemFlags();
    float* d = GetMenuDebugCameraOffset();
    d[0] = d[1] = d[2] = 0;
    editSwitch = 1;
    MenuIF::SetMenuEditSwitch(&editSwitch);
  }
  void TearDown() override {
    // The registered pointer leads into this fixture, so it is withdrawn before the fixture dies.
    MenuIF::SetMenuEditSwitch(nullptr);
    ResetSystemFlags();
    float* d = GetMenuDebugCameraOffset();
    d[0] = d[1] = d[2] = 0;
  }
  uint8_t editSwitch = 1;
};

// The camera moves only with flag 8, the edit switch on and 0x8000 held;
// 0x4000 returns it; the chord 0x8000 + 0x20 flips the switch.
TEST_F(DebugCameraTest, MovesOnlyWithFlag8AndTheEditSwitch) {
  struct Case {
    bool flag8;
    uint8_t edit;
    uint32_t held;
    float dx, dz;
  };
  // Full deflection gives dx -10 and dz 10. 0xC000 is 0x8000 plus 0x4000, so that move ends at
  // zero.
  const Case cases[] = {
      {false, 1, 0x8000, 0, 0},   {true, 0, 0x8000, 0, 0}, {true, 1, 0, 0, 0},
      {true, 1, 0x8000, -10, 10}, {true, 1, 0xC000, 0, 0},  // returned at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flag8 << int(c.edit) << std::hex << c.held);
    float* d = GetMenuDebugCameraOffset();
    d[0] = d[1] = d[2] = 0;
    SetSystemFlag(8, c.flag8);
    editSwitch = c.edit;
    SetPads(c.held, 0, 32767, 32767);
    MenuSystemUpdate();
    EXPECT_FLOAT_EQ(d[0], c.dx);
    EXPECT_FLOAT_EQ(d[1], 0.0f);
    EXPECT_FLOAT_EQ(d[2], c.dz);
  }
  // The pad state is this frame's after the update (no device: empty).
  EXPECT_EQ(CSysInput::GetInstance().GetHeld(-1), 0u);

  SetSystemFlag(8, 1);
  editSwitch = 1;
  SetPads(0x8000, 0x20, 0, 0);
  MenuSystemUpdate();
  EXPECT_EQ(editSwitch, 0);
  // The switch is already 0 here, so a wrong toggle would show as 1.
  SetPads(0, 0x20, 0, 0);
  MenuSystemUpdate();
  EXPECT_EQ(editSwitch, 0) << "the chord needs 0x8000 held";
  SetSystemFlag(8, 0);
  SetPads(0x8000, 0x20, 0, 0);
  MenuSystemUpdate();
  EXPECT_EQ(editSwitch, 0) << "no toggle without flag 8";
}

TEST(MenuSystemDraw, SetUpLeavesTheShaderSwitchOffAndTheVectorAtOne) {
  FrameHandOverResetForTest();
  ASSERT_TRUE(RenderQueuesInit());
  CreateLibCamera();
  const float stale[4] = {0, 5, 5, 5};
  RenderQueuesBeginFrame(1);
  MenuSystemDraw();
  RenderQueuesEndFrame();
  FrameHandOverAcquire(FrameHandOverSubmit());
  for (int i = 0; i < 6; ++i) {
    // Spoiled again before each list, so values left by an earlier list cannot satisfy the checks.
    GfxShaderSwitchB0(true);
    GfxShaderVectorC0(stale);
    GetRenderList(i)->RunAll();
    if (i == 1 || i == 2) {  // the lists of draw queues 6 and 1
      SCOPED_TRACE(i);
      EXPECT_FALSE(GfxGetShaderSwitchB0());
      EXPECT_EQ(GfxGetShaderVectorC0()[0], 1.0f);
      EXPECT_EQ(GfxGetShaderVectorC0()[1], 0.0f);
      EXPECT_EQ(GfxGetShaderVectorC0()[3], 0.0f);
    }
  }
  RenderQueuesTermForTest();
  FrameHandOverResetForTest();
}

}  // namespace
