// demodata FOLDER: writes a demo data folder: the fifteen archives the game
// mounts at start-up ("sim:/<name>.svo"), each an FPS4 pack, holding the
// files the game reads so far:
//   common.svo  texture.dat  the system texture pack (packed): a dictionary
//                            header entry and a texture data entry, both
//                            empty of textures.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/fps4_writer.h"
#include "tools/packed_writer.h"
#include "tools/writer_util.h"

namespace {

bool MakeFolder(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) partial += path[i];
  }
  return true;
}

tools::Bytes SystemTexturePack() {
  std::vector<tools::Fps4Entry> entries(2);
  entries[0].name = "texdic";
  entries[0].data = tools::Bytes(16, 0);
  entries[1].name = "texdata";
  entries[1].data = tools::Bytes(16, 0);
  tools::Fps4Pack pack = tools::WriteFps4(entries, tools::Fps4Options{});
  return tools::WriteKwzcZlib(pack.pack);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demodata FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!MakeFolder(folder)) {
    std::fprintf(stderr, "demodata: cannot create %s\n", folder.c_str());
    return 1;
  }
  static const char* const kArchives[] = {"mg",   "chat", "ai",  "btl",    "chara", "common", "effect",
                                          "item", "map",  "menu", "npc",   "string", "snd",  "UI"};
  for (const char* name : kArchives) {
    std::vector<tools::Fps4Entry> entries;
    if (std::string(name) == "common") {
      tools::Fps4Entry texture;
      texture.name = "texture.dat";
      texture.data = SystemTexturePack();
      entries.push_back(texture);
    }
    tools::Fps4Options options;
    options.archiveName = name;
    tools::Fps4Pack pack = tools::WriteFps4(entries, options);
    std::string path = folder + "/" + name + ".svo";
    if (pack.pack.empty() || !tools::WriteFileBytes(path, pack.pack)) {
      std::fprintf(stderr, "demodata: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  std::printf("demodata: wrote %zu archives to %s\n", sizeof kArchives / sizeof kArchives[0], folder.c_str());
  return 0;
}
