// A program whose X server goes away ends at once with its reason, rather
// than hanging in the exit handlers over the dead connection.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window/sdl_state.h"
#include "testsupport/require.h"

// Last: its macros (None, Bool, Status) would clash with the test headers.
#include <X11/Xlib.h>

extern char** environ;

namespace platform::window {
namespace {

// An Xvfb server on a display it chose itself that accepts a connection;
// display empty when none could be had.
struct Server {
  pid_t pid = 0;
  std::string display;

  Server() {
    // A server that lost its display's socket to another server starting
    // at the same time, or that could not take a display while other tests
    // start servers of their own, is not used: the next one is tried, a
    // little later each time.
    for (int attempt = 0; attempt < 20 && display.empty(); ++attempt) {
      if (attempt > 0) usleep(useconds_t(50000 * attempt));
      Start();
      if (!display.empty() && !Accepts()) Stop();
    }
  }
  ~Server() { Stop(); }

  void Start() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    char number[16] = {};
    const ssize_t n = pid ? read(fds[0], number, sizeof number - 1) : 0;
    close(fds[0]);
    if (n > 0) display = ":" + std::string(number, size_t(n - (number[n - 1] == '\n')));
  }
  bool Accepts() const {
    Display* d = XOpenDisplay(display.c_str());
    if (d) XCloseDisplay(d);
    return d != nullptr;
  }
  void Stop() {
    if (pid) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = 0;
    display.clear();
  }
};

TEST(DisplayLoss, TheProgramEndsWithItsReasonWhenTheServerGoes) {
  Server server;
  KW_REQUIRE_TOOL(!server.display.empty(), "an Xvfb server to run against (xvfb)");
  EXPECT_EXIT(
      {
        alarm(30);  // a hang ends the child by the alarm, not by the expected exit
        setenv("DISPLAY", server.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (!EnsureSdlVideo() || std::string(SDL_GetCurrentVideoDriver()) != "x11") std::_Exit(3);
        SDL_Window* w = SDL_CreateWindow("lost", 0, 0, 64, 64, 0);
        if (!w) std::_Exit(4);
        kill(server.pid, SIGKILL);
        for (;;) {
          SDL_PumpEvents();
          SDL_SetWindowTitle(w, "still here");
          SDL_Delay(10);
        }
      },
      ::testing::ExitedWithCode(1), "the connection to the display was lost");
}

}  // namespace
}  // namespace platform::window
