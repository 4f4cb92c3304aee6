/*
 * Stores the flag bytes and attaches side effects to some of them. The two setters go through
 * SetFlag, which counts control locks, calls listeners and reaches the renderer and camera through
 * gHooks, while ToggleSystemFlag and ResetSystemFlags write the bytes directly. Both readers ask
 * Computed first and look at the array only for ordinary numbers. The lock count, the listener
 * lists and the hooks are plain data without a lock.
 */
#include "engine/sysflag.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace {

// Plain bytes in meaning (one writer per flag, readers on every thread),
// atomic so that a read on one thread while another writes is defined.
std::atomic<uint8_t> gFlags[kSystemFlagCount] = {};
int32_t gControlLockCount = 0;
std::vector<SystemFlagListener> gControlLockListeners;
std::vector<SystemFlagListener> gReturnToTitleListeners;
SystemFlagHooks gHooks{};

bool InRange(int index) { return index >= 0 && index < kSystemFlagCount; }

// Keeps the order of addition, which is also the order of the calls. Null is ignored.
void AddUnique(std::vector<SystemFlagListener>& list, SystemFlagListener fn) {
  if (!fn) return;
  for (SystemFlagListener f : list)
    if (f == fn) return;
  list.push_back(fn);
}

// Stopping at the first match is enough because AddUnique lets a function in once.
void RemoveFrom(std::vector<SystemFlagListener>& list, SystemFlagListener fn) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == fn) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void CallAll(const std::vector<SystemFlagListener>& list) {
  // A listener may change the list; walk a copy.
  std::vector<SystemFlagListener> copy = list;
  // A listener removed by an earlier one during this walk is still called; one added during it
  // waits for the next notification.
  for (SystemFlagListener f : copy) f();
}

bool BattleActive() { return gHooks.isBattleActive ? gHooks.isBattleActive() : false; }

void SuppressPostAntialias(uint8_t value) {
  if (gHooks.setPostAntialiasSuppressed) gHooks.setPostAntialiasSuppressed(value != 0);
}

void SetFlag(int index, uint8_t value, bool force) {
  if (!InRange(index)) return;
  switch (index) {
    case kFlagControlLock:
      if (value) {
        gFlags[index] = 1;
        // The byte is already 1 here, so listeners read the new state. Three sets in a row take
        // the count to 3 but notify once, at 1.
        if (++gControlLockCount == 1) NotifyControlLockListeners();
      } else if (gControlLockCount >= 1) {
        // From a count of 3 a normal clear leaves 2 and the flag set; a forced one goes straight
        // to 0 and notifies.
        gControlLockCount = force ? 0 : gControlLockCount - 1;
        if (gControlLockCount == 0) {
          gFlags[index] = 0;
          NotifyControlLockListeners();
        }
      }
      return;
    case kFlagMiniGame:
      // Setting the flag leaves gMiniGameMode alone, so a mode chosen beforehand survives.
      if (value)
        SetSystemFlag(kFlagEventSkippable, 0);
      else
        gMiniGameMode = -1;
      gFlags[index] = value;
      SuppressPostAntialias(value);
      return;
    case kFlagReturnToTitle:
      if (value) {
        uint8_t before = gFlags[index];
        gFlags[index] = 1;
        if (gHooks.resetCameraHistory) gHooks.resetCameraHistory();
        // Only the step from 0 to 1 calls the listeners; a repeated request just resets the camera
        // history again.
        if (before == 0) CallAll(gReturnToTitleListeners);
      } else {
        gFlags[index] = 0;
      }
      return;
    default:
      gFlags[index] = value;
      if (index == kFlagNoAutoResume || index == 31) SuppressPostAntialias(value);
      return;
  }
}

// `f(i)` reads flag i of the set being tested.
template <typename Flags>
bool Computed(const Flags& f, int index, bool* out) {
  // True means *out holds the answer; false tells the caller to read the byte itself.
  switch (index) {
    case kFlagFieldControllable:
    case kFlagFieldControllableAny:
      *out = !BattleActive() && !f(kFlagPaused) && !f(kFlagBattle) && !f(kFlagNoAutoResume) && !f(kFlagControlLock) &&
             (index == kFlagFieldControllableAny || !f(kFlagLadder)) && !f(kFlagSkit) && f(kFlagGameRunning);
      return true;
    case kFlagSaveInfoBusy: *out = f(17) || f(10); return true;
    default: return false;
  }
}

}  // namespace

int32_t gMiniGameMode = 0;
DrawEnvValues gDrawEnvValues = {0, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 0};

void ResetDrawEnvValues() { gDrawEnvValues = DrawEnvValues{0, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 0}; }

bool TestFlagArray(const uint8_t* flags, int index) {
  if (!flags) return false;
  auto f = [flags](int i) { return flags[i] != 0; };
  bool v = false;
  // Has to come before the range check, which would refuse 1024 to 1026.
  if (Computed(f, index, &v)) return v;
  return InRange(index) && f(index);
}

bool GetSystemFlag(int index) {
  // Relaxed order makes the read itself defined but orders no other data written alongside the
  // flag.
  auto f = [](int i) { return gFlags[i].load(std::memory_order_relaxed) != 0; };
  bool v = false;
  if (Computed(f, index, &v)) return v;
  return InRange(index) && f(index);
}

void SetSystemFlag(int index, uint8_t value) { SetFlag(index, value, false); }
void SetSystemFlagForce(int index, uint8_t value) { SetFlag(index, value, true); }

void ToggleSystemFlag(int index) {
  if (!InRange(index)) return;
  gFlags[index] = gFlags[index] ? 0 : 1;
  // A count of 3 drops to 0 here, and the next set then notifies as a first lock.
  if (index == kFlagControlLock) gControlLockCount = gFlags[index];
}

int32_t GetControlLockCount() { return gControlLockCount; }

void AddSystemFlagListener(SystemFlagListener fn) { AddUnique(gReturnToTitleListeners, fn); }
void RemoveSystemFlagListener(SystemFlagListener fn) { RemoveFrom(gReturnToTitleListeners, fn); }
void AddControlLockListener(SystemFlagListener fn) { AddUnique(gControlLockListeners, fn); }
void RemoveControlLockListener(SystemFlagListener fn) { RemoveFrom(gControlLockListeners, fn); }
void NotifyControlLockListeners() { CallAll(gControlLockListeners); }

bool IsModalFlagSet() { return gFlags[kFlagModalWindow] != 0; }

void SetSystemFlagHooks(const SystemFlagHooks& hooks) { gHooks = hooks; }
const SystemFlagHooks& GetSystemFlagHooks() { return gHooks; }

// Listeners are dropped without being called, and the hooks and gDrawEnvValues stay as they are.
void ResetSystemFlags() {
  for (std::atomic<uint8_t>& f : gFlags) f = 0;
  gControlLockCount = 0;
  gControlLockListeners.clear();
  gReturnToTitleListeners.clear();
  gMiniGameMode = 0;
}
