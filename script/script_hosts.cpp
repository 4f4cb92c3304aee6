// The CScript hosts and the script error word.
#include "script/script_hosts.h"

#include "script/command_table.h"

namespace script {
namespace {
FieldScriptHooks gFieldHooks;
// Backs the error word while no field work area is supplied, so a host can clear the word before
// any hooks are set.
uint32_t gFallbackErrorWord = 0;
EventHostCommands gEventCommands = nullptr;
}  // namespace

void SetEventHostCommands(EventHostCommands handler) { gEventCommands = handler; }

uint32_t* gScriptErrorWordAt = &gFallbackErrorWord;

void SetFieldScriptHooks(const FieldScriptHooks& hooks) {
  gFieldHooks = hooks;
  // Hooks without an error word point back to the fallback, so gScriptErrorWordAt stays non-null
  // here and ScriptErrorWord() can be dereferenced without a test.
  gScriptErrorWordAt = hooks.errorWord != nullptr ? hooks.errorWord : &gFallbackErrorWord;
}

uint64_t CallFromScript(int32_t hostKind, uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  ScriptCall call;
  call.id = static_cast<int32_t>(id);
  call.argc = argc;
  call.args = args;
  call.hostKind = hostKind;
  call.script = script;
  call.drema = nullptr;
  // Cleared before the dispatch, so an error left by an earlier command is not taken for one of
  // this call.
  ScriptErrorWord() = 0;
  return CallCommand(&call);
}

}  // namespace script

uint64_t AIScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  return script::CallFromScript(script::kHostAI, id, argc, args, script);
}

uint64_t ArtsScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  return script::CallFromScript(script::kHostArts, id, argc, args, script);
}

uint64_t EventScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  uint64_t result = 0;
  // The handler goes first. An id it takes returns here, without reaching the command table or
  // clearing the error word.
  if (script::gEventCommands != nullptr && script::gEventCommands(id, argc, args, script, &result)) return result;
  return script::CallFromScript(script::kHostEvent, id, argc, args, script);
}

uint64_t SkitScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  return script::CallFromScript(script::kHostFieldMain, id, argc, args, script);
}

uint64_t FieldScriptNativeHost(uint32_t id, int32_t argc, const uint64_t* args, CScript* script) {
  using script::gFieldHooks;
  // While the scenario is halted the command is not run, the script gets 0 and the error word
  // keeps its value.
  if (gFieldHooks.scenarioHalted != nullptr && gFieldHooks.scenarioHalted()) return 0;
  // Asked anew on each call, so the kind follows the context current at that moment. A missing
  // hook counts as the main context.
  const bool event = gFieldHooks.eventContextCurrent != nullptr && gFieldHooks.eventContextCurrent();
  return script::CallFromScript(event ? script::kHostEvent : script::kHostFieldMain, id, argc, args, script);
}
