// The demo-movie aid.
#include "app/demo_movie.h"
#include "app/demo_scene.h"

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/movie_event.h"
#include "field/event/screen_fade.h"
#include "field/map/map_change.h"

namespace {
std::string gDemoMovie;
enum class DemoMovieState { kOff, kWaiting, kPlaying, kEnded };
DemoMovieState gState = DemoMovieState::kOff;
// Steps after the end until the second line.
constexpr int kStepsAfterEnd = 30;
int gStepsAfterEnd = 0;
// "--hold-movie": the game is paused once this much of the movie has played,
// and stays paused, so that the movie's frame stays on screen.
constexpr float kHoldAtSeconds = 0.5f;
bool gHold = false;
bool gHeld = false;
}  // namespace

void SetDemoMovieOption(const std::string& name) {
  gDemoMovie = name;
  gState = DemoMovieState::kWaiting;
}

void SetDemoMovieHoldOption() { gHold = true; }

void StepDemoMovie() {
  if (gHeld) {
    SetSystemFlag(kFlagPaused, 1);
    return;
  }
  if (gState == DemoMovieState::kWaiting) {
    // As an opening movie: once the boot logos are over and the title is up
    // on its map, its black cover lifted (the logos own the screen until
    // then).
    if (!TitleIsUp()) return;
    PlayMovie(gDemoMovie.c_str());
    DebugPrintf("demo movie: %s started\n", gDemoMovie.c_str());
    gState = DemoMovieState::kPlaying;
  } else if (gState == DemoMovieState::kPlaying && gHold && GetMoviePlayTime() >= kHoldAtSeconds) {
    SetSystemFlag(kFlagPaused, 1);
    gHeld = true;
    DebugPrintf("demo movie: held at %.2f s (paused)\n", GetMoviePlayTime());
  } else if (gState == DemoMovieState::kPlaying && !IsMoviePlaying()) {
    DebugPrintf("demo movie: ended\n");
    gState = DemoMovieState::kEnded;
  } else if (gState == DemoMovieState::kEnded && ++gStepsAfterEnd == kStepsAfterEnd) {
    DebugPrintf("demo movie: %d steps after the end\n", kStepsAfterEnd);
  }
}
