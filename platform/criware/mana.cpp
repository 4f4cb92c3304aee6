// The installed movie kit and the waits on it, bounded in time.
#include "platform/criware/mana.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::criware {
namespace {
// The pointer is stored as given and nothing here deletes the kit, so whoever installs it must
// keep it alive for as long as a wait or a caller may use it.
std::atomic<ManaKit*> gKit{nullptr};
std::atomic<uint32_t> gWaitLimitMs{3000};

// Runs the server steps before testing, and tests before looking at the clock. Even a limit of 0
// ms therefore gives one full round, and a condition met in the last round still counts as
// success. Only a timeout calls Fail.
template <typename Done>
bool ServeUntil(ManaKit& kit, ManaPlayer& player, Done done) {
  // The limit is read once, so a change made during a wait applies from the next wait on. The
  // steady clock keeps changes of the system time out of it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(gWaitLimitMs.load());
  for (;;) {
    kit.ExecuteCommonServer();
    kit.ExecuteManaServer();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= limit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  player.Fail();
  return false;
}
}  // namespace

void InstallManaKit(ManaKit* kit) { gKit.store(kit); }
ManaKit* GetManaKit() { return gKit.load(); }
void SetManaWaitLimitMs(uint32_t ms) { gWaitLimitMs.store(ms); }

bool StopAndWait(ManaKit& kit, ManaPlayer& player) {
  player.Stop();
  return ServeUntil(kit, player, [&] { return player.GetStatus() == kManaStop; });
}

bool ServeUntilMovieInfo(ManaKit& kit, ManaPlayer& player) {
  // The condition also ends the loop on state 7, for which ServeUntil returns true. This flag
  // tells that case from real success and spares the caller the full time limit.
  bool failed = false;
  bool ok = ServeUntil(kit, player, [&] {
    if (player.GetMovieInfo()) return true;
    failed = player.GetStatus() == kManaError;
    return failed;
  });
  if (failed) return false;
  return ok;
}

}  // namespace platform::criware
