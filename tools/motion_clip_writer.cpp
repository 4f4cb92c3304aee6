// Motion clip writer and the compressed-track encoder.
#include "tools/motion_clip_writer.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"

namespace tools {
namespace {

// Anchors lie 33 keys apart, which leaves 32 keys between them: eight groups of four coefficients
// per component.
constexpr uint32_t kBlockKeys = 33;

void PutU(Bytes& b, uint32_t v) {
  const size_t at = b.size();
  b.resize(at + 4);
  base::StoreU32LE(&b[at], v);
}
void PutF(Bytes& b, float v) {
  const size_t at = b.size();
  b.resize(at + 4);
  base::StoreF32LE(&b[at], v);
}
void Pad4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

void PutValues(Bytes& b, const std::vector<float>& values, bool short16) {
  for (float v : values) {
    if (short16) {
      const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
      b.push_back(uint8_t(q));
      b.push_back(uint8_t(uint16_t(q) >> 8));
    } else {
      PutF(b, v);
    }
  }
  Pad4(b);
}

// One residual component: its 8-byte header, then its 16-, 8- and 4-bit
// groups (4-bit values packed two to a byte, four pairs at a time).
void PutResidualComponent(Bytes& b, const ClipResidualComponent& c) {
  const size_t at = b.size();
  b.resize(at + 8);
  base::StoreU16LE(&b[at], c.a);
  base::StoreU16LE(&b[at + 2], c.b);
  b[at + 4] = c.c;
  b[at + 5] = uint8_t(((c.groups16.size() / 4) << 4) | (c.groups8.size() / 4));
  b[at + 6] = uint8_t(((c.groups4.size() / 4) << 4) | size_t(c.zeroGroups));
  b[at + 7] = c.weights;
  for (int16_t v : c.groups16) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  for (int8_t v : c.groups8) b.push_back(uint8_t(v));
  // Two groups share four bytes, the first in the high nibbles: 1 2 3 4 and 5 6 7 8 become 0x15
  // 0x26 0x37 0x48. The number of 4-bit groups must be even, since the header counts an odd last
  // group but this loop stops before it.
  for (size_t pair = 0; pair + 8 <= c.groups4.size(); pair += 8)
    for (size_t k = 0; k < 4; ++k) b.push_back(uint8_t((c.groups4[pair + k] << 4) | (c.groups4[pair + 4 + k] & 15)));
}

// A compressed track without times or ticks gives 0 here, because its values are anchors and not
// keys; EncodeCompressedTrack therefore sets keyCount itself.
uint32_t KeyCount(const ClipTrack& t) {
  if (t.keyCount) return t.keyCount;
  if (t.timeFormat == 1) return uint32_t(t.times.size());
  if (t.timeFormat == 2 || t.timeFormat == 3) return uint32_t(t.ticks.size());
  if (t.type == 8 || t.type == 9) return 0;
  return uint32_t(t.values.size() / size_t(std::max(t.components, 1)));
}

Bytes WriteTrack(const ClipTrack& t) {
  if (!t.raw.empty()) return t.raw;
  Bytes b;
  // The type is in the low four bits, the time format starts at bit 8 and the components at bit
  // 12: a linear 16-bit track in format 1 with three components gives 0x3110.
  PutU(b, uint32_t(t.type) | (t.short16 ? 0x10u : 0u) | (t.relative ? 0x80u : 0u) | (uint32_t(t.timeFormat) << 8) |
              (uint32_t(t.components) << 12));
  const uint32_t K = KeyCount(t);
  if (t.timeFormat >= 1) PutU(b, K);
  if (t.timeFormat == 1) {
    for (float v : t.times) PutF(b, v);
  } else if (t.timeFormat == 2 || t.timeFormat == 3) {
    PutF(b, t.tick);
    for (uint32_t tick : t.ticks) {
      b.push_back(uint8_t(tick));
      if (t.timeFormat == 2) b.push_back(uint8_t(tick >> 8));
    }
    Pad4(b);
  } else if (t.timeFormat == 4) {
    PutF(b, t.tick);
  }
  if (t.type != 8 && t.type != 9) {
    PutValues(b, t.values, t.short16);
    return b;
  }
  PutF(b, t.residualScale);
  const size_t blocks = t.blocks.size();
  if (t.type == 9) {
    const size_t table = b.size();
    b.resize(table + 2 * blocks);
    // Slot 0 holds the block count, as block 0 starts the residual area and needs no offset. The
    // other slots hold offsets from that area in 4-byte units, so each block is padded; 0 marks a
    // block without a residual.
    base::StoreU16LE(&b[table], uint16_t(blocks));
    Pad4(b);
    PutValues(b, t.values, t.short16);
    const size_t area = b.size();
    for (size_t g = 0; g < blocks; ++g) {
      if (g > 0) base::StoreU16LE(&b[table + 2 * g], t.blocks[g].present ? uint16_t((b.size() - area) / 4) : 0);
      if (!t.blocks[g].present && g > 0) continue;
      for (const ClipResidualComponent& c : t.blocks[g].components) {
        PutResidualComponent(b, c);
      }
      Pad4(b);
    }
    return b;
  }
  PutValues(b, t.values, t.short16);
  for (const ClipResidualComponent& c :
       t.blocks.empty() ? std::vector<ClipResidualComponent>{} : t.blocks[0].components) {
    PutResidualComponent(b, c);
  }
  Pad4(b);
  return b;
}

}  // namespace

Bytes WriteMotionClip(const ClipImage& clip) {
  std::vector<ClipTrack> tracks = clip.tracks;
  // Tracks equal in id, sub and kind keep the caller's order. Sub has to stay below 256, or it
  // runs into the bits of the id.
  std::stable_sort(tracks.begin(), tracks.end(), [](const ClipTrack& a, const ClipTrack& b) {
    const uint32_t ka = (a.id << 8) | a.sub, kb = (b.id << 8) | b.sub;
    return ka != kb ? ka < kb : a.kind < b.kind;
  });
  Bytes b;
  PutU(b, clip.word0);
  PutU(b, clip.word4);
  PutU(b, clip.version);
  PutU(b, uint32_t(tracks.size()));
  PutF(b, clip.length);
  const size_t dir = b.size();
  b.resize(dir + 12 * tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) {
    const ClipTrack& t = tracks[i];
    const size_t e = dir + 12 * i;
    base::StoreU32LE(&b[e], (t.id << 8) | t.sub);
    base::StoreU32LE(&b[e + 4], t.kind);
    if (t.absent) continue;
    const Bytes data = WriteTrack(t);
    Pad4(b);
    // The offset counts from its own field: with a single track the entry is at 20, the field at
    // 28 and the data at 32, so 4 is stored. An absent track keeps the 0 left by the resize.
    base::StoreU32LE(&b[e + 8], uint32_t(b.size() - (e + 8)));
    b.insert(b.end(), data.begin(), data.end());
  }
  return b;
}

// Needs at least one key. The first pass transforms every block to find the largest coefficient,
// because nothing can be quantised before the common scale is known; the second pass does the
// coding. Times and ticks are left to the caller.
void EncodeCompressedTrack(ClipTrack* t, const std::vector<float>& curve, uint32_t keys, const ClipCompression& o) {
  const int C = t->components;
  // 34 keys fit one block with anchors 0 and 33; 35 keys need two, with anchors 0, 33 and 34.
  const uint32_t blocks = keys < 2 ? 1 : (keys - 2) / kBlockKeys + 1;
  t->type = (blocks > 1 || o.severalBlocks) ? 9 : 8;
  t->keyCount = keys;
  auto value = [&](uint32_t k, int c) {
    float v = curve[size_t(k) * size_t(C) + size_t(c)];
    // Rounding first makes the residuals relative to the anchors as they will be stored.
    if (t->short16) v = std::max(float(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))) / 32767.0f, -1.0f);
    return v;
  };
  t->values.clear();
  std::vector<uint32_t> anchorKeys;
  for (uint32_t g = 0; g < blocks; ++g) anchorKeys.push_back(kBlockKeys * g);
  anchorKeys.push_back(keys - 1);
  for (uint32_t k : anchorKeys)
    for (int c = 0; c < C; ++c) t->values.push_back(value(k, c));
  // Residuals and their transforms.
  struct Coefs {
    int size;
    std::vector<double> c;
  };
  std::vector<std::vector<Coefs>> all(blocks);
  double scale = 0.0;
  for (uint32_t g = 0; g < blocks; ++g) {
    const uint32_t n = g + 1 < blocks ? kBlockKeys : keys - 1 - kBlockKeys * g;
    // The keys inside the block are rounded up to whole groups: with 50 keys the second block has
    // n = 16, so its 15 residuals take 4 groups and the last slot stays 0.
    const int groups = std::max(1, int((n - 1 + 3) / 4));
    const int L = 4 * groups;
    for (int c = 0; c < C; ++c) {
      const float a0 = value(kBlockKeys * g, c), a1 = value(kBlockKeys * g + n, c);
      std::vector<double> r(size_t(L), 0.0);
      for (uint32_t s = 1; s < n; ++s) {
        const float u = float(s) / float(n);
        r[s - 1] = double(value(kBlockKeys * g + s, c)) - double(a0 + (a1 - a0) * u);
      }
      Coefs coefs{L, std::vector<double>(size_t(L), 0.0)};
      // The orthonormal DCT-IV is its own inverse, so the same sum over the coefficients gives the
      // residuals back.
      for (int k = 0; k < L; ++k) {
        double sum = 0.0;
        for (int j = 0; j < L; ++j)
          sum += std::sqrt(2.0 / L) * std::cos(M_PI / L * (j + 0.5) * (k + 0.5)) * r[size_t(j)];
        coefs.c[size_t(k)] = sum;
        scale = std::max(scale, std::fabs(sum));
      }
      all[g].push_back(coefs);
    }
  }
  t->residualScale = scale > 0.0 ? float(scale) : 1.0f;
  t->blocks.assign(blocks, {});
  for (uint32_t g = 0; g < blocks; ++g) {
    for (const Coefs& coefs : all[g]) {
      const int groups = coefs.size / 4;
      // Group kinds in order, cut to the groups this block needs.
      std::vector<int> kinds;
      for (int i = 0; i < o.groups16; ++i) kinds.push_back(16);
      for (int i = 0; i < o.groups8; ++i) kinds.push_back(8);
      for (int i = 0; i < o.groups4; ++i) kinds.push_back(4);
      while (int(kinds.size()) < 8) kinds.push_back(0);
      kinds.resize(size_t(groups));
      // 4-bit groups are packed in pairs, so an odd one is raised to 8 bits. Two groups of each
      // kind, cut to a block of five, go from 16 16 8 8 4 to 16 16 8 8 8.
      if (std::count(kinds.begin(), kinds.end(), 4) % 2) *std::find(kinds.begin(), kinds.end(), 4) = 8;
      std::stable_sort(kinds.begin(), kinds.end(), [](int x, int y) { return (x ? 32 - x : 99) < (y ? 32 - y : 99); });
      ClipResidualComponent comp;
      comp.b = o.b;
      comp.c = o.c;
      comp.weights = uint8_t((std::min(o.weighted1, 15) << 4) | std::min(o.weighted2, 15));
      // The weights form a chain: with a scale of 1, b = 13107 and c = 51, W1 is 1, W2 is 0.2 and
      // W3 is 0.04. A coefficient larger than its group's weight is clamped below.
      const float W1 = t->residualScale * comp.a / 65535.0f, W2 = W1 * comp.b / 65535.0f, W3 = W2 * comp.c / 255.0f;
      for (int m = 0; m < groups; ++m) {
        const float w = m < o.weighted1 ? W1 : (m < o.weighted1 + o.weighted2 ? W2 : W3);
        for (int k = 0; k < 4; ++k) {
          const double x = w > 0.0f ? coefs.c[size_t(4 * m + k)] / w : 0.0;
          if (kinds[size_t(m)] == 16)
            comp.groups16.push_back(int16_t(std::clamp(std::lround(x * 32767.0), -32767L, 32767L)));
          if (kinds[size_t(m)] == 8) comp.groups8.push_back(int8_t(std::clamp(std::lround(x * 127.0), -127L, 127L)));
          // Nibble 8 stands for zero and 1 to 15 for -7 to 7: x = 0.5 gives 3.5, rounded to 4 and
          // stored as 12.
          if (kinds[size_t(m)] == 4) comp.groups4.push_back(uint8_t(std::clamp(std::lround(x * 7.0) + 8, 1L, 15L)));
        }
        if (kinds[size_t(m)] == 0) ++comp.zeroGroups;
      }
      t->blocks[g].components.push_back(comp);
    }
  }
}

// Time format 0 writes no key count, so the track takes just two words: 0x1003 and the value.
ClipTrack SingleValueTrack(uint32_t id, uint32_t sub, uint32_t kind, float value) {
  ClipTrack t;
  t.id = id;
  t.sub = sub;
  t.kind = kind;
  t.type = 3;
  t.timeFormat = 0;
  t.components = 1;
  t.values = {value};
  return t;
}

}  // namespace tools
