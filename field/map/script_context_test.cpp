// The field script host as field mode's state drives it: host kind 0 for the
// main context, 4 for the event context, nothing while halted, and the error
// word at byte 8 of the script work area.
#include <gtest/gtest.h>

#include "field/map/script_context.h"
#include "script/command_table.h"
#include "script/script_hosts.h"

namespace {

int gKind = -1;
uint32_t gErrorAtStart = 99;

TEST(FieldScriptContext, HostKindHaltAndErrorWord) {
  InstallFieldScriptHooks();
  ASSERT_TRUE(script::RegisterCommand(218, [](ScriptCall* c) -> uint64_t {
    gKind = c->hostKind;
    gErrorAtStart = gScriptWorkArea.errorWord;
    return 1;
  }));
  CScript& main = gScenarioContext.main.script;
  gScriptWorkArea.errorWord = 3;
  EXPECT_EQ(FieldScriptNativeHost(218, 0, nullptr, &main), 1u);
  EXPECT_EQ(gKind, 0);
  EXPECT_EQ(gErrorAtStart, 0u);
  EXPECT_EQ(&script::ScriptErrorWord(), reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(&gScriptWorkArea) + 8));

  gScenarioContext.current = &gScenarioContext.event;
  EXPECT_EQ(FieldScriptNativeHost(218, 0, nullptr, &gScenarioContext.event.script), 1u);
  EXPECT_EQ(gKind, 4);

  gKind = -1;
  gScenarioContext.halted = true;
  EXPECT_EQ(FieldScriptNativeHost(218, 0, nullptr, &main), 0u);
  EXPECT_EQ(gKind, -1);
  gScenarioContext.halted = false;
  gScenarioContext.current = &gScenarioContext.main;
  EXPECT_EQ(CurrentScript, nullptr);
  script::ClearCommands();
}

}  // namespace
