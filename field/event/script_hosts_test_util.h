// Aids of the event tests that run real scripts: a call of a command as the
// CScript or the DREMA instance of the callers makes it, and a main
// scenario script that waits frame after frame with an interrupt handler of
// the test's own.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "field/map/field_waits.h"
#include "field/map/scenario.h"
#include "field/map/scenario_load.h"
#include "field/map/script_context.h"
#include "script/command_table.h"
#include "script/commands/command_test_fixture.h"
#include "script/drema/drema_runtime.h"
#include "tools/cscript_writer.h"
#include "tools/packed_writer.h"

namespace field_event_test {

// Command `id` called from the DREMA instance (`big`) or from the CScript.
inline uint64_t CallFrom(bool big, script::commands::test::CScriptCaller& cscript,
                         script::commands::test::DremaCaller& drema, int id, std::initializer_list<uint64_t> args) {
  ScriptCall call{id, int32_t(args.size()), args.begin()};
  if (big) {
    call.hostKind = 1;
    call.drema = drema.instance();
  } else {
    call.script = cscript.script();
  }
  return script::CallCommand(&call);
}

// Installs the field's script hooks and a main script that waits a frame at
// a time; an interrupt runs `handler` (assembler lines). The caller ends it
// with EndMainScript.
inline void InstallWaitingMainScript(const std::string& handler) {
  InstallFieldScriptHooks();
  RegisterScenarioCommands();
  script::drema::SetWaitPoll(1, ScenarioWaitFrames);
  auto image = tools::AssembleCScript(
      ".entry go\n.interrupt irq\ngo:\n  jmp go2\ngo2:\n  const 7 1\n  calc pop\n  push\n  native 1 wait\n"
      "  drop 8\n  jmp go2\nirq:\n" +
      handler);
  ASSERT_TRUE(image.ok()) << image.error().ToString();
  const tools::Bytes packed = tools::WriteKwzcZlib(image->bytes);
  ASSERT_TRUE(InstallScenarioProgram(&gScenarioContexts[0], "main", packed.data(), packed.size()));
  ASSERT_NE(gMainScript, nullptr);
}

inline void EndMainScript() {
  ScenarioContextReset(&gScenarioContexts[0]);
  ClearScriptImageCache();
}

}  // namespace field_event_test
