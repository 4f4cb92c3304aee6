/*
 * Runs one assembly from command line to image and stops at the first step that fails. The input
 * is read whole and handed to the caller's assemble function, and the output name is touched only
 * by the final rename, so a failed run leaves an earlier image as it was.
 */
#include "tools/assembler_main.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tools/command_line.h"

namespace tools {

int RunAssembler(const char* name, int argc, char** argv, const AssembleFn& assemble) {
  const std::string usage = std::string("usage: ") + name + " IN OUT\n  assembles the text IN into the image OUT\n";
  const CommandLine line = ParseCommandLine(argc, argv, {});
  if (std::optional<int> status = AnswerCommandLine(line, name, usage.c_str(), 2, 2)) return *status;
  const std::string input = line.positional[0], output = line.positional[1];
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, input.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  base::Result<std::vector<uint8_t>> image = assemble(text.str());
  if (!image) {
    std::fprintf(stderr, "%s: %s\n", name, image.error().In(input).ToString().c_str());
    return 1;
  }
  const std::string temp = output + ".tmp";
  {
    // The block closes the stream before the rename, which some platforms refuse for an open file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image->data()), static_cast<std::streamsize>(image->size()));
    // Flushing first makes a buffered write error show in the check below.
    out.flush();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", name, temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot rename %s\n", name, temp.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tools
