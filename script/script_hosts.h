// The hosts through which CScript objects reach the command table. Each
// builds a ScriptCall with its host kind, clears the script error word and
// calls the table. The field host asks field mode, through hooks installed at
// start-up, whether the scenario is halted and which context runs; without
// hooks it answers as when no scenario runs.
#pragma once
#include <cstdint>

#include "script/script_call.h"

uint64_t AIScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script);
uint64_t ArtsScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script);
uint64_t EventScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script);
uint64_t SkitScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script);
uint64_t FieldScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script);

namespace script {

// What the hosts need of field mode.
struct FieldScriptHooks {
  uint32_t* errorWord = nullptr;            // the script error word of the script work area
  bool (*scenarioHalted)() = nullptr;       // the field scenario's halt flag
  bool (*eventContextCurrent)() = nullptr;  // the current scenario context is the event one
};
void SetFieldScriptHooks(const FieldScriptHooks& hooks);

// The ids EventScriptNativeHost answers itself (suspend and btl_end_event,
// which belong with the battle event runner): the handler returns true with
// the result when it took the id. Without one every id goes to the table.
using EventHostCommands = bool (*)(uint32_t id, int32_t argc, const uint64_t* args, CScript* script, uint64_t* result);
void SetEventHostCommands(EventHostCommands handler);

// The script error word: commands set it when they fail; every host clears
// it before a call. It lies in the field's work area once the hooks are set,
// else in a word of its own.
extern uint32_t* gScriptErrorWordAt;
inline uint32_t& ScriptErrorWord() { return *gScriptErrorWordAt; }

// The generic host: builds the record with the given kind, clears the error
// word and calls the table.
uint64_t CallFromScript(int32_t hostKind, uint32_t id, int32_t argc, const uint64_t* args, CScript* script);

}  // namespace script
