// The shared body of the battle script runners: set-up and tear-down, the
// task, loading by name, the CScript and DREMA updates and events.
#include "script/runners/runner.h"

#include <cstdio>
#include <cstring>

#include "engine/file/load_file.h"
#include "engine/memory.h"
#include "engine/packed.h"
#include "engine/sysflag.h"
#include "script/drema/drema_image.h"

namespace script::runners {
namespace {

RunnerHooks gHooks;
CScript* gOwnCurrentScript = nullptr;

// Term clears the user data, so a killed task that is still queued gets null here and does
// nothing.
void RunnerTask(TaskHandle self) {
  if (auto* runner = static_cast<ScriptRunner*>(TaskGetUserData(&self))) runner->TaskWork();
}

}  // namespace

void SetRunnerHooks(const RunnerHooks& hooks) { gHooks = hooks; }
const RunnerHooks& GetRunnerHooks() { return gHooks; }

// Returns a reference, so PreUpdate and PostUpdate write straight to whichever pointer is in use.
CScript*& CurrentScriptPointer() { return gHooks.currentScript ? *gHooks.currentScript : gOwnCurrentScript; }

bool IsPlainFileName(const char* name, size_t maxChars) {
  if (name == nullptr) return false;
  // The scan stops one character past the limit, so a long or unterminated name is not read
  // further. With a limit of 31, a length of 31 passes and 32 is refused. The searches below then
  // run on a string known to end.
  const size_t len = strnlen(name, maxChars + 1);
  if (len == 0 || len > maxChars) return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  return std::strstr(name, "..") == nullptr;
}

bool IsValidRunnerName(const char* name) { return IsPlainFileName(name, kNameSize - 1); }

ScriptRunner::ScriptRunner(const RunnerKind& kind) : kind_(kind) {}

// Term is skipped if Init never ran or Term already did. From here virtual calls reach only this
// class's versions, so a derived OnUnload no longer runs.
ScriptRunner::~ScriptRunner() {
  if (initialised_) Term();
}

// The loader and name are reset too, so SetScriptLoader has to be called after Init. The task is
// created near the end, once the fields it reads are set.
void ScriptRunner::Init() {
  InitFsm();
  name_[0] = '\0';
  loader_ = nullptr;
  image_ = nullptr;
  imageSize_ = 0;
  savedCurrentScript_ = nullptr;
  reloadRequest_ = 0;
  script_.SetHost(kind_.host);
  events_.clear();
  events_.reserve(16);
  machine_ = Machine::None;
  active_ = 1;
  enable_ = 1;
  runWhilePaused_ = 0;
  dremaStopRequest_ = 0;
  OnUnload();
  TaskCreate(&task_, 1, RunnerTask, kind_.priority, this, kind_.taskName);
  SetStateWord(kStateWordLive);
  initialised_ = true;
}

void ScriptRunner::Term() {
  if (TaskIsAlive(&task_)) TaskKill(&task_);
  // A killed task is removed at its queue's next run: it must not find us.
  TaskSetUserData(&task_, nullptr);
  task_ = 0;
  Unload();
  script_.Release();
  // Swaps the live bits for the ended bit and keeps all others: 0x30000000 becomes 0x08000000.
  SetStateWord((StateWord() & ~kStateWordLive) | kStateWordEnded);
  initialised_ = false;
}

bool ScriptRunner::LoadScript(const char* name) {
  if (name == nullptr) {
    Unload();
    return false;
  }
  if (!IsValidRunnerName(name)) {
    DebugPrintf("script runner: name refused\n");
    return false;
  }
  // The name stays even if the load fails, so a later RequestReload tries the same script again.
  std::snprintf(name_, sizeof name_, "%s", name);
  Load();
  return IsLoaded();
}

// A block must go back to the allocator it came from: MemFree for a replacement file, the heapFree
// hook for a battle-heap block.
void ScriptRunner::FreeImage() {
  if (image_ == nullptr) return;
  if (imageFromFile_)
    MemFree(image_);
  else if (gHooks.heapFree)
    gHooks.heapFree(image_);
  image_ = nullptr;
  imageSize_ = 0;
}

// The old script is unloaded first, so a failed load leaves the runner empty. The image is held in
// locals and reaches image_ only at the end; every early return therefore leaves IsLoaded false
// and has to free the block itself.
void ScriptRunner::Load() {
  Unload();
  uint8_t* image = nullptr;
  size_t size = 0;
  bool fromFile = false;
  if (kind_.replaceScripts) {
    // The longest path is 15 characters of folder, 31 of name and 3 of extension, which with the
    // terminator makes 50 of the 64 bytes.
    char path[64];
    std::snprintf(path, sizeof path, kReplaceFolder, name_);
    uint32_t fileSize = 0;
    if (void* file = LoadFile(path, &fileSize, false, false)) {
      image = static_cast<uint8_t*>(file);
      size = fileSize;
      fromFile = true;
    }
  }
  // The built-in image is used only when no replacement file was loaded.
  if (image == nullptr) {
    const base::ByteView packed = loader_ ? loader_(name_) : base::ByteView();
    if (packed.empty()) return;
    base::Result<uint64_t> unpacked = CheckUnpackedSize(packed.data(), packed.size());
    if (!unpacked || *unpacked == 0 || gHooks.heapAlloc == nullptr) {
      if (!unpacked) DebugPrintf("script runner: %s\n", unpacked.error().In(name_).ToString().c_str());
      return;
    }
    image = static_cast<uint8_t*>(gHooks.heapAlloc(kHeapCategory, size_t(*unpacked), name_, 16));
    if (image == nullptr) return;
    if (Decompress(image, size_t(*unpacked), packed.data(), packed.size()) != 0) {
      // A half-filled block never runs.
      DebugPrintf("script runner: %s does not unpack\n", name_);
      if (gHooks.heapFree) gHooks.heapFree(image);
      return;
    }
    size = size_t(*unpacked);
  }
  stepped_ = 0;
  // SIZE_MAX means no DREMA header was found, and the image is then tried as a CScript. Each size
  // test comes before its header check, so the check has a full header to read.
  size_t dremaAt = SIZE_MAX;
  if (size >= drema::kImageHeaderSize && DremaCheckImage(image) == 0)
    dremaAt = 0;
  else if (kind_.dremaAt9 && size >= kArtsDremaOffset + drema::kImageHeaderSize &&
           DremaCheckImage(image + kArtsDremaOffset) == 0)
    dremaAt = kArtsDremaOffset;
  if (dremaAt != SIZE_MAX) {
    if (!DremaLoadProgram(&program_, image + dremaAt, size - dremaAt, false) ||
        !DremaCreateInstance(&mainInstance_, program_, 0, 0, nullptr)) {
      // FreeImage cannot help here because image_ is not set yet, so the program and the block are
      // given back by hand.
      DremaReleaseProgram(&program_);
      fromFile ? void(MemFree(image)) : (gHooks.heapFree ? gHooks.heapFree(image) : void());
      return;
    }
    DremaSetProgramFlags(program_, 2, false);
    machine_ = Machine::Drema;
    dremaStopRequest_ = 0;
  } else {
    base::Status s = script_.Load(image, size, kind_.host, nullptr, kind_.taskCount, false, kStackSize);
    if (!s) {
      DebugPrintf("script runner: %s\n", s.error().In(name_).ToString().c_str());
      fromFile ? void(MemFree(image)) : (gHooks.heapFree ? gHooks.heapFree(image) : void());
      return;
    }
    machine_ = Machine::CScript;
  }
  // From here the runner owns the block, and Unload will free it.
  image_ = image;
  imageSize_ = size;
  imageFromFile_ = fromFile;
}

// Releases in the reverse of Load's order: instance, program, then image. The name and loader are
// kept, so the script can be loaded again.
void ScriptRunner::Unload() {
  events_.clear();
  if (DremaInstanceIsValid(mainInstance_)) DremaReleaseInstance(&mainInstance_);
  if (DremaProgramIsValid(program_)) DremaReleaseProgram(&program_);
  mainInstance_ = DremaHandle{};
  program_ = DremaHandle{};
  // The CScript keeps its task table until Term; nothing runs it unloaded.
  FreeImage();
  eventRunning_ = 0;
  machine_ = Machine::None;
  dremaStopRequest_ = 0;
  OnUnload();
}

// For DREMA this only sets a flag; DremaStep does the unloading. With nothing loaded the request
// has no effect.
void ScriptRunner::RequestStop() {
  if (machine_ == Machine::CScript)
    script_.RequestStop();
  else if (machine_ == Machine::Drema && DremaProgramIsValid(program_))
    dremaStopRequest_ = 1;
}

// Unload sets the machine to None and clears the DREMA flag, so an unloaded runner reports its
// stop as done.
bool ScriptRunner::IsStopDone() const {
  if (machine_ == Machine::CScript) return !script_.StopRequested();
  return dremaStopRequest_ == 0;
}

// Force overrides the active and enable switches, but an event still needs a loaded script.
void ScriptRunner::CallEvent(int32_t n, const uint64_t* slots, bool force) {
  if (!force && (active_ == 0 || enable_ == 0)) return;
  if (!IsLoaded()) return;
  if (machine_ == Machine::CScript) {
    script_.Interrupt(n, slots);
  } else if (machine_ == Machine::Drema) {
    // The handle is kept so that DremaStep can tell when the event has ended.
    events_.push_back(DremaCallEntry(program_, n, slots));
  } else {
    return;
  }
  eventRunning_ = 1;
}

void ScriptRunner::TaskWork() {
  // While system flag 9 is set, only runners marked to run while paused go on.
  if (GetSystemFlag(9) && runWhilePaused_ == 0) return;
  if (!CanRun() || active_ == 0) return;
  PreUpdate();
  UpdateScript();
  PostUpdate();
}

void ScriptRunner::PreUpdate() {
  CScript*& current = CurrentScriptPointer();
  savedCurrentScript_ = current;
  // With a DREMA program or nothing loaded, the current script is null during the update.
  current = machine_ == Machine::CScript ? &script_ : nullptr;
}

void ScriptRunner::PostUpdate() { CurrentScriptPointer() = savedCurrentScript_; }

void ScriptRunner::UpdateScript() {
  BTL::CFsm::Update();
  // A requested reload happens here, before the script runs, so the image is never swapped under a
  // running script.
  if (reloadRequest_) {
    reloadRequest_ = 0;
    Load();
  }
  // This comes before the enable test, so waits are still polled while the runner is disabled.
  if (machine_ == Machine::CScript) BeforeRun();
  if (enable_ == 0 || !IsLoaded()) return;
  if (machine_ == Machine::CScript) {
    // A result other than 0 ends the script, and its image is released at once.
    if (script_.Run() != 0) Unload();
    if (!script_.HasInterrupt()) eventRunning_ = 0;
  } else if (machine_ == Machine::Drema) {
    DremaStep();
  }
  stepped_ = 1;
}

// The instances to run are listed first and updated afterwards, since an update may add or end
// instances while the iterator is still walking them.
void ScriptRunner::DremaStep() {
  if (DremaProgramIsValid(program_) && dremaStopRequest_ == 0) {
    std::vector<DremaHandle> run;
    if (eventRunning_ == 0) {
      // Without an event the program is updated first, and then the valid instances whose run
      // count is 0 get an update of their own.
      DremaUpdateProgram(program_, kind_.hostKind, 1, true);
      for (DremaInstanceIterator it(program_); !it.AtEnd(); it.Next())
        if (DremaInstanceIsValid(it.Get()) && DremaGetRunCount(it.Get()) == 0) run.push_back(it.Get());
    } else {
      // While an event runs, the main instance is held back and the other instances are updated.
      for (DremaInstanceIterator it(program_); !it.AtEnd(); it.Next()) {
        const DremaHandle h = it.Get();
        if (h.key != mainInstance_.key || h.record != mainInstance_.record) run.push_back(h);
      }
    }
    for (const DremaHandle& h : run) DremaUpdateInstance(h, kind_.hostKind, 1, true);
    if (eventRunning_ != 0) {
      // Ended events drop out of the list. If two were called and one ends, the other keeps the
      // main instance waiting until it ends too.
      std::erase_if(events_, [](const DremaHandle& h) { return !DremaInstanceIsValid(h); });
      if (events_.empty()) eventRunning_ = 0;
    }
  }
  // Checked after the updates, so a stop requested by the script itself takes effect in the same
  // step, once the listed instances have had their turn.
  if (!DremaProgramIsValid(program_) || dremaStopRequest_ != 0) Unload();
}

}  // namespace script::runners
