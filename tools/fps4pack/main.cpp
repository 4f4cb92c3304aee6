// fps4pack [options] FOLDER OUT: packs every file directly inside FOLDER into
// the FPS4 archive OUT, one entry per file, named by its file name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "tools/command_line.h"
#include "tools/fps4_writer.h"

namespace {

constexpr char kUsage[] =
    "usage: fps4pack [options] FOLDER OUT\n"
    "  --mask=HEX     entry fields (default F: offset, size, file size, name)\n"
    "  --unsorted     keep the entries in file-name order without the sorted mark\n"
    "  --units        entry offsets in 128-byte units\n"
    "  --zlib         pack every entry as KWZC with zlib\n"
    "  --lzma         pack every entry as KWZC with LZMA\n"
    "  --name=TEXT    the pack's own name string\n"
    "  --help         this text\n";

}  // namespace

// Returns 2 for a bad mask or a sorted pack without names, 1 when packing or writing fails and 0
// on success. The output file is written only once the whole pack has been built in memory.
int main(int argc, char** argv) {
  const tools::CommandLine line = tools::ParseCommandLine(
      argc, argv,
      {{"mask", true}, {"unsorted", false}, {"units", false}, {"zlib", false}, {"lzma", false}, {"name", true}});
  // This comes before any option or positional argument is used, since a status given here ends
  // the run at once.
  if (std::optional<int> status = tools::AnswerCommandLine(line, "fps4pack", kUsage, 2, 2)) return *status;
  tools::Fps4Options options;
  options.sorted = !line.Has("unsorted");
  options.offsetUnits = line.Has("units");
  if (line.Has("zlib")) options.packing = tools::Fps4Packing::kKwzcZlib;
  // Tested after zlib, so LZMA wins when both options are given.
  if (line.Has("lzma")) options.packing = tools::Fps4Packing::kKwzcLzma;
  if (line.Has("name")) options.archiveName = line.Value("name");
  if (line.Has("mask")) {
    const std::string text = line.Value("mask");
    char* end = nullptr;
    const unsigned long m = std::strtoul(text.c_str(), &end, 16);
    // The whole text must be a hex number from 1 to 1FF, one bit for each of the nine fields. "2F"
    // gives 47 and passes; "2G" leaves `end` at the "G" and is refused.
    if (text.empty() || !end || *end || m == 0 || m > 0x1FF) {
      std::fprintf(stderr, "fps4pack: bad --mask=%s\n%s", text.c_str(), kUsage);
      return 2;
    }
    options.fieldMask = static_cast<uint16_t>(m);
  }
  const char* positional[2] = {line.positional[0].c_str(), line.positional[1].c_str()};
  // The default is sorted, so --mask=7, which lacks the name field, is accepted only together with
  // --unsorted.
  if (options.sorted && !(options.fieldMask & 0x008)) {
    std::fputs("fps4pack: a sorted pack needs the name field (mask bit 8)\n", stderr);
    return 2;
  }
  tools::Bytes pack;
  std::string error;
  if (!tools::PackFolderFps4(positional[0], options, &pack, &error)) {
    std::fprintf(stderr, "fps4pack: %s\n", error.c_str());
    return 1;
  }
  if (!tools::WriteFileBytes(positional[1], pack)) {
    std::fprintf(stderr, "fps4pack: cannot write %s\n", positional[1]);
    return 1;
  }
  return 0;
}
