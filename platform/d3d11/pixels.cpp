// Texel encoding and decoding for clears and resolves.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <array>
#include <vector>

#include "platform/d3d11/objects.h"

namespace platform::d3d11 {
namespace {

// NaN fails both comparisons and then v == v, so it comes out as 0; the infinities end at 0 and 1.
// Unorm relies on this, because converting NaN or an out-of-range float to an integer is
// undefined.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (v == v ? v : 0.0f)); }

// Held at `max`: above 2^24, v = 1 gives float(max) + 0.5 rounded past it
// (1.0 x 0xFFFFFF + 0.5 is 2^24, whose low 24 bits are zero).
uint32_t Unorm(float v, uint32_t max) { return std::min(static_cast<uint32_t>(Clamp01(v) * float(max) + 0.5f), max); }

float LinearToSrgb(float v) {
  // The clamp comes first so that pow gets no negative base, which would give NaN.
  v = Clamp01(v);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}
// No clamp here: Decode passes in bytes divided by 255, which are already within 0..1.
float SrgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

uint16_t FloatToHalf(float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  uint32_t sign = (x >> 16) & 0x8000u;
  // Moves the exponent from the float bias of 127 to the half bias of 15. The result can fall
  // outside 1..30, and the branches below deal with that.
  int32_t exp = int32_t((x >> 23) & 0xFF) - 127 + 15;
  uint32_t mant = x & 0x7FFFFFu;
  // Infinity keeps a zero mantissa; any NaN gets one mantissa bit set, so that it can't turn into
  // infinity when its payload is cut.
  if (((x >> 23) & 0xFF) == 0xFF) return static_cast<uint16_t>(sign | 0x7C00u | (mant ? 0x200u : 0));
  if (exp >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
  // Too small for a normal half: the implicit leading 1 is made explicit and shifted down into
  // units of 2^-24. For 2^-24 itself exp is -9, the shift is 23 and the result is 1. Below exp -10
  // even rounding can't reach 1, so only the sign is left.
  if (exp <= 0) {
    if (exp < -10) return static_cast<uint16_t>(sign);
    mant |= 0x800000u;
    uint32_t shift = static_cast<uint32_t>(14 - exp);
    uint32_t half = mant >> shift;
    if ((mant >> (shift - 1)) & 1u) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  uint32_t half = sign | (uint32_t(exp) << 10) | (mant >> 13);
  // Rounds on the highest dropped bit, ties away from zero. A carry out of the mantissa runs into
  // the exponent, which is the right next value: 65520 gives 0x7BFF + 1 = 0x7C00, infinity.
  if (mant & 0x1000u) ++half;
  return static_cast<uint16_t>(half);
}

float HalfToFloat(uint16_t h) {
  uint32_t sign = uint32_t(h & 0x8000u) << 16;
  uint32_t exp = (h >> 10) & 0x1F;
  uint32_t mant = h & 0x3FFu;
  float f;
  if (exp == 0) {
    // Zero and denormals have no implicit leading 1, so the value is mant x 2^-24, exact in a
    // float. The sign is put in as a bit so that negative zero survives.
    f = std::ldexp(float(mant), -24);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    bits |= sign;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // Exponent 31 maps to 255, which keeps infinity and NaN as they are; others are rebiased, so
  // 0x3C00 (exponent 15) becomes 127, which is 1.0.
  uint32_t bits = sign | (exp == 31 ? (0xFFu << 23) | (mant << 13) : ((exp - 15 + 127) << 23) | (mant << 13));
  std::memcpy(&f, &bits, 4);
  return f;
}

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// Assembled byte by byte, low byte first, so p needs no alignment and the host's byte order
// doesn't matter.
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Texel <-> RGBA floats for the formats clears and resolves support.
bool Decode(DXGI_FORMAT f, const uint8_t* p, float c[4]) {
  // Channels that a format lacks keep these defaults: colour 0 and alpha 1.
  c[0] = c[1] = c[2] = 0.0f;
  c[3] = 1.0f;
  switch (static_cast<uint32_t>(f)) {
    case 2: std::memcpy(c, p, 16); return true;
    case 16: std::memcpy(c, p, 8); return true;
    case 41: std::memcpy(c, p, 4); return true;
    case 10:
      for (int i = 0; i < 4; ++i) c[i] = HalfToFloat(static_cast<uint16_t>(Get16(p + 2 * i)));
      return true;
    case 34:
      for (int i = 0; i < 2; ++i) c[i] = HalfToFloat(static_cast<uint16_t>(Get16(p + 2 * i)));
      return true;
    case 54: c[0] = HalfToFloat(static_cast<uint16_t>(Get16(p))); return true;
    case 11:
      for (int i = 0; i < 4; ++i) c[i] = Get16(p + 2 * i) / 65535.0f;
      return true;
    case 35:
      for (int i = 0; i < 2; ++i) c[i] = Get16(p + 2 * i) / 65535.0f;
      return true;
    case 56: c[0] = Get16(p) / 65535.0f; return true;
    case 24: {
      uint32_t v = Get32(p);
      c[0] = (v & 0x3FF) / 1023.0f;
      c[1] = ((v >> 10) & 0x3FF) / 1023.0f;
      c[2] = ((v >> 20) & 0x3FF) / 1023.0f;
      c[3] = (v >> 30) / 3.0f;
      return true;
    }
    case 28:
    case 29:
      for (int i = 0; i < 4; ++i) c[i] = p[i] / 255.0f;
      // Leaves by break, not return, so that the sRGB members of these groups reach the conversion
      // after the switch.
      break;
    case 87:
    case 91:
    case 88:
    case 93:
      c[0] = p[2] / 255.0f;
      c[1] = p[1] / 255.0f;
      c[2] = p[0] / 255.0f;
      c[3] = p[3] / 255.0f;
      break;
    case 49: c[0] = p[0] / 255.0f, c[1] = p[1] / 255.0f; return true;
    case 61: c[0] = p[0] / 255.0f; return true;
    case 65: c[3] = p[0] / 255.0f; return true;
    case 85: {
      uint32_t v = Get16(p);
      c[2] = (v & 0x1F) / 31.0f, c[1] = ((v >> 5) & 0x3F) / 63.0f, c[0] = (v >> 11) / 31.0f;
      return true;
    }
    case 86: {
      uint32_t v = Get16(p);
      c[2] = (v & 0x1F) / 31.0f, c[1] = ((v >> 5) & 0x1F) / 31.0f, c[0] = ((v >> 10) & 0x1F) / 31.0f;
      c[3] = float(v >> 15);
      return true;
    }
    default: return false;
  }
  // Only the three colour channels are converted; alpha is stored linearly.
  if (f == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB || f == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB ||
      f == DXGI_FORMAT_B8G8R8X8_UNORM_SRGB)
    for (int i = 0; i < 3; ++i) c[i] = SrgbToLinear(c[i]);
  return true;
}

}  // namespace

bool EncodeTexel(DXGI_FORMAT f, const FLOAT in[4], uint8_t* p) {
  // A local copy, because the sRGB cases convert the colour in place before they fall through to
  // the plain packing.
  float c[4] = {in[0], in[1], in[2], in[3]};
  switch (static_cast<uint32_t>(f)) {
    case 2: std::memcpy(p, c, 16); return true;
    case 16: std::memcpy(p, c, 8); return true;
    case 41: std::memcpy(p, c, 4); return true;
    case 10:
      for (int i = 0; i < 4; ++i) Put16(p + 2 * i, FloatToHalf(c[i]));
      return true;
    case 34:
      for (int i = 0; i < 2; ++i) Put16(p + 2 * i, FloatToHalf(c[i]));
      return true;
    case 54: Put16(p, FloatToHalf(c[0])); return true;
    case 11:
      for (int i = 0; i < 4; ++i) Put16(p + 2 * i, Unorm(c[i], 65535));
      return true;
    case 35:
      for (int i = 0; i < 2; ++i) Put16(p + 2 * i, Unorm(c[i], 65535));
      return true;
    case 56: Put16(p, Unorm(c[0], 65535)); return true;
    case 24:
      // Each channel is rounded to its own width before the shift; Unorm's upper limit keeps it
      // from spilling into its neighbour.
      Put32(p, Unorm(c[0], 1023) | (Unorm(c[1], 1023) << 10) | (Unorm(c[2], 1023) << 20) | (Unorm(c[3], 3) << 30));
      return true;
    case 29:
      for (int i = 0; i < 3; ++i) c[i] = LinearToSrgb(c[i]);
      [[fallthrough]];
    case 28:
      for (int i = 0; i < 4; ++i) p[i] = uint8_t(Unorm(c[i], 255));
      return true;
    case 91:
    case 93:
      for (int i = 0; i < 3; ++i) c[i] = LinearToSrgb(c[i]);
      [[fallthrough]];
    case 87:
    case 88:
      p[0] = uint8_t(Unorm(c[2], 255));
      p[1] = uint8_t(Unorm(c[1], 255));
      p[2] = uint8_t(Unorm(c[0], 255));
      p[3] = uint8_t(Unorm(c[3], 255));
      return true;
    case 49: p[0] = uint8_t(Unorm(c[0], 255)), p[1] = uint8_t(Unorm(c[1], 255)); return true;
    case 61: p[0] = uint8_t(Unorm(c[0], 255)); return true;
    case 65: p[0] = uint8_t(Unorm(c[3], 255)); return true;
    case 85: Put16(p, Unorm(c[2], 31) | (Unorm(c[1], 63) << 5) | (Unorm(c[0], 31) << 11)); return true;
    case 86:
      // The single alpha bit is set from 0.5 upwards.
      Put16(p, Unorm(c[2], 31) | (Unorm(c[1], 31) << 5) | (Unorm(c[0], 31) << 10) | (Unorm(c[3], 1) << 15));
      return true;
    default: return false;
  }
}

void AverageTexels(DXGI_FORMAT f, const uint8_t* const* samples, UINT count, uint8_t* out) {
  float sum[4] = {0, 0, 0, 0};
  for (UINT s = 0; s < count; ++s) {
    float c[4];
    // Success depends on the format alone, so a failure shows at the first sample, before anything
    // is summed.
    if (!Decode(f, samples[s], c)) {
      std::memcpy(out, samples[0], GetFormatInfo(f).bitsPerTexel / 8);
      return;
    }
    for (int i = 0; i < 4; ++i) sum[i] += c[i];
  }
  // The mean is taken on decoded values, so sRGB texels are averaged in linear light: bytes 0 and
  // 255 give 188, not 128.
  for (float& v : sum) v /= float(count);
  EncodeTexel(f, sum, out);
}

void ResolveTexels(DXGI_FORMAT f, const uint8_t* const* samples, UINT count, size_t srcRowPitch, uint8_t* out,
                   size_t dstRowPitch, UINT width, UINT height) {
  const UINT bpp = GetFormatInfo(f).bitsPerTexel / 8;
  const uint32_t code = static_cast<uint32_t>(f);
  // Channel order is irrelevant when each byte is averaged on its own. The sRGB variants can't
  // come this way, since their bytes aren't linear.
  if ((code == 28 || code == 87) && count > 0) {
    // Every byte is one unsigned normalised channel: the same float steps as
    // Decode, the average and Encode, byte by byte without the per-texel
    // format dispatch.
    static const auto kUnit = [] {
      std::array<float, 256> t{};
      for (int i = 0; i < 256; ++i) t[i] = i / 255.0f;
      return t;
    }();
    if (count == 2 || count == 4) {
      // For two and four samples the float steps give exactly the rounded
      // integer mean (checked over every combination of byte values).
      const size_t rowBytes = size_t(width) * 4;
      for (UINT y = 0; y < height; ++y) {
        uint8_t* dst = out + size_t(y) * dstRowPitch;
        const size_t at = size_t(y) * srcRowPitch;
        const uint8_t* p0 = samples[0] + at;
        const uint8_t* p1 = samples[1] + at;
        if (count == 2) {
          // Adding half the divisor rounds ties up: 10 and 11 give 22 >> 1 = 11. The four-sample
          // case adds 2 for the same reason.
          for (size_t b = 0; b < rowBytes; ++b) dst[b] = uint8_t((UINT(p0[b]) + p1[b] + 1) >> 1);
        } else {
          const uint8_t* p2 = samples[2] + at;
          const uint8_t* p3 = samples[3] + at;
          for (size_t b = 0; b < rowBytes; ++b) dst[b] = uint8_t((UINT(p0[b]) + p1[b] + p2[b] + p3[b] + 2) >> 2);
        }
      }
      return;
    }
    const float n = float(count);
    for (UINT y = 0; y < height; ++y) {
      uint8_t* dst = out + size_t(y) * dstRowPitch;
      for (size_t b = 0; b < size_t(width) * 4; ++b) {
        float sum = 0.0f;
        for (UINT s = 0; s < count; ++s) sum += kUnit[samples[s][size_t(y) * srcRowPitch + b]];
        dst[b] = uint8_t(Unorm(sum / n, 255));
      }
    }
    return;
  }
  // One pointer list serves every texel, which avoids an allocation per texel.
  std::vector<const uint8_t*> texel(count);
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x) {
      for (UINT s = 0; s < count; ++s) texel[s] = samples[s] + size_t(y) * srcRowPitch + size_t(x) * bpp;
      AverageTexels(f, texel.data(), count, out + size_t(y) * dstRowPitch + size_t(x) * bpp);
    }
}

void StoreDepth24(uint8_t* p, float depth) {
  // 1.0 is stored as 0xFFFFFF and 0.5 as 0x800000. The fourth byte, p[3], holds the stencil and is
  // not touched.
  const uint32_t v = Unorm(depth, 0xFFFFFF);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
}

}  // namespace platform::d3d11
