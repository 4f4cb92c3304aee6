// The battle's script commands through the command table: the event flag
// the start-up and tear-down wait for, ending a battle, the mode bits and
// the main state's values, inside and outside a battle.
#include "battle/action/battle_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/core/battle_system.h"
#include "battle/core/main_root.h"
#include "battle/core/test_scheduler.h"
#include "script/command_table.h"

namespace {

uint64_t Call(const char* name, std::vector<uint64_t> args = {}) {
  ScriptCall c;
  c.id = script::CommandId(name);
  c.argc = int32_t(args.size());
  c.args = args.data();
  return script::CallCommand(&c);
}

TEST(BattleCommands, OutsideABattleNothingChanges) {
  BTL::RegisterBattleCommands();
  BTL::SetBtlMainRoot(nullptr);
  for (const char* name : {"btl_start_event", "btl_end_event", "btl_get_battle_state", "btl_get_battle_time",
                           "btl_is_time_stop", "btl_get_result_process_stop"}) {
    EXPECT_EQ(Call(name, {1, 1}), 0u) << name;
  }
  EXPECT_EQ(Call("btl_shutdown", {1, 0}), 0u);
  EXPECT_EQ(Call("btl_get_bg_radius"), 0u);
}

TEST(BattleCommands, EventFlagEndRequestsModeBitsAndState) {
  BTL::EnsureTestScheduler();
  BTL::RegisterBattleCommands();
  BTL::CTaskSystem system;
  BTL::CTask* top = new BTL::CTask(&system);
  auto* root = new ("BTL_MAIN", "CBtlMainRoot") BTL::CBtlMainRoot(top);
  BTL::SetBtlMainRoot(root);
  Call("btl_start_event");
  EXPECT_TRUE(root->State().GetEventFlag());
  Call("btl_end_event");
  EXPECT_FALSE(root->State().GetEventFlag());
  // Kinds outside 0-3 leave the flow alone.
  Call("btl_shutdown", {uint64_t(uint32_t(-1)), 1});
  Call("btl_shutdown", {4, 1});
  EXPECT_FALSE(root->Exec().IsEndRequested());
  Call("btl_shutdown", {3, 1});
  EXPECT_TRUE(root->Exec().IsEndRequested());
  Call("btl_set_battle_mode", {0x40});
  EXPECT_EQ(Call("btl_get_battle_mode"), 0x40u);
  EXPECT_EQ(BTL::GetParamWord(0), 0x40u);
  root->State().SetBattleState(3);
  Call("btl_set_time_stop", {2, 120});
  EXPECT_EQ(Call("btl_is_time_stop", {2}), 1u);
  Call("btl_set_time_stop", {7, 120});
  EXPECT_EQ(Call("btl_is_time_stop", {7}), 0u);
  EXPECT_EQ(Call("btl_get_battle_state"), 3u);
  Call("btl_set_result_process_stop", {1});
  EXPECT_EQ(Call("btl_get_result_process_stop"), 1u);
  BTL::SetBtlMainRoot(nullptr);
  BTL::SetParamWord(0, 0);
}

}  // namespace
