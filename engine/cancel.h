// Cancel points: long start-up work (the files of a load, the shader pack's
// translations) asks at each of its pieces whether the game is to quit, and
// stops there instead of running to its end. The answer comes from a source
// that app/ installs at start-up (a quit asked for by a signal or the
// window); once it has said yes it is not asked again: every later point
// answers yes, on any thread. Without a source nothing is cancelled.
#pragma once

namespace engine {

// Asked at a cancel point; `where` names the piece about to start and
// `point` counts the points reached so far (1 for the first). Any thread.
// Null: none.
using CancelSource = bool (*)(const char* where, long point);
void SetCancelSource(CancelSource source);

// Called at every cancel point that lets its piece start, with the same
// name and count; for test aids. Null: none.
using CancelObserver = void (*)(const char* where, long point);
void SetCancelObserver(CancelObserver observer);

// The reason a loader gives for a piece left undone at a cancel point.
constexpr const char* kCancelledReason = "left unloaded: the game quits";

// A cancel point: true when the work about to start (`where`) is to be left
// undone because the game quits.
bool CancelPoint(const char* where);
// True once a cancel point has answered true (no source is asked).
bool Cancelled();
// Test support: the answer back to "not cancelled" and the count to 0.
void ResetCancelForTest();

}  // namespace engine
