/*
 * Builds DDS images in memory: two helpers fill a DdsDesc for plain 32-bit or four-character-code
 * pixels, and WriteDds turns a DdsDesc and ready pixel bytes into the finished file. Sizes, mip
 * count and data length are not compared with each other, so the caller must pass bytes that match
 * the description.
 */
#include "tools/dds_writer.h"

#include "base/bytes.h"

namespace tools {

DdsDesc DdsBgra32(uint32_t width, uint32_t height, uint32_t mipCount) {
  DdsDesc d;
  d.width = width;
  d.height = height;
  d.mipCount = mipCount;
  d.pfFlags = 0x41;  // RGB with alpha
  d.bitCount = 32;
  d.rMask = 0xFF0000;
  d.gMask = 0xFF00;
  d.bMask = 0xFF;
  d.aMask = 0xFF000000;
  return d;
}

DdsDesc DdsFourCCDesc(const char (&code)[5], uint32_t width, uint32_t height, uint32_t mipCount) {
  DdsDesc d;
  d.width = width;
  d.height = height;
  d.mipCount = mipCount;
  d.pfFlags = 0x4;
  d.fourCC = base::FourCC(code);
  return d;
}

Bytes WriteDds(const DdsDesc& d, const Bytes& data) {
  // The buffer starts zeroed, so header words with no store below, such as h + 16, stay 0. With
  // the extension it holds 4 + 124 + 20 = 148 bytes before the pixels.
  Bytes out(4 + 124 + (d.hasExt ? 20 : 0), 0);
  uint8_t* p = out.data();
  base::StoreU32LE(p, 0x20534444);
  uint8_t* h = p + 4;
  base::StoreU32LE(h + 0, 124);
  base::StoreU32LE(h + 4, d.flags);
  base::StoreU32LE(h + 8, d.height);
  base::StoreU32LE(h + 12, d.width);
  base::StoreU32LE(h + 20, d.depth);
  base::StoreU32LE(h + 24, d.mipCount);
  base::StoreU32LE(h + 72, 32);
  // The extension overrides the caller's flags and fourCC, while bitCount and the masks are still
  // written as given.
  base::StoreU32LE(h + 76, d.hasExt ? 0x4 : d.pfFlags);
  base::StoreU32LE(h + 80, d.hasExt ? base::FourCC("DX10") : d.fourCC);
  base::StoreU32LE(h + 84, d.bitCount);
  base::StoreU32LE(h + 88, d.rMask);
  base::StoreU32LE(h + 92, d.gMask);
  base::StoreU32LE(h + 96, d.bMask);
  base::StoreU32LE(h + 100, d.aMask);
  base::StoreU32LE(h + 104, 0x1000);
  base::StoreU32LE(h + 108, d.caps2);
  if (d.hasExt) {
    uint8_t* e = p + 128;
    base::StoreU32LE(e + 0, d.dxgiFormat);
    base::StoreU32LE(e + 4, d.resourceDimension);
    base::StoreU32LE(e + 8, d.miscFlag);
    base::StoreU32LE(e + 12, d.arraySize);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace tools
