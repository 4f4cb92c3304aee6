// Seeds for movie_fuzz: small movies from the movie writer, one with two
// tone tracks, one of odd size without sound.
#include "fuzz/fuzz_seeds.h"
#include "tools/movie_writer.h"

static fuzz::Register r("movie_fuzz", [](const fuzz::Emit& emit) {
  tools::MovieSettings two;
  two.width = 16;
  two.height = 12;
  two.frames = 3;
  two.fps = 30;
  two.tonesHz = {440.0f, 660.0f};
  tools::MovieSettings odd;
  odd.width = 15;
  odd.height = 7;
  odd.frames = 2;
  for (const auto& [name, movie] : {std::pair{"two_tracks", two}, std::pair{"odd_size", odd}}) {
    base::Result<tools::Bytes> bytes = tools::MovieBytes(movie);
    if (bytes.ok()) emit(name, *bytes);
  }
});
