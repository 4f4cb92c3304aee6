/*
 * Hands out notices and call completions only inside SteamAPI_RunCallbacks, on the thread that
 * calls it. RaiseSteamCallback and PostCallResult copy the record's bytes into two queues of one
 * registry, and a run empties the notices first, then the results. A notice goes to the objects
 * registered for its id, a result to the one receiver armed for its handle, or back to the queue
 * until one is armed. One mutex guards the registry, and it is released before a receiver runs, so
 * receivers may call back into these functions.
 */
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_apps.h"

#include <atomic>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/steam/steam_call_result.h"
#include "platform/steam/steam_user_stats.h"

namespace {
constexpr size_t kMaxUnclaimedResults = 64;
std::atomic<uint64_t> gCallbackRuns{0};
std::atomic<void (*)()> gArmedHook{nullptr};
ISteamUser gUser;
ISteamUtils gUtils;

struct Registration {
  CCallbackBase* callback;
  int id;
};
struct Pending {
  int id;
  std::vector<uint8_t> data;
};
// Lives to the process's end: callback objects may unregister during
// static destruction.
struct Armed {
  CCallResultBase* receiver;
  SteamAPICall_t call;
};
struct PendingResult {
  SteamAPICall_t call;
  std::vector<uint8_t> data;
  bool ioFailure;
};
struct Registry {
  std::mutex lock;
  std::vector<Registration> registrations;
  std::vector<Pending> pending;
  std::vector<Armed> armed;
  std::vector<PendingResult> results;
  SteamAPICall_t nextCall = 1;
};
Registry& R() {
  static Registry* registry = new Registry;
  return *registry;
}
// Notices and results queued, kept under the registry's lock, so that a run
// with nothing to deliver takes no lock.
std::atomic<size_t> gQueued{0};
// The caller holds the registry's lock. The count is taken afresh from both queues, so every
// change to either must be followed by this call before the lock is released: with 2 notices and 1
// result it is 3, and 1 once the notices are taken.
void CountQueued() { gQueued.store(R().pending.size() + R().results.size(), std::memory_order_release); }
}  // namespace

bool SteamAPI_Init() { return platform::steam::InitUserStats(); }
HSteamPipe SteamAPI_GetHSteamPipe() { return platform::steam::SteamTestPipe(); }

void SteamAPI_RunCallbacks() {
  gCallbackRuns.fetch_add(1, std::memory_order_relaxed);
  if (gQueued.load(std::memory_order_acquire) == 0) return;
  std::vector<Pending> pending;
  {
    std::lock_guard<std::mutex> g(R().lock);
    // Taking the whole queue bounds the run: a notice raised by a handler lands in the emptied
    // queue and waits for the next run.
    pending.swap(R().pending);
    CountQueued();
  }
  for (Pending& p : pending) {
    // The targets are copied for each notice, so a handler can register or unregister objects
    // without a deadlock or a broken loop, and a registration made by one notice's handler counts
    // from the next notice on.
    std::vector<CCallbackBase*> targets;
    {
      std::lock_guard<std::mutex> g(R().lock);
      for (const Registration& r : R().registrations)
        if (r.id == p.id) targets.push_back(r.callback);
    }
    for (CCallbackBase* c : targets) c->Run(p.data.data());
  }
  std::vector<PendingResult> results;
  {
    std::lock_guard<std::mutex> g(R().lock);
    // Taken after the notices have run, so a result posted by a notice's handler is still
    // delivered in this run.
    results.swap(R().results);
    CountQueued();
  }
  std::vector<PendingResult> unclaimed;
  for (PendingResult& p : results) {
    CCallResultBase* target = nullptr;
    {
      std::lock_guard<std::mutex> g(R().lock);
      for (auto it = R().armed.begin(); it != R().armed.end(); ++it) {
        if (it->call != p.call) continue;
        target = it->receiver;
        // Disarmed before Complete runs, so a receiver gets one completion per arming and can arm
        // itself again from inside it.
        R().armed.erase(it);
        break;
      }
    }
    if (target)
      target->Complete(p.data.data(), p.ioFailure);
    else
      unclaimed.push_back(std::move(p));
  }
  if (unclaimed.empty()) return;
  // A call can complete before its caller arms a receiver for it (a worker
  // thread issues the call while another thread runs the callbacks): its
  // result waits for the receiver, ahead of results posted since. Only the
  // newest few wait, so calls nobody arms cannot pile up.
  std::lock_guard<std::mutex> g(R().lock);
  std::vector<PendingResult>& queue = R().results;
  queue.insert(queue.begin(), std::make_move_iterator(unclaimed.begin()), std::make_move_iterator(unclaimed.end()));
  // The oldest are at the front and go first: 60 unclaimed plus 10 posted meanwhile make 70, so
  // the first 6 are dropped.
  if (queue.size() > kMaxUnclaimedResults)
    queue.erase(queue.begin(), queue.begin() + ptrdiff_t(queue.size() - kMaxUnclaimedResults));
  CountQueued();
}

