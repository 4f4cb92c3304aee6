// The field scenario's script state and the hooks the field script host
// reads it through.
#include "field/map/script_context.h"

#include "script/script_hosts.h"

ScriptWorkArea gScriptWorkArea;
ScenarioContext gScenarioContext;
CScript* CurrentScript = nullptr;

void InstallFieldScriptHooks() {
  script::FieldScriptHooks hooks;
  hooks.errorWord = &gScriptWorkArea.errorWord;
  hooks.scenarioHalted = [] { return gScenarioContext.halted; };
  hooks.eventContextCurrent = [] { return gScenarioContext.current == &gScenarioContext.event; };
  script::SetFieldScriptHooks(hooks);
}
