#include "platform/window/sdl_state.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::window {

namespace {

std::recursive_mutex gInitLock;
bool gEventsUp = false;
bool gVideoUp = false;
bool gAudioUp = false;
bool gAtExit = false;
uint32_t gWakeEvent = 0;

void RegisterQuit() {
  if (gAtExit) return;
  gAtExit = true;
  std::atexit([] { SDL_Quit(); });
}

// Starts one subsystem; when the configured driver fails, retries with
// SDL's dummy driver so that the program runs headless.
bool InitWithFallback(uint32_t flag, const char* hint) {
  if (SDL_InitSubSystem(flag) == 0) return true;
  SDL_SetHint(hint, "dummy");
  return SDL_InitSubSystem(flag) == 0;
}

// Xlib ends the process through exit() when the connection to the X server
// breaks; the exit handlers would then shut SDL down over the dead
// connection, which waits on it for ever while the game's threads run on.
// The program ends at once instead, saying why.
int OnDisplayLost(Display*) {
  static const char kMessage[] = "window: the connection to the display was lost; ending\n";
  const ssize_t written = write(2, kMessage, sizeof kMessage - 1);
  (void)written;
  _exit(1);
}

void WatchDisplayLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnDisplayLost);
}

}  // namespace

bool EnsureSdlEvents() {
  std::lock_guard<std::recursive_mutex> g(gInitLock);
  if (gEventsUp) return true;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  RegisterQuit();
  gWakeEvent = SDL_RegisterEvents(1);
  gEventsUp = true;
  // Joystick arrivals and removals become device-change messages; the
  // devices present at start-up are not news.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) SDL_FlushEvents(SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED);
  return true;
}

bool EnsureSdlVideo() {
  std::lock_guard<std::recursive_mutex> g(gInitLock);
  if (gVideoUp) return true;
  if (!EnsureSdlEvents()) return false;
  if (!InitWithFallback(SDL_INIT_VIDEO, SDL_HINT_VIDEODRIVER)) return false;
  WatchDisplayLoss();
  gVideoUp = true;
  return true;
}

bool SdlVideoStarted() {
  std::lock_guard<std::recursive_mutex> g(gInitLock);
  return gVideoUp;
}

bool EnsureSdlAudio() {
  std::lock_guard<std::recursive_mutex> g(gInitLock);
  if (gAudioUp) return true;
  if (!EnsureSdlEvents()) return false;
  if (!InitWithFallback(SDL_INIT_AUDIO, SDL_HINT_AUDIODRIVER)) return false;
  SDL_FlushEvents(SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED);
  gAudioUp = true;
  return true;
}

void WakeMessageLoop() {
  uint32_t type;
  {
    std::lock_guard<std::recursive_mutex> g(gInitLock);
    if (!gEventsUp || gWakeEvent == static_cast<uint32_t>(-1)) return;
    type = gWakeEvent;
  }
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

}  // namespace platform::window
