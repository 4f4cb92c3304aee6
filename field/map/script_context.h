// The two scenario contexts: context 0 runs the current map's main program,
// context 1 the event program of a scene. Each holds its program image, a
// CScript interpreter of 64 tasks with 4096-byte stacks, the program's name,
// one wait request per script task and the background read of its next
// program. Also the script-visible global area (4096 bytes; its first word
// is the story progress counter and its third the script error word) and
// the 4096 scenario flag bits.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/cscript/cscript.h"

constexpr int kScenarioTaskCount = 64;
constexpr size_t kScenarioStackSize = 4096;
constexpr size_t kScenarioGlobalSize = 4096;
constexpr size_t kScenarioFlagBytes = 512;

// One script task's wait: kind (0 free), value and the word the task waits
// on (1 while it waits). Kinds whose value names script memory (a handle, a
// name) keep a copy here, taken inside the interpreter's bounds.
struct ScenarioRequest {
  uint64_t kind = 0;
  uint64_t value = 0;
  uint64_t wait = 0;
  char text[64] = {};
};

struct ScenarioContext {
  uint8_t* image = nullptr;  // the unpacked program (owned); null: no program
  size_t imageSize = 0;
  CScript script;
  char programName[96] = {};
  ScenarioRequest requests[kScenarioTaskCount];
  uint64_t loadHandle = 0;        // background read of the next program
  uint8_t* loadBuffer = nullptr;  // the packed program being read (owned)
  uint32_t loadSize = 0;
  bool HasProgram() const { return image != nullptr; }
};

extern ScenarioContext gScenarioContexts[2];
// The context whose program runs now (null outside a tick).
extern ScenarioContext* gCurrentScenarioContext;
// Context 0's interpreter while it holds a program; interrupts go to it.
extern CScript* gMainScript;
// The CScript whose commands may be running now (null at boot).
extern CScript* CurrentScript;

uint8_t* ScenarioGlobalArea();
uint8_t* ScenarioFlagBits();
uint32_t ScenarioCounter();

// Hands the error word (byte 8 of the global area), the pending map change
// and the current context to the field script host.
void InstallFieldScriptHooks();
