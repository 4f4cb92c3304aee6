// The game-side commands reach the owners the hooks name: set_env/get_env 2
// is the ring shot's level (the one the shot flies by and the save keeps),
// and 20 is the save points' switch.
#include "app/script_command_hooks.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/memory.h"
#include "engine/task.h"
#include "field/event/save_points.h"
#include "field/map/scenario.h"
#include "game/online/game_flags.h"
#include "script/command_table.h"
#include "script/game_commands/game_commands.h"

namespace {

constexpr int kSetEnv = 40, kGetEnv = 41;

int64_t Call(int id, std::initializer_list<uint64_t> args) {
  ScriptCall call{id, int32_t(args.size()), args.begin()};
  return int64_t(script::CallCommand(&call));
}

TEST(ScriptCommandHooks, TheRingLevelAndTheSavePointSwitchAreTheirOwners) {
  MainHeapInit();
  TaskSystemInit();
  InitAchievementFlags();
  InstallScriptCommandHooks();
  SetRingShotLevel(1);
  Call(kSetEnv, {2, 4});
  EXPECT_EQ(GetRingShotLevel(), 4) << "the level the ring flies by";
  SetRingShotLevel(2);  // as a loaded save would
  EXPECT_EQ(Call(kGetEnv, {2}), 2);
  Call(kSetEnv, {2, 9});
  EXPECT_EQ(Call(kGetEnv, {2}), 5) << "the ring's levels end at 5";

  InitSavePoints();
  Call(kSetEnv, {20, 0});
  EXPECT_FALSE(GetSavePointsEnabled());
  EXPECT_EQ(Call(kGetEnv, {20}), 0);
  Call(kSetEnv, {20, 1});
  EXPECT_TRUE(GetSavePointsEnabled());
  EXPECT_EQ(Call(kGetEnv, {20}), 1);

  SetRingShotLevel(1);
  script::game_commands::SetGameCommandHooks({});
  script::ClearCommands();
}

}  // namespace
