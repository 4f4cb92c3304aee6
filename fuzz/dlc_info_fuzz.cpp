// Arbitrary bytes as a downloadable-content info text: the parser never
// reads outside the text, and no file value it accepts builds a data path
// outside the "DLCDATA" folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/online/content/dlc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto item = game::online::ParseDLCInfo(reinterpret_cast<const char*>(data), size);
  if (!item.ok()) return 0;
  (void)game::online::BuildCharaPack(*item);
  for (const char* key : {"FILE", "FILE_J", "FILE_US"}) {
    char path[300];
    if (!game::online::MakeDLCDataPath(item->Find(key), path, sizeof path)) continue;
    const char* name = path + std::strlen("sim:\\DLC/DLCDATA/");
    if (std::strncmp(path, "sim:\\DLC/DLCDATA/", 17) != 0 || std::strpbrk(name, "/\\:") || std::strstr(name, ".."))
      std::abort();
  }
  return 0;
}
