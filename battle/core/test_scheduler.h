// For the battle tests: the engine scheduler set up once per test program
// (the battle environment's hooks and the main root's event runner live in
// it, as in the game). An inline function, so every test file of a program
// shares the one set-up.
#pragma once
#include "engine/task.h"

namespace BTL {
inline void EnsureTestScheduler() {
  static const bool ready = [] {
    TaskSetRenderHooks(TaskRenderHooks{});
    TaskSystemInit();
    return true;
  }();
  (void)ready;
}
}  // namespace BTL
