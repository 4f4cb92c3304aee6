/*
 * Answers questions about DXGI formats from a constant table: size, family, permitted uses, memory
 * layout of a surface and length of a mip chain. The rows are expanded once into an array indexed
 * by format number, and GetFormatInfo is the way into it for the other functions here. Nothing
 * changes after that first expansion, so callers may keep the references they get.
 */
#include "platform/d3d11/format.h"

#include <array>

namespace platform::d3d11 {
namespace {

// Shorthands that keep the rows below readable. A typeless format is marked as a texture by its
// shorthand, but rows that also allow render targets add that flag themselves.
constexpr uint16_t T = kFmtTexture;
constexpr uint16_t RT = kFmtRenderTarget | kFmtTexture;
constexpr uint16_t V = kFmtVertex;
constexpr uint16_t TL = kFmtTypeless | kFmtTexture;
constexpr uint16_t I = kFmtInteger;

// The family is the number of the typeless format whose members share a layout, or the format's
// own number when it has no such group. It need not be the nearest lower number: 87 belongs to
// family 90. For block formats, bits is the average per texel.
struct Row {
  uint16_t format;
  uint16_t bits;
  uint16_t family;
  uint16_t flags;
};

// One row per known format. Formats the stand-in cannot create (video
// formats, palettes, R1, XR-bias) are left out and stay unknown.
constexpr Row kRows[] = {
    {1, 128, 1, TL | kFmtRenderTarget},
    {2, 128, 1, RT | V},
    {3, 128, 1, RT | V | I},
    {4, 128, 1, RT | V | I},
    {5, 96, 5, TL},
    {6, 96, 5, T | V},
    {7, 96, 5, T | V | I},
    {8, 96, 5, T | V | I},
    {9, 64, 9, TL | kFmtRenderTarget},
    {10, 64, 9, RT | V | kFmtDisplay},
    {11, 64, 9, RT | V},
    {12, 64, 9, RT | V | I},
    {13, 64, 9, RT | V},
    {14, 64, 9, RT | V | I},
    {15, 64, 15, TL | kFmtRenderTarget},
    {16, 64, 15, RT | V},
    {17, 64, 15, RT | V | I},
    {18, 64, 15, RT | V | I},
    {19, 64, 19, TL},
    {20, 64, 19, T | kFmtDepth},
    {21, 64, 19, kFmtViewOnly},
    {22, 64, 19, kFmtViewOnly | I},
    {23, 32, 23, TL | kFmtRenderTarget},
    {24, 32, 23, RT | V | kFmtDisplay},
    {25, 32, 23, RT | V | I},
    {26, 32, 26, RT | V},
    {27, 32, 27, TL | kFmtRenderTarget},
    {28, 32, 27, RT | V | kFmtDisplay},
    {29, 32, 27, RT | kFmtDisplay},
    {30, 32, 27, RT | V | I},
    {31, 32, 27, RT | V},
    {32, 32, 27, RT | V | I},
    {33, 32, 33, TL | kFmtRenderTarget},
    {34, 32, 33, RT | V},
    {35, 32, 33, RT | V},
    {36, 32, 33, RT | V | I},
    {37, 32, 33, RT | V},
    {38, 32, 33, RT | V | I},
    {39, 32, 39, TL | kFmtRenderTarget},
    {40, 32, 39, T | kFmtDepth},
    {41, 32, 39, RT | V},
    {42, 32, 39, RT | V | I},
    {43, 32, 39, RT | V | I},
    {44, 32, 44, TL},
    {45, 32, 44, T | kFmtDepth},
    {46, 32, 44, kFmtViewOnly},
    {47, 32, 44, kFmtViewOnly | I},
    {48, 16, 48, TL | kFmtRenderTarget},
    {49, 16, 48, RT | V},
    {50, 16, 48, RT | V | I},
    {51, 16, 48, RT | V},
    {52, 16, 48, RT | V | I},
    {53, 16, 53, TL | kFmtRenderTarget},
    {54, 16, 53, RT | V},
    {55, 16, 53, T | kFmtDepth},
    {56, 16, 53, RT | V},
    {57, 16, 53, RT | V | I},
    {58, 16, 53, RT | V},
    {59, 16, 53, RT | V | I},
    {60, 8, 60, TL | kFmtRenderTarget},
    {61, 8, 60, RT | V},
    {62, 8, 60, RT | V | I},
    {63, 8, 60, RT | V},
    {64, 8, 60, RT | V | I},
    {65, 8, 65, RT},
    {67, 32, 67, T},
    {68, 16, 68, T | kFmtPacked422},
    {69, 16, 69, T | kFmtPacked422},
    {70, 4, 70, TL | kFmtBlock},
    {71, 4, 70, T | kFmtBlock},
    {72, 4, 70, T | kFmtBlock},
    {73, 8, 73, TL | kFmtBlock},
    {74, 8, 73, T | kFmtBlock},
    {75, 8, 73, T | kFmtBlock},
    {76, 8, 76, TL | kFmtBlock},
    {77, 8, 76, T | kFmtBlock},
    {78, 8, 76, T | kFmtBlock},
    {79, 4, 79, TL | kFmtBlock},
    {80, 4, 79, T | kFmtBlock},
    {81, 4, 79, T | kFmtBlock},
    {82, 8, 82, TL | kFmtBlock},
    {83, 8, 82, T | kFmtBlock},
    {84, 8, 82, T | kFmtBlock},
    {85, 16, 85, RT},
    {86, 16, 86, RT},
    {87, 32, 90, RT | V | kFmtDisplay},
    {88, 32, 92, RT},
    {90, 32, 90, TL | kFmtRenderTarget},
    {91, 32, 90, RT | kFmtDisplay},
    {92, 32, 92, TL | kFmtRenderTarget},
    {93, 32, 92, RT},
    {94, 8, 94, TL | kFmtBlock},
    {95, 8, 94, T | kFmtBlock},
    {96, 8, 94, T | kFmtBlock},
    {97, 8, 97, TL | kFmtBlock},
    {98, 8, 97, T | kFmtBlock},
    {99, 8, 97, T | kFmtBlock},
    {115, 16, 115, T},
};

// Numbers without a row keep a default FormatInfo, which is how unsupported formats are told
// apart.
std::array<FormatInfo, 256> BuildTable() {
  std::array<FormatInfo, 256> table{};
  for (const Row& r : kRows) {
    FormatInfo& f = table[r.format];
    f.bitsPerTexel = r.bits;
    f.family = r.family;
    f.flags = r.flags;
    // A block covers 4 by 4 texels, so 4 bits per texel gives 16 * 4 / 8 = 8 bytes, and 8 bits
    // gives 16.
    if (r.flags & kFmtBlock) f.blockBytes = (r.bits == 4) ? 8 : 16;
  }
  return table;
}

const std::array<FormatInfo, 256>& Table() {
  // Built on the first call, and the language makes that initialisation thread-safe. It also works
  // when called from another file's static initialiser.
  static const std::array<FormatInfo, 256> table = BuildTable();
  return table;
}

}  // namespace

const FormatInfo& GetFormatInfo(DXGI_FORMAT format) {
  static const FormatInfo kNone{};
  // The bound check keeps large or invalid enum values from indexing past the array; they share
  // one default entry.
  return format < 256 ? Table()[format] : kNone;
}

// Maps any member of a family to its depth format, so a typeless or colour view format finds its
// depth counterpart: 41 is in family 39 and gives D32_FLOAT. Families without a depth member give
// DXGI_FORMAT_UNKNOWN.
DXGI_FORMAT DepthFormatOfFamily(DXGI_FORMAT format) {
  switch (GetFormatInfo(format).family) {
    case 19: return static_cast<DXGI_FORMAT>(20);
    case 39: return DXGI_FORMAT_D32_FLOAT;
    case 44: return DXGI_FORMAT_D24_UNORM_S8_UINT;
    case 53: return DXGI_FORMAT_D16_UNORM;
    default: return DXGI_FORMAT_UNKNOWN;
  }
}

// Gives the tightly packed row size and the number of rows to store, with no alignment padding.
// For block formats a row is a row of blocks, not of texels.
void SurfaceLayout(DXGI_FORMAT format, UINT width, UINT height, UINT* rowBytes, UINT* rows) {
  const FormatInfo& info = GetFormatInfo(format);
  if (info.flags & kFmtBlock) {
    // Partial blocks round up and at least one block is always counted, as small mip levels need.
    // A 10 by 10 surface at 8 bytes per block has 3 blocks across and 3 down, so 24 bytes per row
    // and 3 rows. The packed 4:2:2 case below stores texel pairs in 4 bytes, so width 5 takes 12
    // bytes.
    UINT bw = width ? (width + 3) / 4 : 0;
    UINT bh = height ? (height + 3) / 4 : 0;
    *rowBytes = (bw < 1 ? 1 : bw) * info.blockBytes;
    *rows = bh < 1 ? 1 : bh;
  } else if (info.flags & kFmtPacked422) {
    *rowBytes = ((width + 1) / 2) * 4;
    *rows = height;
  } else {
    *rowBytes = static_cast<UINT>((uint64_t(width) * info.bitsPerTexel + 7) / 8);
    *rows = height;
  }
}

// Counts halvings of the largest dimension down to 1, rounding down each time. 256 by 64 gives 9
// levels, and a size of 5 goes 5, 2, 1 for 3 levels. All-zero dimensions still give 1.
UINT FullMipCount(UINT width, UINT height, UINT depth) {
  UINT m = width;
  if (height > m) m = height;
  if (depth > m) m = depth;
  UINT levels = 1;
  while (m > 1) {
    m >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace platform::d3d11
