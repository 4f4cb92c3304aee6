// dremaasm IN OUT: assembles the DREMA text IN into the "DREMABIN" image OUT
// (statements in tools/drema_writer.h).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/drema_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: dremaasm IN OUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dremaasm: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  base::Result<tools::DremaImage> image = tools::AssembleDrema(text.str());
  if (!image) {
    std::fprintf(stderr, "dremaasm: %s\n", image.error().In(argv[1]).ToString().c_str());
    return 1;
  }
  // Written beside the target first, then renamed over it.
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image->bytes.data()), static_cast<std::streamsize>(image->bytes.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "dremaasm: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "dremaasm: cannot rename %s\n", temp.c_str());
    return 1;
  }
  return 0;
}
