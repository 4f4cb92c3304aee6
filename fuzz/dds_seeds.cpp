/*
 * Builds small DDS images for dds_fuzz, from plain 2D textures with mip chains to cubes, an array
 * and a volume, with pixel data of a fixed pattern whose size is worked out by hand for each.
 */
#include "fuzz/fuzz_seeds.h"
#include "tools/dds_writer.h"

namespace {

tools::Bytes Fill(size_t n) {
  tools::Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 37 + 11);
  return out;
}

fuzz::Register r("dds_fuzz", [](const fuzz::Emit& emit) {
  emit("bgra_mips", tools::WriteDds(tools::DdsBgra32(8, 8, 4), Fill(256 + 64 + 16 + 4)));
  emit("dxt1", tools::WriteDds(tools::DdsFourCCDesc("DXT1", 8, 8, 1), Fill(32)));
  // DXT5 stores 16 bytes per 4x4 block: four blocks for 8x8, then one whole block each for 4x4,
  // 2x2 and 1x1.
  emit("dxt5_mips", tools::WriteDds(tools::DdsFourCCDesc("DXT5", 8, 8, 4), Fill(64 + 16 + 16 + 16)));
  tools::DdsDesc cube = tools::DdsFourCCDesc("DXT1", 4, 4, 1);
  cube.caps2 = 0xFE00 | 0x200;
  emit("dxt1_cube", tools::WriteDds(cube, Fill(6 * 8)));
  tools::DdsDesc arr;
  arr.width = arr.height = 4;
  arr.mipCount = 1;
  arr.hasExt = true;
  arr.dxgiFormat = 61;
  arr.arraySize = 2;
  emit("dx10_array", tools::WriteDds(arr, Fill(32)));
  arr.miscFlag = 4;
  arr.arraySize = 1;
  emit("dx10_cube", tools::WriteDds(arr, Fill(96)));
  tools::DdsDesc vol = tools::DdsBgra32(2, 2, 2);
  vol.flags |= 0x800000;
  vol.depth = 2;
  // Two 2x2 slices of 4 bytes a pixel make 32 bytes, and the 1x1x1 level adds 4.
  emit("volume", tools::WriteDds(vol, Fill(36)));
  tools::DdsDesc rgb24 = tools::DdsBgra32(4, 4, 1);
  rgb24.pfFlags = 0x40;
  rgb24.bitCount = 24;
  rgb24.aMask = 0;
  emit("rgb24_cube", tools::WriteDds(rgb24, Fill(6 * 48)));
});

}  // namespace
