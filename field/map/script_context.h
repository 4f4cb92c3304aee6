// The field scenario's script state as the script engines see it: the
// script work area with the script error word, the two scenario contexts
// (main and event) with the current one and the halt flag, and the
// current-script pointer. The scenario itself comes with the field issues;
// until then nothing runs in these contexts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/cscript/cscript.h"

struct ScriptWorkArea {
  uint32_t reserved[2] = {};
  uint32_t errorWord = 0;  // the script error word (byte 8)
};
static_assert(offsetof(ScriptWorkArea, errorWord) == 8);

struct ScenarioScriptContext {
  CScript script;
};

struct ScenarioContext {
  ScenarioScriptContext main;
  ScenarioScriptContext event;
  ScenarioScriptContext* current = &main;
  bool halted = false;  // while set, field-script commands return 0 without running
};

extern ScriptWorkArea gScriptWorkArea;
extern ScenarioContext gScenarioContext;
// The CScript whose commands may be running now (null at boot).
extern CScript* CurrentScript;

// Hands the work area's error word, the halt flag and the current context to
// the field script host.
void InstallFieldScriptHooks();
