// Writer of the system pack "lib_data/syspack.dat" and its data block
// "lib_data/syspack.dav": an FPS4 pack whose entries (texture block header,
// texture block data, shading ramp table) live in the data block; the ramp
// table is a big-endian count followed by 18 big-endian floats per record.
#pragma once
#include <string>
#include <vector>

#include "tools/texture_block_writer.h"
#include "tools/writer_util.h"

namespace tools {

struct SysPackDesc {
  std::vector<TextureBlockImage> textures;
  std::vector<float> ramp;  // 18 values per record
  // The count written; by default ramp.size() / 18.
  bool overrideRampCount = false;
  uint32_t rampCount = 0;
};

struct SysPackFiles {
  Bytes dat;
  Bytes dav;
};

SysPackFiles WriteSysPack(const SysPackDesc& desc);

// Every "_SYS_" name the renderer looks up (the 163 table slots), each as a
// small blank texture of that name.
std::vector<TextureBlockImage> AllSysPackTextures();

}  // namespace tools
