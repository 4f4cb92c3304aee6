// What the stand-in knows about each DXGI format: texel size, block
// compression, typeless family and which uses the format allows at feature
// level 11_0.
#pragma once
#include "platform/d3d11/d3d11.h"

namespace platform::d3d11 {

enum FormatFlag : uint16_t {
  kFmtTypeless = 0x1,      // heads a family; a view must name a typed member
  kFmtDepth = 0x2,         // a depth-stencil view format
  kFmtRenderTarget = 0x4,  // can be bound as a render target
  kFmtVertex = 0x8,        // can be read by the input assembler
  kFmtDisplay = 0x10,      // can be a swap-chain format
  kFmtBlock = 0x20,        // block-compressed (4 x 4 texel blocks)
  kFmtViewOnly = 0x40,     // a view format that no resource is created with
  kFmtTexture = 0x80,      // a resource can be created with it
  kFmtPacked422 = 0x100,   // two texels per 32-bit element
  kFmtInteger = 0x200,     // UINT / SINT channels (no filtering, no resolve)
};

struct FormatInfo {
  uint16_t bitsPerTexel;  // 0 for formats the stand-in does not know
  uint16_t blockBytes;    // 8 or 16 for block-compressed formats, else 0
  uint16_t family;        // the typeless format that heads the family, or itself
  uint16_t flags;
};

// Information about a format; formats the stand-in does not know have all
// fields zero.
const FormatInfo& GetFormatInfo(DXGI_FORMAT format);

inline bool FormatHas(DXGI_FORMAT f, uint16_t flag) { return (GetFormatInfo(f).flags & flag) != 0; }

// The depth-stencil view format of a family (D24_UNORM_S8_UINT for
// R24G8_TYPELESS ...), or UNKNOWN when the family has none.
DXGI_FORMAT DepthFormatOfFamily(DXGI_FORMAT format);

// Bytes of one row of texels (or of blocks) and the number of such rows in a
// level of the given size. Valid for known formats only.
void SurfaceLayout(DXGI_FORMAT format, UINT width, UINT height, UINT* rowBytes, UINT* rows);

// Largest mip count for a resource of these dimensions.
UINT FullMipCount(UINT width, UINT height, UINT depth);

}  // namespace platform::d3d11
