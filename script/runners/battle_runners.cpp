// The AI, arts and event runners, and the event host's own commands:
// suspend (15) and btl_end_event (579).
#include "script/runners/battle_runners.h"

#include "gfx/model/chara_object.h"
#include "script/script_hosts.h"

namespace script::runners {

// The last three flags are hasUser, replaceScripts and dremaAt9. ScriptRunner keeps a reference to
// its kind, so these objects must outlive the runners.
const RunnerKind kAIKind{"CAIBase::TaskWork", 99, kHostAI, 64, AIScriptNativeHost, true, false, false};
const RunnerKind kArtsKind{"CMABase::TaskWork", 33, kHostArts, 64, ArtsScriptNativeHost, true, false, true};
const RunnerKind kEventKind{"CSCBase::TaskWork", 97, kHostEvent, 32, EventScriptNativeHost, false, true, false};

bool UnitRunner::CanRun() const { return IsCharaValid(&user_); }

// The previous focus is kept so that PostUpdate can put it back, which also undoes any focus
// change the script made during its update.
void UnitRunner::PreUpdate() {
  ScriptRunner::PreUpdate();
  savedUser_ = FocusCharaHandle;
  FocusCharaHandle = user_;
}

void UnitRunner::PostUpdate() {
  ScriptRunner::PostUpdate();
  FocusCharaHandle = savedUser_;
}

namespace {

// Set only while an event runner updates. EventHostCommand is a plain function and finds its
// runner through this pointer.
BTL::CSCBase* gCurrentEventRunner = nullptr;

// EventScriptNativeHost's own ids.
bool EventHostCommand(uint32_t id, int32_t argc, const uint64_t* args, CScript* script, uint64_t* result) {
  // Only the script of the runner now updating can suspend. For another script the command still
  // counts as handled, with result 0.
  if (id == 15) {
    BTL::CSCBase* runner = gCurrentEventRunner;
    *result = (runner && script == &runner->script()) ? runner->Suspend(args, argc) : 0;
    return true;
  }
  if (id == 579) {
    ScriptCall call;
    call.id = 579;
    call.argc = argc;
    call.args = args;
    call.hostKind = kHostEvent;
    call.script = script;
    ScriptErrorWord() = 0;
    const ScriptCommand end = GetRunnerHooks().endEvent;
    *result = end ? end(&call) : 0;
    // The stop is requested even when no endEvent hook is installed.
    if (gCurrentEventRunner) gCurrentEventRunner->script().RequestStop();
    return true;
  }
  return false;
}

// Clears the current event runner on every way out of its update.
struct CurrentEventScope {
  explicit CurrentEventScope(BTL::CSCBase* runner) { gCurrentEventRunner = runner; }
  ~CurrentEventScope() { gCurrentEventRunner = nullptr; }
};

}  // namespace
}  // namespace script::runners

namespace BTL {

using namespace script::runners;

CSCBase::CSCBase() : ScriptRunner(kEventKind) { script::SetEventHostCommands(EventHostCommand); }

// A runner destroyed during its own update must not stay reachable through Current().
CSCBase::~CSCBase() {
  if (gCurrentEventRunner == this) gCurrentEventRunner = nullptr;
}

CSCBase* CSCBase::Current() { return gCurrentEventRunner; }

void CSCBase::UpdateScript() {
  CurrentEventScope scope(this);
  ScriptRunner::UpdateScript();
}

// Init and Unload both come here, so a new script never inherits the waits of the old one.
void CSCBase::OnUnload() {
  for (SuspendSlot& s : slots_) s = SuspendSlot{};
}

// Each CScript task owns the slot of its own index, so a task has one wait at a time; outside 0 to
// 31 nothing is stored.
uint64_t CSCBase::Suspend(const uint64_t* args, int32_t argc) {
  const int task = script().current();
  if (task < 0 || task >= kSuspendSlots) return 0;
  SuspendSlot& s = slots_[task];
  s.kind = argc > 0 ? int32_t(uint32_t(args[0])) : 0;
  s.value = argc > 1 ? args[1] : 0;
  s.busy = 1;
  uint64_t kind = uint64_t(int64_t(s.kind));
  // A start test that returns false means the wait is already over: the slot is freed and the task
  // goes on without WaitObject.
  if (script::drema::WaitHasStart(s.kind) && !script::drema::GetWaitPoll(s.kind)(&kind, &s.value)) {
    s = SuspendSlot{};
    return 1;
  }
  script().WaitObject(&s.busy);
  return 0;
}

// Resetting a slot sets busy to 0, the word its task waits on. A kind without a poll function is
// released at the first check.
void CSCBase::BeforeRun() {
  for (SuspendSlot& s : slots_) {
    if (s.kind == 0) continue;
    uint64_t kind = uint64_t(int64_t(s.kind));
    const script::drema::WaitPoll poll = script::drema::GetWaitPoll(s.kind);
    if (poll && poll(&kind, &s.value)) continue;
    s = SuspendSlot{};
  }
}

}  // namespace BTL
