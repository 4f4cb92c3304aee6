// What the state tests share: a fighting battle with the unit states
// installed, units made as the unit root makes them (Setup), filed on their
// side and put into a state, and one-frame steps with request bits pending.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/main_state.h"
#include "battle/core/test_scheduler.h"
#include "battle/unit/states/unit_states.h"
#include "battle/unit/unit_base.h"
#include "battle/unit/unit_test_support.h"
#include "engine/task.h"
#include "tools/status_writer.h"

namespace state_test {

namespace req = BTL::req;

struct Stage {
  BTL::CBtlMainState state;
  std::vector<std::unique_ptr<BTL::CBtlUnitBase>> units;

  Stage() {
    BTL::EnsureTestScheduler();
    BTL::ClearUnitRegistry();
    BTL::SetParamWord(BTL::bp::kMode, 0);
    BTL::SetUnitCharaHooks({});
    BTL::SetUnitFrameHooks({});
    BTL::SetBtlMainState(&state);
    state.SetBattleState(3);
    BTL::InstallUnitStates();
    EXPECT_TRUE(unit_test::LoadAll<BTL::CKz5BtlFileSK>(tools::WriteSkillSet({})));
  }
  ~Stage() {
    Clear();
    BTL::SetBtlMainState(nullptr);
    BTL::SetUnitCharaHooks({});
    BTL::SetUnitFrameHooks({});
    BTL::SetUnitStateOps({});
  }
  // Removes every unit. A unit's tasks are only killed when it goes; the
  // queue frees their slots on its next run, so it runs once here: without
  // it the units a test makes and drops fill the queue's 1024 slots, and a
  // later unit is made without tasks (its arte runner never takes a script).
  void Clear() {
    BTL::ClearUnitRegistry();
    units.clear();
    TaskRunQueue(1);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // A unit of `side` with 100 HP and TP, standing on the ground, in state s.
  BTL::CBtlUnitBase* Add(int32_t id, int32_t side, int32_t s = 1, int32_t chara = 300) {
    BTL::CBtlUnitBase* u = unit_test::AddFightingUnit(&units, id, side, chara);
    Enter(u, s);
    return u;
  }
  // Into state s through one update whose requests are all blocked.
  static void Enter(BTL::CBtlUnitBase* u, int32_t s) { ASSERT_TRUE(unit_test::EnterState(u, s)); }
  // One state update with these request bits pending (bit 1 as the frame
  // sets it); the state the unit is in afterwards.
  static int32_t Step(BTL::CBtlUnitBase* u, uint32_t bits = 0) {
    u->SetRequestWord(bits | req::kStand);
    u->Update();
    return u->GetStateIndex();
  }
  // One whole frame of the unit: the step, then the status work after it
  // (timers count down, the action frame counter counts up).
  static int32_t Frame(BTL::CBtlUnitBase* u, uint32_t bits = 0) {
    Step(u, bits);
    u->PostUpdate();
    return u->GetStateIndex();
  }
};

}  // namespace state_test
