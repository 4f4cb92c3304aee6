// The demo-movie aid of the game program: "--demo-movie NAME" plays the movie
// "movie/NAME.dat" of the data folder through the movie event, as a "movie"
// script command would, in the first work step after the boot logos, once
// the title is up. The start is logged as
// "demo movie: NAME started" and the end, once the event has let go of the
// movie (system flag 4 cleared, nothing requested or playing), as
// "demo movie: ended", and 30 work steps later as "demo movie: 30 steps
// after the end". With "--hold-movie" as well, the game pauses once half a
// second of the movie has played and stays paused, the movie's frame held
// on screen under the pause panel: "demo movie: held at T s (paused)".
#pragma once
#include <string>

void SetDemoMovieOption(const std::string& name);
void SetDemoMovieHoldOption();
// Work thread, in every step.
void StepDemoMovie();
