// A party unit's vibration through the battle pad and the game's input
// layer to the pad's motors: the unit asks for strength 2.0, which must
// reach the device as full strength, not wrapped in the 16-bit motor word.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_root.h"
#include "battle/unit/unit_state_frame.h"
#include "battle/unit/unit_test_support.h"
#include "game/state/game_data.h"
#include "input/input_test_util.h"

namespace {

namespace pt = platform::input::testing;

struct UnitVibration : input::testing::InputLayer {
  BTL::CBtlMainState state;
  std::vector<std::unique_ptr<BTL::CBtlUnitBase>> units;
  static inline bool vibrationOn = true;

  void SetUp() override {
    InputLayer::SetUp();
    pt::SetPad(0, true);
    Frame();
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::SetBtlMainState(&state);
    state.SetBattleState(3);
    BTL::UnitFrameHooks h;
    h.slotPad = [](int32_t slot) { return slot == 0 ? 1 : -1; };  // player 2 holds pad 0
    h.vibrationOn = [] { return vibrationOn; };
    BTL::SetUnitFrameHooks(h);
    vibrationOn = true;
    CGameData& g = GetGameData();
    for (int32_t c = 1; c <= 9; ++c) g.PartyOut(c);
    g.PartyIn(1);
    g.SetPartyOrder(0, 1);
    g.SetControlMode(0, 0);
  }
  void TearDown() override {
    BTL::ClearUnitRegistry();
    units.clear();
    BTL::SetBtlMainState(nullptr);
    BTL::SetUnitFrameHooks({});
    InputLayer::TearDown();
  }
};

TEST_F(UnitVibration, FullStrengthReachesThePadsMotors) {
  BTL::CBtlUnitBase* u = unit_test::AddFightingUnit(&units, 9000, 1, 1);
  ASSERT_EQ(u->GetPadPlayer(), 1);
  u->Book().vibrationTimer = 10;
  u->UpdateVibration();
  EXPECT_EQ(pt::GetMotors(0).wLeftMotorSpeed, 65535);
  EXPECT_EQ(pt::GetMotors(0).wRightMotorSpeed, 65535);
  EXPECT_EQ(u->Book().vibrationTimer, 9);
}

// Vibration off in the configuration, or a demonstration battle, ends the
// unit's timer without a touch of the motors.
TEST_F(UnitVibration, OffOrDemonstrationStopsTheTimer) {
  BTL::CBtlUnitBase* u = unit_test::AddFightingUnit(&units, 9000, 1, 1);
  const struct {
    bool on;
    uint32_t mode;
  } cases[] = {{false, 0}, {true, 0x40}};
  for (const auto& c : cases) {
    vibrationOn = c.on;
    BTL::SetParamWord(BTL::bp::kMode, c.mode);
    u->Book().vibrationTimer = 10;
    u->UpdateVibration();
    EXPECT_EQ(u->Book().vibrationTimer, 0) << c.on << " " << c.mode;
    EXPECT_EQ(pt::GetMotors(0).wLeftMotorSpeed, 0) << c.on << " " << c.mode;
  }
  BTL::SetParamWord(BTL::bp::kMode, 0);
}

}  // namespace
