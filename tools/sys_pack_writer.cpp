/*
 * Packs a texture list and a shading ramp into one pack file and its data block. WriteSysPack runs
 * the textures through WriteTextureBlock, serialises the ramp itself and hands the three results
 * to WriteFps4 as entries. AllSysPackTextures builds a texture list that fits the descriptor's
 * input.
 */
#include "tools/sys_pack_writer.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/fps4_writer.h"

namespace tools {

SysPackFiles WriteSysPack(const SysPackDesc& desc) {
  TextureBlockDesc block;
  block.textures2D = desc.textures;
  TextureBlockFiles tex = WriteTextureBlock(block);
  Bytes ramp;
  // The division drops a partial record from the count, yet the loop below writes every float: 40
  // values give a count of 2 and 160 bytes of floats.
  const uint32_t count = desc.overrideRampCount ? desc.rampCount : static_cast<uint32_t>(desc.ramp.size() / 18);
  auto put32 = [&ramp](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) ramp.push_back(static_cast<uint8_t>(v >> s));
  };
  put32(count);
  for (float f : desc.ramp) {
    uint32_t bits;
    // Copies the bit pattern unconverted, so 1.0f is stored as 3F 80 00 00.
    std::memcpy(&bits, &f, 4);
    put32(bits);
  }
  Fps4Options options;
  options.separateData = true;
  std::vector<Fps4Entry> entries(3);
  entries[0].name = "TEXTURE.TXM";
  entries[0].data = tex.header;
  entries[1].name = "TEXTURE.TXV";
  entries[1].data = tex.data;
  entries[2].name = "RAMP.BIN";
  entries[2].data = ramp;
  Fps4Pack pack = WriteFps4(std::move(entries), options);
  return SysPackFiles{pack.pack, pack.dataBlock};
}

std::vector<TextureBlockImage> AllSysPackTextures() {
  std::vector<std::string> names = {
      "_SYS_PACKTOON",           "_SYS_FOG",     "_SYS_WATER_NORMAL", "_SYS_SHADOW_CIRCLE",
      "_SYS_FOOT_SHADOW_CIRCLE", "_SYS_FRESNEL", "_SYS_WHITE"};
  const char* formats[] = {
      "_SYS_GRADATION%d",      "_SYS_WATER%d",         "_SYS_WATER%d_H",        "_SYS_WATER_SIDE%d",
      "_SYS_WATER_PARTICLE%d", "_SYS_SKY_CLOUD_TOP%d", "_SYS_SKY_CLOUD_SIDE%d", "_SYS_SKY_CLOUD_ALPHA_MAP%d",
      "_SYS_SKY_SUN%d",        "_SYS_SKY_MOON%d",      "_SYS_SKY_LENS_FLARE%d", "_SYS_WEATHER%d",
      "_SYS_PROJECTION%d"};
  for (const char* f : formats) {
    for (int n = 0; n < 10; ++n) {
      char name[48];
      std::snprintf(name, sizeof name, f, n);
      names.push_back(name);
    }
  }
  std::vector<TextureBlockImage> out;
  // With no image bytes, a texture block stores a zero size word and padding for each of these.
  for (const std::string& n : names) out.push_back(TextureBlockImage{n, 4, 4, 1, {}});
  return out;
}

}  // namespace tools
