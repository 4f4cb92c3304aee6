/*
 * Tests the state table's update step through fake devices and a clock the tests move by hand.
 * Each test writes current entries, polls or clears the device, and then reads the flags, hold
 * counts and last code that the update derived from the previous and current entries. Since every
 * update copies current to previous, the order and number of polls are part of what is tested.
 */
#include "input/devices/input_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/devices/fake_device_test_util.h"
#include "input/devices/input_device.h"

using input::devices::kNoCode;

using input::devices::testing::FakeDevice;
using input::devices::testing::gFakeNowUs;

namespace {

class StateTable : public ::testing::Test {
 protected:
  // The fake time is shared by the tests, so each one starts again from one second; TearDown
  // passes null to bring back the default clock.
  void SetUp() override {
    gFakeNowUs = 1'000'000;
    input::devices::SetRepeatClock(input::devices::testing::FakeClock);
  }
  void TearDown() override { input::devices::SetRepeatClock(nullptr); }
};

TEST_F(StateTable, HeldButtonPressesOnceRepeatsAtPressThenAfter300ThenEvery100Ms) {
  FakeDevice<8> pad(kInputDeviceXInputPad);
  auto& s = pad.states;
  pad.Set(3, 0, 1);  // pads set only `held`
  struct Step {
    uint64_t atMs;  // since the press
    bool pressed;
    bool repeat;
    uint32_t holdCount;
  };
  // The press stores its time + 200 ms and a repeat needs 100 ms more, so the first comes at 300.
  // Each repeat then stores its own time: the late one at 516 moves the next to 616, and 600 stays
  // silent. The count is 0 at the press because the edge resets it after the increment.
  const Step steps[] = {
      {0, true, true, 0},    {17, false, false, 1},  {150, false, false, 2}, {299, false, false, 3},
      {300, false, true, 4}, {350, false, false, 5}, {399, false, false, 6}, {400, false, true, 7},
      {516, false, true, 8}, {600, false, false, 9}, {616, false, true, 10},
  };
  const uint64_t pressUs = gFakeNowUs;
  for (const Step& step : steps) {
    gFakeNowUs = pressUs + step.atMs * 1000;
    pad.Set(3, 0, 1);
    pad.Poll();
    SCOPED_TRACE(step.atMs);
    EXPECT_EQ(s.pressed[3], step.pressed);
    EXPECT_EQ(s.repeat[3], step.repeat);
    EXPECT_EQ(s.holdCount[3], step.holdCount);
    EXPECT_EQ(s.released[3], 0);
  }
  // Released once; the hold count stays until the next press.
  pad.Lift(3);
  pad.Poll();
  EXPECT_EQ(s.released[3], 1);
  EXPECT_EQ(s.repeat[3], 0);
  EXPECT_EQ(s.holdCount[3], 10u);
  // Previous and current are now both up, so the release is not reported again.
  pad.Poll();
  EXPECT_EQ(s.released[3], 0);
  // Idle codes never asked for the time; a new press starts over.
  pad.Set(3, 0, 1);
  pad.Poll();
  EXPECT_EQ(s.pressed[3], 1);
  EXPECT_EQ(s.holdCount[3], 0u);
}

TEST_F(StateTable, ActiveAndEdgeRulesPerInputType) {
  struct Case {
    const char* what;
    int32_t inputType;
    std::vector<int32_t> values;  // one per update
    std::vector<int> pressed;
    std::vector<int> released;
  };
  // The limits themselves are inactive: a stick going from 21001 to 21000 releases, and a trigger
  // going from 30 to 31 presses. On the relative axis -1 to 5000 is no new press, since both are
  // non-zero.
  const Case cases[] = {
      {"stick stays active above 21000",
       kInputTypeStickHalfAxis,
       {25000, 30000, 25000, 21001, 21000, 20000},
       {1, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 1, 0}},
      {"stick at 21000 is not active", kInputTypeStickHalfAxis, {21000, 32767}, {0, 1}, {0, 0}},
      {"trigger above 30", kInputTypeTrigger, {30, 31, 255, 30}, {0, 1, 0, 0}, {0, 0, 0, 1}},
      {"relative axis any non-zero", kInputTypeRelativeAxis, {-1, 5000, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDevice<4> d(kInputDeviceMouse, c.inputType);
    for (size_t i = 0; i < c.values.size(); ++i) {
      d.Set(2, c.values[i], 0);
      d.Poll();
      EXPECT_EQ(d.states.pressed[2], c.pressed[i]) << "update " << i;
      EXPECT_EQ(d.states.released[2], c.released[i]) << "update " << i;
    }
  }
}

TEST_F(StateTable, LastCodeIsTheLargestNewPressLowerCodeOnTiesAndNoneWhenIdle) {
  FakeDevice<8> d(kInputDeviceXInputPad, kInputTypeStickHalfAxis);
  d.Set(1, 25000, 0);
  d.Set(4, 30000, 0);
  d.Set(6, 30000, 0);
  d.Poll();
  // Codes 4 and 6 tie at 30000; only a strictly larger value replaces the last code, so the lower
  // one stays.
  EXPECT_EQ(d.states.lastCode, 4);
  EXPECT_EQ(d.GetLastCode(), 4);
  // Still held, nothing new: no last code.
  d.Poll();
  EXPECT_EQ(d.states.lastCode, kNoCode);
  // A code held from before does not compete with a new one.
  d.Set(2, 22000, 0);
  d.Poll();
  // 22000 wins although codes 1 and 4 hold larger values, because only codes with a press edge are
  // compared.
  EXPECT_EQ(d.states.lastCode, 2);

  VMouse mouse(kInputDeviceMouse);
  EXPECT_EQ(mouse.GetLastCode(), kNoCode + 256);
}

TEST_F(StateTable, ClearReleasesHeldCodesOnceAndClearsTheSinks) {
  FakeDevice<8> d(kInputDeviceKeyboard);
  d.Press(5);
  EXPECT_TRUE(d.Poll());
  d.Clear();
  // Clear zeroes the current entries and then updates; previous still has the code held, which
  // gives the release edge. The second Clear finds both sides up.
  EXPECT_EQ(d.states.released[5], 1);
  EXPECT_EQ(d.states.current[5].held, 0);
  EXPECT_EQ(d.states.anyInput, 0);
  d.Clear();
  EXPECT_EQ(d.states.released[5], 0);
  EXPECT_EQ(d.states.pressed[5], 0);
}

struct CountingCast : VInputCastHelperBase {
  explicit CountingCast(std::vector<std::pair<int32_t, int32_t>>* calls) : calls(calls) {}
  bool Cast(int32_t first, int32_t end) override {
    calls->emplace_back(first, end);
    return true;
  }
  std::vector<std::pair<int32_t, int32_t>>* calls;
};

TEST_F(StateTable, CastHelperRunsAfterEveryUpdateWithTheCastRangeAndIsOptional) {
  FakeDevice<4> bare(kInputDeviceKeyboard);
  bare.Press(0);
  EXPECT_TRUE(bare.Poll());  // no helper: updates all the same
  EXPECT_EQ(bare.states.pressed[0], 1);

  // Declared before the device so that it outlives the helper, which keeps a pointer to it.
  std::vector<std::pair<int32_t, int32_t>> calls;
  FakeDevice<4> d(kInputDeviceKeyboard);
  d.states.castHelper = std::make_unique<CountingCast>(&calls);
  d.SetCastRange(0, 123);
  d.Poll();
  d.Clear();
  // One call from Poll and one from Clear, which runs the same update; the size is asserted
  // because the next line indexes the second call.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], std::make_pair(0, 123));
}

}  // namespace
