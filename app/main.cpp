// The game's entry point. Start-up, the game threads and the window arrive
// with the running-game work; for now the program reports that and ends.
#include <cstdio>

int main() {
  std::puts("zandu: the engine core is built; the running game (window and frame loop) is not yet part of this build.");
  return 0;
}
