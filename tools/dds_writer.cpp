#include "tools/dds_writer.h"

#include "engine/bytes.h"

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
  d.fourCC = KW::FourCC(code);
  return d;
}

Bytes WriteDds(const DdsDesc& d, const Bytes& data) {
  Bytes out(4 + 124 + (d.hasExt ? 20 : 0), 0);
  uint8_t* p = out.data();
  KW::StoreU32LE(p, 0x20534444);
  uint8_t* h = p + 4;
  KW::StoreU32LE(h + 0, 124);
  KW::StoreU32LE(h + 4, d.flags);
  KW::StoreU32LE(h + 8, d.height);
  KW::StoreU32LE(h + 12, d.width);
  KW::StoreU32LE(h + 20, d.depth);
  KW::StoreU32LE(h + 24, d.mipCount);
  KW::StoreU32LE(h + 72, 32);
  KW::StoreU32LE(h + 76, d.hasExt ? 0x4 : d.pfFlags);
  KW::StoreU32LE(h + 80, d.hasExt ? KW::FourCC("DX10") : d.fourCC);
  KW::StoreU32LE(h + 84, d.bitCount);
  KW::StoreU32LE(h + 88, d.rMask);
  KW::StoreU32LE(h + 92, d.gMask);
  KW::StoreU32LE(h + 96, d.bMask);
  KW::StoreU32LE(h + 100, d.aMask);
  KW::StoreU32LE(h + 104, 0x1000);
  KW::StoreU32LE(h + 108, d.caps2);
  if (d.hasExt) {
    uint8_t* e = p + 128;
    KW::StoreU32LE(e + 0, d.dxgiFormat);
    KW::StoreU32LE(e + 4, d.resourceDimension);
    KW::StoreU32LE(e + 8, d.miscFlag);
    KW::StoreU32LE(e + 12, d.arraySize);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace tools
