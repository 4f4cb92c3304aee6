// The demo movie: a dozen small frames of the writer's frame-numbered
// pattern at 12 frames a second, with a 440 Hz and a 660 Hz tone track.
#include "tools/demodata/demo_movie.h"

#include <sys/stat.h>

#include <cstdio>

#include "tools/movie_writer.h"

namespace tools::demodata {

bool WriteDemoMovie(const std::string& folder) {
  const std::string movieFolder = folder + "/movie";
  mkdir(movieFolder.c_str(), 0755);
  const base::Status s = WriteMovie(movieFolder + "/" + kDemoMovieName + ".dat", DemoMovieSettings());
  if (!s.ok()) {
    std::fprintf(stderr, "demodata: %s: %s\n", s.error().file.c_str(), s.error().what.c_str());
    return false;
  }
  return true;
}

}  // namespace tools::demodata
