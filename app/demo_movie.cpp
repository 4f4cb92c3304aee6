// The demo-movie aid.
#include "app/demo_movie.h"

#include "engine/file/load_file.h"
#include "engine/sysflag.h"
#include "field/event/movie_event.h"

namespace {
std::string gDemoMovie;
enum class DemoMovieState { kOff, kWaiting, kPlaying, kEnded };
DemoMovieState gState = DemoMovieState::kOff;
// Steps after the end until the second line.
constexpr int kStepsAfterEnd = 30;
int gStepsAfterEnd = 0;
}  // namespace

void SetDemoMovieOption(const std::string& name) {
  gDemoMovie = name;
  gState = DemoMovieState::kWaiting;
}

void StepDemoMovie() {
  if (gState == DemoMovieState::kWaiting) {
    // As an opening movie: once the boot logos are over and the title is up
    // (the logos own the screen until then).
    if (!GetSystemFlag(kFlagTitle)) return;
    PlayMovie(gDemoMovie.c_str());
    DebugPrintf("demo movie: %s started\n", gDemoMovie.c_str());
    gState = DemoMovieState::kPlaying;
  } else if (gState == DemoMovieState::kPlaying && !IsMoviePlaying()) {
    DebugPrintf("demo movie: ended\n");
    gState = DemoMovieState::kEnded;
  } else if (gState == DemoMovieState::kEnded && ++gStepsAfterEnd == kStepsAfterEnd) {
    DebugPrintf("demo movie: %d steps after the end\n", kStepsAfterEnd);
  }
}
