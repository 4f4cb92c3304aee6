/*
 * Keeps one process-wide cancel state in atomics. A point is numbered first, then answered from
 * the flag if it is set; otherwise the source decides, and the observer hears only of a no.
 */
#include "engine/cancel.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<CancelSource> gSource{nullptr};
std::atomic<CancelObserver> gObserver{nullptr};
std::atomic<bool> gCancelled{false};
std::atomic<long> gPoints{0};
}  // namespace

void SetCancelSource(CancelSource source) { gSource.store(source); }
void SetCancelObserver(CancelObserver observer) { gObserver.store(observer); }

bool CancelPoint(const char* where) {
  // fetch_add returns the old count, hence the + 1; points answered from the flag count too.
  const long point = gPoints.fetch_add(1, std::memory_order_relaxed) + 1;
  if (gCancelled.load(std::memory_order_acquire)) return true;
  CancelSource source = gSource.load();
  if (source && source(where, point)) {
    gCancelled.store(true, std::memory_order_release);
    return true;
  }
  if (CancelObserver observer = gObserver.load()) observer(where, point);
  return false;
}

bool Cancelled() { return gCancelled.load(std::memory_order_acquire); }

void ResetCancelForTest() {
  gCancelled.store(false);
  gPoints.store(0);
}

}  // namespace engine