void SteamAPI_ArmCallResult(CCallResultBase* receiver, SteamAPICall_t call) {
  if (!receiver || call == k_uAPICallInvalid) return;
  {
    std::lock_guard<std::mutex> g(R().lock);
    // A receiver waits for one call at a time; arming it again replaces the old handle.
    std::erase_if(R().armed, [&](const Armed& a) { return a.receiver == receiver; });
    R().armed.push_back(Armed{receiver, call});
  }
  // Called with the lock released, because the hook may run SteamAPI_RunCallbacks, which takes the
  // same lock.
  if (auto hook = gArmedHook.load()) hook();
}

void SteamAPI_DisarmCallResult(CCallResultBase* receiver) {
  std::lock_guard<std::mutex> g(R().lock);
  std::erase_if(R().armed, [&](const Armed& a) { return a.receiver == receiver; });
}

void SteamAPI_RegisterCallback(CCallbackBase* callback, int id) {
  if (!callback) return;
  std::lock_guard<std::mutex> g(R().lock);
  // Duplicates are kept: an object registered twice for one id runs twice per notice.
  // Unregistering removes all its entries, whatever their id.
  R().registrations.push_back(Registration{callback, id});
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback) {
  std::lock_guard<std::mutex> g(R().lock);
  std::erase_if(R().registrations, [&](const Registration& r) { return r.callback == callback; });
}

namespace {
std::atomic<bool> gLoggedOn{true};
}  // namespace

bool ISteamUser::BLoggedOn() { return gLoggedOn.load(std::memory_order_relaxed); }
bool ISteamUtils::IsSteamInBigPictureMode() { return false; }
uint32_t ISteamUtils::GetAppID() { return platform::steam::kStandInAppId; }

ISteamUser* SteamUser() { return &gUser; }
ISteamUtils* SteamUtils() { return &gUtils; }

namespace platform::steam {
void SetSteamLoggedOn(bool on) { gLoggedOn.store(on, std::memory_order_relaxed); }
uint64_t SteamCallbackRuns() { return gCallbackRuns.load(std::memory_order_relaxed); }

SteamAPICall_t NewCallHandle() {
  std::lock_guard<std::mutex> g(R().lock);
  return R().nextCall++;
}

void PostCallResult(SteamAPICall_t call, const void* data, size_t size, bool ioFailure) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::lock_guard<std::mutex> g(R().lock);
  R().results.push_back(PendingResult{call, std::vector<uint8_t>(bytes, bytes + size), ioFailure});
  CountQueued();
}

void SetCallResultArmedHookForTest(void (*hook)()) { gArmedHook.store(hook); }

void RaiseSteamCallback(int id, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::lock_guard<std::mutex> g(R().lock);
  R().pending.push_back(Pending{id, std::vector<uint8_t>(bytes, bytes + size)});
  CountQueued();
}
}  // namespace platform::steam
