/*
 * Reads the system texture pack and builds the shared dictionary from its first two entries, the
 * header and the data.
 */
#include "gfx/render/system_textures.h"

#include <cstdint>

#include "engine/file/fps4.h"
#include "engine/file/load_file.h"
#include "engine/memory.h"

CSysTexDic& GetSystemTexDic() {
  static CSysTexDic dic;
  return dic;
}

void SystemTexturesInit() {
  uint32_t size = 0;
  void* file = LoadFile("common/texture.dat", &size, true, false);
  if (!file) return;
  FPS4Reader reader;
  reader.Init(file, size, nullptr, 0, nullptr, 0, true);
  const void* header = reader.GetEntryData(0);
  const void* data = reader.GetEntryData(1);
  // Build runs only with both entries present; otherwise the dictionary stays as it was and the
  // file buffer is still freed below.
  if (reader.valid && header && data) {
    GetSystemTexDic().NameSources("common/texture.dat (texture header)", "common/texture.dat (texture data)");
    GetSystemTexDic().Build(header, reader.GetEntrySize(0), data, reader.GetEntrySize(1));
  }
  MemFree(file);
}
