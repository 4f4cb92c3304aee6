/*
 * Fills every sample plane with repeatable pseudo-random bytes, resolves the planes once by whole
 * rows and once texel by texel, and requires the two outputs to be identical.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/d3d11/objects.h"

namespace platform::d3d11 {
namespace {

// The row resolve must give, byte for byte, what averaging texel by texel
// gives, whatever shortcut it takes for a format and sample count.
TEST(Pixels, RowResolveMatchesTexelAverages) {
  // The fixed seed makes a failing combination reproducible.
  std::mt19937 rng(7);
  const UINT width = 37, height = 5;
  for (DXGI_FORMAT format : {DXGI_FORMAT(28), DXGI_FORMAT(87), DXGI_FORMAT(10)}) {
    const UINT bpp = GetFormatInfo(format).bitsPerTexel / 8;
    // The 12 spare bytes per row make the pitch differ from the texel width, so code that steps
    // rows by width instead of pitch gives a mismatch.
    const size_t pitch = size_t(width) * bpp + 12;
    for (UINT count : {2u, 4u, 8u}) {
      std::vector<std::vector<uint8_t>> planes(count, std::vector<uint8_t>(pitch * height));
      // For format 10 the odd bytes keep only the bits of 0x3B, so no 16-bit float becomes
      // negative, infinite or NaN.
      for (auto& p : planes)
        for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(rng() & (format == 10 && i % 2 ? 0x3B : 0xFF));
      std::vector<const uint8_t*> bases;
      for (auto& p : planes) bases.push_back(p.data());
      std::vector<uint8_t> rows(pitch * height, 0), texels(pitch * height, 0);
      ResolveTexels(format, bases.data(), count, pitch, rows.data(), pitch, width, height);
      std::vector<const uint8_t*> at(count);
      for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
          const size_t off = size_t(y) * pitch + size_t(x) * bpp;
          for (UINT s = 0; s < count; ++s) at[s] = bases[s] + off;
          AverageTexels(format, at.data(), count, texels.data() + off);
        }
      // Both outputs start zeroed and are compared whole, row padding included.
      EXPECT_EQ(rows, texels) << "format " << int(format) << ", " << count << " samples";
    }
  }
}

}  // namespace
}  // namespace platform::d3d11
