// The movie event: the road from a "movie" script command (or the title) to
// the renderer's movie player and back. PlayMovie posts the open and start
// commands and keeps system flag 4 set while the movie runs; the check task
// (work queue 1) follows the game's pause, ends the movie on a skip or at its
// end and releases the movie-music gate; the draw task (draw-list queue 6)
// draws the player's Y, U and V textures as a full-screen quad on the 2D
// list, or a black cover while the movie starts.
#pragma once
#include <cstdint>

#include "engine/task.h"

// Starts the named movie ("sim:/movie/<name>.dat"), stopping one that plays;
// without a name (or with a name no path can be made of) the screen is
// covered in black for the start-up delay. True when a name was given.
bool PlayMovie(const char* name);
// True while the renderer has a movie requested or playing, else the value
// of system flag 4.
bool IsMoviePlaying();
// Seconds played while a movie runs past its start-up delay, else -1.
float GetMoviePlayTime();

void TaskWorkCheckEndMovie(TaskHandle self);
void TaskDrawMovie(TaskHandle self);

// Registers the "movie" script command (399).
void RegisterMovieCommand();

// One corner of the full-screen quads: 28 bytes.
struct MovieQuadVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
  uint32_t zero;
};
static_assert(sizeof(MovieQuadVertex) == 28);
// The picture quad (white) and the cover quad (opaque black) over
// 1280 x 720.
const MovieQuadVertex* MoviePictureQuad();
const MovieQuadVertex* MovieCoverQuad();
// The check task's runs since the movie started (any thread).
uint32_t MovieFrameCount();
// The check task and the draw task (0 when not alive), for tests.
TaskHandle MovieCheckTask();
TaskHandle MovieDrawTask();
