// The movie-music gate: certain pieces of music and certain movies never
// run at the same time. Whoever starts one takes the gate and the holder
// releases it when it ends. A wait for the gate is bounded (a setting well
// above the longest music fade): when the holder never releases it, the
// waiter logs and goes on, so the work thread is never blocked for good.
#pragma once
#include <cstdint>

class MovieSoundGate {
 public:
  // Takes the gate, waiting while it is held (at most the wait limit);
  // false when the limit ran out (the gate is taken anyway).
  static bool Wait();
  // Releases the gate and wakes one waiter.
  static void Open();
  static bool IsHeld();
  // The wait limit in milliseconds.
  static void SetWaitLimit(uint32_t ms);
  static uint32_t WaitLimit();
};

// The gated music labels and movie names (compared without regard to case).
bool IsSpecialMusic(const char* label);
bool IsGatedMovieName(const char* name);
