// The battle script runners: each loads one script image by name, tells a
// DREMA program from a CScript image and runs it once per frame from a
// scheduler task of its own. BTL::CAIBase runs a unit's AI script,
// BTL::CMABase a unit's arts script and BTL::CSCBase the battle's event
// script; they share this base and differ in the constants of RunnerKind.
//
// Images are outside input: a runner name with a path separator, ".." or
// more than 31 characters is refused, a packed image goes through the
// checked unpacker, and the image through the bounded DREMA and CScript
// loaders. A refused image leaves the runner unloaded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "battle/core/fsm/fsm.h"
#include "engine/task.h"
#include "script/cscript/cscript.h"
#include "script/drema/drema.h"
#include "script/script_call.h"

namespace script::runners {

// What the runners need of the owners above the script engines, installed
// at start-up. A missing hook answers "nothing": no heap block (nothing
// loads), no end-of-event command (result 0).
struct RunnerHooks {
  void* (*heapAlloc)(const char* category, size_t size, const char* label, uint32_t alignment) = nullptr;
  void (*heapFree)(void* block) = nullptr;
  ScriptCommand endEvent = nullptr;   // btl_end_event (579)
  CScript** currentScript = nullptr;  // the process-wide current-script pointer
};
void SetRunnerHooks(const RunnerHooks& hooks);
const RunnerHooks& GetRunnerHooks();

// The packed, built-in image of a script name (empty when there is none).
using ScriptLoader = base::ByteView (*)(const char* name);

constexpr size_t kNameSize = 32;
constexpr int kStackSize = 4096;
constexpr uint32_t kStateWordLive = 0x30000000;
constexpr uint32_t kStateWordEnded = 0x08000000;
constexpr const char* kHeapCategory = "SC_BASE";
constexpr const char* kReplaceFolder = "ReplaceScripts/%s.so";
// The arts runner also finds a DREMA program this far into its image.
constexpr size_t kArtsDremaOffset = 9;

enum class Machine : int32_t { None = 0, CScript = 1, Drema = 2 };

// The per-class constants.
struct RunnerKind {
  const char* taskName;
  int priority;
  int32_t hostKind;
  int taskCount;
  ScriptHostFunction host;
  bool hasUser;         // the runner runs only while its unit handle is live
  bool replaceScripts;  // "ReplaceScripts/%s.so" before the loader
  bool dremaAt9;        // a DREMA program may begin 9 bytes into the image
};

// Whether a name may build a file path: 1 to maxChars characters, no path
// separator ('/', '\\', ':'), no "..".
bool IsPlainFileName(const char* name, size_t maxChars);
// A runner name: a plain file name of at most 31 characters.
bool IsValidRunnerName(const char* name);

class ScriptRunner : public BTL::CFsm {
 public:
  explicit ScriptRunner(const RunnerKind& kind);
  ~ScriptRunner() override;

  // Set-up: the task is created and nothing is loaded.
  virtual void Init();
  // Tear-down: the task is killed and the script unloaded.
  virtual void Term();

  void SetScriptLoader(ScriptLoader loader) { loader_ = loader; }
  ScriptLoader GetScriptLoader() const { return loader_; }
  // Null: unload. Else keeps the name and loads; true when an image is now
  // in use. A name that may not build a path is refused (false, nothing
  // changes).
  bool LoadScript(const char* name);
  const char* GetScriptName() const { return name_; }
  void SetActive(uint8_t v) { active_ = v; }
  uint8_t GetActive() const { return active_; }
  void SetEnable(uint8_t v) { enable_ = v; }
  uint8_t GetEnable() const { return enable_; }
  void SetRunWhilePaused(uint8_t v) { runWhilePaused_ = v; }
  uint8_t GetRunWhilePaused() const { return runWhilePaused_; }
  void RequestReload() {
    stepped_ = 0;
    reloadRequest_ = 1;
  }
  // CScript: the script's stop byte; DREMA: a stop at the next update while
  // the program is valid.
  void RequestStop();
  // No stop is pending (a requested one has run its course).
  bool IsStopDone() const;
  // Starts event n with the argument slots (CScript: an interrupt with n
  // arguments; DREMA: the program's event entry).
  void CallEvent(int32_t n, const uint64_t* slots, bool force);
  bool IsEventBusy() const { return eventRunning_ != 0; }
  bool HasStepped() const { return stepped_ != 0; }
  bool IsLoaded() const { return image_ != nullptr; }

  Machine machine() const { return machine_; }
  CScript& script() { return script_; }
  DremaHandle program() const { return program_; }
  DremaHandle mainInstance() const { return mainInstance_; }
  TaskHandle task() const { return task_; }
  const RunnerKind& kind() const { return kind_; }

  // One run of the runner's task (what the scheduler calls each frame).
  void TaskWork();

 protected:
  // Whether the task may run this frame besides pause and active (the AI
  // and arts runners ask for a live unit).
  virtual bool CanRun() const { return true; }
  void PreUpdate() override;
  virtual void UpdateScript();
  void PostUpdate() override;
  virtual void OnUnload() {}
  // Runs before the script of an update (the event runner polls its
  // suspend slots).
  virtual void BeforeRun() {}
  void Load();
  void Unload();
  void DremaStep();

  uint64_t user_ = 0;
  uint64_t savedUser_ = 0;

 private:
  void FreeImage();

  const RunnerKind& kind_;
  TaskHandle task_ = 0;
  char name_[kNameSize] = {};
  uint8_t reloadRequest_ = 0;
  ScriptLoader loader_ = nullptr;
  uint8_t* image_ = nullptr;
  size_t imageSize_ = 0;
  bool imageFromFile_ = false;  // a "ReplaceScripts" file (engine block), else a battle-heap block
  CScript* savedCurrentScript_ = nullptr;
  CScript script_;
  DremaHandle program_;
  DremaHandle mainInstance_;
  std::vector<DremaHandle> events_;
  Machine machine_ = Machine::None;
  uint8_t active_ = 0;
  uint8_t enable_ = 0;
  uint8_t eventRunning_ = 0;
  uint8_t stepped_ = 0;
  uint8_t runWhilePaused_ = 0;
  uint8_t dremaStopRequest_ = 0;
  bool initialised_ = false;
};

// The current-script pointer the runners set around their update (the
// hook's, or the runners' own without one).
CScript*& CurrentScriptPointer();

}  // namespace script::runners
