// fps4pack [options] FOLDER OUT: packs every file directly inside FOLDER into
// the FPS4 archive OUT, one entry per file, named by its file name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/fps4_writer.h"

namespace {

int Usage() {
  std::fputs(
      "usage: fps4pack [options] FOLDER OUT\n"
      "  --mask=HEX     entry fields (default F: offset, size, file size, name)\n"
      "  --unsorted     keep the entries in file-name order without the sorted mark\n"
      "  --units        entry offsets in 128-byte units\n"
      "  --zlib         pack every entry as KWZC with zlib\n"
      "  --lzma         pack every entry as KWZC with LZMA\n"
      "  --name=TEXT    the pack's own name string\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tools::Fps4Options options;
  options.sorted = true;
  const char* positional[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--mask=", 7) == 0) {
      char* end = nullptr;
      unsigned long m = std::strtoul(a + 7, &end, 16);
      if (!end || *end || m == 0 || m > 0x1FF) return Usage();
      options.fieldMask = static_cast<uint16_t>(m);
    } else if (std::strcmp(a, "--unsorted") == 0) {
      options.sorted = false;
    } else if (std::strcmp(a, "--units") == 0) {
      options.offsetUnits = true;
    } else if (std::strcmp(a, "--zlib") == 0) {
      options.packing = tools::Fps4Packing::kKwzcZlib;
    } else if (std::strcmp(a, "--lzma") == 0) {
      options.packing = tools::Fps4Packing::kKwzcLzma;
    } else if (std::strncmp(a, "--name=", 7) == 0) {
      options.archiveName = a + 7;
    } else if (a[0] == '-' && a[1] == '-') {
      return Usage();
    } else if (count < 2) {
      positional[count++] = a;
    } else {
      return Usage();
    }
  }
  if (count != 2) return Usage();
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
