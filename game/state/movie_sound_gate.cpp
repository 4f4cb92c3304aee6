// The movie-music gate.
#include "game/state/movie_sound_gate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/file/load_file.h"

namespace {

// Wait and Open pass one held flag between threads under a mutex, and the condition variable
// announces its release. Wait sleeps until the flag clears or the limit runs out, then sets it in
// both cases; its result only tells which of the two happened. The name tests at the end use none
// of that state.
struct Gate {
  std::mutex lock;
  std::condition_variable wake;
  bool held = false;
};
Gate& G() {
  // Allocated once and never deleted, so the mutex still exists for threads that run during static
  // destruction.
  static Gate& gate = *new Gate;
  return gate;
}
// Far above the longest music fade.
std::atomic<uint32_t> gWaitLimitMs{30000};

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char x = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
    const char y = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
    if (x != y) return false;
  }
  // Equal only if both strings end together: "I-1" against "I-12" compares a 0 byte with '2' and
  // fails.
  return *a == *b;
}

template <size_t N>
bool InList(const char* text, const char* const (&list)[N]) {
  if (!text) return false;
  for (const char* entry : list)
    if (SameIgnoringCase(text, entry)) return true;
  return false;
}

}  // namespace

bool MovieSoundGate::Wait() {
  std::unique_lock<std::mutex> g(G().lock);
  // The predicate is tested again after a wake-up, so a spurious one does not count as a release.
  const bool freed = G().wake.wait_for(g, std::chrono::milliseconds(gWaitLimitMs.load()), [] { return !G().held; });
  if (!freed) DebugPrintf("movie-music gate: still held after %u ms, going on\n", gWaitLimitMs.load());
  G().held = true;
  return freed;
}

void MovieSoundGate::Open() {
  {
    std::lock_guard<std::mutex> g(G().lock);
    G().held = false;
  }
  G().wake.notify_one();
}

bool MovieSoundGate::IsHeld() {
  std::lock_guard<std::mutex> g(G().lock);
  return G().held;
}

void MovieSoundGate::SetWaitLimit(uint32_t ms) { gWaitLimitMs.store(ms); }
uint32_t MovieSoundGate::WaitLimit() { return gWaitLimitMs.load(); }

bool IsSpecialMusic(const char* label) {
  static const char* const kLabels[] = {"MUS_C07_MIV", "MUS_E19_LAST01", "MUS_E20_LAST02", "MUS_E19_LAST01_1"};
  return InList(label, kLabels);
}

bool IsGatedMovieName(const char* name) {
  static const char* const kNames[] = {"I-12", "I-13", "I-14"};
  return InList(name, kNames);
}
