// Writer of DDS images (the 124-byte header after "DDS ", an optional DX10
// extension, then the pixel data) for test fixtures and fuzz seeds.
#pragma once
#include <cstdint>

#include "base/bytes.h"
#include "tools/writer_util.h"

namespace tools {

struct DdsDesc {
  uint32_t flags = 0x1007;  // caps, height, width, pixel format
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint32_t mipCount = 0;
  // Pixel format.
  uint32_t pfFlags = 0;
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;
  uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
  uint32_t caps2 = 0;
  // DX10 extension, written when hasExt (the pixel format then says "DX10").
  bool hasExt = false;
  uint32_t dxgiFormat = 0;
  uint32_t resourceDimension = 3;
  uint32_t miscFlag = 0;
  uint32_t arraySize = 1;
};

// A 32-bit BGRA (A8R8G8B8) description of the given size.
DdsDesc DdsBgra32(uint32_t width, uint32_t height, uint32_t mipCount);
// A four-character-code description ("DXT1", "DXT5" ...).
DdsDesc DdsFourCCDesc(const char (&code)[5], uint32_t width, uint32_t height, uint32_t mipCount);

// Header (and extension) followed by `data`.
Bytes WriteDds(const DdsDesc& desc, const Bytes& data);

}  // namespace tools
