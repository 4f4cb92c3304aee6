// The demo data's movie: "movie/demo.dat" under the data folder.
#pragma once
#include <string>

namespace tools::demodata {

// Writes FOLDER/movie/demo.dat; false (reason printed) when it cannot.
bool WriteDemoMovie(const std::string& folder);

}  // namespace tools::demodata
