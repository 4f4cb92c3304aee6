#include "tools/assembler_main.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace tools {

int RunAssembler(const char* name, int argc, char** argv, const AssembleFn& assemble) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN OUT\n", name);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  base::Result<std::vector<uint8_t>> image = assemble(text.str());
  if (!image) {
    std::fprintf(stderr, "%s: %s\n", name, image.error().In(argv[1]).ToString().c_str());
    return 1;
  }
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image->data()), static_cast<std::streamsize>(image->size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", name, temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot rename %s\n", name, temp.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tools
