// Scenario programs: the directory of the language's scenario file (one
// packed program per map-list row), the cache of the main context's packed
// programs, loose overrides under "ReplaceScripts/", and loading a program
// into a scenario context in the background or at once.
//
// The scenario file is outside input: its directory must lie within the
// first 1 MB and the file, each program within the file, and a program that
// does not unpack or bind leaves its context empty, with the reason named
// once in the log.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/result.h"

struct ScenarioContext;

constexpr size_t kScenarioDirectoryLimit = 1 << 20;
constexpr size_t kScenarioDirEntrySize = 32;
constexpr int kScriptImageCacheSize = 8;

// The scenario file's language code ("ENG" unless set; three letters).
void SetScenarioLanguage(const char* code);
const char* GetScenarioFilePath();

// Reads the directory of the scenario file and empties the program cache.
// False (named in the log) when the file is missing or its directory is
// refused; no program can be loaded then.
bool LoadScenarioDirectory();
// The same over bytes of the file's start (`fileSize` is the whole file's
// size); tests and fuzzing.
base::Status LoadScenarioDirectoryFromBytes(const uint8_t* data, size_t size, uint64_t fileSize);
void ReleaseScenarioDirectory();
int32_t GetScenarioEntryCount();
// Entry i's packed program: its position in the file and its size; false
// for an index outside the directory.
bool GetScenarioEntry(int32_t index, uint64_t* position, uint32_t* size);

// Loads program `name` (entry `entry` of the scenario file) into a context.
// True once the load is done or under way; false when it cannot be done
// (the context is then left without a program).
bool LoadScenarioProgram(ScenarioContext* context, const char* name, int32_t entry, bool wait);
// Installs a packed program into a context as a finished read would
// (context 0 enters it into the cache); the bytes are copied.
base::Status InstallScenarioProgram(ScenarioContext* context, const char* name, const uint8_t* packed, size_t size);
// The context step of the per-frame load step: true while a context's read
// is still running.
bool StepScenarioContextLoads(ScenarioContext* target);

// The program cache (tests and benchmarks): whether a name is cached.
bool IsScriptImageCached(const char* name);
void ClearScriptImageCache();
