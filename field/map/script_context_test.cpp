// The field script host as the scenario layer drives it: host kind 0 for the
// main context, 4 for the event context, nothing while a map change is
// pending, and the error word at byte 8 of the global area.
#include <gtest/gtest.h>

#include "field/map/scenario.h"
#include "field/map/script_context.h"
#include "script/command_table.h"
#include "script/script_hosts.h"

namespace {

int gKind = -1;
uint32_t gErrorAtStart = 99;

TEST(FieldScriptContext, HostKindPendingChangeAndErrorWord) {
  InstallFieldScriptHooks();
  ASSERT_TRUE(script::RegisterCommand(218, [](ScriptCall* c) -> uint64_t {
    gKind = c->hostKind;
    gErrorAtStart = base::LoadU32LE(ScenarioGlobalArea() + 8);
    return 1;
  }));
  CScript& main = gScenarioContexts[0].script;
  base::StoreU32LE(ScenarioGlobalArea() + 8, 3);
  EXPECT_EQ(FieldScriptNativeHost(218, 0, nullptr, &main), 1u);
  EXPECT_EQ(gKind, 0);
  EXPECT_EQ(gErrorAtStart, 0u);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&script::ScriptErrorWord()), ScenarioGlobalArea() + 8);

  gCurrentScenarioContext = &gScenarioContexts[1];
  EXPECT_EQ(FieldScriptNativeHost(218, 0, nullptr, &gScenarioContexts[1].script), 1u);
  EXPECT_EQ(gKind, 4);

  gKind = -1;
  gMapChangeRequest.pending = true;
  EXPECT_EQ(FieldScriptNativeHost(218, 0, nullptr, &main), 0u);
  EXPECT_EQ(gKind, -1);
  gMapChangeRequest.pending = false;
  gCurrentScenarioContext = nullptr;
  EXPECT_EQ(CurrentScript, nullptr);
  script::ClearCommands();
}

}  // namespace
